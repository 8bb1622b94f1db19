#pragma once
// A fresh scene and workspace with scripted boxes and a recording view host, and small helpers to
// fill the polygon table.
#include <gtest/gtest.h>

#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Workspace.h"

class ModellingTest : public ::testing::Test {
    struct FreshState {
        FreshState() {
            ResetScene();
            ResetWorkspace();
            ResetRotateCache();
            Scene().EditMode = 1;
        }
    } fresh_;

protected:
    // The unit square at (x, y) in the plane z = 0: corners A B C D go up, right, down.
    static void AddSquare(float x, float y, bool selected, int32_t visibility = 3) {
        AddPoly({x, y, 0}, {x, y + 1, 0}, {x + 1, y + 1, 0}, {x + 1, y, 0}, !selected, visibility);
    }
    // Empties the polygon table (the reference s stays valid, unlike after ResetScene).
    static void ClearPolygons() {
        SceneState& scene = Scene();
        scene.NumPolys = 0;
        scene.NumSelPolys = 0;
        scene.SelKind = 0;
    }
    // Fills the table with unselected polygons up to `count`.
    static void FillTo(int16_t count) {
        MenuRefreshBatch batch;
        while (Scene().NumPolys < count) AddSquare(0, 0, false);
    }
    static std::vector<Vec3> Positions(int16_t index) {
        std::vector<Vec3> out;
        for (const auto& tri : Scene().Polys[index].Tri)
            for (const Vertex& v : tri) out.push_back(VertexPos(v));
        return out;
    }
    // The scene's polygons, compared whole (every field) elsewhere.
    static std::vector<Poly> Table() {
        return {Scene().Polys.begin(), Scene().Polys.begin() + Scene().NumPolys};
    }

    SceneState& s = Scene();
    ScriptedPrompts prompts;
    RecordingViewHost host;
};

inline bool SamePoly(const Poly& a, const Poly& b) {
    if (a.Sel != b.Sel || a.TexNr != b.TexNr || a.TexRot != b.TexRot || a.MatNr != b.MatNr ||
        a.Visibility != b.Visibility)
        return false;
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < 3; ++i) {
            const Vertex &v = a.Tri[t][i], &w = b.Tri[t][i];
            if (v.x != w.x || v.y != w.y || v.z != w.z || v.nx != w.nx || v.ny != w.ny ||
                v.nz != w.nz || v.tu != w.tu || v.tv != w.tv)
                return false;
        }
    return true;
}

inline bool SameTable(const std::vector<Poly>& a, const std::vector<Poly>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!SamePoly(a[i], b[i])) return false;
    return true;
}
