#pragma once
// Adding standard objects: what the add-object dialog's options start, which rows of the size
// dialog are in use, how their texts are read and checked, and the build itself, by size at the
// origin or on the corners clicked in the view.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

inline constexpr int OptionCount = 15;
inline constexpr int FirstByClickOption = 8;  // options 0 to 7 are built by size
inline constexpr int SizeRowCount = 7;

namespace SizeRows {
constexpr int Width = 0;
constexpr int Length = 1;
constexpr int Height = 2;
constexpr int BeginHeight = 3;
constexpr int PolysInWidth = 4;
constexpr int PolysInLength = 5;
constexpr int Radius = 6;
}  // namespace SizeRows

using SizeRowSet = std::array<bool, SizeRowCount>;
using SizeTexts = std::array<std::string, SizeRowCount>;

inline constexpr const char* InputsNotCorrectMessage = "Min. one of the inputs is not correct.";
inline constexpr const char* CurvatureCountMessage =
    "Please enter a even number for the polygons in width and min. 4.";
inline constexpr const char* CylinderCountMessage =
    "Please enter for the number of polygons in width min. 6.";
inline constexpr const char* BallCountMessage =
    "Please enter for the number of polygons in width and for the number of polygons in lenght "
    "min. 6.";

// The rows an object built by size uses (kinds 0 to 7; none for any other kind).
SizeRowSet RowsForObject(int objKind);
// The rows a build on clicked corners uses (pick actions 2 to 7; none for any other action).
SizeRowSet RowsForPickAction(int32_t action);
// The rows the size dialog enables when it becomes active: by the object in "Edit polygons", by
// the pending request while corners are collected, none otherwise.
SizeRowSet RowsInUse(int objKind);

struct SizeValues {
    float W = 0, L = 0, H = 0, B = 0, R = 0;
    int16_t nW = 0, nL = 0;
};
// Reads the rows in use by the user's locale (the others read 0): lengths as single floats,
// counts as 16-bit integers to the nearest whole number, halves to even. Nothing when a text is
// not a finite number in range.
std::optional<SizeValues> ReadSizeTexts(const SizeTexts& texts, const SizeRowSet& rows);

// OK of the add-object dialog with the option chosen (0 when none is). By size: back to "Edit
// polygons" with no picked corners, and true (the size dialog comes next). By clicking: starts
// the pick request with its messages and gives false.
bool StartAddObject(int option);

// OK of the size dialog: reads, checks and builds. True when the dialog closes; false when it
// stays open (a text that does not convert, a count below 1 or against the object's rule, a
// build that failed and changed nothing, or a request whose corners are not all clicked yet).
// A pending request that builds no object is ended, with nothing built.
bool BuildObject(int objKind, const SizeRowSet& rows, const SizeTexts& texts);

// Installs the completions of the requests 2 to 7: they keep the clicked corners' positions for
// the build and call `showSizeDialog`.
void InstallObjectPickActions(void (*showSizeDialog)());

// Forgets corners handed over by a completed request (tests start from here).
void ResetObjectBuild();
