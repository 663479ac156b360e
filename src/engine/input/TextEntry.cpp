/*
 * Edits the text of the one shared field, ignoring typing and erasing while none is active.
 */
#include "engine/input/TextEntry.h"

namespace engine {

TextEntry& TextEntry::shared() {
    static TextEntry entry;
    return entry;
}

void TextEntry::begin(std::string text, std::size_t maxBytes) {
    text_ = std::move(text);
    maxBytes_ = maxBytes;
    active_ = true;
    finished_ = cancelled_ = false;
}

void TextEntry::type(const std::string& utf8) {
    if (active_ && text_.size() + utf8.size() <= maxBytes_) text_ += utf8;
}

void TextEntry::erase() {
    if (!active_) return;
    while (!text_.empty()) {
        // Bytes go from the end until one is no continuation byte: for C3 A9, A9 goes first, then
        // C3 stops the loop.
        const auto last = static_cast<unsigned char>(text_.back());
        text_.pop_back();
        if ((last & 0xc0) != 0x80) break;   // a lead byte or ASCII: the character is gone
    }
}

}  // namespace engine
