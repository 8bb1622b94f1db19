#include "workspace/forms/ToolTips.h"

#include <QWidget>

#include "workspace/Workspace.h"

namespace {
struct Tip {
    const char* control;  // object name; with a trailing '*' every name that starts so
    const char* text;
};

// clang-format off
const Tip Tips[] = {
    {"PosReset", "Puts the camera back to its start position (0, 0, -5)"},
    {"RotReset", "Turns the camera back to look straight ahead"},
    {"Wahlmodus", "Edit polygons: click or drag to select polygons. Edit points: click corners "
                  "(Ctrl adds more) to move them with the Position buttons. Edit points "
                  "extended: the corners pull the points around them along"},
    {"NearMoveCheck", "Moving selected polygons also drags the corners of other polygons that lie "
                      "within \"Max. distance to points of movement\" (Tools › Settings)"},
    {"DiCr", "Draws points in three views and turns them into polygons"},
    {"NewFile", "Starts a new, empty library file"},
    {"OpenFile", "Opens another library file"},
    {"SaveFile", "Saves the library file"},
    {"First*", "Shows the first entry"},
    {"Prev*", "Shows the entry before this one"},
    {"Next*", "Shows the next entry"},
    {"Last*", "Shows the last entry"},
    {"BackgPic*", "Shows a bitmap of your own behind this view, to draw over"},
    {"BezPoint", "The next click in a view sets the point (0, 0) of that view"},
    {"SetPoint", "Adds a polygon for every line drawn to the scene"},
    {"DelAll", "Removes every point drawn in the three views"},
    {"SetPos", "Hides the dialog: click a corner in the view to place the light there"},
    {"SetDir", "Hides the dialog: click the light's position, then a corner it shines towards"},
    {"TexAccept", "Gives the chosen texture to the selected polygons"},
    {"MatAccept", "Gives the chosen material to the selected polygons"},
    {"TexDel", "Leaves the selected polygons without a texture"},
    {"MatDel", "Leaves the selected polygons without a material"},
    {"OpenTexFile", "Chooses the scene's texture library"},
    {"OpenMatFile", "Chooses the scene's material library"},
    {"ViewChange", "Gives the selected polygons the visibility chosen above and keeps the dialog open"},
    {"LightState", "A light that is switched off stays in the scene but gives no light"},
};
// clang-format on

const char* const Axes[] = {"x", "y", "z"};

bool Matches(const QString& name, const char* pattern) {
    const QString p = QString::fromUtf8(pattern);
    return p.endsWith('*') ? name.startsWith(p.chopped(1)) : name == p;
}

void TipControls(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (control->window() != &window) continue;
        for (const Tip& tip : Tips)
            if (Matches(control->objectName(), tip.control)) {
                control->setToolTip(QString::fromUtf8(tip.text));
                break;
            }
    }
}
}  // namespace

QString StepButtonToolTip(bool rotate, int index) {
    const Settings& set = Workspace().settings;
    const QString axis = Axes[index / 2];
    const QString sign = index % 2 == 0 ? "+" : "-";
    if (rotate)
        return QString(
                   "Turns the selected polygons, or the camera when none is selected, "
                   "about the %1 axis by %2%3°")
            .arg(axis, sign, QString::number(set.RotateDiff));
    QString tip = QString(
                      "Moves the selection, or the camera when nothing is selected, along %1 "
                      "by %2%3 m")
                      .arg(axis, sign, QString::number(set.MoveDiff));
    if (index >= 4)
        tip += QString("; in the rendered preview also the mouse wheel (turned %1)")
                   .arg(index == 4 ? "away from you" : "towards you");
    return tip;
}

void AddToolTips(QWidget& mainForm) {
    TipControls(mainForm);
    for (QWidget* child : mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow()) TipControls(*child);
}
