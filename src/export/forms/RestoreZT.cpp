/*
 * Builds the restore dialog with a folder chooser, a wrapped label and two buttons, then fits its
 * texts. The restore button commits the typed path, lets AcceptRestoreDir check the folder and
 * report with its own message, and only then hides the dialog and runs RestoreZantorMap, whose
 * result message appears with the dialog gone.
 */
#include "export/forms/RestoreZT.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "export/MapRestore.h"
#include "export/forms/GameDirChooser.h"
#include "export/forms/WrappedTexts.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

RestoreZT::RestoreZT(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "RestoreZT", "Restore original Zantor map", 7080, 3240);
    BuildControls();
    FitWrappedTexts(*this);
    FitCaptionsToText(*this);
}

void RestoreZT::BuildControls() {
    chooser_ = new GameDirChooser(this, TwipRect(240, 360, 3375, 315),
                                  TwipRect(240, 720, 3375, 1665), TwipRect(3840, 1920, 3015, 315));
    QLabel* label =
        AddLabel(this, "Label8",
                 "Please select the Zantor game directory to restore the original Zantor map.",
                 TwipRect(3840, 1080, 3015, 495));
    MakeWrapped(label);
    connect(AddButton(this, "RestoreButt", "Restore original Zantor map",
                      TwipRect(840, 2640, 2655, 375)),
            &QPushButton::clicked, this, &RestoreZT::RestoreButtClicked);
    connect(AddButton(this, "CancelButt", "Cancel", TwipRect(3720, 2640, 2655, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

void RestoreZT::Open() {
    // Only a hidden dialog rereads the disk; one already open keeps its lists.
    if (!isVisible()) {
        chooser_->Refresh();
    }
    show();
    raise();
    activateWindow();
}

void RestoreZT::RestoreButtClicked() {
    // A typed path that does not open has already shown its error; the dialog stays open to
    // correct it.
    if (!chooser_->TakeTypedPath()) return;
    const std::string gameDir = chooser_->Path();
    if (!AcceptRestoreDir(gameDir)) return;
    hide();
    RestoreZantorMap(gameDir);
}
