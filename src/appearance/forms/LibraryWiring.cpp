#include "appearance/forms/LibraryWiring.h"

#include <QAction>

#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/MatForm.h"
#include "appearance/forms/TexForm.h"
#include "workspace/FileCommands.h"
#include "workspace/forms/MainForm.h"

namespace {
constexpr const char* TexturesCheck = "texture library";
constexpr const char* MaterialsCheck = "material library";
}  // namespace

void ConnectLibrariesToMainForm(MainForm& form) {
    auto* textures = new TexForm(&form);
    auto* materials = new MatForm(&form);
    QObject::connect(form.MenuItem("BuildSzeneSetTex"), &QAction::triggered, textures,
                     &TexForm::Open);
    QObject::connect(form.MenuItem("BuildSzeneSetMat"), &QAction::triggered, materials,
                     &MatForm::Open);
    SetLeavingCheck(TexturesCheck, &ConfirmDroppingTexLibrary);
    SetLeavingCheck(MaterialsCheck, &ConfirmDroppingMatLibrary);
    QObject::connect(&form, &QObject::destroyed, [] {
        SetLeavingCheck(TexturesCheck, {});
        SetLeavingCheck(MaterialsCheck, {});
    });
}
