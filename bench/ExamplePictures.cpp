// Makes the pictures of the shipped example scenes for the README: the main window after File ›
// Open of each example and Render, drawn by the 3D device of the platform, the camera turned down
// a little as its buttons do.
// Usage: ExamplePictures <examples folder> <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QPixmap>
#include <cstdio>
#include <string>

#include "PictureWindow.h"
#include "platform/Prompts.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/Camera.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/Views.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

namespace {

// Answers the open dialog with the scene to show; any message box is a fault of the examples.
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

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: ExamplePictures <examples folder> <output folder>\n");
        return 2;
    }
    const std::string examples = argv[1], out = argv[2];
    SetAppFolder(examples);  // the examples are read where they lie, as the user's folders
    OpenThis prompts;
    InstallPrompts(&prompts);
    const std::unique_ptr<MainForm> window = StartPictureWindow(1000, 900);
    if (!window) return 1;
    MainForm& form = *window;
    bool saved = true;
    for (const char* name : {"Courtyard", "House"}) {
        prompts.path = JoinPath(ObjectsFolder(), std::string(name) + ".obj");
        ViewDGClick();
        FileOpen();
        ViewPreviewClick();
        Scene().CamRot = {0, -0.3f, 0};
        UpdateMenus();
        RedrawView();
        QApplication::processEvents();
        const QString png =
            QString::fromStdString(out + "/example-") + QString(name).toLower() + ".png";
        saved = form.grab().save(png) && saved;
    }
    std::printf("3D device: %s\n", TheDevice() ? TheDevice()->KindName().c_str() : "none");
    InstallPrompts(nullptr);
    return saved && !prompts.complained ? 0 : 1;
}
