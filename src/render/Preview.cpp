#include "render/Preview.h"

#include <algorithm>
#include <optional>

#include "appearance/LibraryFiles.h"
#include "platform/Prompts.h"
#include "render/DeviceSetup.h"
#include "render/DxMatrices.h"
#include "scene/BitmapFile.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/ViewHost.h"
#include "workspace/Views.h"
#include "workspace/Workspace.h"

namespace {

PreviewScreen* previewScreen = nullptr;
PreviewHook enteringHook = nullptr;

const Vec3 PreviewStartPos = {0, 5, -5};

bool HasNoTextureOrMaterial(const Poly& p) { return p.TexNr == -1 || p.MatNr == -1; }

void WarnAboutUnassignedPolygons() {
    const SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (HasNoTextureOrMaterial(s.Polys[i])) {
            ThePrompts().Message(NoTextureOrMaterialMessage, MsgStyle::InfoOk);
            return;
        }
}

void ReportMissingLibrary(const char* text, const std::string& path) {
    ThePrompts().Message(text + path + ".", MsgStyle::InfoOk);
}

void BuildVertexList() {
    const SceneState& s = Scene();
    std::vector<Vertex>& verts = Preview().PreviewVerts;
    verts.clear();
    verts.reserve(static_cast<size_t>(std::max<int16_t>(s.NumPolys, 0)) * 6);
    for (int16_t i = 0; i < s.NumPolys; ++i)
        for (const auto& triangle : s.Polys[i].Tri)
            for (const Vertex& v : triangle) verts.push_back(v);
}

// The textures of the scene's library in order, until one cannot be loaded.
void LoadTextureLibrary(const std::string& path) {
    const std::optional<TextureLibraryFile> library = ReadTextureLibrary(path);
    if (!library) {
        ReportMissingLibrary(TextureLibraryMissingText, path);
        return;
    }
    for (const LibTexture& texture : library->textures) {
        int16_t before = Preview().NumTexSurfs();
        // A name that would lead out of the Textures folder is a bitmap that cannot be loaded.
        const std::string bitmap = TextureBitmapPath(texture.name);
        if (!bitmap.empty()) {
            LoadTexture(bitmap, texture.color);
        } else if (before < MaxTexSurfs) {
            ThePrompts().Message(TextureLoadFailedMessage, MsgStyle::ErrorOk);
        }
        if (Preview().NumTexSurfs() == before) return;
    }
}

void LoadMaterialLibrary(const std::string& path) {
    PreviewState& p = Preview();
    p.NumRenderMats = 0;
    const std::optional<MaterialLibraryFile> library = ReadMaterialLibrary(path);
    if (!library) {
        ReportMissingLibrary(MaterialLibraryMissingText, path);
        return;
    }
    for (const LibMaterial& entry : library->materials)
        if (p.NumRenderMats < MaxRenderMats) p.RenderMats[p.NumRenderMats++] = entry.material;
}

// Each light to the device as it is; one the device refuses is left out of the picture.
void SetDeviceLights(Device& device) {
    const SceneState& s = Scene();
    for (int16_t i = 0; i < s.NumLights; ++i) {
        bool taken = device.SetLight(i, s.Lights[i]);
        device.LightEnable(i, taken && s.LightOn[i]);
    }
}

const DeviceTexture* TextureSlot(int16_t texNr) {
    const PreviewState& p = Preview();
    return texNr >= 0 && texNr < p.NumTexSurfs() ? p.TexSurfs[texNr].get() : nullptr;
}

// A material number past the loaded ones reads an empty slot: all colours zero.
Material MaterialSlot(int16_t matNr) {
    const PreviewState& p = Preview();
    return matNr >= 0 && matNr < p.NumRenderMats ? p.RenderMats[matNr] : Material{};
}

// The polygons in table order; texture, material and cull mode are set only when they differ
// from the last ones set in this frame.
void DrawPolygons(Device& device) {
    const SceneState& s = Scene();
    const std::vector<Vertex>& verts = Preview().PreviewVerts;
    int16_t lastTex = -1, lastMat = -1;
    int32_t lastCull = 0;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        const Poly& p = s.Polys[i];
        if (p.TexNr == -1) continue;
        if (p.TexNr != lastTex) {
            device.SetTexture(TextureSlot(p.TexNr));
            lastTex = p.TexNr;  // remembered even when the polygon is not drawn after all
        }
        if (p.MatNr == -1) continue;
        if (p.MatNr != lastMat) {
            device.SetMaterial(MaterialSlot(p.MatNr));
            lastMat = p.MatNr;
        }
        if (p.Visibility != lastCull) {
            device.SetRenderState(RenderState::CullMode, static_cast<uint32_t>(p.Visibility));
            lastCull = p.Visibility;
        }
        // Polygons added since the preview was entered are not in the vertex list yet.
        if (static_cast<size_t>(i) * 6 + 6 <= verts.size())
            device.DrawTriangleList(&verts[i * 6], 6);
    }
}

}  // namespace

PreviewState& Preview() {
    static PreviewState state;
    return state;
}

void ResetPreview() {
    PreviewState& p = Preview();
    p.PreviewVerts.clear();
    p.TexSurfs.clear();
    p.RenderMats = {};
    p.NumRenderMats = 0;
}

void InstallPreviewScreen(PreviewScreen* screen) { previewScreen = screen; }
PreviewScreen* ThePreviewScreen() { return previewScreen; }

void InstallPreviewHooks() {
    SetPreviewRenderer(RenderPreview);
    SetPreviewReleaser(LeavePreview);
}

PixelRect PreviewDestination(int viewWidth, int viewHeight) {
    return {2, 2, viewWidth - 2, viewHeight - 2};
}

void ViewPreviewClick() { EnterRenderedView(PreviewStartPos, {0, 0, 0}); }

Vec3 PreviewStartPosition() { return PreviewStartPos; }

void EnterRenderedView(const Vec3& camPos, const Vec3& camRot) {
    WarnAboutUnassignedPolygons();
    SceneState& s = Scene();
    if (s.ViewMode != 2) {
        Workspace().EditCamPos = s.CamPos;
        Workspace().EditCamRot = s.CamRot;
    }
    if (enteringHook) enteringHook();
    s.CamPos = camPos;
    s.CamRot = camRot;
    s.ViewMode = 2;
    DeselectAll();
    s.NumPicked = 0;
    s.EditMode = 1;
    s.SelKind = 0;
    s.PickAction = 0;
    UpdateMenus();
    if (ViewHost* host = TheViewHost()) host->ViewCanvas().Clear();
    if (previewScreen) previewScreen->SetPersistentDrawing(false);
    SetViewDrawMode(DrawMode::Copy);
    PreparePreview();
    RedrawView();
}

void PreparePreview() {
    BuildVertexList();
    // The textures of the last preparation go, and the device's copies of them with them.
    for (int16_t n = Preview().NumTexSurfs(); n > 0; --n) RemoveTexture(0);
    const SceneState& s = Scene();
    if (!s.TexFilePath.empty()) LoadTextureLibrary(s.TexFilePath);
    if (!s.MatFilePath.empty()) LoadMaterialLibrary(s.MatFilePath);
    if (Device* device = DrawingDevice()) SetDeviceLights(*device);
}

bool LoadTexture(const std::string& Path, uint32_t Key) {
    PreviewState& p = Preview();
    if (p.NumTexSurfs() >= MaxTexSurfs) return false;
    QImage image = ReadBitmapFile(Path);
    if (image.isNull()) {
        ThePrompts().Message(TextureLoadFailedMessage, MsgStyle::ErrorOk);
        return false;
    }
    auto texture = std::make_unique<DeviceTexture>();
    // An opaque RGB32 bitmap is laid out as ARGB32 already: no second copy of a large one.
    if (image.format() != QImage::Format_RGB32) image.convertTo(QImage::Format_ARGB32);
    texture->image = std::move(image);
    texture->colorKey = Key;
    texture->hasColorKey = true;
    p.TexSurfs.push_back(std::move(texture));
    return true;
}

void RemoveTexture(int16_t Index) {
    std::vector<std::unique_ptr<DeviceTexture>>& surfaces = Preview().TexSurfs;
    if (Index < 0 || static_cast<size_t>(Index) >= surfaces.size()) return;
    if (Device* device = TheDevice()) device->ReleaseTexture(*surfaces[Index]);
    surfaces.erase(surfaces.begin() + Index);
}

// The camera's y angle turns about the x axis and its x angle about the y axis.
Vec3 PreviewLookDirection(const Vec3& camRot) {
    return RotateAround({0, 0, 1}, {0, 0, 0}, {-camRot.y, -camRot.x, 0});
}

void OnEnteringRenderedView(PreviewHook hook) { enteringHook = hook; }

void SetViewTransform(const Vec3& Eye, const Vec3& Dir) {
    if (Device* device = TheDevice())
        device->SetTransform(TransformKind::View,
                             ViewMatrix(Eye, VectorAdd(Eye, Dir), {0, 1, 0}, 0));
}

void RenderPreview() {
    Device* device = TheDevice();
    if (!device) return;
    const SceneState& s = Scene();
    SetViewTransform(s.CamPos, PreviewLookDirection(s.CamRot));
    device->Clear(CreateColorRGB(1, 1, 1), 1);
    device->BeginScene();
    DrawPolygons(*device);
    device->EndScene();
    if (previewScreen)
        previewScreen->ShowFrame(
            device->Frame(),
            PreviewDestination(previewScreen->ViewPixelWidth(), previewScreen->ViewPixelHeight()));
}

void ReleasePreview() {
    for (int16_t n = Preview().NumTexSurfs(); n > 0; --n) RemoveTexture(0);
    Preview().NumRenderMats = 0;
    if (Device* device = TheDevice())
        for (int16_t i = 0; i < Scene().NumLights; ++i) device->LightEnable(i, false);
}

void LeavePreview() {
    if (previewScreen) previewScreen->SetPersistentDrawing(true);
    ReleasePreview();
}
