/*
 * Builds a modeless dialog for exporting, shared by glTF and OBJ. It chooses the whole scene or
 * the selection and, for glTF, one binary file or separate files. Open must run before each
 * showing: it sets the format, the title and whether the selection option can be used.
 * ExportClicked maps the choices to an ExportFormat and its extension, asks for a save path in the
 * remembered folder, and writes the export. The dialog hides only when writing succeeds, so a
 * failure leaves it open to try again.
 */
#include "interchange/forms/ExportModelForm.h"

#include <QApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <filesystem>

#include "interchange/ExportWrite.h"
#include "platform/Prompts.h"
#include "scene/SceneState.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
constexpr float FormWidth = 5400;
constexpr float FormHeight = 2940;

QRadioButton* AddOption(QWidget* parent, const char* name, const char* text, float top) {
    auto* option = new QRadioButton(text, parent);
    option->setObjectName(name);
    option->setGeometry(TwipRect(120, top, 5000, 255));
    return option;
}

// The chosen name with the format's extension when it has none.
std::string WithExtension(std::string path, const char* extension) {
    // A name that already has any extension keeps it, even one that differs from the format's;
    // "scene" becomes "scene.glb".
    if (std::filesystem::path(path).extension().empty()) path += extension;
    return path;
}
}  // namespace

ExportModelForm::ExportModelForm(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "ExportModelForm", ExportGltfTitle, FormWidth, FormHeight);
    BuildScope();
    BuildFormat();
    BuildButtons();
    FitCaptionsToText(*this);
}

void ExportModelForm::BuildScope() {
    auto* frame = new QGroupBox("What to export", this);
    frame->setObjectName("ScopeFrame");
    frame->setGeometry(TwipRect(120, 120, 5160, 855));
    whole_ = AddOption(frame, "WholeSceneOption", "The whole scene", 270);
    selection_ = AddOption(frame, "SelectionOption", "Only the selected polygons", 540);
    // The whole scene is the starting choice, and Open returns to it when nothing is selected.
    whole_->setChecked(true);
}

void ExportModelForm::BuildFormat() {
    formatFrame_ = new QGroupBox("glTF file", this);
    formatFrame_->setObjectName("FormatFrame");
    formatFrame_->setGeometry(TwipRect(120, 1080, 5160, 855));
    binary_ =
        AddOption(formatFrame_, "BinaryOption", "One binary file (.glb), textures inside", 270);
    separate_ =
        AddOption(formatFrame_, "SeparateOption", ".gltf with its .bin and PNG images", 540);
    // Binary is checked only here, so later choices carry over to the next opening.
    binary_->setChecked(true);
}

void ExportModelForm::BuildButtons() {
    connect(AddButton(this, "ExportButton", "Export...", TwipRect(840, 2220, 2055, 375)),
            &QPushButton::clicked, this, &ExportModelForm::ExportClicked);
    connect(AddButton(this, "CancelButton", "Cancel", TwipRect(3120, 2220, 2055, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

void ExportModelForm::Open(bool gltf) {
    gltf_ = gltf;
    setWindowTitle(gltf ? ExportGltfTitle : ExportObjTitle);
    // The glTF group is disabled for OBJ, and ExportClicked ignores it then.
    formatFrame_->setEnabled(gltf);
    const bool anySelected = Scene().NumSelPolys > 0;
    selection_->setEnabled(anySelected);
    // Moves the choice off the selection option when that option can no longer be used.
    if (!anySelected) whole_->setChecked(true);
    show();
    raise();
    activateWindow();
}

void ExportModelForm::ExportClicked() {
    // For OBJ the binary option is ignored; for glTF an unchecked binary option means separate
    // files.
    const ExportFormat format = !gltf_                 ? ExportFormat::Obj
                                : binary_->isChecked() ? ExportFormat::Glb
                                                       : ExportFormat::GltfWithFiles;
    const char* extension = format == ExportFormat::Obj   ? ".obj"
                            : format == ExportFormat::Glb ? ".glb"
                                                          : ".gltf";
    FileDialogRequest request;
    request.save = true;
    request.title = gltf_ ? ExportGltfTitle : ExportObjTitle;
    request.initialDir = ExportDialogFolder();
    request.fileName = std::string("*") + extension;
    request.filter = request.fileName;
    const std::string chosen = ThePrompts().FileDialog(request);
    // An empty answer means the dialog was cancelled. A name still holding the wildcard of the
    // preset name is treated as no real choice.
    if (chosen.empty() || chosen.find('*') != std::string::npos) return;
    // The folder is remembered even if the write that follows fails.
    RememberExportFolder(chosen);
    const ExportScope scope =
        selection_->isChecked() ? ExportScope::Selection : ExportScope::WholeScene;
    // Busy brackets the write, and the result of WriteExport decides whether the dialog closes.
    ThePrompts().SetBusy(true);
    const bool written = WriteExport(format, scope, WithExtension(chosen, extension));
    ThePrompts().SetBusy(false);
    if (written) hide();
}
