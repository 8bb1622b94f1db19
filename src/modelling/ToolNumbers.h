#pragma once
// Numbers typed into the modelling dialogs and boxes, read by the rules of the user's locale.
#include <optional>
#include <string>

#include "workspace/NumberText.h"

// ReadTypedNumber and ReadTypedSingle (workspace/NumberText.h) read the typed texts.

// A value as a dialog offers it to be typed: with the locale's decimal separator.
std::string TypedNumberText(double value);
