// The content reader: required and optional fields, unknown fields refused, and every failure
// one line naming the file and the field's path.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/io/JsonReader.h"

namespace {

using engine::JsonReader;
using nlohmann::json;

struct Point {
    int x = 0, y = 0;
};

// Reads one element of Shape's points. The reader's templates find this overload through the
// namespace of Point, so the two must stay in the same namespace. The reader from v.object() knows
// where its element sits, which is how an error inside can be named points[1].x.
void readJson(const engine::JsonValue& v, Point& p) {
    JsonReader r = v.object();
    r.req("x", p.x);
    r.opt("y", p.y);
    // Must follow the last req or opt: a field that nobody has asked for by now is refused as
    // unknown.
    r.finish();
}

// The initial values are the defaults of the format, since an absent optional field leaves its
// member untouched.
struct Shape {
    std::string name;
    float size = 1;
    int count = 0;
    bool solid = false;
    std::vector<Point> points;
    std::map<std::string, float, std::less<>> weights;
};

// Takes JSON that is already parsed; "shapes.json" is just the label that opens each error
// message, and no such file is read.
Shape read(const json& j) {
    JsonReader r(j, "shapes.json");
    Shape s;
    r.req("name", s.name);
    // The two numbers are the allowed range, and they return in the error text: 0.25 is answered
    // with "expected a number from 0.5 to 4.0".
    r.opt("size", s.size, 0.5f, 4.0f);
    r.opt("count", s.count, 0, 10);
    r.opt("solid", s.solid);
    r.opt("points", s.points);
    r.opt("weights", s.weights);
    r.finish();
    return s;
}

TEST(JsonReader, ReadsRequiredAndOptionalFieldsAndLeavesAbsentOnesAlone) {
    const Shape s = read(json::parse(R"({"name": "star", "count": 3, "solid": true,
        "points": [{"x": 1, "y": 2}, {"x": -4}], "weights": {"a": 0.5, "b": 2}})"));
    EXPECT_EQ(s.name, "star");
    EXPECT_EQ(s.size, 1) << "absent: left as it was";
    EXPECT_EQ(s.count, 3);
    EXPECT_TRUE(s.solid);
    ASSERT_EQ(s.points.size(), 2u);
    EXPECT_EQ(s.points[1].x, -4);
    EXPECT_EQ(s.points[1].y, 0);
    EXPECT_EQ(s.weights.at("b"), 2);
}

// One refused text and the complete message it must give. The what field also becomes part of the
// test's name, so it must be unique and hold only letters, digits or underscores.
struct BrokenCase {
    const char* what;
    const char* text;
    const char* message;
};

// GoogleTest finds this by argument type and prints the case's name; without it a failure would
// show the struct's raw bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.what; }

class BrokenJson : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenJson, IsOneLineNamingTheFileAndTheField) {
    try {
        read(json::parse(GetParam().text));
        // Reached only when read() throws nothing. An exception of another type, such as a parse
        // error, passes the catch below and fails the test as well.
        FAIL() << "accepted";
    } catch (const engine::JsonError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
}

// Cases that are not about the root or the name supply a valid name, so that a missing name cannot
// be reported in place of the intended error. List positions count from 0: in DeepMissing the
// second point lacks x, which gives points[1].x.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenJson,
    ::testing::Values(
        BrokenCase{"NotAnObject", "[1]", "shapes.json: expected an object"},
        BrokenCase{"Missing", "{}", "shapes.json: name: missing"},
        BrokenCase{"Unknown", R"({"name": "a", "colour": 1})", "shapes.json: colour: unknown field"},
        BrokenCase{"TextForNumber", R"({"name": "a", "size": "big"})", "shapes.json: size: expected a number"},
        BrokenCase{"NumberForText", R"({"name": 3})", "shapes.json: name: expected a text"},
        BrokenCase{"HalfAWholeNumber", R"({"name": "a", "count": 1.5})", "shapes.json: count: expected a whole number"},
        BrokenCase{"BelowRange", R"({"name": "a", "size": 0.25})",
                   "shapes.json: size: expected a number from 0.5 to 4.0"},
        BrokenCase{"AboveRange", R"({"name": "a", "count": 11})",
                   "shapes.json: count: expected a whole number from 0 to 10"},
        BrokenCase{"NotABool", R"({"name": "a", "solid": 1})", "shapes.json: solid: expected true or false"},
        BrokenCase{"NotAList", R"({"name": "a", "points": {}})", "shapes.json: points: expected a list"},
        BrokenCase{"DeepMissing", R"({"name": "a", "points": [{"x": 1}, {"y": 1}]})",
                   "shapes.json: points[1].x: missing"},
        BrokenCase{"DeepUnknown", R"({"name": "a", "points": [{"x": 1, "z": 0}]})",
                   "shapes.json: points[0].z: unknown field"},
        BrokenCase{"MapEntry", R"({"name": "a", "weights": {"a": 1, "b": "x"}})",
                   "shapes.json: weights.b: expected a number"}),
    [](const ::testing::TestParamInfo<BrokenCase>& i) { return std::string(i.param.what); });

TEST(JsonReaderFiles, AMissingOrBrokenFileIsNamed) {
    EXPECT_THROW(engine::parseJsonFile("/no/such/file.json"), engine::JsonError);
    try {
        // Called again to read the message, which EXPECT_THROW does not hand over. If nothing were
        // thrown here, the check above would already have failed.
        engine::parseJsonFile("/no/such/file.json");
    } catch (const engine::JsonError& e) {
        EXPECT_EQ(std::string(e.what()), "/no/such/file.json: missing or unreadable");
    }
}

}  // namespace
