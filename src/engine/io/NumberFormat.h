#pragma once
// Number texts. Two formats, both with '.' as the decimal separator and a capital E exponent
// with a sign and at least two digits ("1E+20", "1E-05"):
//
//   roundTrip  the shortest text that reads back to the same float; exponent form only when the
//              integer digits exceed max(significant digits, 9) or the value is below 1E-04
//   general    at most 7 significant digits, no trailing zeros; exponent form from ten million
//              on ("1E+07") and below 1E-04. What the UI shows: 0.125f * 100 -> "12.5"
#include <string>

namespace engine::NumberFormat {

std::string roundTrip(float value);     // 12.5, 0.1, 1E+20, 150, 0; "NaN", "Infinity", "-Infinity"
std::string jsonFloat(float value);     // roundTrip with ".0" when it has neither '.' nor 'E': 0.0, 150.0
std::string general(float value);       // 10, 12.5, 33.33334, 1E+07

}  // namespace engine::NumberFormat
