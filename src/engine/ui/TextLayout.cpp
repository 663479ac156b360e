#include "engine/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/FontFace.h"

namespace engine {

std::u32string decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        // The lead byte tells how many bytes follow; -1 marks a stray continuation byte or an
        // impossible lead. E3 81 82 has extra = 2 and builds 3, then C1, then 3042 hex.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 0 ? b : extra == 1 ? (b & 0x1Fu) : extra == 2 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = extra >= 0 && i + static_cast<std::size_t>(extra) < s.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto c = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((c & 0xC0u) != 0x80u) ok = false;
            else cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are malformed too.
        static constexpr char32_t kMin[4] = {0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (ok) {
            out.push_back(cp);
            i += static_cast<std::size_t>(extra) + 1;
        } else {
            out.push_back(U'\uFFFD');
            // Only one byte is skipped, so a valid character after a broken one survives: C3 41
            // gives the replacement character, then A.
            ++i;
        }
    }
    return out;
}

namespace {

/// Chinese and Japanese may break between any two characters. Korean puts spaces between words
/// and breaks there, like Latin; a word longer than the line is still cut.
bool breaksAnywhere(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF && !(c >= 0x3130 && c <= 0x318F)) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF);
}

/// Japanese and Chinese marks that close a phrase (and small kana, the long vowel) never begin a
/// line: the character before them goes down with them.
bool neverStartsALine(char32_t c) {
    switch (c) {
        case U'\u3001': case U'\u3002': case U'\uFF0C': case U'\uFF0E': case U'\uFF01': case U'\uFF1F':
        case U'\uFF1A': case U'\uFF1B': case U'\u30FB': case U'\u30FC': case U'\u2026': case U'\uFF09':
        case U'\u300D': case U'\u300F': case U'\u3011': case U'\u3009': case U'\u300B':
        case U'\u3041': case U'\u3043': case U'\u3045': case U'\u3047': case U'\u3049': case U'\u3063':
        case U'\u3083': case U'\u3085': case U'\u3087': case U'\u308E':
        case U'\u30A1': case U'\u30A3': case U'\u30A5': case U'\u30A7': case U'\u30A9': case U'\u30C3':
        case U'\u30E3': case U'\u30E5': case U'\u30E7': case U'\u30EE':
            return true;
        default:
            return false;
    }
}

struct Item {
    char32_t cp;
    FontFace* face;     // null: no face has it, takes no room
    int glyph;
    float advance;      // pixels
    float kernBefore;   // pixels, against the previous item on the line
};

struct Line {
    std::size_t begin, end;   // items
    float width;              // without trailing spaces
};

// Glyph 0 means missing. Fallbacks are asked directly, without going on to their own fallbacks, so
// faces that list each other cause no loop.
FontFace* faceFor(FontFace& primary, char32_t cp, int& glyph) {
    glyph = primary.glyphIndex(cp);
    if (glyph) return &primary;
    for (const FontFace* f : primary.fallbacks) {
        glyph = f->glyphIndex(cp);
        // The atlas fills itself on demand, so placing needs a non-const face.
        if (glyph) return const_cast<FontFace*>(f);
    }
    return nullptr;
}

float widthOf(const std::vector<Item>& items, std::size_t begin, std::size_t end) {
    while (end > begin && items[end - 1].cp == U' ') --end;
    float w = 0;
    for (std::size_t i = begin; i < end; ++i) w += (i > begin ? items[i].kernBefore : 0) + items[i].advance;
    return w;
}

/// The item of one character, with its face, glyph and advance at the rasterised size.
Item itemOf(FontFace& primary, char32_t cp, int pixelSize) {
    Item it{cp, nullptr, 0, 0, 0};
    it.face = faceFor(primary, cp, it.glyph);
    if (it.face)
        it.advance = static_cast<float>(it.face->advance(it.glyph)) * it.face->scaleForPixelSize(static_cast<float>(pixelSize));
    return it;
}

/// Each line wider than `maxWidth` loses characters from its end until it fits with an ellipsis
/// after them ("…", or three dots where no font has one).
std::vector<Item> cutWithEllipsis(FontFace& face, std::vector<Item> items, float maxWidth, int pixelSize) {
    std::vector<Item> mark{itemOf(face, U'\u2026', pixelSize)};
    if (!mark[0].face) mark.assign(3, itemOf(face, U'.', pixelSize));
    float markWidth = 0;
    for (const Item& m : mark) markWidth += m.advance;
    std::vector<Item> out;
    out.reserve(items.size() + mark.size());
    for (std::size_t begin = 0; begin <= items.size();) {
        std::size_t end = begin;
        while (end < items.size() && items[end].cp != U'\n') ++end;
        // One walk along the line, whatever its length: the longest start that fits with the mark,
        // until the line is found too wide.
        std::size_t keep = end, fitsWithMark = begin;
        float x = 0, trimmed = 0;   // the pen, and the pen before trailing spaces
        for (std::size_t i = begin; i < end; ++i) {
            x += (i > begin ? items[i].kernBefore : 0) + items[i].advance;
            if (items[i].cp != U' ') trimmed = x;
            if (trimmed + markWidth <= maxWidth + 0.01f) fitsWithMark = i + 1;
            if (trimmed > maxWidth + 0.01f) {
                keep = fitsWithMark;
                break;
            }
        }
        while (keep < end && keep > begin && items[keep - 1].cp == U' ') --keep;
        out.insert(out.end(), items.begin() + static_cast<std::ptrdiff_t>(begin),
                   items.begin() + static_cast<std::ptrdiff_t>(keep));
        if (keep < end) out.insert(out.end(), mark.begin(), mark.end());
        if (end < items.size()) out.push_back(items[end]);   // the "\n"
        begin = end + 1;
    }
    return out;
}

}  // namespace

TextLayoutResult layoutText(FontFace& face, std::string_view utf8, const UIRect::Rect& area,
                            const TextLayoutParams& p) {
    TextLayoutResult result;
    if (!(p.fontSize > 0)) return result;
    // Huge sizes are rasterised at most this big and scaled up, so a stray size cannot ask for
    // a giant bitmap.
    const int pixelSize = std::clamp(static_cast<int>(std::lround(p.fontSize)), 1, 512);
    const float k = p.fontSize / static_cast<float>(pixelSize);
    const float scale = face.scaleForPixelSize(static_cast<float>(pixelSize));

    // Items with their advances, kerning only between glyphs of one face.
    std::vector<Item> items;
    const std::u32string text = decodeUtf8(utf8);
    items.reserve(text.size());
    for (char32_t cp : text) {
        if (cp == U'\r') continue;
        Item it{cp == U'\t' ? U' ' : cp, nullptr, 0, 0, 0};
        if (it.cp != U'\n') {
            it.face = faceFor(face, it.cp, it.glyph);
            if (it.face) {
                const float s = it.face->scaleForPixelSize(static_cast<float>(pixelSize));
                it.advance = static_cast<float>(it.face->advance(it.glyph)) * s;
                if (!items.empty() && items.back().face == it.face)
                    it.kernBefore = static_cast<float>(it.face->kerning(items.back().glyph, it.glyph)) * s;
            }
        }
        items.push_back(it);
    }

    if (p.ellipsis && area.width > 0) items = cutWithEllipsis(face, std::move(items), area.width / k, pixelSize);

    // Lines, in pixels of the rasterised size.
    const float maxWidth = p.wrap && area.width > 0 ? area.width / k : 0;
    std::vector<Line> lines;
    std::size_t start = 0;
    while (start <= items.size()) {
        float x = 0;
        std::size_t i = start, lastBreak = start;
        bool broke = false;
        for (; i < items.size() && items[i].cp != U'\n'; ++i) {
            if (i > start) {
                const bool betweenCjk = (breaksAnywhere(items[i].cp) || breaksAnywhere(items[i - 1].cp)) &&
                                        !neverStartsALine(items[i].cp);
                if (items[i - 1].cp == U' ' || betweenCjk) lastBreak = i;
            }
            const float step = (i > start ? items[i].kernBefore : 0) + items[i].advance;
            const bool fits = maxWidth <= 0 || items[i].cp == U' ' || x + step <= maxWidth + 0.01f;
            if (!fits && i > start) {
                const std::size_t cut = lastBreak > start ? lastBreak : i;
                lines.push_back({start, cut, widthOf(items, start, cut)});
                start = cut;
                while (start < items.size() && items[start].cp == U' ') ++start;
                if (start == items.size()) start = items.size() + 1;   // nothing left for another line
                broke = true;
                break;
            }
            x += step;
        }
        if (broke) continue;
        lines.push_back({start, i, widthOf(items, start, i)});
        start = i + 1;   // past the "\n" (or the end)
    }

    // Place the block and the glyphs.
    const float lineHeight =
        static_cast<float>(face.ascent() - face.descent() + face.lineGap()) * scale * p.lineSpacing;
    const float ascentPx = static_cast<float>(face.ascent()) * scale;
    const float blockHeight = static_cast<float>(lines.size()) * lineHeight;
    const int align = static_cast<int>(p.alignment);
    const int column = align % 3, row = align / 3;   // 0 left/upper, 1 centre/middle, 2 right/lower
    float top = row == 0 ? area.yMax() : row == 1 ? area.center().y + blockHeight * k * 0.5f
                                                   : area.yMin() + blockHeight * k;
    result.lines = static_cast<int>(lines.size());
    result.height = blockHeight * k;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        const float w = line.width * k;
        result.width = std::max(result.width, w);
        float left = column == 0 ? area.xMin() : column == 1 ? area.center().x - w * 0.5f : area.xMax() - w;
        // Whole pixels for the pen and the baseline keep unscaled text crisp.
        const float baseline = std::round((top - (ascentPx + static_cast<float>(li) * lineHeight) * k));
        float pen = 0;
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Item& it = items[i];
            if (!it.face) continue;
            if (i > line.begin) pen += it.kernBefore;
            const GlyphSlot& g = it.face->atlas(pixelSize).glyph(it.glyph);
            const float penX = std::round(left + pen * k);
            pen += it.advance;
            if (g.page) {
                PlacedGlyph pg;
                pg.page = g.page;
                pg.x0 = penX + static_cast<float>(g.left) * k;
                pg.x1 = pg.x0 + static_cast<float>(g.w) * k;
                pg.y1 = baseline - static_cast<float>(g.top) * k;
                pg.y0 = pg.y1 - static_cast<float>(g.h) * k;
                const float side = static_cast<float>(g.page->width);
                pg.uvTopLeft = {static_cast<float>(g.x) / side, static_cast<float>(g.y) / side};
                pg.uvBottomRight = {static_cast<float>(g.x + g.w) / side, static_cast<float>(g.y + g.h) / side};
                result.glyphs.push_back(pg);
            }
        }
    }
    return result;
}

}  // namespace engine
