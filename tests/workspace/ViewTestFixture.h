#pragma once
// A fresh scene and workspace with a recording view (12000 × 6000 twips, 15 twips per pixel) and
// scripted prompts. The camera sits at the origin looking along +z, so a point at z = 0 lies
// PerspDist metres in front of the eye and one metre is 1500 twips: (x, y, 0) appears at
// (6000 + 1500 x, 3000 - 1500 y).
#include <gtest/gtest.h>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Workspace.h"

class ViewTest : public ::testing::Test {
    // Declared first, so the state is fresh before the references below are taken.
    struct FreshState {
        FreshState() {
            ResetScene();
            ResetWorkspace();
            ResetRotateCache();
            Scene().EditMode = 1;
        }
    } fresh_;

protected:
    // The square (x..x+1, y..y+1) in the plane z; corners A B C D go up, right, down.
    static void AddSquare(float x, float y = 0, float z = 0, bool noSelect = true,
                          int32_t visibility = 3) {
        AddPoly({x, y, z}, {x, y + 1, z}, {x + 1, y + 1, z}, {x + 1, y, z}, noSelect, visibility);
    }

    // Empties the polygon table (the reference s stays valid).
    void ClearPolygons() {
        s.NumPolys = 0;
        s.NumSelPolys = 0;
        s.SelKind = 0;
        s.PivotValid = false;
    }

    // Puts polygon i's cached screen corners around (x, y) as a square of half-size h, so that its
    // projected centre is exactly (x, y).
    static void PlaceCentre(int16_t i, float x, float y, float h = 150) {
        ScreenQuad& q = Scene().ScreenCorners[i];
        const float dx[4] = {-h, -h, h, h}, dy[4] = {-h, h, h, -h};
        for (int c = 0; c < 4; ++c) {
            q.x[c] = x + dx[c];
            q.y[c] = y + dy[c];
        }
    }

    SceneState& s = Scene();
    WorkspaceState& w = Workspace();
    ScriptedPrompts prompts;
    RecordingViewHost host;
};
