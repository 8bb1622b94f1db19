// Makes the picture of the assignment dialog for the README: a floor of four polygons with a
// brick texture and a material, the scene's libraries chosen, and a second texture offered.
// Usage: AssignPictures <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "appearance/LibraryFiles.h"
#include "appearance/TextureAssign.h"
#include "appearance/forms/AssignWiring.h"
#include "appearance/forms/EditPolyForm.h"
#include "modelling/Generators.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/MenuRules.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

namespace {
// Answers every message with OK and every input or file dialog with an empty string, so the steps
// below run without stopping for a user.
class SilentPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return {}; }
    void SetBusy(bool) override {}
};

// A 64 × 64 brick pattern: four rows of 16 px, odd rows shifted 16 px so the joints stagger;
// columns start at -1 so a shifted row opens with a part brick (row 1, col -1 fills x = -15 to 14,
// clipped at 0).
QImage Bricks() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 190, 170));
    QPainter p(&image);
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 2; ++col) {
            const int shift = row % 2 ? 16 : 0;
            p.fillRect(col * 32 + shift + 1, row * 16 + 1, 30, 14, QColor(170, 60, 40));
        }
    return image;
}

// A 4 × 4 checkerboard of 16 px squares; (x + y) % 2 picks the colour, so square (0,0) is light
// and (1,0) blue, and every pixel is painted without a fill.
QImage Tiles() {
    QImage image(64, 64, QImage::Format_RGB32);
    QPainter p(&image);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            p.fillRect(x * 16, y * 16, 16, 16,
                       (x + y) % 2 ? QColor(40, 70, 140) : QColor(230, 230, 220));
    return image;
}

// Saves both bitmaps into the textures folder, then points the scene at the two library files and
// writes them; the || and && stop at the first failure, so no library is written if a bitmap
// fails.
bool MakeLibraries() {
    const std::string tex = TexturesFolder();
    if (!Bricks().save(QString::fromStdString(JoinPath(tex, "bricks.bmp")), "BMP") ||
        !Tiles().save(QString::fromStdString(JoinPath(tex, "tiles.bmp")), "BMP"))
        return false;
    Scene().TexFilePath = JoinPath(tex, "Garden.tex");
    Scene().MatFilePath = JoinPath(MaterialsFolder(), "Garden.mat");
    return WriteTextureLibrary(Scene().TexFilePath, {{"bricks.bmp", 0}, {"tiles.bmp", 0}}) &&
           WriteMaterialLibrary(Scene().MatFilePath,
                                {{"Matt stone", Material{}}, {"Glazed tile", Material{}}});
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: AssignPictures <output folder>\n");
        return 2;
    }
    // The temporary folder becomes the program's folder, so the libraries and bitmaps are removed
    // when it goes out of scope.
    QTemporaryDir folder;
    SetAppFolder(folder.path().toStdString());
    SilentPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectAssignToMainForm(form);
    StartUpEditControls();
    // The folders must exist before MakeLibraries writes into them.
    if (!EnsureAppFolders() || !MakeLibraries()) return 1;

    AddPlate({Vec3{0, 0, 4}, Vec3{4, 0, 4}, Vec3{4, 0, 0}, Vec3{0, 0, 0}}, 2, 2, 3);
    // Index 0 picks the first entry of each library, set before the two assign calls.
    Assign().ActTex = 0;
    Assign().ActMat = 0;
    ActivateAssign();
    AssignTextureSeparately(1);
    AssignMaterialToSelection();
    UpdateMenus();

    auto* dialog = form.Dialog<EditPolyForm>("EditPolyForm");
    dialog->Open();
    // Lets the opened dialog lay itself out before its buttons are clicked; the second call paints
    // the clicks' results before the grab.
    QApplication::processEvents();
    dialog->findChild<QPushButton*>("NextTex")->click();
    dialog->findChild<QPushButton*>("FirstMat")->click();  // the material's name shows
    QApplication::processEvents();
    const bool saved =
        dialog->grab().save(QString::fromStdString(std::string(argv[1]) + "/assign-texture.png"));
    // Uninstalled before prompts goes out of scope.
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
