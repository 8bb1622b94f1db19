/*
 * Builds the Direct Creator dialog and links its three picture boxes to the direct-creator
 * functions. Each box owns an image that is drawn in twips through a DcBoxCanvas. Its mouse and
 * key input goes out, converted to twips, to the DcMouse and DcKey functions along with the box's
 * index. The constructor creates the creator state and the widgets, then installs the three
 * canvases. ShowDirectCreator keeps one dialog through a QPointer.
 */
#include "modelling/forms/DirectCrForm.h"

#include <cmath>

#include <qdrawutil.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "modelling/forms/DirectCreatorWindow.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogManners.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/ToolTips.h"

namespace {
constexpr float ColumnLeft[DcBoxCount] = {240, 3720, 7200};
constexpr float ColumnWidth = 3195;
constexpr float BoxLeft[DcBoxCount] = {420, 3900, 7380};
constexpr float BoxTop = 540;
constexpr float ArrowGap = 90;     // twips between a box's edge and its axis arrow
constexpr float ArrowHead = 60;    // twips
constexpr float LetterRoom = 255;  // twips kept at an arrow's tip for its letter

struct BoxTitle {
    const char* name;
    const char* text;
    float width;
};
constexpr BoxTitle Titles[DcBoxCount] = {
    {"Label5", "Front elevation (in front of the object):", 3135},
    {"Label6", "Above elevation (above the object):", 2955},
    {"Label7", "Side elevation (right form the object):", 2955},
};
// The letters at the ends of each box's arrows: rightwards, upwards.
constexpr const char* AxisLetters[DcBoxCount][2] = {{"x", "y"}, {"x", "z"}, {"z", "y"}};

// Twips and pixels convert by the workspace's TwipsPerPixel without rounding; for example, at 15
// twips per pixel ArrowGap 90 becomes 6 pixels and LetterRoom 255 becomes 17.
float Pixels(float twips) { return twips / Workspace().settings.TwipsPerPixel; }
float Twips(qreal pixels) {
    return static_cast<float>(pixels) * Workspace().settings.TwipsPerPixel;
}

// Only Delete and Escape map to creator key codes; 0 means the key is not the creator's, and it
// goes on to the widget's default handling.
int DcKeyCode(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Delete:
            return DcKeys::Delete;
        case Qt::Key_Escape:
            return DcKeys::Escape;
        default:
            return 0;
    }
}

std::string Indexed(const char* name, int index) { return name + std::to_string(index); }

void DrawArrow(QPainter& painter, QPointF from, QPointF to) {
    painter.drawLine(from, to);
    // This is the shaft's unit vector. The two head strokes go back `head` pixels along it and 0.6
    // × head to either side, so the head keeps its shape whatever the arrow's direction.
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    const float head = Pixels(ArrowHead);
    painter.drawLine(to, to - along * head + across * head * 0.6);
    painter.drawLine(to, to - along * head - across * head * 0.6);
}

// The pointer clears itself when the dialog is destroyed, so ShowDirectCreator then builds a new
// dialog and TheDirectCreator returns null.
QPointer<DirectCr> theDialog;
}  // namespace

void DcBoxCanvas::Flush() {
    // Ends the open painter, so all drawing so far is in the image before the image is copied to
    // the screen or handed out.
    if (painter_.isActive()) painter_.end();
}

// Opens the painter on first use and keeps it open across calls. Pen colour, width and composition
// mode are set on every call, so each shape uses the current settings. Invert mode flips the
// pixels under the shape whatever the colour.
QPainter& DcBoxCanvas::PainterFor(int32_t color) {
    if (!painter_.isActive()) {
        painter_.begin(&image_);
        painter_.setBrush(Qt::NoBrush);
    }
    QPen pen(ColorFromBGR(color));
    pen.setWidth(lineWidth_);
    painter_.setPen(pen);
    painter_.setCompositionMode(mode_ == DrawMode::Invert ? QPainter::RasterOp_NotDestination
                                                          : QPainter::CompositionMode_SourceOver);
    shownIn_.update();
    return painter_;
}

void DcBoxCanvas::Clear() {
    // The painter is ended first, so the fill writes straight into the image and the next drawing
    // call opens a fresh painter.
    Flush();
    image_.fill(ColorFromBGR(Colors::Black));
    shownIn_.update();
}

void DcBoxCanvas::Line(float x1, float y1, float x2, float y2, int32_t color) {
    // The ends are rounded to whole pixels, so points less than a pixel apart can land on one
    // pixel and become a dot; for example, at 15 twips per pixel, 100 twips is 6.67 pixels and
    // rounds to 7.
    const QPointF a(std::nearbyint(Pixels(x1)), std::nearbyint(Pixels(y1)));
    const QPointF b(std::nearbyint(Pixels(x2)), std::nearbyint(Pixels(y2)));
    QPainter& painter = PainterFor(color);
    // A point without a successor shows as a dot of the line's width.
    if (a == b)
        painter.drawPoint(a);
    else
        painter.drawLine(a, b);
}

void DcBoxCanvas::RectOutline(float x1, float y1, float x2, float y2, int32_t color) {
    PainterFor(color).drawRect(
        QRectF(QPointF(Pixels(x1), Pixels(y1)), QPointF(Pixels(x2), Pixels(y2))).normalized());
}

void DcBoxCanvas::Circle(float x, float y, float radius, int32_t color) {
    PainterFor(color).drawEllipse(QPointF(Pixels(x), Pixels(y)), Pixels(radius), Pixels(radius));
}

float DcBoxCanvas::Width() const { return Twips(shownIn_.width()); }

float DcBoxCanvas::Height() const { return Twips(shownIn_.height()); }

void DcBoxCanvas::StretchPicture(const QImage& picture, float left, float top, float right,
                                 float bottom) {
    QPainter& painter = PainterFor(Colors::Black);
    // The picture is copied as it is, even in Invert mode; the next PainterFor call sets the mode
    // back from mode_.
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(
        QRectF(QPointF(Pixels(left), Pixels(top)), QPointF(Pixels(right), Pixels(bottom))),
        picture);
}

DcPictureBox::DcPictureBox(int index, QWidget* parent)
    : QWidget(parent),
      index_(index),
      image_(TwipsToPixels(DcBoxSize), TwipsToPixels(DcBoxSize), QImage::Format_RGB32),
      canvas_(image_, *this) {
    setObjectName(QString::fromStdString(Indexed("PicBox", index)));
    setFixedSize(image_.size());
    image_.fill(ColorFromBGR(Colors::Black));
    // Click focus lets a press route Delete and Escape to that box; the opaque attribute holds
    // because paintEvent covers the whole widget with the image.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void DcPictureBox::paintEvent(QPaintEvent*) {
    canvas_.Flush();
    QPainter painter(this);
    painter.drawImage(0, 0, image_);
    qDrawShadePanel(&painter, rect(), palette(), true, 2);
}

void DcPictureBox::keyPressEvent(QKeyEvent* event) {
    const int code = DcKeyCode(*event);
    if (code == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    DcKeyDown(code);
}

void DcPictureBox::mousePressEvent(QMouseEvent* event) {
    setFocus(Qt::MouseFocusReason);
    // Focus is taken before the press is forwarded, so keys go to the box pressed last.
    DcMouseDown(index_, Twips(event->position().x()), Twips(event->position().y()));
}

void DcPictureBox::mouseMoveEvent(QMouseEvent* event) {
    DcMouseMove(index_, Twips(event->position().x()), Twips(event->position().y()));
}

void DcPictureBox::mouseReleaseEvent(QMouseEvent*) { DcMouseUp(); }

DirectCr::DirectCr(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "DirectCr", "Direct Creator", 10575, 5760);
    CreateDirectCreator();
    AddTitlesAndBoxes();
    AddPictureButtons();
    AddWorkOptions();
    AddPointButtons();
    InstallDcBoxes({&boxes_[0]->BoxCanvas(), &boxes_[1]->BoxCanvas(), &boxes_[2]->BoxCanvas()});
    FitCaptionsToText(*this);
}

DirectCr::~DirectCr() {
    // The canvases are uninstalled only when the installed ones are still this dialog's, so boxes
    // installed by another DirectCr are left in place.
    if (DirectCreator().Boxes[0] == &boxes_[0]->BoxCanvas()) InstallDcBoxes({});
}

void DirectCr::AddTitlesAndBoxes() {
    for (int i = 0; i < DcBoxCount; ++i) {
        const float titleLeft = i == 0 ? ColumnLeft[0] : BoxLeft[i];
        AddLabel(this, Titles[i].name, Titles[i].text,
                 TwipRect(titleLeft, 180, Titles[i].width, 255));
        boxes_[i] = new DcPictureBox(i, this);
        boxes_[i]->move(TwipsToPixels(BoxLeft[i]), TwipsToPixels(BoxTop));
    }
}

void DirectCr::AddPictureButtons() {
    for (int i = 0; i < DcBoxCount; ++i) {
        const std::string name = Indexed("BackgPic", i);
        auto* button = AddButton(this, name.c_str(), "Change picture...",
                                 TwipRect(ColumnLeft[i], 3960, ColumnWidth, 315));
        connect(button, &QPushButton::clicked, this, [i] { DcBackgPicClick(i); });
    }
}

void DirectCr::AddWorkOptions() {
    const char* const captions[2] = {"Edit existing points", "Add new points"};
    for (int i = 0; i < 2; ++i) {
        // The two options are not in a button group; Qt's auto-exclusivity among sibling radio
        // buttons keeps one of them checked. Only a user click reaches DcActWorkClick, so the
        // initial check of option 0 calls nothing.
        auto* option = new QRadioButton(captions[i], this);
        option->setObjectName(QString::fromStdString(Indexed("ActWork", i)));
        option->setGeometry(TwipRect(ColumnLeft[i], 4860, ColumnWidth, 255));
        option->setChecked(i == 0);
        connect(option, &QRadioButton::clicked, this, [i] { DcActWorkClick(i); });
    }
}

void DirectCr::AddPointButtons() {
    auto* delAll = AddButton(this, "DelAll", "Delete all points",
                             TwipRect(ColumnLeft[0], 5280, ColumnWidth, 315));
    connect(delAll, &QPushButton::clicked, this, [] { DcDelAllClick(); });
    auto* bezPoint = AddButton(this, "BezPoint", "Change refer point",
                               TwipRect(ColumnLeft[1], 5280, ColumnWidth, 315));
    connect(bezPoint, &QPushButton::clicked, this, [] { DcBezPointClick(); });
    auto* setPoint = AddButton(this, "SetPoint", "Insert points into the 3d scene",
                               TwipRect(ColumnLeft[2], 5280, ColumnWidth, 315));
    connect(setPoint, &QPushButton::clicked, this, &DirectCr::InsertPoints);
}

void DirectCr::InsertPoints() {
    DcInsertPointsIntoScene();
    hide();
    UpdateMenus();
    RedrawView();
}

void DirectCr::Open() {
    show();
    raise();
    activateWindow();
}

void DirectCr::showEvent(QShowEvent* event) {
    // The boxes are redrawn on every showing, since the points last while the dialog is hidden.
    RedrawDirectCr();
    QWidget::showEvent(event);
}

// The axis arrows run from each box's lower left corner along its bottom and left edges, with
// the axis letter at the tip.
void DirectCr::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    const float size = Pixels(DcBoxSize);
    const float gap = Pixels(ArrowGap);
    const float room = Pixels(LetterRoom);
    for (int i = 0; i < DcBoxCount; ++i) {
        // Box geometry is in dialog coordinates, the same as this painter's. Each arrow stops
        // LetterRoom short of the box's far edge (the up arrow 4 pixels more), leaving a square
        // for the letter at the tip.
        const QRectF box(boxes_[i]->geometry());
        const QPointF corner(box.left() - gap, box.top() + size + gap);
        const QPointF right(box.left() + size - room, corner.y());
        const QPointF up(corner.x(), box.top() + room + 4);
        DrawArrow(painter, corner, right);
        DrawArrow(painter, corner, up);
        const QRectF rightLetter(right.x() + 2, right.y() - room / 2, room, room);
        painter.drawText(rightLetter, Qt::AlignLeft | Qt::AlignVCenter, AxisLetters[i][0]);
        const QRectF upLetter(up.x() - room / 2, up.y() - room - 2, room, room);
        painter.drawText(upLetter, Qt::AlignHCenter | Qt::AlignBottom, AxisLetters[i][1]);
    }
}

void ShowDirectCreator() {
    // The owner is the last top-level window named MainForm, or none. Manners and tool tips are
    // added only when a dialog is made.
    if (!theDialog) {
        QWidget* owner = nullptr;
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->objectName() == "MainForm") owner = window;
        theDialog = new DirectCr(owner);
        GiveDialogManners(*theDialog);
        AddToolTips(*theDialog);
    }
    theDialog->Open();
}

DirectCr* TheDirectCreator() { return theDialog.data(); }
