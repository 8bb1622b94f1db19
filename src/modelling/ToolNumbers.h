#pragma once
// Numbers typed into the modelling dialogs and boxes, read by the rules of the user's locale.
#include <optional>
#include <string>

// The typed text as a finite number; nothing for a text that is not a number, for "inf" and
// "nan" (which the locale reader accepts) and for an empty text.
std::optional<double> ReadTypedNumber(const std::string& text);
// The same, kept in single precision: nothing when the value lies beyond the single range.
std::optional<float> ReadTypedSingle(const std::string& text);

// A value as a dialog offers it to be typed: with the locale's decimal separator.
std::string TypedNumberText(double value);
