#include "workspace/forms/ViewBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/HugePages.h"
#include "workspace/MainWindowRules.h"
#include "workspace/ViewEvents.h"
#include "workspace/Workspace.h"
#include "workspace/forms/FormUnits.h"

namespace {
// A shape with a position that is not a number or infinite cannot be drawn: it is left out.
bool AllFinite(std::initializer_list<float> values) {
    return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Whole pixels of a finite position; far-off ones are held within a range the painter handles.
int WholePixels(float pixels) {
    constexpr float Limit = 1 << 24;
    return static_cast<int>(std::nearbyint(std::clamp(pixels, -Limit, Limit)));
}

// The view's picture: megabytes, all written at once by its first clearing (see HugePages.h).
QImage MakePicture(const QSize& size) {
    const qsizetype bytesPerLine = qsizetype{size.width()} * 4;
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(size.height());
    void* data = AllocateHugePages(bytes);
    if (data == nullptr) return QImage(size, QImage::Format_RGB32);
    return QImage(
        static_cast<uchar*>(data), size.width(), size.height(), bytesPerLine, QImage::Format_RGB32,
        [](void* memory) { FreeHugePages(memory); }, data);
}

// Cuts the segment a–b to the box (Liang–Barsky); false when nothing of it lies inside.
bool ClipToBox(QPointF& a, QPointF& b, const QRectF& box) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(),
                         box.bottom() - a.y()};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1) return false;
    }
    const QPointF start = a;
    a = start + QPointF(dx * t0, dy * t0);
    b = start + QPointF(dx * t1, dy * t1);
    return true;
}

float TwipsX(qreal pixels) {
    return static_cast<float>(pixels) * Workspace().settings.TwipsPerPixelX;
}
float TwipsY(qreal pixels) {
    return static_cast<float>(pixels) * Workspace().settings.TwipsPerPixelY;
}
}  // namespace

// Twips become the screen's own pixels: the box's pixels (TwipsPerPixel) times its device pixel
// ratio, so that a high-resolution screen shows the drawing at its full resolution, while mouse
// positions, in the box's pixels, become the same twips.
int QtCanvas::PixelsX(float twips) const { return WholePixels(PixelsXF(twips)); }
int QtCanvas::PixelsY(float twips) const { return WholePixels(PixelsYF(twips)); }

// The image follows the box's size and device pixel ratio, also while the box is hidden and gets
// no resize events. What was drawn stays, unless the caller is about to clear the image anyway.
void QtCanvas::Fit(Keep keep) {
    const qreal ratio = shownIn_.devicePixelRatioF();
    const QSize size = shownIn_.size() * ratio;
    if ((image_.size() == size && ratio_ == ratio) || size.isEmpty()) return;
    Flush();
    QImage resized = MakePicture(size);
    resized.setDevicePixelRatio(ratio);
    if (keep == Keep::Drawing) {
        resized.fill(ColorFromBGR(Colors::White));
        QPainter(&resized).drawImage(0, 0, image_);
    }
    image_ = resized;
    ratio_ = ratio;
}

void QtCanvas::Flush() {
    DrawLineBatch();
    if (painter_.isActive()) painter_.end();
    drawing_ = false;
    updateRequested_ = false;
}

// The constants of a redraw, once: the image's size and ratio, the twips per pixel, the pixels.
void QtCanvas::BeginDrawing() {
    if (drawing_) return;
    Fit();
    const Settings& set = Workspace().settings;
    ratioF_ = static_cast<float>(ratio_);
    twipsPerPixelX_ = set.TwipsPerPixelX;
    twipsPerPixelY_ = set.TwipsPerPixelY;
    target_ = {reinterpret_cast<uint32_t*>(image_.bits()),
               static_cast<int>(image_.bytesPerLine() / 4), image_.width(), image_.height()};
    drawing_ = true;
}

QPainter& QtCanvas::PainterFor(int32_t color) {
    BeginDrawing();
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        // Positions and pen widths are given in the image's own pixels.
        painter_.scale(1 / ratio_, 1 / ratio_);
        painter_.setBrush(Qt::NoBrush);
        penColor_ = -1;
        painterMode_ = DrawMode::Copy;
    }
    if (color != penColor_ || lineWidth_ != penWidth_) {
        QPen pen(ColorFromBGR(color));
        pen.setWidth(std::max(1, static_cast<int>(std::nearbyint(lineWidth_ * ratio_))));
        painter_.setPen(pen);
        penColor_ = color;
        penWidth_ = lineWidth_;
    }
    // Inverting the pixels under a shape, so drawing it a second time removes it again.
    if (mode_ != painterMode_) {
        painter_.setCompositionMode(mode_ == DrawMode::Invert
                                        ? QPainter::RasterOp_NotDestination
                                        : QPainter::CompositionMode_SourceOver);
        painterMode_ = mode_;
    }
    return painter_;
}

// The collected lines all have one colour and width, in plain copy.
void QtCanvas::DrawLineBatch() {
    if (batch_.empty()) return;
    const int width = lineWidth_;
    const DrawMode mode = mode_;
    lineWidth_ = batchWidth_;
    mode_ = DrawMode::Copy;
    PainterFor(batchColor_).drawLines(batch_.data(), static_cast<int>(batch_.size()));
    lineWidth_ = width;
    mode_ = mode;
    batch_.clear();
}

void QtCanvas::DrawnSomething() {
    if (updateRequested_) return;
    updateRequested_ = true;
    shownIn_.update();
}

void QtCanvas::Clear() {
    Fit(Keep::Nothing);
    Flush();
    image_.fill(ColorFromBGR(Colors::White));
    DrawnSomething();
}

void QtCanvas::Line(float x1, float y1, float x2, float y2, int32_t color) {
    if (!AllFinite({x1, y1, x2, y2})) return;
    BeginDrawing();
    QPointF a(PixelsXF(x1), PixelsYF(y1)), b(PixelsXF(x2), PixelsYF(y2));
    // Room for the widest pen around the image; beyond it lines are cut, not converted whole.
    const double left = -16, top = -16;
    const double right = target_.width + 16, bottom = target_.height + 16;
    auto inside = [&](const QPointF& p) {
        return p.x() >= left && p.x() <= right && p.y() >= top && p.y() <= bottom;
    };
    if (!inside(a) || !inside(b)) {
        if (!ClipToBox(a, b, QRectF(QPointF(left, top), QPointF(right, bottom)))) return;
    }
    const QLine line(WholePixels(a.x()), WholePixels(a.y()), WholePixels(b.x()),
                     WholePixels(b.y()));
    if (mode_ == DrawMode::Invert) {
        DrawLineBatch();
        PainterFor(color).drawLine(line);
    } else if (ratio_ == 1 && lineWidth_ == 1) {
        DrawLineBatch();  // lines collected before this one lie below it
        if (color != pixelColorBGR_) {
            pixelColorBGR_ = color;
            pixelColor_ = ColorFromBGR(color).rgb();
        }
        DrawPixelLine(target_, line.x1(), line.y1(), line.x2(), line.y2(), pixelColor_);
    } else {
        if (color != batchColor_ || lineWidth_ != batchWidth_) DrawLineBatch();
        batchColor_ = color;
        batchWidth_ = lineWidth_;
        batch_.push_back(line);
    }
    DrawnSomething();
}

void QtCanvas::RectOutline(float x1, float y1, float x2, float y2, int32_t color) {
    if (!AllFinite({x1, y1, x2, y2})) return;
    DrawLineBatch();
    BeginDrawing();
    const int left = std::min(PixelsX(x1), PixelsX(x2));
    const int top = std::min(PixelsY(y1), PixelsY(y2));
    const int width = std::abs(PixelsX(x2) - PixelsX(x1));
    const int height = std::abs(PixelsY(y2) - PixelsY(y1));
    PainterFor(color).drawRect(left, top, width, height);
    DrawnSomething();
}

void QtCanvas::Circle(float x, float y, float radius, int32_t color) {
    if (!AllFinite({x, y, radius})) return;
    DrawLineBatch();
    BeginDrawing();
    const int r = PixelsX(radius);
    PainterFor(color).drawEllipse(QPoint(PixelsX(x), PixelsY(y)), r, r);
    DrawnSomething();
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
    setMouseTracking(true);  // moves without a button end the rubber band's invert mode
}

void ViewBox::paintEvent(QPaintEvent*) {
    canvas_.Flush();
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
}

void ViewBox::resizeEvent(QResizeEvent*) { canvas_.Fit(); }

void ViewBox::keyReleaseEvent(QKeyEvent* event) {
    ViewKeyUp(ClassicKeyCode(*event));
    setFocus();
}

void ViewBox::keyPressEvent(QKeyEvent* event) { ViewKeyDown(ClassicKeyCode(*event)); }

namespace {
// Ctrl as the keyboard holds it at the click: a release the view never saw (while a dialog opened
// by a Ctrl shortcut had the keyboard) must not leave every later click a Ctrl-click.
void TakeCtrlFrom(const QMouseEvent& event) {
    Workspace().CtrlHeld = event.modifiers().testFlag(Qt::ControlModifier);
}
}  // namespace

void ViewBox::mousePressEvent(QMouseEvent* event) {
    TakeCtrlFrom(*event);
    ViewMouseDown(TwipsX(event->position().x()), TwipsY(event->position().y()));
}

void ViewBox::mouseMoveEvent(QMouseEvent* event) {
    ViewMouseMove(TwipsX(event->position().x()), TwipsY(event->position().y()));
}

void ViewBox::mouseReleaseEvent(QMouseEvent* event) {
    TakeCtrlFrom(*event);
    ViewMouseUp(TwipsX(event->position().x()), TwipsY(event->position().y()));
}

// One notch is 15 degrees, 120 eighths of a degree.
void ViewBox::wheelEvent(QWheelEvent* event) {
    constexpr int Notch = 120;
    wheelEighths_ += event->angleDelta().y();
    const int notches = wheelEighths_ / Notch;
    wheelEighths_ -= notches * Notch;
    if (notches != 0) ViewWheel(notches);
    event->accept();
}
