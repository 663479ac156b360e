/*
 * Loads content files and hands out their values together with file and path, so a failed check
 * can throw a JsonError that names the place. Size, UTF-8 and syntax are checked before a field is
 * read. JsonReader wraps a field as a JsonValue and remembers its key; a readJson overload then
 * checks the type before assigning, and a nested object becomes a new JsonReader with a longer
 * path. finish() comes last, since it compares the object's keys with those taken so far.
 */
#include "engine/io/JsonReader.h"

#include <cmath>
#include <limits>

#include "engine/io/Files.h"
#include "engine/io/JsonNumber.h"
#include "engine/io/Utf8.h"

namespace engine {

using nlohmann::json;

JsonError::JsonError(const std::string& file, const std::string& field, const std::string& problem)
    : std::runtime_error(file + ": " + (field.empty() ? "" : field + ": ") + problem) {}

std::string readContentFile(const std::string& file) {
    std::string why;
    // exists() accepts regular files only, so a folder or a pipe is reported as missing.
    auto text = Files::exists(file) ? Files::readText(file, kMaxContentBytes, &why) : std::nullopt;
    if (!text) throw JsonError(file, "", why.starts_with("larger than") ? why : "missing or unreadable");
    if (!Utf8::isValid(*text)) throw JsonError(file, "", "not UTF-8");
    return *std::move(text);
}

json parseJsonFile(const std::string& file) {
    // The false turns the parser's exceptions off: a syntax error yields a discarded value,
    // reported below as a JsonError.
    json j = json::parse(readContentFile(file), nullptr, false);
    if (j.is_discarded()) throw JsonError(file, "", "not valid JSON");
    return j;
}

// ---------------------------------------------------------------------------------------------
// One value

void JsonValue::fail(const std::string& problem) const { throw JsonError(file, path, problem); }

JsonReader JsonValue::object() const { return JsonReader(j, file, path); }

std::size_t JsonValue::listSize() const {
    if (!j.is_array()) fail("expected a list");
    return j.size();
}

// Refers to the entry rather than copying it, so the parsed document must outlive the result. `i`
// must be below listSize(), or at() throws the library's own exception instead of a JsonError.
JsonValue JsonValue::item(std::size_t i) const { return {j.at(i), file, path + "[" + std::to_string(i) + "]"}; }

void readJson(const JsonValue& v, float& out) {
    const auto f = JsonNumber::toFloat(v.j);
    if (!f) v.fail("expected a number");
    out = *f;
}

void readJson(const JsonValue& v, double& out) {
    if (!v.j.is_number() || !std::isfinite(v.j.get<double>())) v.fail("expected a number");
    out = v.j.get<double>();
}

void readJson(const JsonValue& v, int& out) {
    // A float without a fraction passes too: 3.0 reads as 3, while 3.5 is refused. The bounds keep
    // the narrowing cast below exact.
    const auto n = JsonNumber::toWhole(v.j, -std::numeric_limits<int>::max(), std::numeric_limits<int>::max());
    if (!n) v.fail("expected a whole number");
    out = static_cast<int>(*n);
}

void readJson(const JsonValue& v, bool& out) {
    if (!v.j.is_boolean()) v.fail("expected true or false");
    out = v.j.get<bool>();
}

void readJson(const JsonValue& v, std::string& out) {
    if (!v.j.is_string()) v.fail("expected a text");
    out = v.j.get<std::string>();
}

// ---------------------------------------------------------------------------------------------
// One object

JsonReader::JsonReader(const json& j, std::string file, std::string path)
    : j_(j), file_(std::move(file)), path_(std::move(path)) {
    // Checked in the body because fail() needs file_ and path_ already set.
    if (!j_.is_object()) fail("", "expected an object");
}

bool JsonReader::has(const char* key) const { return j_.contains(key); }

JsonValue JsonReader::field(const char* key) {
    // Recorded so that finish() accepts the key.
    taken_.insert(key);
    auto it = j_.find(key);
    if (it == j_.end()) fail(key, "missing");
    return {*it, file_, pathOf(key)};
}

std::vector<std::string> JsonReader::keys() const {
    std::vector<std::string> k;
    for (auto it = j_.begin(); it != j_.end(); ++it) k.push_back(it.key());
    return k;
}

// Stops at the first unknown key. has() records nothing, so a key that was merely tested still
// fails here.
void JsonReader::finish() const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
        if (!taken_.count(it.key())) fail(it.key(), "unknown field");
}

void JsonReader::fail(const std::string& key, const std::string& problem) const {
    throw JsonError(file_, key.empty() ? path_ : pathOf(key), problem);
}

std::string JsonReader::pathOf(const std::string& key) const { return path_.empty() ? key : path_ + "." + key; }

}  // namespace engine
