#pragma once
// What the settings dialog shows and takes. The texts are read and written with the user's
// locale.
#include <string>

struct SettingsTexts {
    std::string PPM;
    std::string MoveDiff;
    std::string RotateDiff;
    std::string MaxMovDiff;
    std::string MaxXMovDiff;
    std::string MaxClickDiff;
    std::string MinClickDiff;
};

inline constexpr const char* InvalidNumberMessage = "You have entered a invalid number.";

// The dialog is open: a paint of the view may not redraw the rendered preview.
void SettingsDialogOpened();

// The texts the dialog shows for the current settings.
SettingsTexts CurrentSettingsTexts();

// "Reset to defaults": the texts of the values the program starts with (the click distances for
// the screen in use); OK takes them.
SettingsTexts DefaultSettingsTexts();

// OK of the dialog. Refuses the texts with the invalid-number message and returns false (the
// dialog stays open); otherwise takes every text that can be taken, lets the view paint again,
// redraws it and returns true (the dialog closes).
bool TakeSettingsTexts(const SettingsTexts& texts);

// Cancel or the close box: nothing is taken, the view may paint again.
void SettingsDialogClosed();

// A float as a dialog shows it: the shortest text that reads back to it, with the locale's
// decimal separator; plain decimals from 0.00001 to below 10000000, an exponent beyond.
std::string FloatToDialogText(float value);
