#pragma once
// Twips and colours of the forms: the one place where they become pixels and QColors.
#include <cstdint>

#include <QColor>
#include <QFont>
#include <QRect>

#include "workspace/Canvas.h"

// Twips to whole pixels by the screen's twips per pixel (the mean of both directions).
int TwipsToPixels(float twips);
QRect TwipRect(float left, float top, float width, float height);

// A colour &HBBGGRR.
QColor ColorFromBGR(int32_t bgr);

// The font of every form, so that the twip layout fits its texts.
QFont FormFont();

struct ScreenTwips {
    float x = 15;
    float y = 15;
};
// The primary screen's twips per pixel in each direction.
ScreenTwips MeasureScreenTwips();
