#pragma once
// Names of parameterised cases from each case's own label, so CTest lists stable, readable
// names ("Presses/TouchEventTest.PressLeftOf900MovesTheStickBase/LeftOfTheLine") instead of
// byte dumps that change with every build. A case struct carries `label` and a PrintTo that
// prints it (found by argument-dependent lookup, so it sits beside the struct):
//
//   struct PressCase { const char* label; float x; bool expectMoved; };
//   void PrintTo(const PressCase& c, std::ostream* os) { *os << c.label; }
//   INSTANTIATE_TEST_SUITE_P(Presses, TouchEventTest, ::testing::Values(...), testsupport::ByLabel());
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace testsupport {

/// "a colour of three parts" -> "AColourOfThreeParts"; anything but letters and digits splits
/// words and is dropped (test names allow only those and '_').
inline std::string caseName(std::string_view label) {
    std::string out;
    bool upper = true;
    for (char ch : label) {
        const auto c = static_cast<unsigned char>(ch);
        if (!std::isalnum(c)) {
            upper = true;
            continue;
        }
        out += upper ? static_cast<char>(std::toupper(c)) : ch;
        upper = false;
    }
    return out;
}

struct ByLabel {
    template <class Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return caseName(info.param.label);
    }
};

}  // namespace testsupport
