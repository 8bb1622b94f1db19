#include "workspace/forms/ViewBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QKeyEvent>
#include <QPainter>

#include "workspace/MainWindowRules.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"

namespace {
int PixelsX(float twips) {
    return static_cast<int>(std::nearbyint(twips / Workspace().settings.TwipsPerPixelX));
}
int PixelsY(float twips) {
    return static_cast<int>(std::nearbyint(twips / Workspace().settings.TwipsPerPixelY));
}
}  // namespace

// The image follows the box's size, also while the box is hidden and gets no resize events.
void QtCanvas::Fit() {
    const QSize size = shownIn_.size();
    if (image_.size() == size || size.isEmpty()) return;
    QImage resized(size, QImage::Format_RGB32);
    resized.fill(ColorFromBGR(Colors::White));
    QPainter(&resized).drawImage(0, 0, image_);
    image_ = resized;
}

template <typename DrawFn>
void QtCanvas::Draw(int32_t color, DrawFn draw) {
    Fit();
    QPainter painter(&image_);
    QPen pen(ColorFromBGR(color));
    pen.setWidth(lineWidth_);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inverting the pixels under a shape, so drawing it a second time removes it again.
    if (mode_ == DrawMode::Invert) painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    draw(painter);
    painter.end();
    shownIn_.update();
}

void QtCanvas::Clear() {
    Fit();
    image_.fill(ColorFromBGR(Colors::White));
    shownIn_.update();
}

void QtCanvas::Line(float x1, float y1, float x2, float y2, int32_t color) {
    Draw(color,
         [&](QPainter& p) { p.drawLine(PixelsX(x1), PixelsY(y1), PixelsX(x2), PixelsY(y2)); });
}

void QtCanvas::RectOutline(float x1, float y1, float x2, float y2, int32_t color) {
    const int left = std::min(PixelsX(x1), PixelsX(x2));
    const int top = std::min(PixelsY(y1), PixelsY(y2));
    const int width = std::abs(PixelsX(x2) - PixelsX(x1));
    const int height = std::abs(PixelsY(y2) - PixelsY(y1));
    Draw(color, [&](QPainter& p) { p.drawRect(left, top, width, height); });
}

void QtCanvas::Circle(float x, float y, float radius, int32_t color) {
    const int r = PixelsX(radius);
    Draw(color, [&](QPainter& p) { p.drawEllipse(QPoint(PixelsX(x), PixelsY(y)), r, r); });
}

float QtCanvas::Width() const { return shownIn_.width() * Workspace().settings.TwipsPerPixelX; }

float QtCanvas::Height() const { return shownIn_.height() * Workspace().settings.TwipsPerPixelY; }

int ClassicKeyCode(const QKeyEvent& event) {
    const bool keypad = event.modifiers() & Qt::KeypadModifier;
    switch (event.key()) {
        case Qt::Key_Control:
            return 17;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Plus:
            return keypad ? 107 : 0;
        case Qt::Key_Minus:
            return keypad ? 109 : 0;
        default:
            return 0;
    }
}

ViewBox::ViewBox(QWidget* parent)
    : QWidget(parent), image_(1, 1, QImage::Format_RGB32), canvas_(image_, *this) {
    image_.fill(ColorFromBGR(Colors::White));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ViewBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void ViewBox::resizeEvent(QResizeEvent*) { canvas_.Fit(); }

void ViewBox::keyReleaseEvent(QKeyEvent* event) {
    ViewKeyUp(ClassicKeyCode(*event));
    setFocus();
}
