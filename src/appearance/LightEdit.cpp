/*
 * Edits the scene's light table through one dialog state, where CurLight is the light shown.
 * ShowLight copies a light into the box texts, and StoreLight reads the texts back, keeping any
 * field whose text is no finite single. Delete, navigation, type change and activation clamp
 * CurLight into the table before they show a light. Placing a light has two halves: SetPosClick or
 * SetDirClick starts a pick request, the installed completion parks the result in PickedLightPos
 * or PickedLightDir and shows the dialog again, and LightFormActivated then stores the waiting
 * value into the current light. InstallLightPickActions must have run for a pick to reach the
 * dialog.
 */
#include "appearance/LightEdit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <QLocale>
#include <QString>

#include "platform/Prompts.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/NumberText.h"
#include "workspace/PickRequests.h"
#include "workspace/SettingsDialogLogic.h"
#include "workspace/Views.h"

namespace {
// One state for the whole program; ResetLightDialog puts back CurLight 0 and no waiting picks.
LightDialogState dialogState;
// Null until InstallLightPickActions; the pick completions then skip showing the dialog.
void (*showLightFormHook)() = nullptr;

// Every index into Lights passes through here, so CurLight -1 or a stale index past a deletion
// does nothing.
bool InTable(int16_t index) { return index >= 0 && index < Scene().NumLights; }

// New, Open, Paste and Delete change the table under the dialog; the light shown stays one of it.
void KeepCurLightInTable() {
    int16_t& cur = dialogState.CurLight;
    const int16_t count = Scene().NumLights;
    // The empty table is decided first because std::clamp with 0 above count - 1 is undefined.
    // With 3 lights, 5 becomes 2 and -1 becomes 0; with none, -1.
    cur = count == 0 ? int16_t{-1} : std::clamp<int16_t>(cur, 0, count - 1);
}

// A typed value as a single float; nothing for a text that is no finite single.
std::optional<float> ReadSingle(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    // A double beyond the largest float would turn into infinity when cast, so "1e39" gives
    // nothing.
    if (!value || std::fabs(*value) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*value);
}

void Take(float& field, const std::string& text) {
    // This is how a half-typed or empty box leaves the stored value alone instead of zeroing it.
    if (const std::optional<float> value = ReadSingle(text)) field = *value;
}

// Three consecutive boxes from `first` hold x, y and z.
void TakeVec(Vec3& field, const LightBoxes& b, int first) {
    Take(field.x, b.Inp[first]);
    Take(field.y, b.Inp[first + 1]);
    Take(field.z, b.Inp[first + 2]);
}

void ShowVec(const Vec3& v, LightBoxes& b, int first) {
    b.Inp[first] = FloatToDialogText(v.x);
    b.Inp[first + 1] = FloatToDialogText(v.y);
    b.Inp[first + 2] = FloatToDialogText(v.z);
}

// Alpha is never shown; StoreLight leaves it as stored.
void ShowRgb(const Color4& c, LightBoxes& b, int first) {
    b.Inp[first] = FloatToDialogText(c.r);
    b.Inp[first + 1] = FloatToDialogText(c.g);
    b.Inp[first + 2] = FloatToDialogText(c.b);
}

// π taken as 3.1415 turns 60 degrees into radians that come back as 60.000004 degrees, so the
// angles are shown to a single's 7 digits, which gives back the degrees that were typed.
std::string AngleText(float radians) { return SingleText(LightAngleDegrees(radians)); }

// The cone angles in degrees as they are stored: an unreadable box counts as 0 for the
// corrections and leaves its field alone unless a correction gave it a value.
struct Cone {
    // An empty angle leaves its field; the flags tell StoreLight which boxes to rewrite.
    std::optional<float> phi, theta;
    bool phiCorrected = false, thetaCorrected = false;
};

// phi "200" and theta "190": phi is pinned to 180, then theta exceeds phi and becomes 180, both
// corrected. phi unreadable and theta "30": phi counts as 0, so theta becomes 0 and is stored,
// while phi's field stays.
Cone CorrectedCone(const LightBoxes& b) {
    const std::optional<float> phiRead = ReadSingle(b.Inp[LightBox::Phi]);
    const std::optional<float> thetaRead = ReadSingle(b.Inp[LightBox::Theta]);
    float phi = phiRead.value_or(0), theta = thetaRead.value_or(0);
    Cone cone;
    // Pinning phi first puts it in 0..180, so the next two steps leave 0 <= theta <= phi.
    if (phi < 0 || phi > 180) {
        phi = std::clamp(phi, 0.0f, 180.0f);
        cone.phiCorrected = true;
    }
    if (theta < 0) {
        theta = 0;
        cone.thetaCorrected = true;
    }
    if (phi < theta) {
        theta = phi;
        cone.thetaCorrected = true;
    }
    // An unreadable phi counts as 0, which is never corrected, so phiCorrected always comes with a
    // phi value.
    if (phiRead) cone.phi = phi;
    if (thetaRead || cone.thetaCorrected) cone.theta = theta;
    return cone;
}

void TakePickedValue(std::optional<Vec3>& picked, int firstBox, LightBoxes& boxes) {
    // The waiting value is used only when a light is shown, and it is dropped either way so it
    // cannot land on a later light.
    if (picked && InTable(dialogState.CurLight)) {
        ShowVec(*picked, boxes, firstBox);
        StoreLight(dialogState.CurLight, boxes);
        Scene().Saved = false;
    }
    picked.reset();
}

// A request that needs fewer corners than were picked beforehand could never complete; those
// corners are dropped (and with them a corner selection built on them).
void LeaveRoomForCorners(int16_t needed) {
    SceneState& s = Scene();
    // With needed 1, any earlier corner is dropped; with needed 2, a single earlier corner stays.
    if (s.NumPicked < needed) return;
    s.NumPicked = 0;
    // A SelKind of 2 or 3 returns to 0.
    if (s.SelKind == 2 || s.SelKind == 3) s.SelKind = 0;
    s.NumNearPoints = 0;
}

void TakePickedPosition(const std::vector<Vec3>& points) {
    // The request asked for one corner, so points holds at least that.
    dialogState.PickedLightPos = points[0];
    if (showLightFormHook) showLightFormHook();
}

// Two corners at one place give no direction; the light keeps its own.
void TakePickedDirection(const std::vector<Vec3>& points) {
    // The vector from the first corner to the second, not normalized: (1,0,0) to (4,0,0) gives
    // (3,0,0).
    const Vec3 direction = VectorSubtract(points[1], points[0]);
    if (!(direction == Vec3{})) dialogState.PickedLightDir = direction;
    if (showLightFormHook) showLightFormHook();
}
}  // namespace

float LightAngleRadians(float degrees) { return degrees * LightDegreesToRadians; }

float LightAngleDegrees(float radians) {
    // Worked in double and rounded to single once at the end.
    return static_cast<float>(static_cast<double>(radians) * 180 / LightPi);
}

LightDialogState& LightDialog() { return dialogState; }

void ResetLightDialog() {
    dialogState = LightDialogState{};
    showLightFormHook = nullptr;
}

void ShowLight(int16_t index, LightBoxes& b) {
    if (!InTable(index)) return;
    const Light& l = Scene().Lights[index];
    // A stored type outside 1..3 leaves the type choice as it was.
    if (l.dltType >= 1 && l.dltType <= 3) b.TypeIndex = l.dltType - 1;
    ShowRgb(l.ambient, b, LightBox::Red);
    ShowRgb(l.specular, b, LightBox::SpecularRed);
    ShowVec(l.position, b, LightBox::PosX);
    ShowVec(l.direction, b, LightBox::DirX);
    b.Inp[LightBox::Range] = FloatToDialogText(l.range);
    b.Inp[LightBox::Attenuation] = FloatToDialogText(l.attenuation1);
    b.Inp[LightBox::Phi] = AngleText(l.phi);
    b.Inp[LightBox::Theta] = AngleText(l.theta);
    b.Inp[LightBox::Falloff] = FloatToDialogText(l.falloff);
    b.SwitchedOn = Scene().LightOn[index];
}

void StoreLight(int16_t index, LightBoxes& b, AngleBoxes angles) {
    if (!InTable(index)) return;
    // Read before the boxes are rewritten, from the texts as typed.
    const Cone cone = CorrectedCone(b);
    if (angles == AngleBoxes::Correct) {
        if (cone.phiCorrected) b.Inp[LightBox::Phi] = FloatToDialogText(*cone.phi);
        if (cone.thetaCorrected) b.Inp[LightBox::Theta] = FloatToDialogText(*cone.theta);
    }
    Light& l = Scene().Lights[index];
    if (b.TypeIndex >= 0 && b.TypeIndex <= 2) l.dltType = b.TypeIndex + 1;
    Take(l.ambient.r, b.Inp[LightBox::Red]);
    Take(l.ambient.g, b.Inp[LightBox::Red + 1]);
    Take(l.ambient.b, b.Inp[LightBox::Red + 2]);
    // The diffuse colour has no boxes and always follows the ambient one.
    l.diffuse = l.ambient;
    Take(l.specular.r, b.Inp[LightBox::SpecularRed]);
    Take(l.specular.g, b.Inp[LightBox::SpecularRed + 1]);
    Take(l.specular.b, b.Inp[LightBox::SpecularRed + 2]);
    TakeVec(l.position, b, LightBox::PosX);
    TakeVec(l.direction, b, LightBox::DirX);
    Take(l.range, b.Inp[LightBox::Range]);
    Take(l.attenuation1, b.Inp[LightBox::Attenuation]);
    if (cone.phi) l.phi = LightAngleRadians(*cone.phi);
    if (cone.theta) l.theta = LightAngleRadians(*cone.theta);
    Take(l.falloff, b.Inp[LightBox::Falloff]);
    Scene().LightOn[index] = b.SwitchedOn;
}

LightFormLook RefreshLightForm(LightBoxes& b) {
    const SceneState& s = Scene();
    LightFormLook look;
    look.AnyLights = s.NumLights > 0;
    if (!look.AnyLights) {
        look.Counter = "<N/A>";
        look.Info = "selected.";
        return look;
    }
    // The counter is 1-based: CurLight 0 shows "1".
    look.Counter = std::to_string(dialogState.CurLight + 1);
    look.Info = "of " + std::to_string(s.NumLights) + " selected.";
    // Type 0 (point) uses position only, type 1 (spot) uses position, direction and cone, type 2
    // (directional) uses direction only.
    look.PositionGroup = b.TypeIndex != 2;
    look.DirectionGroup = b.TypeIndex != 0;
    look.SpotGroup = b.TypeIndex == 1;
    look.CanPick = s.NumPolys > 0;
    auto empty = [&b](std::initializer_list<int> boxes) {
        for (int box : boxes) b.Inp[box].clear();
    };
    if (!look.PositionGroup)
        empty({LightBox::PosX, LightBox::PosX + 1, LightBox::PosX + 2, LightBox::Range,
               LightBox::Attenuation});
    if (!look.DirectionGroup) empty({LightBox::DirX, LightBox::DirX + 1, LightBox::DirX + 2});
    if (!look.SpotGroup) empty({LightBox::Phi, LightBox::Theta, LightBox::Falloff});
    return look;
}

void LightFormActivated(LightBoxes& boxes) {
    // Clamping, then showing the stored light, then clearing hidden groups, and only then the
    // waiting picks, so a pick rewrites just its three boxes over the light's current values.
    KeepCurLightInTable();
    ShowLight(dialogState.CurLight, boxes);
    RefreshLightForm(boxes);
    TakePickedValue(dialogState.PickedLightPos, LightBox::PosX, boxes);
    TakePickedValue(dialogState.PickedLightDir, LightBox::DirX, boxes);
}

void NewLightClick(LightBoxes& boxes) {
    SceneState& s = Scene();
    // At MaxLights the message is shown and the table stays as it is.
    if (s.NumLights == MaxLights) {
        ThePrompts().Message(LightLimitMessage, MsgStyle::InfoOk);
        return;
    }
    // Appended as a copy of the default light, switched on, and shown.
    s.Lights[s.NumLights] = s.DefaultLight;
    s.LightOn[s.NumLights] = true;
    dialogState.CurLight = s.NumLights;
    s.NumLights += 1;
    ShowLight(dialogState.CurLight, boxes);
    s.Saved = false;
}

void DelLightClick(LightBoxes& boxes) {
    KeepCurLightInTable();
    const int16_t cur = dialogState.CurLight;
    if (cur < 0) return;
    if (ThePrompts().Message(DelLightQuestion, MsgStyle::YesNo) != MsgAnswer::Yes) return;
    SceneState& s = Scene();
    // Lights and LightOn shift together so each switch stays with its light. Deleting index 2 of 4
    // moves light 3 to 2 and shows light 1.
    std::copy(s.Lights.begin() + cur + 1, s.Lights.begin() + s.NumLights, s.Lights.begin() + cur);
    std::copy(s.LightOn.begin() + cur + 1, s.LightOn.begin() + s.NumLights,
              s.LightOn.begin() + cur);
    s.NumLights -= 1;
    // Deleting index 0 keeps 0, now the next light; deleting the only light leaves -1 after the
    // clamp, and ShowLight then does nothing.
    if (cur > 0) dialogState.CurLight = cur - 1;
    KeepCurLightInTable();
    ShowLight(dialogState.CurLight, boxes);
    s.Saved = false;
}

void MoveToLight(LightMove move, LightBoxes& boxes) {
    KeepCurLightInTable();
    const int16_t count = Scene().NumLights;
    int16_t& cur = dialogState.CurLight;
    if (count > 0) {
        if (move == LightMove::First) cur = 0;
        if (move == LightMove::Last) cur = count - 1;
        if (move == LightMove::Prev && cur > 0) cur -= 1;
        // No wrapping: Prev on the first light and Next on the last stay put.
        if (move == LightMove::Next && cur + 1 != count) cur += 1;
    }
    ShowLight(cur, boxes);
}

bool LightCounterTyped(const std::string& text, LightBoxes& boxes) {
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value) return false;
    // "2.7" shows the second light (index 1); 0, a number beyond NumLights and text that is no
    // number return false with nothing changed.
    const double number = std::trunc(*value);
    if (number < 1 || number > Scene().NumLights) return false;
    dialogState.CurLight = static_cast<int16_t>(number - 1);
    ShowLight(dialogState.CurLight, boxes);
    return true;
}

void LightBoxTyped(LightBoxes& boxes) {
    // The angle boxes are not rewritten while they are being typed in; the scene is marked changed
    // on every keystroke.
    StoreLight(dialogState.CurLight, boxes, AngleBoxes::KeepWhileTyping);
    Scene().Saved = false;
}

// The angle boxes get their corrected values; Saved is not touched here.
void LightBoxEdited(LightBoxes& boxes) { StoreLight(dialogState.CurLight, boxes); }

void LightStateClick(LightBoxes& boxes) { StoreLight(dialogState.CurLight, boxes); }

// The new type's groups that were hidden start from the default light; the shown boxes override.
// The light file keeps the type, so the scene has changed.
void LightTypeClick(LightBoxes& boxes) {
    KeepCurLightInTable();
    const int16_t cur = dialogState.CurLight;
    if (cur < 0) return;
    SceneState& s = Scene();
    // The light is rebuilt from the default before the boxes are stored, so groups the old type
    // hid do not carry their old values.
    s.Lights[cur] = s.DefaultLight;
    s.LightOn[cur] = true;
    StoreLight(cur, boxes);
    ShowLight(cur, boxes);
    s.Saved = false;
}

void LightFormDone(LightBoxes& boxes) {
    StoreLight(dialogState.CurLight, boxes);
    RedrawView();
}

void SetPosClick() {
    // Earlier picked corners are cleared before the request counts new ones.
    LeaveRoomForCorners(1);
    StartPickRequest(PickActions::LightPosition, 1, SetPosMessage, MsgStyle::InfoOk);
}

void SetDirClick() {
    LeaveRoomForCorners(2);
    StartPickRequest(PickActions::LightDirection, 2, SetDirMessage, MsgStyle::InfoOk);
}

void InstallLightPickActions(void (*showLightForm)()) {
    showLightFormHook = showLightForm;
    InstallPickAction(PickActions::LightPosition, &TakePickedPosition);
    InstallPickAction(PickActions::LightDirection, &TakePickedDirection);
}
