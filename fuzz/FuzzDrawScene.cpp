// A fuzzed scene pair with its libraries, opened and drawn in the polygon model, in the edit
// model (every polygon selected, so the visible-side marks are drawn too) and through Render with
// the software device. The input holds the scene file, the light file, the texture library and
// the material library, separated by NUL bytes; the scene names its libraries, and the seeds name
// "Fuzz.tex" and "Fuzz.mat", which are written there.
//
// Built twice. FuzzDrawScene opens the scene as File › Open does once its dialog answered
// (OpenScenePath) and draws through the view's own canvas onto a picture, with no window: many
// inputs a second, for short runs. FuzzDrawSceneWindow (FUZZ_THROUGH_WINDOW) goes through the
// menu items of a shown main window, paint events included, for longer runs.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QWidget>

#include "FuzzCheck.h"
#include "platform/Prompts.h"
#include "render/DeviceSetup.h"
#include "render/Preview.h"
#include "render/forms/RenderWiring.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/TempFolder.h"
#include "workspace/Camera.h"
#include "workspace/FileCommands.h"
#include "workspace/StartUp.h"
#include "workspace/ViewHost.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

namespace {
// Answers every box: the open dialog with the scene written for this input, the rest with OK/No.
class AnsweringPrompts : public Prompts {
public:
    std::string scenePath;
    MsgAnswer Message(const std::string&, MsgStyle style, const std::string&) override {
        return style == MsgStyle::YesNoCancel || style == MsgStyle::YesNo ? MsgAnswer::No
                                                                          : MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return scenePath; }
    void SetBusy(bool) override {}
};

// The view without a window: the same canvas the main window draws with, on a box never shown.
class PictureHost : public ViewHost, public PreviewScreen {
public:
    PictureHost() : canvas_(image_, box_) { box_.resize(Width, Height); }
    void ApplyMenus(const MenuState&) override {}
    Canvas& ViewCanvas() override { return canvas_; }
    void ShowCounters(int16_t, int16_t, int16_t) override {}
    int ViewPixelWidth() const override { return Width; }
    int ViewPixelHeight() const override { return Height; }
    void SetPersistentDrawing(bool) override {}
    void ShowFrame(const QImage& frame, const PixelRect&) override { frame_ = frame; }
    void Finish() { canvas_.Flush(); }

private:
    static constexpr int Width = 480, Height = 400;
    QWidget box_;
    QImage image_{1, 1, QImage::Format_RGB32};
    QtCanvas canvas_;
    QImage frame_;
};

struct Program {
    TempFolder folder;
    AnsweringPrompts prompts;
    std::unique_ptr<QApplication> app;
    std::unique_ptr<MainForm> form;
    std::unique_ptr<PictureHost> host;
};
Program* program = nullptr;

// Two small bitmaps the seeds' texture libraries name: a plain one and one with a key colour.
void WriteBitmaps() {
    QImage plain(4, 4, QImage::Format_RGB32);
    plain.fill(0xFF336699u);
    plain.save(QString::fromStdString(JoinPath(TexturesFolder(), "Plain.bmp")), "BMP");
    QImage keyed(8, 2, QImage::Format_RGB32);
    keyed.fill(0xFF00FF00u);
    keyed.setPixel(0, 0, 0xFFFF0000u);
    keyed.save(QString::fromStdString(JoinPath(TexturesFolder(), "Keyed.bmp")), "BMP");
}

std::vector<std::string> SplitAtNul(const std::string& text, size_t parts) {
    std::vector<std::string> out(parts);
    size_t part = 0;
    for (char c : text) {
        if (c == '\0' && part + 1 < parts)
            ++part;
        else
            out[part] += c;
    }
    return out;
}

[[maybe_unused]] void Trigger(const char* item) { program->form->MenuItem(item)->trigger(); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    program = new Program;
    program->app = std::make_unique<QApplication>(*argc, *argv);
    InstallPrompts(&program->prompts);
    SetAppFolder(program->folder.Path());
    EnsureAppFolders();
    WriteBitmaps();
    InstallDriverFactory([] { return MakePlatformDriver(nullptr); });  // the software kind
    Require(InitDirectX(), "no software device");
#ifndef FUZZ_THROUGH_WINDOW
    // The smallest picture the settings offer: the same drawing code, far fewer pixels per input.
    GraphicsState& graphics = Graphics();
    graphics.CurMode = *std::min_element(graphics.DisplayModes.begin(), graphics.DisplayModes.end(),
                                         [](const DisplayMode& a, const DisplayMode& b) {
                                             return a.width * a.height < b.width * b.height;
                                         });
#endif
    Require(CreateSurfaces(true) && InitDevice(true), "no software device");
    ResetScene();
    ResetWorkspace();
    StartUpDefaults(15, 15);
#ifdef FUZZ_THROUGH_WINDOW
    program->form = std::make_unique<MainForm>();
    ConnectRenderToMainForm(*program->form);
    StartUpEditControls();
    program->form->resize(480, 400);
    program->form->show();
#else
    program->host = std::make_unique<PictureHost>();
    InstallViewHost(program->host.get());
    InstallPreviewScreen(program->host.get());
    InstallPreviewHooks();
    StartUpEditControls();
#endif
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = SplitAtNul(AsText(data, size), 4);
    const std::string scenePath = JoinPath(ObjectsFolder(), "Fuzz.obj");
    TempFolder::Write(scenePath, parts[0]);
    TempFolder::Write(JoinPath(ObjectsFolder(), "Fuzz.lig"), parts[1]);
    TempFolder::Write(JoinPath(TexturesFolder(), "Fuzz.tex"), parts[2]);
    TempFolder::Write(JoinPath(MaterialsFolder(), "Fuzz.mat"), parts[3]);
    program->prompts.scenePath = scenePath;

    ResetScene();
    ResetPreview();
    ResetRotateCache();
    StartUpDefaults(15, 15);
    Scene().Saved = true;

#ifdef FUZZ_THROUGH_WINDOW
    Trigger("FileOpen");  // draws the polygon model
    for (int16_t i = 0; i < Scene().NumPolys; ++i) SelectPoly(i);
    Trigger("ViewEdit");
    program->form->Anzeige()->Image();  // ends the painter: everything drawn reached the image
    Trigger("ViewPreview");
    Trigger("ViewDG");
    program->form->Anzeige()->Image();
#else
    OpenScenePath(scenePath);  // draws the polygon model
    for (int16_t i = 0; i < Scene().NumPolys; ++i) SelectPoly(i);
    ViewEditClick();
    program->host->Finish();  // ends the painter: everything drawn reached the picture
    ViewPreviewClick();
    ViewDGClick();
    program->host->Finish();
#endif
    return 0;
}
