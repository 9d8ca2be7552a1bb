// Numbers near and beyond the ends of a double, read by the number rule: the
// same table is checked in the native suite and in the browser build, whose
// C++ library reads them by other means.
#pragma once

#include <cfloat>
#include <cmath>
#include <string_view>

namespace tv {

struct NumberCase {
    std::string_view text;
    double value;
};

inline const NumberCase NUMBER_EDGES[] = {
    // Fractions and whole numbers past the 15 digits counted directly.
    {"12.5", 12.5},
    {"  0.1", 0.1},
    {"-.25e1", -2.5},
    {"1234567890123456", 1234567890123456.0},
    {"9007199254740993", 9007199254740992.0},  // 2^53 + 1: to the even neighbour
    {"12345678901234567890", 12345678901234567168.0},
    {"000000000000000000001.5", 1.5},
    // The largest double, and the first number that rounds past it.
    {"1.7976931348623157e308", DBL_MAX},
    {"1.7976931348623158e308", DBL_MAX},
    {"1.7976931348623159e308", HUGE_VAL},
    {"-1.7976931348623159e308", -HUGE_VAL},
    // The smallest normal double, and denormals: read as themselves.
    {"2.2250738585072014e-308", DBL_MIN},
    {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022},
    {"1e-310", 1e-310},
    {"-1.5e-320", -1.5e-320},
    {"4.9e-324", 0x1p-1074},
    {"-4.9e-324", -0x1p-1074},
    {"3e-324", 0x1p-1074},
    // Half the smallest denormal and a hair above it round up to it; below
    // it the number is too small and reads as 0.
    {"2.4703282292062328e-324", 0x1p-1074},
    {"2.4703282292062327e-324", 0.0},
    {"2e-324", 0.0},
    {"-2e-324", -0.0},
    // Zero with any exponent is zero, not a number too small.
    {"0e999", 0.0},
    {"0.000e-999", 0.0},
    {".0e400", 0.0},
    // Beyond a double.
    {"1e309", HUGE_VAL},
    {"1e-999", 0.0},
};

}  // namespace tv
