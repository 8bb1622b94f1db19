#pragma once
// "Connect near points" written as its definition reads, with no search structure: each stored
// vertex of each selected polygon in order, at its current position, pulls every stored vertex of
// every other selected polygon that the single-float test takes. The tests compare the fast weld
// with it, and the benchmark measures against it.
#include "scene/SceneState.h"
#include "scene/VectorMath.h"

inline void PlainConnectNearPoints(float d) {
    SceneState& s = Scene();
    for (int b = 0; b < s.NumPolys; ++b) {
        if (s.Polys[b].Sel != 1) continue;
        for (int t = 0; t < 2; ++t) {
            for (int i = 0; i < 3; ++i) {
                const Vec3 v = VertexPos(s.Polys[b].Tri[t][i]);
                for (int j = 0; j < s.NumPolys; ++j) {
                    if (j == b || s.Polys[j].Sel != 1) continue;
                    for (auto& tri : s.Polys[j].Tri)
                        for (Vertex& w : tri)
                            if (d * d >= DistSq(v, VertexPos(w))) {
                                w.x = v.x;
                                w.y = v.y;
                                w.z = v.z;
                            }
                }
            }
        }
    }
    s.Saved = false;
}
