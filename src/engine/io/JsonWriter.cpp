/*
 * Builds compact JSON by appending to one string. A stack with one flag per open bracket tells
 * whether a comma is due, and afterKey_ tells that a key's value comes next. Values and opening
 * brackets go through beforeValue(), which keeps both up to date. Callers must pair each open with
 * a close and follow each key with one value.
 */
#include "engine/io/JsonWriter.h"

#include <cmath>
#include <cstdio>

#include "engine/io/NumberFormat.h"

namespace engine {

void JsonWriter::beforeValue() {
    // The key already wrote any comma, so its value adds none: in {"a":1,"b":2} the comma comes
    // from key "b".
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back()) out_ += ',';
        hasItems_.back() = true;
    }
}

JsonWriter& JsonWriter::open(char bracket) {
    beforeValue();
    out_ += bracket;
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::close(char bracket) {
    out_ += bracket;
    hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
    value(name);
    out_ += ':';
    // Set only after value(name), which would otherwise clear it.
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::value(std::int64_t v) {
    beforeValue();
    out_ += std::to_string(v);
    return *this;
}

JsonWriter& JsonWriter::value(float v) {
    // Written as a quoted text. The text overload calls beforeValue() itself, so this returns
    // before the call below, or a list would get two commas.
    if (!std::isfinite(v)) return value(std::string_view(NumberFormat::jsonFloat(v)));   // JSON has no NaN
    beforeValue();
    out_ += NumberFormat::jsonFloat(v);
    return *this;
}

JsonWriter& JsonWriter::value(bool v) {
    beforeValue();
    out_ += v ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::value(std::string_view v) {
    beforeValue();
    out_ += '"';
    for (char c : v) {
        switch (c) {
            case '"': out_ += "\\\""; break;
            case '\\': out_ += "\\\\"; break;
            case '\n': out_ += "\\n"; break;
            case '\r': out_ += "\\r"; break;
            case '\t': out_ += "\\t"; break;
            case '\b': out_ += "\\b"; break;
            case '\f': out_ += "\\f"; break;
            default:
                // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for
                // control characters without the cast.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
                    out_ += buf;
                } else {
                    out_ += c;
                }
        }
    }
    out_ += '"';
    return *this;
}

}  // namespace engine
