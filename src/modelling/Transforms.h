#pragma once
// The transform tools of the Adjustments menu: rotate and mirror, stretch, the visible side,
// and the tidying of the whole scene ("Optimze object").
#include <array>
#include <cstdint>
#include <string>

inline constexpr const char* InvalidTypedNumberMessage = "You have entered a invalid number.";

// What the dialog "Rotate / mirror" holds when OK is pressed; index 0, 1, 2 is the x, y, z axis.
struct RotateMirrorInput {
    std::array<bool, 3> rotate{};
    std::array<std::string, 3> degrees;
    std::array<bool, 3> mirror{};
};

// What the dialog "Stretch / compress" holds when OK is pressed.
struct StretchInput {
    std::array<bool, 3> stretch{true, true, true};
    std::array<std::string, 3> factor{"1", "1", "1"};
};

// OK of the two dialogs: rotates (x, then y, then z) and then mirrors, or stretches, every
// selected polygon about the centre of the selection. A ticked text that is not a number, or a
// result beyond the single range, gives the invalid-number message and changes nothing; the
// result is then false and the dialog stays open. With nothing selected nothing changes.
bool RotateMirrorOk(const RotateMirrorInput& input);
bool StretchOk(const StretchInput& input);

// The option "Set visibility" opens on: 0, 1, 2 for visibility 3, 2, 1 shared by every selected
// polygon; -1 when they differ or nothing is selected.
int ViewOptionForSelection();
// "Done" with the option chosen (-1 none): every selected polygon takes its visibility. With no
// option chosen nothing changes and the result is false (the dialog stays open).
bool ViewFormAccept(int option);
// "Change visibility": front-only and back-only swap on every selected polygon.
void ViewFormChange();
