// Makes the pictures of the game map export for the README: the dialogs "Save as Zantor map" and
// "Restore original Zantor map", their folder lists opened at a game folder.
// Usage: ExportPictures <output folder>; run it under a (virtual) display.
#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "export/forms/ExportWiring.h"
#include "export/forms/GameDirChooser.h"
#include "export/forms/RestoreZT.h"
#include "export/forms/SaveAsZT.h"
#include "platform/Prompts.h"
#include "workspace/StartUp.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainForm.h"

namespace {
// No box comes while the pictures are made.
class SilentPrompts : public Prompts {
public:
    MsgAnswer Message(const std::string&, MsgStyle, const std::string&) override {
        return MsgAnswer::Ok;
    }
    std::string Input(const std::string&, const std::string&) override { return {}; }
    std::string FileDialog(const FileDialogRequest&) override { return {}; }
    void SetBusy(bool) override {}
};

bool SaveWidget(QWidget& widget, const std::string& path) {
    QApplication::processEvents();
    return widget.grab().save(QString::fromStdString(path));
}

// A game folder with its four sub-folders, beside two other folders.
std::string MakeGameFolder(const QTemporaryDir& root) {
    QDir dir(root.path());
    for (const char* folder : {"Zantor/Data", "Zantor/Materials", "Zantor/Objects",
                               "Zantor/Textures", "Music", "Pictures"})
        dir.mkpath(folder);
    return dir.filePath("Zantor").toStdString();
}
}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: ExportPictures <output folder>\n");
        return 2;
    }
    SilentPrompts prompts;
    InstallPrompts(&prompts);
    const ScreenTwips screen = MeasureScreenTwips();
    StartUpDefaults(screen.x, screen.y);
    MainForm form;
    ConnectExportToMainForm(form);
    QTemporaryDir root;
    const std::string game = MakeGameFolder(root);
    const std::string out = argv[1];

    auto* exportDialog = form.Dialog<SaveAsZT>("SaveAsZT");
    exportDialog->Open();
    exportDialog->Chooser().OpenFolder(game);
    bool saved = SaveWidget(*exportDialog, out + "/export-save-as-zantor-map.png");
    exportDialog->hide();
    auto* restoreDialog = form.Dialog<RestoreZT>("RestoreZT");
    restoreDialog->Open();
    restoreDialog->Chooser().OpenFolder(game);
    saved = SaveWidget(*restoreDialog, out + "/export-restore-original-map.png") && saved;
    InstallPrompts(nullptr);
    return saved ? 0 : 1;
}
