// Makes the pictures of the texture and material library dialogs, each holding a small library.
// Usage: LibraryPictures <output folder>; run it under a (virtual) display.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/LibraryWiring.h"
#include "appearance/forms/MatForm.h"
#include "appearance/forms/TexForm.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/QtPrompts.h"

namespace {
// Events are processed first so that a dialog just opened or changed has painted itself before it
// is grabbed; the result is false when the image cannot be saved to the path.
bool Save(QWidget& widget, const std::string& path) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(path));
}

// A brick wall of 128 x 64 pixels.
bool WriteBricks(const std::string& path) {
    QImage image(128, 64, QImage::Format_RGB32);
    image.fill(QColor(200, 200, 190));
    QPainter painter(&image);
    // Four rows of bricks 16 pixels high and 32 wide. Each brick is filled 30 × 14 from one pixel
    // in, so the grey background shows as mortar. Odd rows are shifted 16 to the right. Columns
    // start at -1 so a shifted row still has a half brick at its left edge: row 1, column -1 gives
    // left = -16.
    for (int row = 0; row < 4; ++row)
        for (int col = -1; col < 4; ++col) {
            const int left = col * 32 + (row % 2) * 16;
            painter.fillRect(left + 1, row * 16 + 1, 30, 14,
                             QColor(150 + 20 * ((row + col) % 3), 60, 40));
        }
    // Written as BMP whatever the path's extension.
    return image.save(QString::fromStdString(path), "BMP");
}

// A fence of 64 x 64 pixels on magenta, the colour made transparent.
bool WriteFence(const std::string& path) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(QColor(255, 0, 255));
    QPainter painter(&image);
    // Four posts 8 pixels wide at x = 4, 20, 36 and 52, then two rails 6 pixels high at y = 12 and
    // 46. The magenta background shows everywhere else.
    for (int x = 4; x < 64; x += 16) painter.fillRect(x, 0, 8, 64, QColor(120, 90, 50));
    painter.fillRect(0, 12, 64, 6, QColor(100, 70, 40));
    painter.fillRect(0, 46, 64, 6, QColor(100, 70, 40));
    return image.save(QString::fromStdString(path), "BMP");
}

void FillLibraries() {
    TexLibraryState& tex = TexLibrary();
    // The entries name the two bitmaps that main writes into the textures folder; each carries a
    // colour packed by PackTextureColor.
    tex.LibTex = {{"Bricks.bmp", PackTextureColor(0, 0, 0)},
                  {"Fence.bmp", PackTextureColor(1, 0, 1)}};
    tex.ActLibTex = 0;
    tex.LibTexFile = JoinPath(TexturesFolder(), "Town.tex");

    MatLibraryState& mat = MatLibrary();
    Material brick;
    brick.ambient = brick.diffuse = {0.8f, 0.55f, 0.45f, 0};
    brick.specular = {0.2f, 0.2f, 0.2f, 0};
    brick.power = 5;
    // Glass starts as a copy of brick, so it keeps brick's specular colour and power 5. Only
    // ambient and diffuse are replaced, along with the alpha of emissive and specular (0.4).
    Material glass = brick;
    glass.ambient = glass.diffuse = {0.6f, 0.8f, 1, 0.4f};
    glass.emissive.a = glass.specular.a = 0.4f;
    mat.LibMat = {{"Red brick", brick}, {"Glass", glass}};
    mat.ActLibMat = 0;
    mat.LibMatFile = JoinPath(MaterialsFolder(), "Town.mat");
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: LibraryPictures <output folder>\n");
        return 2;
    }
    QTemporaryDir folder;
    // The temporary folder is the application folder, so the libraries and bitmaps disappear when
    // it is destroyed at the end of main.
    SetAppFolder(folder.path().toStdString());
    if (!EnsureAppFolders() || !WriteBricks(JoinPath(TexturesFolder(), "Bricks.bmp")) ||
        !WriteFence(JoinPath(TexturesFolder(), "Fence.bmp")))
        return 1;
    QtPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectLibrariesToMainForm(form);
    StartUpEditControls();
    // The libraries are filled only after the form and its library wiring exist, just before the
    // dialogs are opened.
    FillLibraries();

    const std::string out = argv[1];
    form.MenuItem("BuildSzeneSetTex")->trigger();
    auto* textures = form.Dialog<TexForm>("TexForm");
    bool saved = textures && Save(*textures, out + "/texform.png");
    form.MenuItem("BuildSzeneSetMat")->trigger();
    auto* materials = form.Dialog<MatForm>("MatForm");
    // The earlier result comes last in the expression, so a failed texture picture still lets the
    // material picture be saved.
    saved = materials && Save(*materials, out + "/matform.png") && saved;
    // Uninstalled before the prompts object on the stack is destroyed.
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
