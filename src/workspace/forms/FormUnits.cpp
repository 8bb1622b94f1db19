#include "workspace/forms/FormUnits.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "workspace/Workspace.h"

int TwipsToPixels(float twips) {
    return static_cast<int>(std::nearbyint(twips / Workspace().settings.TwipsPerPixel));
}

QRect TwipRect(float left, float top, float width, float height) {
    return {TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height)};
}

QColor ColorFromBGR(int32_t bgr) {
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

// The twip sizes were made for a narrow sans-serif face of 8 points.
QFont FormFont() {
    QFont font = QGuiApplication::font();
    font.setFamilies({"Liberation Sans", "Arial", "Nimbus Sans", "Helvetica"});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(8);
    return font;
}

ScreenTwips MeasureScreenTwips() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {static_cast<float>(1440.0 / screen->logicalDotsPerInchX()),
            static_cast<float>(1440.0 / screen->logicalDotsPerInchY())};
}
