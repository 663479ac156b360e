#pragma once
// The one reader of content files. A file is read whole, checked to be UTF-8 and parsed; an
// object's fields are then taken by name, each either required or optional, and `finish` refuses
// every field nobody took, so a misspelt key is an error and never a silent default. Every
// failure is one JsonError whose what() is one line naming the file and the field's path:
//
//   assets/tables/heroDatas.json: heroDatas[0].hp: missing
//
// Usage:
//
//   const nlohmann::json j = engine::parseJsonFile(file);
//   engine::JsonReader r(j, file);
//   r.req("runSeconds", seconds, 1.0f, 86400.0f);   // a number within a range
//   r.opt("title", title);                          // left as it is when absent
//   r.req("points", points);                        // std::vector<T>: a list of T
//   r.finish();                                     // any other field: "unknown field"
//
// Values are read by `readJson(const JsonValue&, T&)`, found by argument-dependent lookup, so a
// module reads its own kinds (an enumeration by name, a record) by writing that one overload:
//
//   void readJson(const engine::JsonValue& v, Slice& s) {
//       engine::JsonReader r = v.object();
//       r.req("border", s.border);
//       r.finish();
//   }
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {

/// A content file that is missing or malformed. what() is "file: field: problem" on one line
/// ("file: problem" when the file as a whole is at fault).
class JsonError : public std::runtime_error {
public:
    JsonError(const std::string& file, const std::string& field, const std::string& problem);
};

/// The largest content file read: far above any authored file, far below the memory of a phone.
constexpr std::size_t kMaxContentBytes = 16u << 20;

std::string readContentFile(const std::string& file);    // whole text, there, at most kMaxContentBytes and UTF-8; throws JsonError
nlohmann::json parseJsonFile(const std::string& file);   // readContentFile, then parsed; throws JsonError

class JsonReader;

/// One value of a content file and where it sits: its file and its path ("pools.bullets",
/// "sprites[3].rows"). What a readJson overload is handed.
struct JsonValue {
    const nlohmann::json& j;
    std::string file;
    std::string path;

    [[noreturn]] void fail(const std::string& problem) const;   // throws JsonError at this value
    JsonReader object() const;                                  // the value as an object of fields
    std::size_t listSize() const;                               // the length of a list; fails on anything else
    JsonValue item(std::size_t i) const;                        // one entry of a list: path[i]
};

// The kinds every reader knows. A float takes any number a float holds, an int any whole number an
// int holds: a value beyond its type is refused, never converted (that conversion is undefined).
void readJson(const JsonValue& v, float& out);
void readJson(const JsonValue& v, double& out);
void readJson(const JsonValue& v, int& out);
void readJson(const JsonValue& v, bool& out);
void readJson(const JsonValue& v, std::string& out);

/// A list of T.
template <class T>
void readJson(const JsonValue& v, std::vector<T>& out) {
    const std::size_t n = v.listSize();
    out.clear();
    out.reserve(n);
    for (std::size_t i = 0; i < n; ++i) readJson(v.item(i), out.emplace_back());
}

/// An object whose every field is a T, by key (a style's colours by name).
template <class T, class Less>
void readJson(const JsonValue& v, std::map<std::string, T, Less>& out);

/// The fields of one object, taken by name.
class JsonReader {
public:
    /// Fails unless `j` is an object. `path` is where the object sits in its file ("" at the top).
    JsonReader(const nlohmann::json& j, std::string file, std::string path = {});

    template <class T> void req(const char* key, T& out);                 // must be there
    template <class T> void opt(const char* key, T& out);                 // left as it is when absent
    template <class T> void req(const char* key, T& out, T lo, T hi);     // a number from lo to hi
    template <class T> void opt(const char* key, T& out, T lo, T hi);
    bool has(const char* key) const;                                      // present (takes nothing)
    JsonValue field(const char* key);                                     // required, taken, read by hand
    std::vector<std::string> keys() const;                                // every key, in key order
    void finish() const;                                                  // any field not taken fails

    [[noreturn]] void fail(const std::string& key, const std::string& problem) const;   // "" names the object
    const std::string& file() const { return file_; }
    std::string pathOf(const std::string& key) const;                     // "pools" + "bullets": "pools.bullets"

private:
    template <class T> void within(const char* key, const T& value, T lo, T hi) const;

    const nlohmann::json& j_;
    std::string file_;
    std::string path_;
    std::set<std::string, std::less<>> taken_;
};

// ---------------------------------------------------------------------------------------------

template <class T>
void JsonReader::req(const char* key, T& out) {
    readJson(field(key), out);
}

template <class T>
void JsonReader::opt(const char* key, T& out) {
    taken_.insert(key);
    auto it = j_.find(key);
    if (it != j_.end()) readJson(JsonValue{*it, file_, pathOf(key)}, out);
}

template <class T>
void JsonReader::req(const char* key, T& out, T lo, T hi) {
    req(key, out);
    within(key, out, lo, hi);
}

template <class T>
void JsonReader::opt(const char* key, T& out, T lo, T hi) {
    if (!has(key)) return opt(key, out);
    opt(key, out);
    within(key, out, lo, hi);
}

template <class T>
void JsonReader::within(const char* key, const T& value, T lo, T hi) const {
    static_assert(std::is_arithmetic_v<T>, "a range is for numbers");
    if (value >= lo && value <= hi) return;
    auto show = [](T x) {
        nlohmann::json n = x;   // the shortest form that reads back: 86400, 0.5
        if constexpr (std::is_same_v<T, float>) {   // 0.01, not the double nearest 0.01f
            char text[32];
            for (int digits = 1; digits <= 9; ++digits) {   // the fewest digits that read back as x
                std::snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(x));
                if (std::strtof(text, nullptr) == x) break;
            }
            n = std::strtod(text, nullptr);
        }
        return n.dump();
    };
    fail(key, std::string(std::is_integral_v<T> ? "expected a whole number" : "expected a number") + " from " +
                  show(lo) + " to " + show(hi));
}

template <class T, class Less>
void readJson(const JsonValue& v, std::map<std::string, T, Less>& out) {
    JsonReader r = v.object();
    out.clear();
    for (const std::string& key : r.keys()) r.req(key.c_str(), out[key]);
}

}  // namespace engine
