#pragma once
// The Direct Creator: points drawn in three orthographic picture boxes (front, top and side
// elevation), joined into runs of lines and inserted into the scene as polygons of no width.
// Positions in a box are twips from its top-left corner, y downwards.
#include <array>
#include <cstdint>
#include <string>

#include <QImage>

#include "scene/Records.h"
#include "workspace/Canvas.h"

inline constexpr int16_t MaxDcPoints = 1000;
inline constexpr int DcBoxCount = 3;
inline constexpr float DcBoxSize = 3000;      // twips, each box is square
inline constexpr float DcMarkRadius = 100;    // the selected point and the refer points, twips
inline constexpr float DcSelectRadius = 200;  // how near a press must be to select, twips

inline constexpr const char* DcMaxPointsMessage =
    "The maximum number of points is reached. You are not able to add any more.";
inline constexpr const char* DcDeleteAllQuestion = "Do you really want to delete all points?";
inline constexpr const char* DcReferPointMessage =
    "Please click on any picture box to set the refer point (0, 0).";
inline constexpr const char* DcPictureError = "Couldn't load the picture.";
inline constexpr const char* DcPictureDialogTitle = "Open a background picture";

namespace DcKeys {
constexpr int Escape = 27;
constexpr int Delete = 46;
}  // namespace DcKeys

// One point; NextPt is its own index + 1 when a line joins it to the following point, else -1.
struct DcPoint {
    float x = 0, y = 0, z = 0;
    int16_t NextPt = -1;
};

// A picture box of the Direct Creator: a canvas that can also show a picture stretched over a
// rectangle (twips) under what is drawn after it.
class PictureBoxCanvas : public Canvas {
public:
    virtual void StretchPicture(const QImage& picture, float left, float top, float right,
                                float bottom) = 0;
};

struct DirectCreatorState {
    std::array<DcPoint, MaxDcPoints> DcPoints;
    int16_t NumDcPoints = 0;
    int16_t SelDcPoint = -1;
    int32_t DcMode = 0;      // what a press does: 0 select and drag, 1 add a point, 2 refer point
    int32_t ChosenWork = 0;  // the option chosen: 0 "Edit existing points", 1 "Add new points"
    bool ChainOpen = false;  // the next point added is joined to the one added before it
    // Per box, where its refer point (0, 0) lies: metres from the box's lower left corner.
    std::array<Vec3, DcBoxCount> ReferOffset;
    int32_t TwipsPerMeter = 1500;
    std::array<std::string, DcBoxCount> BackPicPath;
    std::array<QImage, DcBoxCount> BackPic;
    float DragPosX = 0, DragPosY = 0;
    bool MouseHeld = false;
    // The boxes drawn into; a box without a canvas is not drawn.
    std::array<PictureBoxCanvas*, DcBoxCount> Boxes{};
};

DirectCreatorState& DirectCreator();

// The dialog's creation: every point gone, each refer point in the middle of its box, the scale
// taken from the settings as they are now (later changes of the scale do not reach it).
void CreateDirectCreator();
void InstallDcBoxes(const std::array<PictureBoxCanvas*, DcBoxCount>& boxes);

// Screen position of a scene point in box `box` of height `height` (twips).
struct DcScreenPos {
    float x = 0, y = 0;
};
DcScreenPos DcToScreen(int box, const Vec3& p, float height);

// Draws all three boxes: the background picture (or black), the lines in white, the selected
// point in red and, while the next press sets a refer point, each refer point in yellow.
void RedrawDirectCr();

// Mouse and keys of box `box`.
void DcMouseDown(int box, float x, float y);
void DcMouseMove(int box, float x, float y);
void DcMouseUp();
void DcKeyDown(int keyCode);

// The buttons.
void DcActWorkClick(int option);
void DcDelAllClick();
void DcBezPointClick();
void DcBackgPicClick(int box);
// Appends one polygon A B B A for every line, each selected; the caller hides the dialog and
// refreshes the main window.
void DcInsertPointsIntoScene();
