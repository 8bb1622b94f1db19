#pragma once
// The picture box `Anzeige`: its drawing persists in an image, which painting only copies.
#include <QImage>
#include <QWidget>

#include "workspace/Canvas.h"

class QKeyEvent;

// Draws into an image; positions in twips become pixels by the screen's twips per pixel.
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

    void Fit();

private:
    template <typename DrawFn>
    void Draw(int32_t color, DrawFn draw);

    QImage& image_;
    QWidget& shownIn_;
    int lineWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;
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
        return image_;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QImage image_;
    QtCanvas canvas_;
};
