#pragma once
// The light dialog's logic: which light is shown, the texts of its boxes, the enable rules, and
// adding, deleting, switching and placing lights. The dialog hands its texts in and shows what
// comes back.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "scene/Records.h"

// Degrees typed for a light's cone become radians with π taken as 3.1415 (as a single float),
// and radians are shown as degrees with the same π.
inline constexpr float LightDegreesToRadians = 0.017452778f;
inline constexpr double LightPi = 3.1415;
float LightAngleRadians(float degrees);
float LightAngleDegrees(float radians);

// The value boxes Inp(0) to Inp(16), in the dialog's order.
namespace LightBox {
constexpr int Red = 0, SpecularRed = 3, PosX = 6, DirX = 9, Range = 12, Attenuation = 13, Phi = 14,
              Theta = 15, Falloff = 16, Count = 17;
}

// The texts and choices of the dialog.
struct LightBoxes {
    std::array<std::string, LightBox::Count> Inp;
    int TypeIndex = 0;  // "Pointlight", "Spotlight", "Directional light"
    bool SwitchedOn = true;
};

// What the dialog enables and shows besides the value boxes.
struct LightFormLook {
    std::string Counter;  // LightCounter
    std::string Info;     // InfoLabel
    bool AnyLights = false;
    bool PositionGroup = false;   // frame "Position", SetPos, boxes 6 to 8, 12 and 13
    bool DirectionGroup = false;  // frame "Direction", SetDir, boxes 9 to 11
    bool SpotGroup = false;       // boxes 14 to 16
    bool CanPick = false;         // SetPos and SetDir: there are polygons to click on
};

struct LightDialogState {
    int16_t CurLight = 0;  // the light shown, -1 for none
    // Results of the pick requests, waiting for the dialog to take them. A light may stand at the
    // origin, so nothing waiting is an empty value, not (0, 0, 0).
    std::optional<Vec3> PickedLightPos, PickedLightDir;
};
LightDialogState& LightDialog();
void ResetLightDialog();

// Whether each box is being typed in (its texts are stored, no box is rewritten) or the editing
// has ended (the angle boxes are corrected too).
enum class AngleBoxes { KeepWhileTyping, Correct };

// Light `index` into the boxes; nothing for an index outside the light table.
void ShowLight(int16_t index, LightBoxes& boxes);
// The boxes into light `index`; nothing for an index outside the light table. A text that is not
// a finite number leaves its field as it is. The cone angles are kept to 0 <= theta <= phi <= 180
// degrees; with `Correct` the two angle boxes show the corrected values.
void StoreLight(int16_t index, LightBoxes& boxes, AngleBoxes angles = AngleBoxes::Correct);
// The counter texts and enable rules; the boxes of a group that the type does not use are emptied.
LightFormLook RefreshLightForm(LightBoxes& boxes);

// The dialog's events. Each leaves `boxes` as the dialog must show them once RefreshLightForm has
// run; those that change which light is shown keep CurLight inside the light table.
void LightFormActivated(LightBoxes& boxes);
void NewLightClick(LightBoxes& boxes);
void DelLightClick(LightBoxes& boxes);
enum class LightMove { First, Prev, Next, Last };
void MoveToLight(LightMove move, LightBoxes& boxes);
// The counter typed into: a number from 1 to NumLights shows that light (true); else nothing.
bool LightCounterTyped(const std::string& text, LightBoxes& boxes);
void LightBoxTyped(LightBoxes& boxes);
void LightBoxEdited(LightBoxes& boxes);
void LightStateClick(LightBoxes& boxes);
void LightTypeClick(LightBoxes& boxes);
// "Done" and the close box: the boxes are stored and the view redrawn.
void LightFormDone(LightBoxes& boxes);

// The pick requests for the light's position (one corner) and direction (two corners); the
// dialog hides itself first.
void SetPosClick();
void SetDirClick();
// Installs the completions of those requests; `showLightForm` shows the dialog again.
void InstallLightPickActions(void (*showLightForm)());

inline constexpr const char* LightLimitMessage =
    "The maximum number of light sources is reached. You are not able to add a new one.";
inline constexpr const char* DelLightQuestion =
    "Do you really want to delete the actual selected light source?";
inline constexpr const char* SetPosMessage =
    "Please select the position of the light source by clicking on a point in the 3d scene.";
inline constexpr const char* SetDirMessage =
    "Please select two points. The first is the position of the light source and the second "
    "point defines which direction the light has.";
