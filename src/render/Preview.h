#pragma once
// The rendered preview (ViewMode 2): the scene drawn with its textures, materials and lights by
// the 3D device and stretched onto the view.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "render/Device.h"
#include "workspace/Views.h"

inline constexpr int16_t MaxTexSurfs = 1000;
inline constexpr int16_t MaxRenderMats = 100;

inline constexpr const char* NoTextureOrMaterialMessage =
    "Not every polygon has a valid texture and material assigned. These polygons won't be "
    "rendered.";
inline constexpr const char* TextureLoadFailedMessage =
    "Your graphics card has too less memory or anohter error occured. The preview can't be "
    "rendered correctly.";

// The information boxes for a scene library file that cannot be opened when the preview is
// entered; the path follows the text, then a full stop.
inline constexpr const char* TextureLibraryMissingText =
    "The preview can't open the texture file of the scene. Its polygons are drawn without "
    "textures: ";
inline constexpr const char* MaterialLibraryMissingText =
    "The preview can't open the material file of the scene. Its polygons are drawn without "
    "materials: ";

struct PreviewState {
    std::vector<Vertex> PreviewVerts;                      // six per polygon
    std::vector<std::unique_ptr<DeviceTexture>> TexSurfs;  // NumTexSurfs = its size
    std::array<Material, MaxRenderMats> RenderMats{};
    int16_t NumRenderMats = 0;

    int16_t NumTexSurfs() const { return static_cast<int16_t>(TexSurfs.size()); }
};

PreviewState& Preview();
void ResetPreview();

// A rectangle of the view in pixels: left and top inside, right and bottom just outside.
struct PixelRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelRect&) const = default;
};

// The view as the preview needs it. The main window installs it; tests install a double.
class PreviewScreen {
public:
    virtual ~PreviewScreen() = default;
    virtual int ViewPixelWidth() const = 0;
    virtual int ViewPixelHeight() const = 0;
    // Off in the preview: the picture is not kept, and every paint asks for a new frame.
    virtual void SetPersistentDrawing(bool on) = 0;
    // Shows the frame stretched onto `dest`.
    virtual void ShowFrame(const QImage& frame, const PixelRect& dest) = 0;
};
void InstallPreviewScreen(PreviewScreen* screen);
PreviewScreen* ThePreviewScreen();

// Lets the view dispatch reach the preview: RedrawView draws it in ViewMode 2, and the wireframe
// view items leave it.
void InstallPreviewHooks();

// The menu item "Render".
void ViewPreviewClick();
// Enters the rendered view with this camera, as Render does with its fixed one: the wireframe
// camera kept, the selection and any point-pick request dropped, the libraries loaded, a frame.
void EnterRenderedView(const Vec3& camPos, const Vec3& camRot);
// Called first on every entering, so that a walk through the map in progress can end.
void OnEnteringRenderedView(PreviewHook hook);
// The fixed camera position of Render.
Vec3 PreviewStartPosition();
// Where the preview camera looks for these angles (its x and y angle; z is not used).
Vec3 PreviewLookDirection(const Vec3& camRot);
void PreparePreview();
void RenderPreview();
void ReleasePreview();
// Leaving through a wireframe view: persistent drawing back on, then ReleasePreview.
void LeavePreview();
// Appends one texture from the bitmap at path with the colour key. False when it failed.
bool LoadTexture(const std::string& Path, uint32_t Key);
void RemoveTexture(int16_t Index);
void SetViewTransform(const Vec3& Eye, const Vec3& Dir);

// The rectangle the frame is stretched onto: the view made 2 pixels smaller on every side.
PixelRect PreviewDestination(int viewWidth, int viewHeight);
