#pragma once
// "Connect near points": welds the corners of different selected polygons that lie close
// together.

inline constexpr const char* ConnectNoticeMessage =
    "Notice: If there are many polygons selected, it could be that this operation will take a lot "
    "of time.";
inline constexpr const char* ConnectDistancePrompt =
    "Please enter the max. distance between two points which should be connected:";
inline constexpr const char* InvalidDistanceMessage = "Invalid!";
inline constexpr const char* ConnectedMessage = "All points in the selected area were connected.";

// For each selected polygon b in index order, each of its stored vertices (triangle 0 then 1,
// vertex 0 to 2) as an anchor at its current position v: every stored vertex w of every other
// selected polygon with d × d >= DistSq(v, w) (single floats) moves to v. Normals and texture
// coordinates stay. The vertices are gathered by exact position and the positions filed in cells
// (WeldClusters), so an anchor tests each nearby position once and pulls a whole position at a
// time; every decision is the same single-float test, so the result is exactly that of the plain
// loops.
void ConnectNearPoints(float d);

// The menu command: the notice, the distance (offered as 0.1 in the user's notation), the weld
// and its message.
void EditSzeneConnNearPointClick();
