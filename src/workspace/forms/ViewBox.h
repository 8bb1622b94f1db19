#pragma once
// The picture box `Anzeige`: its drawing persists in an image, which painting only copies.
#include <vector>

#include <QImage>
#include <QLine>
#include <QPainter>
#include <QWidget>

#include "workspace/Canvas.h"
#include "workspace/PixelLines.h"

class QKeyEvent;
class QMouseEvent;

// Draws into an image of the screen's resolution; positions in twips become pixels by the screen's
// twips per pixel and its device pixel ratio. What a redraw needs (the image's size, the scale,
// one painter) is set up by its first shape and kept until the image is shown, resized or
// cleared. One-pixel lines in plain copy go straight into the image; other lines are collected
// while colour, width and mode stay the same and drawn by one painter call.
class QtCanvas : public Canvas {
public:
    QtCanvas(QImage& image, QWidget& shownIn) : image_(image), shownIn_(shownIn) {}

    void Clear() override;
    void Line(float x1, float y1, float x2, float y2, int32_t color) override;
    void RectOutline(float x1, float y1, float x2, float y2, int32_t color) override;
    void Circle(float x, float y, float radius, int32_t color) override;
    void SetLineWidth(int pixels) override { lineWidth_ = pixels; }
    void SetDrawMode(DrawMode mode) override { mode_ = mode; }
    float Width() const override;
    float Height() const override;

    // Whether a new image for a new size takes over what was drawn, or is left to be cleared.
    enum class Keep { Drawing, Nothing };
    void Fit(Keep keep = Keep::Drawing);
    // Ends the open painter, so that the image holds everything drawn.
    void Flush();

private:
    float PixelsXF(float twips) const { return twips / twipsPerPixelX_ * ratioF_; }
    float PixelsYF(float twips) const { return twips / twipsPerPixelY_ * ratioF_; }
    int PixelsX(float twips) const;
    int PixelsY(float twips) const;
    void BeginDrawing();
    QPainter& PainterFor(int32_t color);
    void DrawLineBatch();
    void DrawnSomething();

    QImage& image_;
    QWidget& shownIn_;
    qreal ratio_ = 1;  // the image's device pixels per pixel of the box
    int lineWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;

    // Set up by the first shape after a flush.
    bool drawing_ = false;
    float ratioF_ = 1;
    float twipsPerPixelX_ = 15, twipsPerPixelY_ = 15;
    PixelTarget target_;
    int32_t pixelColorBGR_ = -1;
    uint32_t pixelColor_ = 0;

    std::vector<QLine> batch_;
    int32_t batchColor_ = -1;
    int batchWidth_ = 1;

    QPainter painter_;
    int32_t penColor_ = -1;
    int penWidth_ = -1;
    DrawMode painterMode_ = DrawMode::Copy;
    bool updateRequested_ = false;
};

// The key code of the classic toolkit for a Qt key (17 Ctrl, 13 Enter, 27 Esc, 107 and 109 the
// keypad's plus and minus), or 0 for keys the program does not handle.
int ClassicKeyCode(const QKeyEvent& event);

class ViewBox : public QWidget {
    Q_OBJECT
public:
    explicit ViewBox(QWidget* parent = nullptr);

    Canvas& ViewCanvas() { return canvas_; }
    const QImage& Image() {
        canvas_.Fit();
        canvas_.Flush();
        return image_;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QImage image_;
    int wheelEighths_ = 0;  // turned but not yet a whole notch (fine-grained wheels, touch pads)
    QtCanvas canvas_;
};
