#pragma once
// The scene-wide tables and state of the run: one instance, reached through Scene().
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "scene/Records.h"

constexpr int16_t MaxPolys = 10000;
constexpr int16_t MaxLights = 1000;
constexpr int16_t MaxPicked = 10000;
constexpr int16_t MaxNearPoints = 10000;

struct SceneState {
    // Megabytes, every page written when made: on huge pages (platform/HugePages.h).
    static void* operator new(std::size_t bytes);
    static void operator delete(void* memory);

    std::array<Poly, MaxPolys> Polys;
    std::array<ScreenQuad, MaxPolys> ScreenCorners;
    std::array<PickedPoint, MaxPicked> PickedPoints;
    std::array<NearPoint, MaxNearPoints> NearPoints;
    std::array<Light, MaxLights> Lights;
    std::array<bool, MaxLights> LightOn{};

    int16_t NumPolys = 0;
    int16_t NumSelPolys = 0;
    int16_t NumLights = 0;
    int16_t NumPicked = 0;
    int16_t NumNearPoints = 0;  // 0 = rebuild before the next move, -1 = built and empty

    int32_t SelKind = 0;   // 0 nothing, 1 polygons, 2 a point (edit points), 3 a point (extended)
    int32_t ViewMode = 0;  // 0 polygon model, 1 edit model, 2 rendered preview
    int32_t EditMode = 0;  // 1 polygons, 2 points, 3 collecting picked points for a request
    int32_t PickAction = 0;
    int16_t PickNeeded = 0;

    bool Saved = false;
    std::string ScenePath, TexFilePath, MatFilePath;
    // The light file that Open found but could not read: its lights were never loaded, so a save
    // asks before it replaces them. Empty when there is none.
    std::string UnreadLightFile;

    Vec3 CamPos, CamRot;
    Vec3 Pivot;
    bool PivotValid = false;
    Vec3 SelCenter;
    bool SelCenterValid = false;
    bool MaxPolysWarned = false;

    Light DefaultLight;
    Material DefaultMat;
};

// The one scene of the run. The tables are allocated once and never shrink.
SceneState& Scene();

// Puts every table and variable back to its start value (used by tests and at start-up).
void ResetScene();
