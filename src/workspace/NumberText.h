#pragma once
// Numbers written the way the system writes a floating-point number as text: at most `digits`
// significant digits, no trailing zeros, scientific notation (such as 1E-05 or 1.5E+20) for very
// small and very large values, and the decimal separator of the user's locale.
#include <string>

std::string SystemNumberText(double value, int digits);

// 15 significant digits for a double, 7 for a single.
inline std::string DoubleText(double value) { return SystemNumberText(value, 15); }
inline std::string SingleText(float value) { return SystemNumberText(value, 7); }
