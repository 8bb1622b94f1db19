/*
 * Builds the export dialog from a fixed layout: six texts from the Texts table, the game folder
 * chooser with its label, and two buttons, then runs FitWrappedTexts before FitCaptionsToText, the
 * order WrappedTexts.h asks for. Open refreshes the chooser only when the dialog was hidden, so
 * showing it again while open keeps the folder being browsed. The save button commits the typed
 * path, runs AcceptGameDir, and only then hides the dialog and starts the chain of picks.
 */
#include "export/forms/SaveAsZT.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "export/MapExport.h"
#include "export/forms/GameDirChooser.h"
#include "export/forms/WrappedTexts.h"
#include "workspace/forms/CaptionFit.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"

namespace {
// Form size and the common left edge and width of the texts, in the units StyleDialog and TwipRect
// take.
constexpr float FormWidth = 6870;
constexpr float FormHeight = 8745;
constexpr float TextLeft = 120;
constexpr float TextWidth = 6615;

// One text of the dialog: its object name, top and height, and whether it is drawn red.
struct Text {
    const char* name;
    float top;
    float height;
    bool red;
    const char* text;
};

// Tops run downward in table order with gaps between texts; the heights are starting sizes that
// FitWrappedTexts enlarges when a text needs more lines.
const Text Texts[] = {
    {"Label1", 240, 735, false,
     "You are able to save the actual 3d map as Zantor landscape and play it afterwards, but "
     "there are still some limitations. You should strictly hold in the following conditions if "
     "you want to get a map with no bugs."},
    {"Label2", 1920, 495, true,
     "It's easier for you if you open the original Zantor map file and edit it, but you can also "
     "begin a completly new one, if you like to do this."},
    {"Label7", 2520, 495, true,
     "Define all of the following points inside the map and also not too close to the corners of "
     "the map. The points are: your starting position, the MG position and the bot's starting "
     "position."},
    {"Label3", 3120, 855, true,
     "The map has to be rectangular and the floor must have an altitude of zero. Due to this, "
     "begin a new map by adding a floor with a start height of zero and don't change the floor "
     "height afterwards and also keep it rectangular afterwards. Also, keep the relations "
     "correct. Info: Your player has a height of 3."},
    {"Label4", 4080, 615, true,
     "Zantor only detects a collision at the walls on each side of the map and on points inside "
     "the map (trees, lamps). This means you can only create a collision detection with "
     "point-like objects and you are not able to create a collision with a building which is "
     "inside the map, for instance."},
    {"Label5", 4920, 735, false,
     "I'm sorry that it's not very easy to create your own Zantor level but when I wrote the "
     "Zantor project I didn't think on the possibility of creating own maps. So, if your map "
     "corresponds with these limitations, you should be able to play your map in the Zantor game "
     "without bugs."},
};
}  // namespace

SaveAsZT::SaveAsZT(QWidget* owner) : QWidget(owner, Qt::Dialog) {
    StyleDialog(this, "SaveAsZT", "Save as Zantor map", FormWidth, FormHeight);
    BuildTexts();
    BuildDirLists();
    BuildButtons();
    FitWrappedTexts(*this);
    FitCaptionsToText(*this);
}

void SaveAsZT::BuildTexts() {
    for (const Text& t : Texts) {
        QLabel* label =
            AddLabel(this, t.name, t.text, TwipRect(TextLeft, t.top, TextWidth, t.height));
        MakeWrapped(label);
        // The colour goes into the label's own palette, so only this label's text turns red.
        if (t.red) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, ColorFromBGR(Colors::Red));
            label->setPalette(palette);
        }
    }
}

void SaveAsZT::BuildDirLists() {
    // The lists sit below the texts, and the path box lies right of the folder list, under its
    // label.
    chooser_ = new GameDirChooser(this, TwipRect(120, 5880, 3375, 315),
                                  TwipRect(120, 6240, 3375, 1665), TwipRect(3720, 7320, 3015, 315));
    QLabel* label =
        AddLabel(this, "Label8",
                 "Please select the Zantor game directory to export the map direct into the game.",
                 TwipRect(3720, 6600, 3015, 495));
    MakeWrapped(label);
}

void SaveAsZT::BuildButtons() {
    connect(AddButton(this, "SaveButt", "Export the map to Zantor", TwipRect(720, 8160, 2655, 375)),
            &QPushButton::clicked, this, &SaveAsZT::SaveButtClicked);
    connect(AddButton(this, "CancelButt", "Cancel", TwipRect(3600, 8160, 2655, 375)),
            &QPushButton::clicked, this, &QWidget::hide);
}

void SaveAsZT::Open() {
    // A dialog already showing keeps its lists; a hidden one rereads the disk, which may have
    // changed since.
    if (!isVisible()) {
        chooser_->Refresh();
    }
    show();
    raise();
    activateWindow();
}

// The folder test leaves the dialog open on an invalid folder; a valid one hides it before the
// questions and the picks in the view.
void SaveAsZT::SaveButtClicked() {
    // Short-circuit order: a typed path that fails to open has shown its message and stops here,
    // so AcceptGameDir never tests a stale path.
    if (!chooser_->TakeTypedPath() || !AcceptGameDir(chooser_->Path())) return;
    hide();
    StartExportPicks();
}
