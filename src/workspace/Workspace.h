#pragma once
// The settings of the run and the state of the main window that the handlers read and change.
#include <cstdint>

#include "scene/Records.h"

struct Settings {
    int16_t PixPerMeter = 100;
    float MoveDiff = 0.25f;
    float RotateDiff = 5;
    float MaxMovDiff = 0.1f;
    float MaxXMovDiff = 2;
    float MaxClickDiff = 300;  // twips
    float MinClickDiff = 30;   // twips
    int16_t PerspDist = 5;
    int16_t TwipsPerPixel = 15;
    // The screen's own twips per pixel in each direction (the scale of the views uses them).
    float TwipsPerPixelX = 15;
    float TwipsPerPixelY = 15;
};

struct WorkspaceState {
    Settings settings;

    bool PaintAllowed = true;
    bool ModeListLive = true;
    bool CtrlHeld = false;
    Vec3 EditCamPos, EditCamRot;

    // Mirrors of the edit-mode controls, kept here so the handlers need no widget.
    int32_t ModeListIndex = 0;  // Wahlmodus: 0 polygons, 1 points, 2 points extended
    bool ModeListEnabled = true;
    bool NearMoveChecked = false;
    bool NearMoveEnabled = true;

    // Mouse state of the view.
    bool MousePressed = false;
    int32_t PressPosX = 0, PressPosY = 0;
    int32_t BandEndX = 0, BandEndY = 0;
    bool InvertMode = false;  // the view draws in invert mode (the rubber band)
};

WorkspaceState& Workspace();
void ResetWorkspace();
