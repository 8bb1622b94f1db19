#pragma once
// Point-pick requests: a command states which action is pending and how many corners it needs;
// the clicks in the view collect corners, and the last one runs the action with their positions.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Prompts.h"
#include "scene/Records.h"

// The action codes.
namespace PickActions {
constexpr int32_t AddSinglePoly = 1;
constexpr int32_t AddFloor = 2;
constexpr int32_t AddCurvature = 3;
constexpr int32_t AddCuboid = 4;
constexpr int32_t AddPyramid = 5;
constexpr int32_t AddCylinder = 6;
constexpr int32_t AddBall = 7;
constexpr int32_t TextureSheet = 8;
constexpr int32_t ConnectPolys = 9;
constexpr int32_t ConnectPoints = 10;
constexpr int32_t LightPosition = 11;
constexpr int32_t LightDirection = 12;
constexpr int32_t GetLength = 13;
constexpr int32_t GetCoordinates = 14;
constexpr int32_t ExportCollision = 15;
constexpr int32_t ExportStartPositions = 16;
constexpr int32_t ExportMapArea = 17;
constexpr int32_t Last = 17;
}  // namespace PickActions

// The positions of the collected corners at completion time; point 1 is points[0].
using PickActionHandler = void (*)(const std::vector<Vec3>& points);

// The subsystems that own the other actions (objects by clicking, texture sheet, light position
// and direction, the export chain) install their handler at start-up.
void InstallPickAction(int32_t code, PickActionHandler handler);

// Sets the pending request, shows its start message and refreshes the menus. Corners picked
// beforehand stay and count towards the request.
void StartPickRequest(int32_t action, int16_t needed, const std::string& message, MsgStyle style);

// Runs the pending action once exactly PickNeeded corners are collected, then ends the request
// unless the action hands on to a dialog or to the next request.
void CompletePick();

// Back to "Edit polygons" with no request and no picked corners (nor a corner selection or a
// near-point list built from them); refreshes menus and view.
void EndPickRequest();

// Which polygons the next click may take a corner from: 1 selected, 0 not selected.
int32_t PickSelState();

// Start message A: "Please select <n> points in the 3d scene to define the coordinates."
std::string PickCountMessage(int16_t needed);

// The main window's commands that start a request.
void EditGetLenClick();
void EditGetCoordClick();
void EditSzeneConnPolyClick();
void EditSzeneConnPointClick();
