/*
 * Gives widgets tool tips by matching their object names against a fixed table of name patterns.
 * AddToolTips passes the main window and each window directly parented to it to TipControls.
 * TipControls asks TipFor for each widget that belongs to that window. TipFor prefers an entry
 * scoped to the window's object name over one shared by all windows; a trailing '*' in an entry
 * matches by prefix. StepButtonToolTip builds its text from the current MoveDiff and RotateDiff
 * settings, so the text reflects the values at the moment it is called.
 */
#include "workspace/forms/ToolTips.h"

#include <QWidget>

#include "workspace/Workspace.h"

namespace {
// One table entry. Order in Tips matters: for each kind of entry, the first that matches wins.
struct Tip {
    // "Dialog/Control" for a control of that dialog, or "Control" in any window; with a trailing
    // '*' every name that starts so.
    const char* control;
    // Stored as UTF-8 and converted with QString::fromUtf8 when applied, so characters such as
    // '×', '›' and '°' survive.
    const char* text;
};

// What each control of the main window and of the dialogs does, in what unit, by which key; the
// dialogs' access keys are given where the dialogs are made (DialogManners).
// clang-format off
const Tip Tips[] = {
    // The main window.
    {"PosReset", "Puts the camera back to the position (0, 0, -5)"},
    {"RotReset", "Turns the camera back to look straight ahead"},
    {"Wahlmodus", "Edit polygons: click or drag to select polygons. Edit points: click corners "
                  "(Ctrl adds more) to move them with the Position buttons. Edit points "
                  "extended: the corners pull the points around them along"},
    {"NearMoveCheck", "Moving selected polygons also drags the corners of other polygons that lie "
                      "within \"Max. distance to points of movement\" (Tools › Settings)"},

    // What most dialogs share.
    {"OK", "Takes what the dialog shows and closes it (Enter)"},
    {"Cancel", "Closes the dialog without changing anything (Esc)"},
    {"CancelButt", "Closes the dialog without changing anything (Esc)"},
    {"CancelButton", "Closes the dialog without changing anything (Esc)"},
    {"Accept", "Closes the dialog; what it changed stays (Enter)"},
    {"DoIt", "Applies the ticked changes to the selected polygons and closes the dialog (Enter)"},
    {"NewFile", "Starts a new, empty library file"},
    {"OpenFile", "Opens another library file from the program's folder"},
    {"SaveFile", "Saves the library file in the program's folder"},
    {"First*", "Shows the first entry"},
    {"Prev*", "Shows the entry before this one"},
    {"Next*", "Shows the next entry"},
    {"Last*", "Shows the last entry"},
    {"ZantorDrive", "The drive or top folder to look for the game's folder in"},
    {"ZantorDir", "The folders: double-click or Enter opens one; the one chosen is the game's "
                  "folder (it holds Data, Objects and Textures)"},
    {"ZantorPath", "The game's folder typed or pasted as a full path; Enter opens it in the list"},

    // Settings.
    {"SettingForm/PPM", "The scale of the views, in pixels per metre (a whole number above 0)"},
    {"SettingForm/MoveDiff", "How far one click on a Position button moves, in metres"},
    {"SettingForm/RotateDiff", "How far one click on a Rotation button turns, in degrees"},
    {"SettingForm/MaxMovDiff", "Corners of other polygons this close to a moved corner move "
                               "along (with \"Also move near polygons\"), in metres"},
    {"SettingForm/MaxXMovDiff", "In \"Edit points extended\" the points this close to a moved "
                                "corner are pulled along, in metres"},
    {"SettingForm/MaxClickDiff", "A click selects a polygon whose edge is at most this far away, "
                                 "in twips (15 twips are one pixel at 96 DPI)"},
    {"SettingForm/MinClickDiff", "A click closer than this to an edge counts as on it, in twips "
                                 "(15 twips are one pixel at 96 DPI)"},
    {"SettingForm/ResetDefaults", "Fills in the values the program starts with; OK takes them"},
    {"Setting3DForm/Resolut", "The size the rendered preview is drawn at, in pixels; \"Size of "
                              "the view\" draws it at the view's own size"},
    {"Setting3DForm/IndLight", "The light every surface gets without any light source, from 0 "
                               "(none) to 1 (full)"},
    {"AboutBox/AboutQt", "Shows the version and licence of Qt"},
    {"AboutBox/OK", "Closes this box (Enter)"},

    // Add object and its sizes.
    {"AddPolyForm/Auswahl0", "A single polygon of the size you type"},
    {"AddPolyForm/Auswahl1", "A floor of width × length, split into tiles"},
    {"AddPolyForm/Auswahl2", "A wall of width × height, split into tiles"},
    {"AddPolyForm/Auswahl3", "A curved surface of the size and bend you type"},
    {"AddPolyForm/Auswahl4", "A box of width × length × height"},
    {"AddPolyForm/Auswahl5", "A pyramid of the base and height you type"},
    {"AddPolyForm/Auswahl6", "A cylinder of the radius and height you type"},
    {"AddPolyForm/Auswahl7", "A ball of the radius you type, resting on the begin height"},
    {"AddPolyForm/Auswahl8", "A single polygon on four corners you click in the view"},
    {"AddPolyForm/Auswahl9", "A floor on corners you click in the view"},
    {"AddPolyForm/Auswahl10", "A curved surface on corners you click in the view"},
    {"AddPolyForm/Auswahl11", "A box on corners you click in the view"},
    {"AddPolyForm/Auswahl12", "A pyramid on corners you click in the view"},
    {"AddPolyForm/Auswahl13", "A cylinder on corners you click in the view"},
    {"AddPolyForm/Auswahl14", "A ball on corners you click in the view"},
    {"AddPolyForm/OK", "Goes on with the object chosen: its sizes, or the clicks in the view "
                       "(Enter)"},
    {"AddPolyForm/Cancel", "Closes the dialog without adding anything (Esc)"},
    {"DiCr", "Draws points in three views and turns them into polygons"},
    {"EditPosForm/PositionsBox*", "A size of the object in metres, or a count of tiles where "
                                  "the label says so"},
    {"EditPosForm/OK", "Adds the object of these sizes to the scene (Enter)"},

    // Rotate / mirror, stretch, visibility.
    {"RotateMirror/RotCheck*", "Turns the selected polygons about this axis by the degrees "
                               "typed beside it"},
    {"RotateMirror/Dreh*", "How far to turn about this axis, in degrees"},
    {"RotateMirror/MirrCheck*", "Mirrors the selected polygons at this axis"},
    {"Stretch/Check*", "Stretches (factor above 1) or compresses (below 1) the selection along "
                       "this axis"},
    {"Stretch/Stret*", "The factor for this axis: 2 doubles, 0.5 halves"},
    {"ViewForm/ViewOption0", "The polygons show only from their front side"},
    {"ViewForm/ViewOption1", "The polygons show only from their back side"},
    {"ViewForm/ViewOption2", "The polygons show from both sides (twice the drawing work)"},
    {"ViewChange", "Gives the selected polygons the visibility chosen above and closes the dialog"},
    {"ViewForm/Accept", "Gives the selected polygons the visibility chosen above and closes the "
                        "dialog (Enter)"},

    // The Direct Creator.
    {"BackgPic*", "Shows a bitmap of your own behind this view, to draw over"},
    {"ActWork0", "Clicks in the views pick and drag the points drawn"},
    {"ActWork1", "Clicks in the views add new points, joined by lines"},
    {"BezPoint", "The next click in a view sets the point (0, 0) of that view"},
    {"SetPoint", "Adds a polygon for every line drawn to the scene"},
    {"DelAll", "Removes every point drawn in the three views"},

    // Lights.
    {"NewLight", "Adds a light source with the values shown and shows it"},
    {"DelLight", "Deletes the light source shown"},
    {"LightCounter", "The number of the light source shown; type one to go to it"},
    {"LightTyp", "Point light: shines all around. Spotlight: a cone (phi, theta). Directional: "
                 "parallel rays, like the sun"},
    {"LightState", "A light that is switched off stays in the scene but gives no light"},
    {"LightForm/Inp0", "The light's red, from 0 to 255 (about 4 already lights fully)"},
    {"LightForm/Inp1", "The light's green, from 0 to 255 (about 4 already lights fully)"},
    {"LightForm/Inp2", "The light's blue, from 0 to 255 (about 4 already lights fully)"},
    {"LightForm/Inp3", "The red of the light's highlights, from 0 to 255"},
    {"LightForm/Inp4", "The green of the light's highlights, from 0 to 255"},
    {"LightForm/Inp5", "The blue of the light's highlights, from 0 to 255"},
    {"LightForm/Inp6", "Where the light is: x, in metres"},
    {"LightForm/Inp7", "Where the light is: y (up), in metres"},
    {"LightForm/Inp8", "Where the light is: z, in metres"},
    {"LightForm/Inp9", "Which way the light shines: x part of the direction"},
    {"LightForm/Inp10", "Which way the light shines: y part of the direction (up)"},
    {"LightForm/Inp11", "Which way the light shines: z part of the direction"},
    {"LightForm/Inp12", "How far the light reaches, in metres"},
    {"LightForm/Inp13", "How fast the light fades with distance (0: not at all)"},
    {"LightForm/Inp14", "The outer cone of a spotlight, in degrees"},
    {"LightForm/Inp15", "The inner, fully lit cone of a spotlight, in degrees"},
    {"LightForm/Inp16", "How the spotlight fades from the inner to the outer cone (1: evenly)"},
    {"SetPos", "Hides the dialog: click a corner in the view to place the light there"},
    {"SetDir", "Hides the dialog: click the light's position, then a corner it shines towards"},

    // Texture and material libraries, assigning them.
    {"NewTex", "Adds a bitmap as a texture: BMP, sides a power of two (copied into the Textures "
               "folder when it lies elsewhere)"},
    {"DelTex", "Deletes the texture shown from the library"},
    {"TexCounter", "The number of the texture shown; type one to go to it"},
    {"TexForm/Inp0", "Red of the colour drawn transparent in this texture, 0.0 to 1.0"},
    {"TexForm/Inp1", "Green of the colour drawn transparent in this texture, 0.0 to 1.0"},
    {"TexForm/Inp2", "Blue of the colour drawn transparent in this texture, 0.0 to 1.0"},
    {"NewMat", "Adds a material with the values shown"},
    {"DelMat", "Deletes the material shown from the library"},
    {"MatCounter", "The number of the material shown; type one to go to it"},
    {"MatForm/Inp0", "Red of the material's colour, 0.0 to 1.0"},
    {"MatForm/Inp1", "Green of the material's colour, 0.0 to 1.0"},
    {"MatForm/Inp2", "Blue of the material's colour, 0.0 to 1.0"},
    {"MatForm/Inp3", "Red of the light the material gives itself, 0.0 to 1.0"},
    {"MatForm/Inp4", "Green of the light the material gives itself, 0.0 to 1.0"},
    {"MatForm/Inp5", "Blue of the light the material gives itself, 0.0 to 1.0"},
    {"MatForm/Inp6", "Red of the material's highlights, 0.0 to 1.0"},
    {"MatForm/Inp7", "Green of the material's highlights, 0.0 to 1.0"},
    {"MatForm/Inp8", "Blue of the material's highlights, 0.0 to 1.0"},
    {"MatForm/Inp9", "How sharp the highlights are (higher: smaller, sharper)"},
    {"MatForm/Inp10", "How much shows through the material, in per cent (0 to 100)"},
    {"MatForm/Inp11", "The material's name (no double quotes)"},
    {"TexNr", "The number of the texture chosen; type one to go to it"},
    {"MatNr", "The number of the material chosen; type one to go to it"},
    {"RotOption0", "The texture as it is"},
    {"RotOption1", "The texture turned by 90 degrees"},
    {"RotOption2", "The texture turned by 180 degrees"},
    {"RotOption3", "The texture turned by 270 degrees"},
    {"WahlOption0", "Each selected polygon shows the whole texture"},
    {"WahlOption1", "The texture is spread once over all selected polygons together"},
    {"TexAccept", "Gives the chosen texture to the selected polygons"},
    {"MatAccept", "Gives the chosen material to the selected polygons"},
    {"TexDel", "Leaves the selected polygons without a texture"},
    {"MatDel", "Leaves the selected polygons without a material"},
    {"OpenTexFile", "Chooses the scene's texture library"},
    {"OpenMatFile", "Chooses the scene's material library"},

    // The game map.
    {"SaveButt", "Writes the scene as a map into the chosen game folder, asking a few questions "
                 "and for picks in the view first (Enter)"},
    {"RestoreButt", "Puts back the game's own map files saved before the first export (Enter)"},

    // Model import and export.
    {"ScaleBox", "How many metres one unit of the model is (1 for a model made in metres, 0.01 "
                 "for centimetres)"},
    {"UpAxisY", "The model's up is its y axis (glTF, OBJ, FBX)"},
    {"UpAxisZ", "The model's up is its z axis (3DS, STL, many CAD files)"},
    {"TextureSideList", "Larger textures are scaled down to this side, in pixels (a power of two)"},
    {"SimplifyCheck", "Merges the model's polygons until it fits into the room left in the scene"},
    {"ImportModelForm/OKButton", "Adds the model to the scene (Enter)"},
    {"WholeSceneOption", "Exports every polygon and light of the scene"},
    {"SelectionOption", "Exports only the selected polygons"},
    {"BinaryOption", "One .glb file holding the model and its textures"},
    {"SeparateOption", "A .gltf file with its .bin and the textures as PNG files beside it"},
    {"ExportButton", "Chooses the file and writes the export (Enter)"},
};
// clang-format on

const char* const Axes[] = {"x", "y", "z"};

// Case-sensitive. A pattern ending in '*' loses that star and is matched as a prefix, so "Prev*"
// matches both "Prev" and "PrevButton". Any other pattern must equal the name exactly.
bool Matches(const QString& name, const QString& pattern) {
    return pattern.endsWith('*') ? name.startsWith(pattern.chopped(1)) : name == pattern;
}

// The tip of a control: its dialog's own, else the one for that name in any window.
const char* TipFor(const QString& window, const QString& control) {
    // The first window-free entry that matches is held back rather than returned. This lets a
    // scoped entry anywhere later in the table still win: for button "OK" in window "AddPolyForm",
    // the shared "OK" entry comes first, but "AddPolyForm/OK" is returned.
    const char* shared = nullptr;
    // Linear scan over the whole table for each widget; the table is small and this runs only when
    // tips are assigned.
    for (const Tip& tip : Tips) {
        const QString pattern = QString::fromUtf8(tip.control);
        // The part before the slash is compared with the window's object name exactly, with no
        // prefix matching. Only the control part after the slash may end in '*'.
        const qsizetype slash = pattern.indexOf('/');
        if (slash < 0) {
            // The !shared test keeps the earliest shared match. It also skips the Matches call
            // once a match is held.
            if (!shared && Matches(control, pattern)) shared = tip.text;
        } else if (pattern.left(slash) == window && Matches(control, pattern.mid(slash + 1))) {
            // A scoped match ends the search at once, whether or not a shared entry was found
            // before it.
            return tip.text;
        }
    }
    // Null when nothing matches. TipControls then leaves that widget's existing tip as it was.
    return shared;
}

// Applies tips to the widgets of one top-level window, using that window's object name as the
// scope for "Dialog/Control" entries.
void TipControls(QWidget& window) {
    // findChildren searches recursively. It therefore also returns widgets inside dialogs whose
    // parent is this window.
    for (QWidget* control : window.findChildren<QWidget*>()) {
        // Widgets of another top-level window are skipped here: they are scoped by their own
        // window's name and get tips in their own pass.
        if (control->window() != &window) continue;
        // A widget with an empty or unmatched object name is left untouched, because setToolTip is
        // only called for a non-null tip.
        if (const char* tip = TipFor(window.objectName(), control->objectName()))
            control->setToolTip(QString::fromUtf8(tip));
    }
}
}  // namespace

// index follows the order x+, x-, y+, y-, z+, z-: the axis comes from index / 2 and the sign from
// index % 2.
QString StepButtonToolTip(bool rotate, int index) {
    // Settings are read afresh on every call. A tip made earlier keeps the old step size until
    // this is called again.
    const Settings& set = Workspace().settings;
    // Index 0 or 1 gives x, 2 or 3 gives y, and 4 or 5 gives z.
    const QString axis = Axes[index / 2];
    // An even index is the positive direction and an odd index the negative one; the sign is put
    // as text in front of the step size.
    const QString sign = index % 2 == 0 ? "+" : "-";
    // For example, rotate with index 3 and RotateDiff 5 gives "... about the y axis by -5°". The
    // number uses QString::number's default formatting.
    if (rotate)
        return QString(
                   "Turns the selected polygons, or the camera when none is selected, "
                   "about the %1 axis by %2%3°")
            .arg(axis, sign, QString::number(set.RotateDiff));
    // For example, index 4 with MoveDiff 0.5 gives "Moves the selection, ... along z by +0.5 m".
    QString tip = QString(
                      "Moves the selection, or the camera when nothing is selected, along %1 "
                      "by %2%3 m")
                      .arg(axis, sign, QString::number(set.MoveDiff));
    // Only the z buttons (indices 4 and 5) get the mouse-wheel note. Index 4, z+, matches the
    // wheel turned away from the user; index 5 matches it turned towards the user.
    if (index >= 4)
        tip += QString("; in the rendered preview also the mouse wheel (turned %1)")
                   .arg(index == 4 ? "away from you" : "towards you");
    // The text is returned rather than set on a widget, so the caller decides which button gets it
    // and when.
    return tip;
}

// Only windows that are direct children of mainForm when this runs get tips. A window parented
// deeper, or made later, is not reached by this call.
void AddToolTips(QWidget& mainForm) {
    // The main window's own widgets come first. Its child dialogs are skipped in this pass by
    // TipControls' window check.
    TipControls(mainForm);
    // FindDirectChildrenOnly, together with isWindow, picks out the dialogs owned by the main
    // window; each is then handled with its own object name as the scope.
    for (QWidget* child : mainForm.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow()) TipControls(*child);
}
