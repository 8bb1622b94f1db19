#include "workspace/forms/FormUnits.h"

#include <cmath>

#include <QGuiApplication>
#include <QScreen>

#include "workspace/Workspace.h"

// By the screen's own twips per pixel, not the whole number the settings keep, so that a screen of
// 7.5 twips per pixel (192 DPI unscaled) lays the forms out at exactly twice the size of 15.
int TwipsToPixels(float twips) {
    const Settings& set = Workspace().settings;
    const float twipsPerPixel = (set.TwipsPerPixelX + set.TwipsPerPixelY) / 2;
    return static_cast<int>(std::nearbyint(twips / twipsPerPixel));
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
