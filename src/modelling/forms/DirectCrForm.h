#pragma once
// The Direct Creator dialog `DirectCr`: three picture boxes over optional background pictures,
// the option buttons of what a press does, and the buttons that change the points. Modeless,
// hidden rather than destroyed; its points last for the run.
#include <QImage>
#include <QPainter>
#include <QWidget>

#include "modelling/DirectCreator.h"

class QKeyEvent;
class QMouseEvent;
class QRadioButton;

// Draws into the picture box's image, which painting only copies; twips become pixels by
// TwipsPerPixel. One painter stays open while the boxes are drawn.
class DcBoxCanvas : public PictureBoxCanvas {
public:
    DcBoxCanvas(QImage& image, QWidget& shownIn) : image_(image), shownIn_(shownIn) {}

    void Clear() override;
    void Line(float x1, float y1, float x2, float y2, int32_t color) override;
    void RectOutline(float x1, float y1, float x2, float y2, int32_t color) override;
    void Circle(float x, float y, float radius, int32_t color) override;
    void SetLineWidth(int pixels) override { lineWidth_ = pixels; }
    void SetDrawMode(DrawMode mode) override { mode_ = mode; }
    float Width() const override;
    float Height() const override;
    void StretchPicture(const QImage& picture, float left, float top, float right,
                        float bottom) override;

    void Flush();

private:
    QPainter& PainterFor(int32_t color);

    QImage& image_;
    QWidget& shownIn_;
    int lineWidth_ = 1;
    DrawMode mode_ = DrawMode::Copy;
    QPainter painter_;
};

// One of the three boxes `PicBox0` to `PicBox2`.
class DcPictureBox : public QWidget {
    Q_OBJECT
public:
    DcPictureBox(int index, QWidget* parent);

    PictureBoxCanvas& BoxCanvas() { return canvas_; }
    const QImage& Image() {
        canvas_.Flush();
        return image_;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int index_;
    QImage image_;
    DcBoxCanvas canvas_;
};

class DirectCr : public QWidget {
    Q_OBJECT
public:
    explicit DirectCr(QWidget* owner);
    ~DirectCr() override;

    // Shows the dialog without blocking its owner; the first showing centres it on the screen.
    void Open();
    DcPictureBox* PicBox(int index) const { return boxes_[index]; }

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void AddTitlesAndBoxes();
    void AddPictureButtons();
    void AddWorkOptions();
    void AddPointButtons();
    void InsertPoints();

    DcPictureBox* boxes_[DcBoxCount] = {};
};
