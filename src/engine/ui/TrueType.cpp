/*
 * Reads a TrueType file in place: open() checks the directory, notes where the tables lie, picks a
 * character map and then walks the glyph outlines, and the lookups answer from those stored
 * offsets. The font's bytes are not copied, so the buffer must stay alive and unchanged, and a
 * lookup has meaning once open() has returned an empty string. The outline walk shares one
 * GlyphCheck, which remembers what has been checked and lets composites recurse into their parts.
 * Character mapping, advances and kerning are separate lookups that share no state beyond those
 * offsets, and distances come back in font units.
 */
#include "engine/ui/TrueType.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

namespace engine {
namespace {
// Depth counts from 0, so a part at depth 8 passes and one at 9 is refused. A glyph already found
// sound returns before this test, so the limit bounds the recursion of one walk, not the nesting
// of a glyph as such.
constexpr int kMaxCompositeDepth = 8;      // parts of parts: sound fonts use two or three levels
constexpr double kCoordinateLimit = 32767; // outlines are 16-bit: a part placed beyond overflows
// A real reach is a largest absolute value and so at least 0, which leaves a negative number free
// as the marker.
constexpr double kReachUnknown = -1;       // a sound simple outline whose points are not yet decoded

/// The bytes a point's coordinates take, by its flag: x one byte when short, none when the same as
/// the point before, else two; y likewise.
constexpr auto kCoordinateBytes = [] {
    // The short bit is tested first because with it set the "same" bit means the sign instead.
    // Flag 0x12 (2 and 16) gives one byte for x and two for y, so 3; flag 0x33 gives one for x and
    // none for y, so 1.
    std::array<std::uint8_t, 256> bytes{};
    for (int f = 0; f < 256; ++f)
        bytes[f] = static_cast<std::uint8_t>(((f & 2) ? 1 : (f & 16) ? 0 : 2) + ((f & 4) ? 1 : (f & 32) ? 0 : 2));
    return bytes;
}();
}  // namespace

// Compares the tags without a range check, so open() must have found the directory to be inside
// the file before calling this. A missing tag gives offset 0, which found() reads as absent.
TrueType::Table TrueType::table(const char tag[5]) const {
    // The first entry with the tag, as stb_truetype takes it.
    const std::uint32_t count = u16(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = 12 + 16ull * i;
        if (std::memcmp(data_ + at, tag, 4) == 0) return {u32(at + 8), u32(at + 12)};
    }
    return {};
}

// The order of the steps matters: the directory's size is checked before its entries are read, the
// entries before table() looks any up, and header lengths before their fields are used. A refusal
// leaves the fields set so far as they are, so the object is not to be queried after one.
std::string TrueType::open(const unsigned char* data, std::size_t size) {
    data_ = data;
    size_ = size;
    if (size < 12) return "too short for a font";
    const std::uint32_t version = u32(0);
    // stb_truetype's CFF reader trusts the file too (a bad index stops it on an assertion), and
    // checking it here would take a second CFF reader: such fonts are refused.
    if (version == 0x4F54544Fu) return "its outlines are CFF (an 'OTTO' OpenType font); only TrueType (glyf) outlines are read";
    if (version == 0x74746366u) return "it is a font collection; only a single font is read";
    if (version != 0x00010000u && version != 0x74727565u) return "unknown font format";   // 1.0 or 'true'
    const std::uint32_t count = u16(4);
    if (!in(12, 16ull * count)) return "its table directory runs past the end of the file";
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t at = 12 + 16ull * i;
        // Entries for tables this class does not use must fit as well. in() subtracts instead of
        // adding, so a huge offset and length cannot wrap round into range.
        if (!in(u32(at + 8), u32(at + 12)))
            return "table '" + std::string(reinterpret_cast<const char*>(data_ + at), 4) + "' runs past the end of the file";
    }
    const Table cmap = table("cmap"), maxp = table("maxp");
    head_ = table("head");
    hhea_ = table("hhea");
    hmtx_ = table("hmtx");
    loca_ = table("loca");
    glyf_ = table("glyf");
    kern_ = table("kern");
    gpos_ = table("GPOS");
    os2_ = table("OS/2");
    // kern, GPOS and OS/2 are left out of this test because the lookups that use them ask found()
    // and have another answer ready.
    if (!cmap.found() || !maxp.found() || !head_.found() || !hhea_.found() || !hmtx_.found() || !loca_.found() ||
        !glyf_.found())
        return "a table it needs is missing (cmap, maxp, head, hhea, hmtx, loca, glyf)";
    // Each minimum reaches the end of the furthest field read from that table: head to 50 + 2,
    // hhea to 34 + 2, maxp to 4 + 2.
    if (head_.length < 54 || hhea_.length < 36 || maxp.length < 6 || cmap.length < 4) return "a header table is cut short";
    const std::uint32_t unitsPerEm = u16(head_.offset + 18);
    if (unitsPerEm < 16 || unitsPerEm > 16384) return "units per em outside 16 to 16384";
    locaFormat_ = static_cast<int>(u16(head_.offset + 50));
    if (locaFormat_ > 1) return "unknown glyph location format";
    numGlyphs_ = static_cast<int>(u16(maxp.offset + 4));
    if (numGlyphs_ < 1) return "no glyphs";
    longMetrics_ = static_cast<int>(u16(hhea_.offset + 34));
    // Long entries take 4 bytes (advance and side bearing); glyphs after them store 2 bytes of
    // side bearing. With 100 glyphs and 98 long entries the table needs 392 + 4 = 396 bytes.
    const std::uint64_t shortMetrics = numGlyphs_ > longMetrics_ ? static_cast<std::uint64_t>(numGlyphs_ - longMetrics_) : 0;
    if (longMetrics_ < 1 || hmtx_.length < 4ull * static_cast<std::uint64_t>(longMetrics_) + 2 * shortMetrics)
        return "the horizontal metrics are cut short";
    // There is one location more than there are glyphs, since glyph g ends where g + 1 begins.
    // Three glyphs need 8 bytes in the short format and 16 in the long one.
    if (loca_.length < (static_cast<std::uint64_t>(numGlyphs_) + 1) * (locaFormat_ ? 4 : 2))
        return "the glyph locations are cut short";

    // The character map: the last Unicode one, as stb_truetype chooses.
    const std::uint32_t maps = u16(cmap.offset + 2);
    if (cmap.length < 4 + 8ull * maps) return "the character map's directory is cut short";
    // Zero can stand for "none yet" because cmap.offset was found to be above 0, so a chosen map
    // has a higher address.
    indexMap_ = 0;
    for (std::uint32_t i = 0; i < maps; ++i) {
        const std::uint64_t rec = cmap.offset + 4 + 8ull * i;
        const std::uint32_t platform = u16(rec), encoding = u16(rec + 2);
        // There is no break, so a later match replaces an earlier one. The map's own format is not
        // looked at here; glyphIndex gives glyph 0 for a format it does not read.
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) indexMap_ = cmap.offset + u32(rec + 4);
    }
    if (indexMap_ == 0) return "no Unicode character map";
    // Comes last because the walk relies on the glyph count, the location format and the loca and
    // glyf offsets set above.
    return checkGlyphs();
}

// Gives the glyph's bytes as absolute offsets [begin, end). The short format stores offsets
// halved, hence the doubling. Equal ends are accepted and mean a glyph without an outline, such as
// a space. Past the first test both outputs are written even when the result is false, so the
// result must be tested before they are used.
bool TrueType::glyphRange(int glyph, std::uint64_t& begin, std::uint64_t& end) const {
    if (glyph < 0 || glyph >= numGlyphs_) return false;
    const auto g = static_cast<std::uint64_t>(glyph);
    const std::uint64_t a = locaFormat_ ? u32(loca_.offset + 4 * g) : 2ull * u16(loca_.offset + 2 * g);
    const std::uint64_t b = locaFormat_ ? u32(loca_.offset + 4 * g + 4) : 2ull * u16(loca_.offset + 2 * g + 2);
    begin = glyf_.offset + a;
    end = glyf_.offset + b;
    return a <= b && b <= glyf_.length;
}

// Stops at the first failure. One GlyphCheck serves all glyphs, so a part shared by many
// composites is checked once. The number in the message comes from check.failed: if glyph 7 places
// a broken glyph 50, it is 50 that is named. The reasons start with a space or a colon so that
// they join on to the number.
std::string TrueType::checkGlyphs() const {
    GlyphCheck check;
    check.state.assign(static_cast<std::size_t>(numGlyphs_), 0);
    check.bound.assign(static_cast<std::size_t>(numGlyphs_), 0);
    for (int g = 0; g < numGlyphs_; ++g)
        if (const char* why = checkGlyph(g, 0, check)) return "glyph " + std::to_string(check.failed) + why;
    return {};
}

/// One glyph's outline as stb_truetype walks it: every byte it reads lies inside the glyph, the
/// contours end in order, parts of a composite exist, never contain themselves and stay within
/// 16-bit coordinates. Every glyph of a large font passes through here at open, so the happy path
/// builds no text, allocates nothing and sizes a simple outline's points by their flags' runs
/// without decoding them; a reason is put together only for a glyph that fails.
const char* TrueType::checkGlyph(int glyph, int depth, GlyphCheck& check) const {
    const auto gi = static_cast<std::size_t>(glyph);
    if (check.state[gi] == 2) return nullptr;
    const char* why = checkOutline(glyph, depth, check);
    if (why && check.failed < 0) check.failed = glyph;   // the innermost glyph that failed is named
    return why;
}

const char* TrueType::checkOutline(int glyph, int depth, GlyphCheck& check) const {
    const auto gi = static_cast<std::size_t>(glyph);
    // State 1 means the glyph is still open further up the recursion: if 5 places 9 and 9 places
    // 5, the second visit to 5 ends here.
    if (check.state[gi] == 1) return " is made of itself";
    if (depth > kMaxCompositeDepth) return ": parts nest too deep";
    // Must be set before the parts are visited, or a cycle would go unnoticed until the depth
    // limit. A failing glyph stays at 1, but the whole walk ends with it.
    check.state[gi] = 1;
    std::uint64_t a = 0, b = 0;
    if (!glyphRange(glyph, a, b)) return " lies outside the glyph table";
    double reach = 0;
    // An empty glyph skips the checks and is sound with reach 0. Otherwise 10 bytes are needed for
    // the header, the contour count and the bounding box; a count of zero also passes with reach
    // 0.
    if (a != b) {
        if (b - a < 10) return " is cut short";
        const std::int32_t contours = s16(a);
        const char* why = contours > 0   ? checkSimpleGlyph(a, b, static_cast<std::uint64_t>(contours))
                          : contours < 0 ? checkCompositeGlyph(a, b, depth, check, reach)
                                         : nullptr;
        if (why) return why;
        if (contours > 0) reach = kReachUnknown;   // decoded only if a composite places it
    }
    check.bound[gi] = reach;
    check.state[gi] = 2;
    return nullptr;
}

// Finds the flags behind the 10-byte header, the contour ends, the instruction length and the
// instructions. Two contours and 5 bytes of instructions put them at a + 12 + 4 + 5 = a + 21. Ends
// 3 and 7 give 8 points and a previousEnd of 3. The caller must have checked that the ends and the
// instruction length fit.
TrueType::SimpleOutline TrueType::simpleOutline(std::uint64_t a, std::uint64_t contours) const {
    SimpleOutline outline;
    std::int64_t last = -1;
    for (std::uint64_t j = 0; j < contours; ++j) {
        const std::int64_t e = u16(a + 10 + 2 * j);
        // An equal end fails too, so a contour without points is refused; starting from -1 lets
        // the first contour end at point 0.
        if (e <= last) outline.ordered = false;
        outline.previousEnd = last;
        last = e;
    }
    outline.points = static_cast<std::uint64_t>(last + 1);
    outline.flags = a + 12 + 2 * contours + u16(a + 10 + 2 * contours);
    return outline;
}

// The glyph's bytes [a, b) lie inside the file (glyphRange), so reads below b need no further check.
const char* TrueType::checkSimpleGlyph(std::uint64_t a, std::uint64_t b, std::uint64_t contours) const {
    // Covers the contour ends and the instruction length, which simpleOutline reads next.
    if (a + 12 + 2 * contours > b) return " is cut short";
    const SimpleOutline outline = simpleOutline(a, contours);
    if (!outline.ordered) return ": contours out of order";
    const std::uint64_t n = outline.points;
    std::uint64_t p = outline.flags, coordinateBytes = 0;
    std::uint8_t lastFlag = 0;
    // Each turn takes one flag and, when bit 8 is set, the repeat count behind it, adding up the
    // coordinate bytes the run will need.
    for (std::uint64_t i = 0; i < n;) {
        if (p >= b) return " is cut short";
        const std::uint8_t f = data_[p++];
        lastFlag = f;
        coordinateBytes += kCoordinateBytes[f];
        ++i;
        if (f & 8) {
            if (p >= b) return " is cut short";
            // Cut to the points that are left, as simpleReach also stops there: with 10 points, a
            // first flag repeated 20 times counts 9 more.
            const std::uint64_t repeats = std::min<std::uint64_t>(data_[p++], n - i);
            coordinateBytes += repeats * kCoordinateBytes[f];
            i += repeats;
        }
    }
    // Ordered contours hold at least one point, so the loop has run and its tests leave p no
    // higher than b; the difference cannot wrap below zero.
    if (coordinateBytes > b - p) return " is cut short";
    // A last contour of one point off the curve makes stb_truetype read past its points.
    if (static_cast<std::int64_t>(n) - 1 == outline.previousEnd + 1 && !(lastFlag & 1)) return " ends in a lone off-curve point";
    return nullptr;
}

// Returns the largest absolute x or y of the decoded points. It reads data_ without range checks,
// so checkSimpleGlyph must have passed this glyph first. Flags are spread out to one per point
// because they are needed twice: all x values are stored before the first y.
double TrueType::simpleReach(int glyph) const {
    std::uint64_t a = 0, b = 0;
    glyphRange(glyph, a, b);
    const SimpleOutline outline = simpleOutline(a, static_cast<std::uint64_t>(s16(a)));
    std::vector<std::uint8_t> flags(static_cast<std::size_t>(outline.points));
    std::uint64_t p = outline.flags;
    for (std::size_t i = 0; i < flags.size();) {
        const std::uint8_t f = data_[p++];
        flags[i++] = f;
        if (f & 8)
            for (std::uint32_t r = data_[p++]; r > 0 && i < flags.size(); --r) flags[i++] = f;
    }
    std::int32_t most = 0;
    // p runs on from the x pass into the y pass, so the two cannot be swapped.
    for (int axis = 0; axis < 2; ++axis) {
        const std::uint8_t shortBit = axis ? 4 : 2, sameBit = axis ? 32 : 16;
        std::int32_t v = 0;
        for (const std::uint8_t f : flags) {
            if (f & shortBit) {
                const std::int32_t d = data_[p++];
                // A short step is an unsigned byte with its sign in the "same" bit: byte 30 is +30
                // when it is set and -30 when it is clear.
                v += (f & sameBit) ? d : -d;
            } else if (!(f & sameBit)) {
                v += static_cast<std::int16_t>((data_[p] << 8) | data_[p + 1]);
                p += 2;
            }
            // The sum is kept in 32 bits but measured as a 16-bit coordinate, so a sum of 40000
            // counts as -25536, a reach of 25536.
            const std::int32_t shown = static_cast<std::int16_t>(v);
            most = std::max(most, shown < 0 ? -shown : shown);
        }
    }
    return most;
}

// Walks the part records: flags, glyph number, offset, then an optional scale or matrix. The reads
// go through the checked readers, so a record may be read first and its end compared with b
// afterwards. reach grows to the furthest point any part can get to, which a composite placing
// this one will need.
const char* TrueType::checkCompositeGlyph(std::uint64_t a, std::uint64_t b, int depth, GlyphCheck& check,
                                          double& reach) const {
    std::uint64_t p = a + 10;
    for (bool more = true; more;) {
        if (p + 4 > b) return " is cut short";
        const std::uint32_t f = u16(p);
        const int part = static_cast<int>(u16(p + 2));
        p += 4;
        if (!(f & 2)) return " places a part by point numbers, which is not read";
        // A point maps to x' = m0 x + m2 y + m4 and y' = m1 x + m3 y + m5. The start value is the
        // identity, which stands when the record has no scale.
        double m[6] = {1, 0, 0, 1, 0, 0};
        if (f & 1) {
            m[4] = s16(p), m[5] = s16(p + 2), p += 4;
        } else {
            m[4] = static_cast<std::int8_t>(u8(p)), m[5] = static_cast<std::int8_t>(u8(p + 1)), p += 2;
        }
        // Scales are fixed point with 14 fraction bits: 16384 is 1.0 and 8192 is 0.5. The three
        // forms exclude each other and are tested in this order.
        if (f & 8) {
            m[0] = m[3] = s16(p) / 16384.0, p += 2;
        } else if (f & 0x40) {
            m[0] = s16(p) / 16384.0, m[3] = s16(p + 2) / 16384.0, p += 4;
        } else if (f & 0x80) {
            m[0] = s16(p) / 16384.0, m[1] = s16(p + 2) / 16384.0, m[2] = s16(p + 4) / 16384.0,
            m[3] = s16(p + 6) / 16384.0, p += 8;
        }
        if (p > b) return " is cut short";
        double partReach = 0;
        // state and bound have one entry per glyph, so a higher part number is not followed and
        // counts by its offset alone.
        if (part < numGlyphs_) {
            if (const char* why = checkGlyph(part, depth + 1, check)) return why;
            // A reference, so a reach decoded here is kept and a letter used under many accents is
            // decoded once.
            double& known = check.bound[static_cast<std::size_t>(part)];
            if (known == kReachUnknown) known = simpleReach(part);
            partReach = known;
        }
        // Bounds the part with absolute values, so no point can land further out. The length of
        // each matrix row scales the offset too, as stb_truetype does: scale 0.5, reach 1000 and x
        // offset 200 give 0.5 * (500 + 200) = 350.
        const double sx = std::sqrt(m[0] * m[0] + m[1] * m[1]), sy = std::sqrt(m[2] * m[2] + m[3] * m[3]);
        const double rx = sx * (std::abs(m[0]) * partReach + std::abs(m[2]) * partReach + std::abs(m[4]));
        const double ry = sy * (std::abs(m[1]) * partReach + std::abs(m[3]) * partReach + std::abs(m[5]));
        if (std::max(rx, ry) >= kCoordinateLimit) return ": a part lies beyond 16-bit coordinates";
        reach = std::max({reach, rx, ry});
        more = f & 0x20;
    }
    return nullptr;
}

// Reads the map through the checked readers, so a damaged map gives wrong glyphs or 0 but no read
// outside the file. The result lies in 0 to numGlyphs_ - 1.
int TrueType::glyphIndex(char32_t codepoint) const {
    const std::uint64_t map = indexMap_;
    const auto cp = static_cast<std::uint32_t>(codepoint);
    const std::uint32_t format = u16(map);
    std::uint64_t glyph = 0;
    if (format == 0) {
        const std::int64_t bytes = u16(map + 2);
        // The stored length includes the 6-byte header: 262 covers codes 0 to 255. The signed type
        // keeps a length under 6 from turning into a huge limit.
        if (static_cast<std::int64_t>(cp) < bytes - 6) glyph = u8(map + 6 + cp);
    } else if (format == 6) {
        const std::uint32_t first = u16(map + 6), count = u16(map + 8);
        // One glyph number per code from first on: with first 32, code 65 reads entry 33, at map +
        // 76.
        if (cp >= first && cp < first + count) glyph = u16(map + 10 + 2ull * (cp - first));
    } else if (format == 4) {
        if (cp > 0xffff) return 0;
        // The segments' binary search as the map's own header steers it.
        const std::uint32_t segments = u16(map + 6) >> 1;
        std::uint32_t searchRange = u16(map + 8) >> 1;
        const std::uint32_t entrySelector = std::min<std::uint32_t>(u16(map + 10), 16);   // 16 halvings reach 0
        const std::uint32_t rangeShift = u16(map + 12) >> 1;
        const std::uint64_t endCount = map + 14;
        std::uint64_t search = endCount;
        if (cp >= u16(search + 2ull * rangeShift)) search += 2ull * rangeShift;
        // Steps one entry back so that the loop stops on the last end below cp, and the + 2 after
        // it gives the first end not below it. With ends 100, 200, 300 and 65535 and cp 150, the
        // probes see 200 and then 100, and the search ends at 200.
        search -= 2;
        for (std::uint32_t k = 0; k < entrySelector; ++k) {
            searchRange >>= 1;
            if (cp > u16(search + 2ull * searchRange)) search += 2ull * searchRange;
        }
        search += 2;
        const auto item = static_cast<std::uint16_t>((search - endCount) >> 1);
        const std::uint32_t start = u16(map + 14 + 2ull * segments + 2 + 2ull * item);
        const std::uint32_t last = u16(endCount + 2ull * item);
        // The search finds a segment by its end alone, so a code in the gap before its start is
        // turned away here.
        if (cp < start || cp > last) return 0;
        const std::uint32_t offset = u16(map + 14 + 6ull * segments + 2 + 2ull * item);
        // Without an offset the delta is added modulo 65536: code 65 with delta -36 is glyph 29.
        // Otherwise the offset counts from the address of its own entry in the array.
        if (offset == 0)
            glyph = static_cast<std::uint16_t>(cp + static_cast<std::uint32_t>(s16(map + 14 + 4ull * segments + 2 + 2ull * item)));
        else
            glyph = u16(offset + 2ull * (cp - start) + map + 14 + 6ull * segments + 2 + 2ull * item);
    } else if (format == 12 || format == 13) {
        // Halves the sorted 12-byte groups (first code, last code, glyph) over the half-open range
        // [low, high). A group starting at code 100 with glyph 500 maps 105 to 505 in format 12
        // and to 500 in format 13. The sum is 64-bit, so it cannot wrap round to a valid glyph.
        std::int64_t low = 0, high = u32(map + 12);
        while (low < high) {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint64_t group = map + 16 + 12ull * static_cast<std::uint64_t>(mid);
            const std::uint32_t startChar = u32(group), endChar = u32(group + 4);
            if (cp < startChar) {
                high = mid;
            } else if (cp > endChar) {
                low = mid + 1;
            } else {
                glyph = format == 12 ? static_cast<std::uint64_t>(u32(group + 8)) + (cp - startChar) : u32(group + 8);
                break;
            }
        }
    }
    // A map that points past the glyphs names no glyph.
    return glyph < static_cast<std::uint64_t>(numGlyphs_) ? static_cast<int>(glyph) : 0;
}

// Glyphs past the long entries share the last advance: with 98 of them, glyph 99 reads entry 97. A
// number outside the font gets the advance of glyph 0.
int TrueType::advance(int glyph) const {
    if (glyph < 0 || glyph >= numGlyphs_) glyph = 0;
    const auto index = static_cast<std::uint64_t>(std::min(glyph, longMetrics_ - 1));
    return s16(hmtx_.offset + 4 * index);
}

// OS/2's typographic metrics sit at 68, 70 and 72; a table too short for them (an old Apple
// font's) counts as none.
bool TrueType::typographic() const { return os2_.found() && os2_.length >= 74; }
int TrueType::ascent() const { return typographic() ? s16(os2_.offset + 68) : s16(hhea_.offset + 4); }
int TrueType::descent() const { return typographic() ? s16(os2_.offset + 70) : s16(hhea_.offset + 6); }
int TrueType::lineGap() const { return typographic() ? s16(os2_.offset + 72) : s16(hhea_.offset + 8); }

// A GPOS table takes over completely: when it has nothing for the pair the answer is 0 and kern is
// not consulted.
int TrueType::kerning(int glyph, int next) const {
    if (glyph < 0 || glyph >= numGlyphs_ || next < 0 || next >= numGlyphs_) return 0;
    if (gpos_.found()) return gposKerning(glyph, next);
    if (kern_.found()) return kernKerning(glyph, next);
    return 0;
}

int TrueType::kernKerning(int glyph, int next) const {
    // Only the first subtable, horizontal and of format 0.
    const std::uint64_t t = kern_.offset;
    if (u16(t + 2) < 1 || u16(t + 8) != 1) return 0;
    // Left and right glyph form one sort key, 3 and 5 giving 0x00030005, so one comparison orders
    // pairs. Records are 6 bytes, the key at t + 18 and its value 4 further on. With no pairs r
    // starts at -1 and the loop is skipped.
    const std::uint32_t needle = (static_cast<std::uint32_t>(glyph) << 16) | static_cast<std::uint32_t>(next);
    std::int64_t l = 0, r = static_cast<std::int64_t>(u16(t + 10)) - 1;
    while (l <= r) {
        const std::int64_t m = (l + r) >> 1;
        const std::uint32_t straw = u32(t + 18 + 6ull * static_cast<std::uint64_t>(m));
        if (needle < straw) r = m - 1;
        else if (needle > straw) l = m + 1;
        else return s16(t + 22 + 6ull * static_cast<std::uint64_t>(m));
    }
    return 0;
}

namespace {
/// Where a glyph sits in a coverage table, or -1.
template <class Reader>
std::int64_t coverageIndex(const Reader& r, std::uint64_t table, int glyph) {
    // Format 1 lists glyphs and the position is the answer; format 2 lists ranges with the index
    // of their first glyph, so range 10 to 19 starting at 40 puts glyph 12 at 42. Both are
    // searched by halving and must be sorted.
    const std::uint32_t format = r.u16(table);
    std::int64_t l = 0, h = static_cast<std::int64_t>(r.u16(table + 2)) - 1;
    while (l <= h) {
        const std::int64_t m = (l + h) >> 1;
        if (format == 1) {
            const std::int64_t id = r.u16(table + 4 + 2ull * static_cast<std::uint64_t>(m));
            if (glyph < id) h = m - 1;
            else if (glyph > id) l = m + 1;
            else return m;
        } else if (format == 2) {
            const std::uint64_t range = table + 4 + 6ull * static_cast<std::uint64_t>(m);
            const std::int64_t start = r.u16(range), end = r.u16(range + 2);
            if (glyph < start) h = m - 1;
            else if (glyph > end) l = m + 1;
            else return r.u16(range + 4) + glyph - start;
        } else {
            return -1;
        }
    }
    return -1;
}

/// A glyph's class in a class definition table: 0 when unlisted, -1 for an unknown format.
template <class Reader>
std::int64_t glyphClass(const Reader& r, std::uint64_t table, int glyph) {
    // Format 1 holds one class per glyph from a start glyph on, format 2 sorted ranges that share
    // a class. The caller treats -1 as out of range and gives no kerning.
    const std::uint32_t format = r.u16(table);
    if (format == 1) {
        const std::int64_t start = r.u16(table + 2), count = r.u16(table + 4);
        if (glyph >= start && glyph < start + count) return r.u16(table + 6 + 2ull * static_cast<std::uint64_t>(glyph - start));
        return 0;
    }
    if (format != 2) return -1;
    std::int64_t l = 0, h = static_cast<std::int64_t>(r.u16(table + 2)) - 1;
    while (l <= h) {
        const std::int64_t m = (l + h) >> 1;
        const std::uint64_t range = table + 4 + 6ull * static_cast<std::uint64_t>(m);
        const std::int64_t start = r.u16(range), end = r.u16(range + 2);
        if (glyph < start) h = m - 1;
        else if (glyph > end) l = m + 1;
        else return r.u16(range + 4);
    }
    return 0;
}
}  // namespace

int TrueType::gposKerning(int glyph, int next) const {
    // Pair adjustment lookups whose value is the first glyph's x advance alone, in lookup order.
    const std::uint64_t gpos = gpos_.offset;
    if (u16(gpos) != 1 || u16(gpos + 2) != 0) return 0;
    const std::uint64_t lookups = gpos + u16(gpos + 8);
    const std::uint32_t lookupCount = u16(lookups);
    for (std::uint32_t i = 0; i < lookupCount; ++i) {
        const std::uint64_t lookup = lookups + u16(lookups + 2 + 2ull * i);
        if (u16(lookup) != 2) continue;
        const std::uint32_t subtables = u16(lookup + 4);
        for (std::uint32_t s = 0; s < subtables; ++s) {
            const std::uint64_t t = lookup + u16(lookup + 6 + 2ull * s);
            const std::uint32_t format = u16(t);
            const std::int64_t covered = coverageIndex(*this, t + u16(t + 2), glyph);
            // A subtable that does not cover the first glyph passes the search on; once one covers
            // it, all but a miss in a format 1 pair set ends the search, even with a value of 0.
            if (covered == -1) continue;
            if (format != 1 && format != 2) return 0;
            // Value format 4 is the first glyph's x advance and 0 is nothing for the second. The
            // fixed record sizes below depend on this: 4 bytes per pair in format 1, 2 bytes per
            // cell in format 2.
            if (u16(t + 4) != 4 || u16(t + 6) != 0) return 0;
            if (format == 1) {
                if (covered >= u16(t + 8)) return 0;
                const std::uint64_t set = t + u16(t + 10 + 2ull * static_cast<std::uint64_t>(covered));
                std::int64_t l = 0, h = static_cast<std::int64_t>(u16(set)) - 1;
                while (l <= h) {
                    const std::int64_t m = (l + h) >> 1;
                    const std::uint64_t pair = set + 2 + 4ull * static_cast<std::uint64_t>(m);
                    const std::int64_t second = u16(pair);
                    if (next < second) h = m - 1;
                    else if (next > second) l = m + 1;
                    else return s16(pair + 2);
                }
                // Not in this pair set: the next subtable may still hold the pair.
            } else {
                const std::int64_t c1 = glyphClass(*this, t + u16(t + 8), glyph);
                const std::int64_t c2 = glyphClass(*this, t + u16(t + 10), next);
                const std::int64_t n1 = u16(t + 12), n2 = u16(t + 14);
                if (c1 < 0 || c1 >= n1 || c2 < 0 || c2 >= n2) return 0;
                // The values form a grid with a row per first class and n2 columns: classes 2 and
                // 3 with n2 = 5 give cell 13, at t + 16 + 26.
                return s16(t + 16 + 2ull * static_cast<std::uint64_t>(c1 * n2 + c2));
            }
        }
    }
    return 0;
}

}  // namespace engine
