/*
 * Turns numbers into text in the style of printf's %G with the locale's decimal separator, and
 * reads numbers typed in the user's locale, refusing non-finite values.
 */
#include "workspace/NumberText.h"

#include <QLocale>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

std::string SystemNumberText(double value, int digits) {
    char buffer[64];
    // Locale-free like printf's %G: fixed notation for exponents -5 < e < digits, else scientific
    // with at least two exponent digits.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    std::replace(text.begin(), text.end(), 'e', 'E');
    // Only negative zero gives "-0"; a small negative such as -1e-20 keeps its sign as "-1E-20".
    if (text == "-0") text = "0";
    const size_t point = text.find('.');
    // Only the point is localised and no group separators are added, so 1234.5 becomes "1234,5" in
    // a comma locale.
    if (point != std::string::npos) text.replace(point, 1, QLocale().decimalPoint().toStdString());
    return text;
}

std::optional<double> ReadTypedNumber(const std::string& text) {
    bool ok = false;
    const double value = QLocale().toDouble(QString::fromStdString(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ReadTypedSingle(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    // A magnitude above the float maximum, such as 1e39, gives nothing instead of an infinite
    // float.
    if (!value || std::abs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}
