/*
 * Converts between the settings and the texts the settings dialog shows. Reading goes through
 * TextsOf: the scale is written as a whole number and every other setting through
 * FloatToDialogText. Writing goes through TakeSettingsTexts, which first checks the scale and the
 * four distance limits and then copies each text that can be read, leaving any setting whose text
 * cannot be read as it was. `PaintAllowed` is cleared when the dialog opens and set again by a
 * successful OK or by closing, so one of those must follow SettingsDialogOpened.
 */
#include "workspace/SettingsDialogLogic.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include <QLocale>
#include <QString>

#include "platform/Prompts.h"
#include "workspace/NumberText.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {
// The scale divides lengths in the views, so a text that rounds to 0 is refused like 0 itself.
std::optional<int16_t> ReadPixPerMeter(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value) return std::nullopt;
    // nearbyint rounds in the current rounding mode, by default to the nearest, with ties to even:
    // 2.5 gives 2 and 3.5 gives 4.
    const double whole = std::nearbyint(*value);
    // The range is checked before the cast because a double outside int16_t does not convert
    // defined; 40000 is refused here.
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(whole);
}

bool IsPositiveNumber(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    return value && *value > 0;
}

bool PassesCheck(const SettingsTexts& t) {
    const std::optional<double> ppm = ReadTypedNumber(t.PPM);
    // "0.4" is positive but rounds to 0 and is refused; "0.6" rounds to 1 and passes.
    if (ppm && *ppm > 0 && std::nearbyint(*ppm) == 0) return false;
    // MoveDiff and RotateDiff are not checked; an unreadable one is simply not taken later.
    return IsPositiveNumber(t.PPM) && IsPositiveNumber(t.MaxMovDiff) &&
           IsPositiveNumber(t.MaxXMovDiff) && IsPositiveNumber(t.MaxClickDiff) &&
           IsPositiveNumber(t.MinClickDiff);
}

template <typename T>
void TakeIfRead(T& setting, const std::optional<T>& value) {
    if (value) setting = *value;
}
}  // namespace

std::string FloatToDialogText(float value) {
    if (value == 0) return "0";  // also for -0
    // Values of the size people type are shown as plain decimals (0.0001, not 1e-04); only the
    // very small and very large keep an exponent. Either way the digits read back to the float.
    const float magnitude = std::fabs(value);
    // With no precision given, to_chars writes the shortest digits that read back: 0.0001f gives
    // "0.0001", and 12345678 gives "1.2345678e+07", shown as "1.2345678E+07".
    const bool plain = magnitude >= 1e-5f && magnitude < 1e7f;
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      plain ? std::chars_format::fixed : std::chars_format::scientific);
    std::string text(buffer, result.ptr);
    if (const auto e = text.find('e'); e != std::string::npos) text[e] = 'E';
    const QString point = QLocale().decimalPoint();
    const std::string localPoint = point.toStdString();
    // to_chars writes at most one '.', so replacing the first one localizes the whole text.
    if (const auto at = text.find('.'); at != std::string::npos) text.replace(at, 1, localPoint);
    return text;
}

void SettingsDialogOpened() { Workspace().PaintAllowed = false; }

namespace {
SettingsTexts TextsOf(const Settings& set) {
    SettingsTexts t;
    t.PPM = std::to_string(set.PixPerMeter);
    t.MoveDiff = FloatToDialogText(set.MoveDiff);
    t.RotateDiff = FloatToDialogText(set.RotateDiff);
    t.MaxMovDiff = FloatToDialogText(set.MaxMovDiff);
    t.MaxXMovDiff = FloatToDialogText(set.MaxXMovDiff);
    t.MaxClickDiff = FloatToDialogText(set.MaxClickDiff);
    t.MinClickDiff = FloatToDialogText(set.MinClickDiff);
    return t;
}
}  // namespace

SettingsTexts CurrentSettingsTexts() { return TextsOf(Workspace().settings); }

SettingsTexts DefaultSettingsTexts() {
    // The copy keeps the current TwipsPerPixel, from which StartSettings derives the click
    // distances; with 15 they become 300 and 30.
    Settings defaults = Workspace().settings;
    StartSettings(defaults);
    return TextsOf(defaults);
}

bool TakeSettingsTexts(const SettingsTexts& texts) {
    if (!PassesCheck(texts)) {
        // Nothing is taken when any check fails, so the settings stay whole.
        ThePrompts().Message(InvalidNumberMessage, MsgStyle::InfoOk);
        return false;
    }
    Settings& set = Workspace().settings;
    // A scale outside int16_t, or any unreadable text, leaves its setting unchanged.
    TakeIfRead(set.PixPerMeter, ReadPixPerMeter(texts.PPM));
    TakeIfRead(set.MoveDiff, ReadTypedSingle(texts.MoveDiff));
    TakeIfRead(set.RotateDiff, ReadTypedSingle(texts.RotateDiff));
    TakeIfRead(set.MaxMovDiff, ReadTypedSingle(texts.MaxMovDiff));
    TakeIfRead(set.MaxXMovDiff, ReadTypedSingle(texts.MaxXMovDiff));
    TakeIfRead(set.MaxClickDiff, ReadTypedSingle(texts.MaxClickDiff));
    TakeIfRead(set.MinClickDiff, ReadTypedSingle(texts.MinClickDiff));
    // Painting is allowed again before RedrawView so that the redraw can paint.
    Workspace().PaintAllowed = true;
    RedrawView();
    return true;
}

void SettingsDialogClosed() { Workspace().PaintAllowed = true; }
