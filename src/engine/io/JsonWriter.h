#pragma once
// A compact JSON writer (no spaces, no line breaks) that keeps members in the order written and
// writes floats as NumberFormat::jsonFloat does. For files whose exact bytes matter; everything
// else may use nlohmann::json.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
public:
    JsonWriter& beginObject() { return open('{'); }
    JsonWriter& endObject() { return close('}'); }
    JsonWriter& beginArray() { return open('['); }
    JsonWriter& endArray() { return close(']'); }
    JsonWriter& key(std::string_view name);              // the next value is this member's
    JsonWriter& value(std::int64_t v);                   // plain decimal
    JsonWriter& value(int v) { return value(static_cast<std::int64_t>(v)); }
    JsonWriter& value(float v);                          // shortest round-trip text, "0.0" when whole; NaN as "NaN"
    JsonWriter& value(bool v);
    JsonWriter& value(std::string_view v);               // quoted, escaped; UTF-8 kept as is
    JsonWriter& value(const char* v) { return value(std::string_view(v)); }

    const std::string& text() const { return out_; }

private:
    void beforeValue();
    JsonWriter& open(char bracket);
    JsonWriter& close(char bracket);
    std::string out_;
    std::vector<bool> hasItems_;   // one per open object or array
    bool afterKey_ = false;
};

}  // namespace engine
