// The geometry a model brings: faces under mirroring nodes keep their front side, triangles join
// into quads only where their shared corners agree in every respect, the advised up axis turns
// the model up, the model's lights become scene lights (undone with the import), and glTF's
// texture transform moves the texture coordinates.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "InterchangeFixture.h"
#include "interchange/ExportScene.h"
#include "interchange/ModelFaces.h"
#include "interchange/ModelImport.h"
#include "interchange/ModelLights.h"
#include "interchange/ModelRead.h"
#include "interchange/UpAxisAdvice.h"
#include "workspace/UndoHistory.h"

namespace {
namespace fs = std::filesystem;

Vec3 Sub(const Vertex& a, const Vertex& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 Cross(Vec3 a, Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

class ModelGeometryTest : public InterchangeTest {
protected:
    // One triangle (0,0,0) (1,0,0) (0,1,0), counter-clockwise seen from +z, its normal +z and
    // texture coordinates (0,0) (1,0) (0,1). The rest is the document's own JSON: its nodes, the
    // scene's node indexes, its materials (the primitive takes the first; none when empty) and
    // further members (each followed by a comma).
    static std::string TriangleGltf(const std::string& nodes, const std::string& sceneNodes,
                                    const std::string& materials = "",
                                    const std::string& extra = "") {
        const std::string buffer =
            FloatsBase64({0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1});
        return R"({"asset":{"version":"2.0"},"scene":0,"scenes":[{"nodes":[)" + sceneNodes +
               R"(]}],"nodes":[)" + nodes +
               R"(],"meshes":[{"primitives":[{"attributes":{"POSITION":0,"NORMAL":1,"TEXCOORD_0":2})" +
               (materials.empty() ? "" : R"(,"material":0)") + R"(}]}],)" +
               (materials.empty() ? "" : R"("materials":[)" + materials + "],") + extra +
               R"("accessors":[{"bufferView":0,"componentType":5126,"count":3,"type":"VEC3",)"
               R"("min":[0,0,0],"max":[1,1,0]},)"
               R"({"bufferView":1,"componentType":5126,"count":3,"type":"VEC3"},)"
               R"({"bufferView":2,"componentType":5126,"count":3,"type":"VEC2"}],)"
               R"("bufferViews":[{"buffer":0,"byteOffset":0,"byteLength":36},)"
               R"({"buffer":0,"byteOffset":36,"byteLength":36},)"
               R"({"buffer":0,"byteOffset":72,"byteLength":24}],)"
               R"("buffers":[{"byteLength":96,"uri":"data:application/octet-stream;base64,)" +
               buffer + R"("}]})";
    }

    // A corner of the square in the plane z = 0.
    static Vertex At(float x, float y, float u, float v, float nz = -1) {
        return V(x, y, 0, u, v, 0, 0, nz);
    }

    std::vector<std::string> Import(const std::string& path, ImportSettings settings = {}) {
        prompts.ExpectFileDialog(ImportModelTitle, path);
        ChosenModel chosen;
        EXPECT_TRUE(ChooseAndReadModel(chosen));
        const PreparedPolys prepared = PrepareImport(chosen, settings);
        EXPECT_EQ(prepared.error, "");
        return AddModelToScene(chosen.model, prepared.polys, settings.maxTextureSide,
                               prepared.lights);
    }

    std::string Write(const std::string& name, const std::string& content) {
        const std::string path = models / name;
        TempFolder::Write(path, content);
        return path;
    }
};

// In the scene's left-handed axes a face seen from its front runs clockwise: its corner-order
// cross product points away from its normal.
TEST_F(ModelGeometryTest, FacesUnderMirroringNodesKeepTheirFrontSideWhereTheirNormalPoints) {
    // Nodes 0 to 4 are the scene's; node 5 is node 4's child.
    const char* const nodes[] = {
        R"({"mesh":0})",
        R"({"mesh":0,"scale":[-1,1,1]})",   // mirrored
        R"({"mesh":0,"scale":[1,1,-2]})",   // mirrored and stretched
        R"({"mesh":0,"scale":[-1,-1,1]})",  // a half turn, no mirror
        R"({"children":[5],"scale":[-1,1,1]})",
        R"({"mesh":0,"scale":[1,-1,1]})",  // below a mirroring parent: mirrored twice
    };
    std::string nodeList;
    for (const char* node : nodes) nodeList += (nodeList.empty() ? "" : ",") + std::string(node);
    Import(Write("mirrors.gltf", TriangleGltf(nodeList, "0,1,2,3,4")));
    ASSERT_EQ(Scene().NumPolys, 5);
    for (int16_t i = 0; i < Scene().NumPolys; ++i) {
        const Poly& p = Scene().Polys[i];
        const Vec3 byCorners = Cross(Sub(p.Tri[0][1], p.Tri[0][0]), Sub(p.Tri[0][2], p.Tri[0][0]));
        for (int k = 0; k < 3; ++k) {
            const Vertex& v = p.Tri[0][k];
            EXPECT_LT(Dot(byCorners, {v.nx, v.ny, v.nz}), 0) << "polygon " << i << " corner " << k;
        }
    }
}

// The square (0,0) (1,0) (1,1) (0,1) as two triangles sharing the edge from (0,0) to (1,1).
TEST_F(ModelGeometryTest, TrianglesJoinOnlyWhereTheSharedCornersAgreeInEveryRespect) {
    struct Case {
        const char* what;
        Vertex secondA, secondC;  // the second triangle's copies of the shared corners
        size_t polys;
    };
    const Case cases[] = {
        {"one corner in every respect", At(1, 1, 1, 1), At(0, 0, 0, 0), 1},
        {"another texture area", At(1, 1, 0.5f, 0.5f), At(0, 0, 0, 0), 2},
        {"another normal", At(1, 1, 1, 1), At(0, 0, 0, 0, 1), 2},
    };
    for (const Case& c : cases) {
        const ModelPoly first = TrianglePoly(At(0, 0, 0, 0), At(1, 0, 1, 0), At(1, 1, 1, 1), 0);
        const ModelPoly second = TrianglePoly(c.secondA, At(0, 1, 0, 1), c.secondC, 0);
        const std::vector<ModelPoly> joined = JoinCoplanarPairs({first, second});
        ASSERT_EQ(joined.size(), c.polys) << c.what;
        if (c.polys == 2) {  // each keeps its own corners
            for (int k = 0; k < 4; ++k) {
                ExpectCorner(joined[0].corner[k], first.corner[k], c.what);
                ExpectCorner(joined[1].corner[k], second.corner[k], c.what);
            }
        }
    }
}

TEST_F(ModelGeometryTest, AnObjSquareWithTwoTextureAreasKeepsEachTrianglesCoordinates) {
    Import(Write("seam.obj",
                 "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\n"
                 "vt 0 0\nvt 0.5 0\nvt 0.5 0.5\nvt 1 0.5\nvt 1 1\nvt 0.5 1\n"
                 "f 1/1 2/2 3/3\nf 3/4 4/5 1/6\n"));
    ASSERT_EQ(Scene().NumPolys, 2);
    // OBJ counts v from the bottom, the scene from the top.
    ExpectPolygon(
        0, {V(0, 0, 0, 0, 1), V(1, 0, 0, 0.5f, 1), V(1, 1, 0, 0.5f, 0.5f), V(0, 0, 0, 0, 1)});
    ExpectPolygon(
        1, {V(1, 1, 0, 1, 0.5f), V(0, 1, 0, 1, 0), V(0, 0, 0, 0.5f, 0), V(1, 1, 0, 1, 0.5f)});
}

TEST_F(ModelGeometryTest, TheAdvisedUpAxisFollowsTheFormatAndWhatTheFileDeclares) {
    struct Case {
        const char* path;
        DeclaredUp declared;
        UpAxis axis;
    };
    const Case cases[] = {
        {"a.gltf", DeclaredUp::Unknown, UpAxis::Y}, {"a.GLB", DeclaredUp::Unknown, UpAxis::Y},
        {"a.obj", DeclaredUp::Unknown, UpAxis::Y},  {"a.3ds", DeclaredUp::Unknown, UpAxis::Y},
        {"a.dae", DeclaredUp::Unknown, UpAxis::Y},  {"a.fbx", DeclaredUp::Y, UpAxis::Y},
        {"a.fbx", DeclaredUp::Z, UpAxis::Z},        {"a.fbx", DeclaredUp::Unknown, UpAxis::Y},
        {"a.stl", DeclaredUp::Unknown, UpAxis::Z},  {"a.ply", DeclaredUp::Unknown, UpAxis::Z},
        {"a.xyz", DeclaredUp::Unknown, UpAxis::Y},
    };
    for (const Case& c : cases) {
        const UpAxisAdvice advice = AdviseUpAxis(c.path, c.declared);
        EXPECT_EQ(advice.axis, c.axis) << c.path;
        EXPECT_NE(advice.reason, "") << c.path;
    }
}

// A mast standing along the file's up axis stands along the scene's y with the advised axis.
TEST_F(ModelGeometryTest, TheAdvisedAxisStandsAColladaModelOfEitherUpAxisUpright) {
    for (const char* up : {"Z_UP", "Y_UP"}) {
        const bool zUp = std::string(up) == "Z_UP";
        const std::string tip = zUp ? "0 0 10" : "0 10 0";
        const std::string path = Write(
            std::string("mast_") + up + ".dae",
            R"(<?xml version="1.0"?><COLLADA xmlns="http://www.collada.org/2005/11/COLLADASchema")"
            R"( version="1.4.1"><asset><unit meter="1"/><up_axis>)" +
                std::string(up) +
                R"(</up_axis></asset><library_geometries><geometry id="g"><mesh>)"
                R"(<source id="p"><float_array id="pa" count="9">0 0 0 1 0 0 )" +
                tip +
                R"(</float_array><technique_common><accessor source="#pa" count="3" stride="3">)"
                R"(<param name="X" type="float"/><param name="Y" type="float"/>)"
                R"(<param name="Z" type="float"/></accessor></technique_common></source>)"
                R"(<vertices id="v"><input semantic="POSITION" source="#p"/></vertices>)"
                R"(<triangles count="1"><input semantic="VERTEX" source="#v" offset="0"/>)"
                R"(<p>0 1 2</p></triangles></mesh></geometry></library_geometries>)"
                R"(<library_visual_scenes><visual_scene id="s"><node id="n">)"
                R"(<instance_geometry url="#g"/></node></visual_scene></library_visual_scenes>)"
                R"(<scene><instance_visual_scene url="#s"/></scene></COLLADA>)");
        prompts.ExpectFileDialog(ImportModelTitle, path);
        ChosenModel chosen;
        ASSERT_TRUE(ChooseAndReadModel(chosen)) << up;
        ImportSettings settings;
        settings.placement.up = AdviseUpAxis(path, chosen.model.declaredUp).axis;
        const PreparedPolys prepared = PrepareImport(chosen, settings);
        ASSERT_EQ(prepared.polys.size(), 1u) << up;
        EXPECT_NEAR(prepared.polys[0].corner[2].y, 10, 1e-4) << up;
    }
}

TEST_F(ModelGeometryTest, AnFbxFileTellsItsUpAxis) {
    const std::string path = std::string(NORRIK_FIXTURES) + "/models/fbx/phong_cube.fbx";
    const ModelReadResult read = ReadModelFile(path);
    ASSERT_TRUE(read.model) << read.reason;
    EXPECT_EQ(read.model->declaredUp, DeclaredUp::Y);
}

const char LightsJson[] =
    R"("extensionsUsed":["KHR_lights_punctual"],"extensions":{"KHR_lights_punctual":{"lights":[)"
    R"({"type":"spot","color":[1,0.5,0.25],"intensity":2,)"
    R"("spot":{"innerConeAngle":0.2,"outerConeAngle":0.6}},)"
    R"({"type":"directional","color":[0.2,0.4,0.6]},{"type":"point","intensity":0.5}]}},)";
const char LightNodes[] =
    R"({"mesh":0},)"
    R"({"translation":[1,2,3],"extensions":{"KHR_lights_punctual":{"light":0}}},)"
    R"({"rotation":[0.7071068,0,0,0.7071068],"extensions":{"KHR_lights_punctual":{"light":1}}},)"
    R"({"children":[4],"scale":[2,2,2],"translation":[0,1,0]},)"
    R"({"translation":[1,0,0],"extensions":{"KHR_lights_punctual":{"light":2}}})";

void ExpectVec(const Vec3& got, const Vec3& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// Spot, sun and lamp at scale 2: positions and directions in the scene's axes (the depth
// mirrored), colours on the 0 to 255 scale with the intensity folded into the weakening, the
// cones as full angles, the range where the light falls below one step of 255.
TEST_F(ModelGeometryTest, GltfLightsBecomeSceneLightsUndoneWithThePolygons) {
    const std::string path =
        Write("lights.gltf", TriangleGltf(LightNodes, "0,1,2,3", "", LightsJson));
    ResetUndoHistory();
    ImportSettings settings;
    settings.placement.scale = 2;
    EXPECT_TRUE(Import(path, settings).empty());
    const SceneState& s = Scene();
    ASSERT_EQ(s.NumLights, 3);
    const Light& spot = s.Lights[0];
    EXPECT_EQ(spot.dltType, 2);
    ExpectVec(spot.position, {2, 4, -6}, "spot position");
    ExpectVec(spot.direction, {0, 0, 1}, "spot direction");
    EXPECT_EQ(spot.diffuse, (Color4{255, 127.5f, 63.75f, 0}));
    EXPECT_EQ(spot.ambient, spot.diffuse);
    EXPECT_NEAR(spot.attenuation2, 1 / 2.f / 4.f, 1e-6);  // intensity 2, metres twice the units
    EXPECT_NEAR(spot.range, std::sqrt(255 * 255 / 0.125), 0.01);
    EXPECT_NEAR(spot.theta, 0.4, 1e-6);
    EXPECT_NEAR(spot.phi, 1.2, 1e-6);
    const Light& sun = s.Lights[1];
    EXPECT_EQ(sun.dltType, 3);
    ExpectVec(sun.direction, {0, 1, 0}, "sun direction");
    EXPECT_NEAR(sun.diffuse.g, 0.4 * 255, 1e-3);
    const Light& lamp = s.Lights[2];
    EXPECT_EQ(lamp.dltType, 1);
    ExpectVec(lamp.position, {4, 2, 0}, "lamp position");  // under a parent scaled by 2
    EXPECT_NEAR(lamp.diffuse.r, 127.5, 1e-3);
    EXPECT_NEAR(lamp.range, std::sqrt(127.5 * 255 / 0.25), 0.01);
    EXPECT_TRUE(s.LightOn[0] && s.LightOn[1] && s.LightOn[2]);

    ASSERT_TRUE(RecordSceneChanges());
    UndoStep();
    EXPECT_EQ(s.NumLights, 0);
    EXPECT_EQ(s.NumPolys, 0);
    RedoStep();
    EXPECT_EQ(s.NumLights, 3);
    EXPECT_EQ(s.NumPolys, 1);
}

// The scene's lights written as glTF and read back: each the same kind at the same place, shining
// the same way with the same colour and cones. (The export writes a colour saturated at 1, as the
// device shows it, so only full and empty components come back unchanged.)
TEST_F(ModelGeometryTest, LightsExportedAsGltfComeBackAsTheyWere) {
    struct Want {
        int32_t type;
        Vec3 position, direction;
        Color4 colour;
    };
    const float s = 1 / std::sqrt(1.04f);
    const Want lights[] = {
        {1, {1, 2, 3}, {}, {255, 255, 255, 0}},
        {2, {0, 5, -1}, {0, -s, 0.2f * s}, {255, 0, 255, 0}},
        {3, {0, 0, 0}, {0, 0, 1}, {0, 255, 0, 0}},
    };
    AddPoly({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, false, 3);
    for (const Want& w : lights) {
        Light& l = Scene().Lights[Scene().NumLights++];
        l.dltType = w.type;
        l.position = w.position, l.direction = w.direction;
        l.diffuse = l.ambient = l.specular = w.colour;
        l.range = 25, l.theta = 0.5f, l.phi = 1.0f;
    }
    const std::string path = models / "lights.glb";
    ASSERT_TRUE(WriteExport(ExportFormat::Glb, ExportScope::WholeScene, path));
    ResetScene();
    Import(path);
    ASSERT_EQ(Scene().NumLights, 3);
    for (int i = 0; i < 3; ++i) {
        const Light& got = Scene().Lights[i];
        const Want& w = lights[i];
        const std::string what = "light " + std::to_string(i);
        EXPECT_EQ(got.dltType, w.type) << what;
        ExpectVec(got.position, w.type == 3 ? got.position : w.position, what);
        if (w.type != 1) ExpectVec(got.direction, w.direction, what);
        EXPECT_NEAR(got.diffuse.r, w.colour.r, 1e-3) << what;
        EXPECT_NEAR(got.diffuse.g, w.colour.g, 1e-3) << what;
        EXPECT_NEAR(got.diffuse.b, w.colour.b, 1e-3) << what;
        if (w.type == 2) {
            EXPECT_NEAR(got.theta, 0.5f, 1e-5) << what;
            EXPECT_NEAR(got.phi, 1.0f, 1e-5) << what;
        }
    }
}

TEST_F(ModelGeometryTest, LightsBeyondTheScenesTableAreLeftOutWithANotice) {
    Scene().NumLights = MaxLights - 1;
    const std::vector<std::string> notices =
        Import(Write("lights.gltf", TriangleGltf(LightNodes, "0,1,2,3", "", LightsJson)));
    EXPECT_EQ(Scene().NumLights, MaxLights);
    EXPECT_EQ(Scene().Lights[MaxLights - 1].dltType, 2);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0],
              "2 of the model's 3 lights were left out: the scene holds at most 1000 lights.");
}

// Corners (0,0) (1,0) (0,1) under glTF's transform, computed by hand:
// u' = cos r sx u + sin r sy v + ox, v' = -sin r sx u + cos r sy v + oy.
TEST_F(ModelGeometryTest, GltfTextureTransformsMoveTheTextureCoordinates) {
    struct Case {
        const char* transform;
        float corners[3][2];
    };
    const Case cases[] = {
        {R"("offset":[0.25,0.5])", {{0.25f, 0.5f}, {1.25f, 0.5f}, {0.25f, 1.5f}}},
        {R"("scale":[2,3])", {{0, 0}, {2, 0}, {0, 3}}},
        {R"("offset":[0.5,0],"rotation":1.5707963,"scale":[2,1])",
         {{0.5f, 0}, {0.5f, -2}, {1.5f, 0}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        ResetScene();
        const std::string material =
            R"({"pbrMetallicRoughness":{"baseColorTexture":{"index":0,"extensions":)"
            R"({"KHR_texture_transform":{)" +
            std::string(c.transform) + "}}}}}";
        const std::string extra =
            R"("extensionsUsed":["KHR_texture_transform"],"textures":[{"source":0}],)"
            R"("images":[{"uri":"t.png"}],)";
        Import(Write("uv" + std::to_string(n++) + ".gltf",
                     TriangleGltf(R"({"mesh":0})", "0", material, extra)));
        ASSERT_EQ(Scene().NumPolys, 1) << c.transform;
        const Poly& p = Scene().Polys[0];
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p.Tri[0][k].tu, c.corners[k][0], 1e-5) << c.transform << " corner " << k;
            EXPECT_NEAR(p.Tri[0][k].tv, c.corners[k][1], 1e-5) << c.transform << " corner " << k;
        }
    }
}
}  // namespace
