#pragma once
// Numbers written the way the system writes a floating-point number as text: at most `digits`
// significant digits, no trailing zeros, scientific notation (such as 1E-05 or 1.5E+20) for very
// small and very large values, and the decimal separator of the user's locale.
#include <optional>
#include <string>

std::string SystemNumberText(double value, int digits);

// 15 significant digits for a double, 7 for a single.
inline std::string DoubleText(double value) { return SystemNumberText(value, 15); }
inline std::string SingleText(float value) { return SystemNumberText(value, 7); }

// A number typed into a dialog, read by the rules of the user's locale: nothing for a text that is
// not a number, for "inf" and "nan" (which the locale reader accepts) and for an empty text.
std::optional<double> ReadTypedNumber(const std::string& text);
// The same, kept in single precision: nothing when the value lies beyond the single range.
std::optional<float> ReadTypedSingle(const std::string& text);
