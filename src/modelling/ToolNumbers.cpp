#include "modelling/ToolNumbers.h"

#include <cmath>
#include <limits>

#include <QLocale>
#include <QString>

#include "workspace/NumberText.h"

std::optional<double> ReadTypedNumber(const std::string& text) {
    bool ok = false;
    const double value = QLocale().toDouble(QString::fromStdString(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<float> ReadTypedSingle(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value || std::abs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

std::string TypedNumberText(double value) { return DoubleText(value); }
