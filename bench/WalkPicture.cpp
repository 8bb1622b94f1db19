// Makes the picture of the walk through the map for the README: the shipped courtyard opened,
// "Walk through the map" chosen, then W held and the mouse dragged with its right button as a
// user walks in and looks around; the window is saved with the frame counter in its status line.
// Usage: WalkPicture <examples folder> <output png>; run it under a (virtual) display.
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "platform/Prompts.h"
#include "render/DeviceSetup.h"
#include "render/WalkThrough.h"
#include "scene/AppFolder.h"
#include "workspace/Camera.h"
#include "workspace/FileCommands.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {

// Answers the open dialog with the courtyard; any message box is a fault of the example.
class OpenThis : public Prompts {
public:
    std::string path;
    bool complained = false;

    MsgAnswer Message(const std::string& text, MsgStyle, const std::string&) override {
        std::fprintf(stderr, "unexpected message: %s\n", text.c_str());
        complained = true;
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string& defaultText) override {
        return defaultText;
    }
    std::string FileDialog(const FileDialogRequest&) override { return path; }
    void SetBusy(bool) override {}
};

void RunFor(int milliseconds) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < milliseconds) QApplication::processEvents();
}

void Key(QWidget& view, QEvent::Type type, int key) {
    QKeyEvent event(type, key, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

void Mouse(QWidget& view, QEvent::Type type, QPoint at) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::RightButton);
    QMouseEvent event(type, at, view.mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
    QApplication::sendEvent(&view, &event);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: WalkPicture <examples folder> <output png>\n");
        return 2;
    }
    SetAppFolder(argv[1]);  // the example is read where it lies, as the user's folders
    OpenThis prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1000, 900);
    if (!window) return 1;
    MainForm& form = *window;
    prompts.path = JoinPath(ObjectsFolder(), "Courtyard.obj");
    ViewDGClick();
    FileOpen();
    form.MenuItem("ViewWalk")->trigger();
    QWidget& view = *form.Anzeige();
    RunFor(100);
    // Down a little and to the right, then a few steps in.
    Mouse(view, QEvent::MouseButtonPress, {400, 300});
    for (int step = 1; step <= 10; ++step) {
        Mouse(view, QEvent::MouseMove, {400 + 6 * step, 300 + 5 * step});
        RunFor(30);
    }
    Mouse(view, QEvent::MouseButtonRelease, {460, 350});
    Key(view, QEvent::KeyPress, Qt::Key_W);
    const double start = WalkNow();
    while (WalkNow() - start < 1.2) RunFor(10);  // about 5 metres at the walking speed
    Key(view, QEvent::KeyRelease, Qt::Key_W);
    RunFor(100);
    const bool saved = form.grab().save(QString::fromLocal8Bit(argv[2]));
    std::printf("3D device: %s, %s\n", TheDevice() ? TheDevice()->KindName().c_str() : "none",
                WalkStatusText().c_str());
    InstallPrompts(nullptr);
    return saved && !prompts.complained ? 0 : 1;
}
