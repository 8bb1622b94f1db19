/*
 * Formats a value for typing by passing it to DoubleText.
 */
#include "modelling/ToolNumbers.h"

#include <cmath>
#include <limits>

#include <QLocale>
#include <QString>

#include "workspace/NumberText.h"

std::string TypedNumberText(double value) { return DoubleText(value); }
