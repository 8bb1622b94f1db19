#pragma once
// A fresh scene and program folder with scripted boxes and a recording view host, and small
// helpers to write model files and compare polygons.
#include <gtest/gtest.h>

#include <QByteArray>
#include <string>
#include <vector>

#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Workspace.h"

class InterchangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetScene();
        ResetWorkspace();
        ResetTexLibrary();
        ResetMatLibrary();
        Scene().EditMode = 1;
    }
    void TearDown() override {
        SetAppFolder(before_);
        ResetTexLibrary();
        ResetMatLibrary();
    }

    // Empty texture and material libraries in the program's folder, used by the scene.
    void GiveSceneLibraries() {
        Scene().TexFilePath = JoinPath(TexturesFolder(), "scene.tex");
        Scene().MatFilePath = JoinPath(MaterialsFolder(), "scene.mat");
        TempFolder::Write(Scene().TexFilePath, "0\r\n");
        TempFolder::Write(Scene().MatFilePath, "0\r\n");
    }

    // The bytes of floats (little-endian, as the machine stores them), base64 for a data URI.
    static std::string FloatsBase64(const std::vector<float>& values) {
        const QByteArray bytes(reinterpret_cast<const char*>(values.data()),
                               static_cast<qsizetype>(values.size() * sizeof(float)));
        return bytes.toBase64().toStdString();
    }

    static Vertex V(float x, float y, float z, float tu = 0, float tv = 0, float nx = 0,
                    float ny = 0, float nz = 0) {
        Vertex v;
        v.x = x, v.y = y, v.z = z, v.nx = nx, v.ny = ny, v.nz = nz, v.tu = tu, v.tv = tv;
        return v;
    }

    TempFolder app;
    TempFolder models;
    ScriptedPrompts prompts;
    RecordingViewHost host;

private:
    std::string before_;
};

// Corners equal within single-float precision (positions, normals, texture coordinates).
inline void ExpectCorner(const Vertex& got, const Vertex& want, const std::string& where) {
    constexpr float Tol = 1e-5f;
    EXPECT_NEAR(got.x, want.x, Tol) << where;
    EXPECT_NEAR(got.y, want.y, Tol) << where;
    EXPECT_NEAR(got.z, want.z, Tol) << where;
    EXPECT_NEAR(got.nx, want.nx, Tol) << where;
    EXPECT_NEAR(got.ny, want.ny, Tol) << where;
    EXPECT_NEAR(got.nz, want.nz, Tol) << where;
    EXPECT_NEAR(got.tu, want.tu, Tol) << where;
    EXPECT_NEAR(got.tv, want.tv, Tol) << where;
}

// Polygon index's corners A, B, C, D against the expected four.
inline void ExpectPolygon(int16_t index, const std::vector<Vertex>& want) {
    const Poly& p = Scene().Polys[index];
    const Vertex* got[4] = {&p.Tri[0][0], &p.Tri[0][1], &p.Tri[0][2], &p.Tri[1][1]};
    for (int k = 0; k < 4; ++k)
        ExpectCorner(*got[k], want[size_t(k)],
                     "polygon " + std::to_string(index) + " corner " + std::to_string(k));
    // The two stored copies of A and C agree.
    ExpectCorner(p.Tri[1][2], p.Tri[0][0], "second copy of A");
    ExpectCorner(p.Tri[1][0], p.Tri[0][2], "second copy of C");
}
