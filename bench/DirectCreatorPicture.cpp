// Makes the picture of the Direct Creator for the README: a house drawn in the three boxes, the
// front box over a background picture that this program paints and saves as a bitmap first, and
// the roof's top point selected. Every step goes through the dialog's real widgets.
// Usage: DirectCreatorPicture <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "modelling/forms/DirectCrForm.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "platform/Prompts.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

namespace {
// Answers the picture dialog with one path; every other box is a mistake of this program.
class PicturePrompts : public Prompts {
public:
    explicit PicturePrompts(std::string path) : path_(std::move(path)) {}
    MsgAnswer Message(const std::string& text, MsgStyle, const std::string&) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        failed = true;
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return path_; }
    void SetBusy(bool) override {}
    bool failed = false;

private:
    std::string path_;
};

// A plan on squared paper with the outline of a house front in grey.
QImage BlueprintPicture() {
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(QColor(20, 40, 90));
    QPainter painter(&picture);
    painter.setPen(QColor(60, 90, 150));
    for (int i = 0; i < 256; i += 16) {
        painter.drawLine(i, 0, i, 255);
        painter.drawLine(0, i, 255, i);
    }
    painter.setPen(QPen(QColor(150, 160, 180), 3));
    painter.setBrush(QColor(60, 70, 100));
    const QPointF house[] = {{51, 192}, {205, 192}, {205, 90}, {128, 26}, {51, 90}};
    painter.drawPolygon(house, 5);
    painter.drawRect(110, 140, 36, 52);
    return picture;
}

void Press(QWidget* box, QPoint at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, box->mapToGlobal(QPointF(at)), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(box, &event);
    }
}

void Escape(QWidget* box) {
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(box, &event);
}

// A run of points in one box, in pixels (the centre of a box is its refer point, 100 px a metre).
void DrawRun(DirectCr& dialog, int box, const std::vector<QPoint>& run) {
    for (const QPoint& at : run) Press(dialog.PicBox(box), at);
    Escape(dialog.PicBox(box));
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: DirectCreatorPicture <output folder>\n");
        return 2;
    }
    QTemporaryDir temp;
    const QString bitmap = temp.path() + "/Blueprint.bmp";
    if (!temp.isValid() || !BlueprintPicture().save(bitmap, "BMP")) {
        std::fprintf(stderr, "cannot write the background picture\n");
        return 1;
    }
    PicturePrompts prompts(bitmap.toStdString());
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    StartUpEditControls();
    ShowDirectCreator();
    DirectCr& dialog = *TheDirectCreator();
    QApplication::processEvents();

    dialog.findChild<QPushButton*>("BackgPic0")->click();
    dialog.findChild<QRadioButton*>("ActWork1")->click();
    DrawRun(dialog, 0, {{40, 150}, {160, 150}, {160, 70}, {100, 20}, {40, 70}, {40, 150}});
    DrawRun(dialog, 1, {{40, 140}, {160, 140}, {160, 60}, {40, 60}, {40, 140}});
    DrawRun(dialog, 2, {{60, 150}, {140, 150}, {140, 70}, {100, 20}, {60, 70}, {60, 150}});
    dialog.findChild<QRadioButton*>("ActWork0")->click();
    Press(dialog.PicBox(0), {100, 20});
    QApplication::processEvents();

    const bool saved = dialog.grab().save(QString::fromUtf8(argv[1]) + "/direct-creator.png");
    InstallPrompts(nullptr);
    return saved && !prompts.failed ? 0 : 1;
}
