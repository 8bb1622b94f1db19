// Makes the pictures of the model import: the import dialog with a textured model chosen, and the
// model imported into a scene with libraries, rendered in the preview under a light.
// Usage: InterchangePictures <docs folder>; run it under a (virtual) display.
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <fstream>

#include "PictureWindow.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
// Answers the file dialog with the model and every box with its first button, and prints them.
class PicturePrompts : public Prompts {
public:
    explicit PicturePrompts(std::string model) : model_(std::move(model)) { InstallPrompts(this); }
    ~PicturePrompts() override { InstallPrompts(nullptr); }
    MsgAnswer Message(const std::string& text, MsgStyle style, const std::string&) override {
        std::printf("box: %s\n", text.c_str());
        return style == MsgStyle::YesNo || style == MsgStyle::YesNoCancel ? MsgAnswer::Yes
                                                                          : MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string& text) override { return text; }
    std::string FileDialog(const FileDialogRequest&) override { return model_; }
    void SetBusy(bool) override {}

private:
    std::string model_;
};

// A crate (a box of six quads with a planked texture) under a pyramid roof of a plain material,
// as a modeller would write it: OBJ with its MTL and a PNG beside it.
std::string WriteModel(const std::string& folder) {
    QImage planks(96, 96, QImage::Format_RGB32);
    QPainter paint(&planks);
    for (int k = 0; k < 4; ++k) {
        paint.fillRect(0, k * 24, 96, 24, QColor(150 + 20 * (k % 2), 100 + 10 * k, 50));
        paint.setPen(QColor(70, 40, 20));
        paint.drawLine(0, k * 24, 96, k * 24);
        paint.drawLine(k * 30 + 10, k * 24, k * 30 + 10, k * 24 + 24);
    }
    paint.setPen(QPen(QColor(90, 60, 30), 4));
    paint.drawRect(2, 2, 92, 92);
    paint.drawLine(0, 0, 96, 96);
    paint.end();
    planks.save(QString::fromStdString(folder + "/planks.png"), "PNG");
    QImage tiles(64, 64, QImage::Format_ARGB32);
    tiles.fill(QColor(170, 50, 35));
    QPainter tile(&tiles);
    tile.setPen(QPen(QColor(90, 25, 20), 3));
    for (int k = 0; k < 64; k += 16) tile.drawLine(0, k, 64, k);
    for (int k = 0; k < 64; k += 16)
        tile.drawLine(k + (k / 16 % 2) * 8, 0, k + (k / 16 % 2) * 8, 64);
    tile.end();
    tiles.save(QString::fromStdString(folder + "/tiles.png"), "PNG");
    std::ofstream(folder + "/crate.mtl")
        << "newmtl wood\nKd 1 1 1\nKs 0.2 0.2 0.2\nNs 10\nmap_Kd planks.png\n\n"
           "newmtl roof\nKd 1 0.9 0.9\nmap_Kd tiles.png\n";
    std::ofstream(folder + "/crate.obj")
        << "mtllib crate.mtl\n"
           "v -1 0 -1\nv 1 0 -1\nv 1 2 -1\nv -1 2 -1\nv -1 0 1\nv 1 0 1\nv 1 2 1\nv -1 2 1\nv 0 "
           "3.2 0\n"
           "vt 0 0\nvt 1 0\nvt 1 1\nvt 0 1\n"
           "usemtl wood\n"
           "f 1/1 2/2 3/3 4/4\nf 6/1 5/2 8/3 7/4\nf 5/1 1/2 4/3 8/4\nf 2/1 6/2 7/3 3/4\n"
           "f 5/1 6/2 2/3 1/4\n"
           "usemtl roof\n"
           "vt 0.5 1\n"
           "f 4/1 3/2 9/5\nf 3/1 7/2 9/5\nf 7/1 8/2 9/5\nf 8/1 4/2 9/5\n";
    return folder + "/crate.obj";
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: InterchangePictures <docs folder>\n");
        return 2;
    }
    const std::string docs = argv[1];
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const std::string root = folder.path().toStdString();
    SetAppFolder(root + "/app");
    if (!EnsureAppFolders()) return 1;
    PicturePrompts prompts(WriteModel(root));
    const std::unique_ptr<MainForm> window = StartPictureWindow(1280, 860);
    if (!window) return 1;
    MainForm& form = *window;

    // A scene with (empty) libraries of its own, so the model's materials and texture join them.
    SceneState& s = Scene();
    s.TexFilePath = JoinPath(TexturesFolder(), "Props.tex");
    s.MatFilePath = JoinPath(MaterialsFolder(), "Props.mat");
    std::ofstream(s.TexFilePath) << "0\r\n";
    std::ofstream(s.MatFilePath) << "0\r\n";

    form.MenuItem("BuildSzeneImportModel")->trigger();
    QWidget* dialog = form.Dialog("ImportModelForm");
    if (!dialog || !dialog->isVisible()) return 1;
    dialog->findChild<QLineEdit*>("ScaleBox")->setText("1.5");
    bool saved = SavePicture(*dialog, docs + "/import-model-dialog.png");
    dialog->findChild<QPushButton*>("OKButton")->click();

    // A light from the front left and above; the preview's eye above and to the left of the crate.
    Light& light = s.Lights[0];
    light = s.DefaultLight;
    light.dltType = 3;
    light.diffuse = light.ambient = {255, 255, 255, 255};
    light.direction = {0.5f, -0.6f, 1};
    s.LightOn[0] = true;
    s.NumLights = 1;
    form.MenuItem("ViewPreview")->trigger();
    s.CamPos = {-4, 5.5f, -7};
    s.CamRot = {-0.5f, -0.3f, 0};  // turned towards the crate, looking a little down
    UpdateMenus();
    RedrawView();
    QApplication::processEvents();
    saved = SavePicture(form, docs + "/import-model-preview.png") && saved;
    std::printf("polygons: %d\n", s.NumPolys);
    return saved ? 0 : 1;
}
