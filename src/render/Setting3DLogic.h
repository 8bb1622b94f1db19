#pragma once
// What the dialog "3D settings" shows and takes: the kind of device, the render size and the
// intensity of the indirect light.
#include <string>
#include <vector>

struct Setting3DState {
    int ModeIndexAtOpen = -1;  // the list index of CurMode when the dialog last became active
    bool SizeOfView = false;   // "Size of the view" is the render size in use
    int ViewPictureWidth = 0, ViewPictureHeight = 0;  // device pixels, as the view last said
};
Setting3DState& Setting3D();
void ResetSetting3D();

// The menu item "3D settings...": the view may not redraw the preview while the dialog is open.
void Extra3DSettingsClick();

// The entry after the fixed render sizes: the picture is drawn at the size it is shown at, in
// the screen's own pixels, and follows the view when it is resized.
inline constexpr const char* SizeOfViewEntry = "Size of the view";

// The size of the preview's picture on the screen in device pixels (the view less its 2-pixel
// border, times the screen's pixel ratio), as the view reports it when it is laid out.
void SetViewPictureSize(int width, int height);
// With "Size of the view" in use: a render size that no longer matches the view's picture is
// made anew for it (in the preview, the preview is released before and prepared after). True
// when the size changed.
bool FollowViewSize();

// Load: the device label ("Render-Device: Hardware" or "Render-Device: Software"; for the
// reference kind the label keeps `currentLabel`), one list entry per render size, and last
// "Size of the view".
std::string RenderDevLabel(const std::string& currentLabel);
std::vector<std::string> ResolutionEntries();

// Activation: the entry of CurMode (-1 when it is not in the list) and the intensity text.
struct Setting3DShown {
    int selectedIndex = -1;
    std::string indLight;
};
Setting3DShown Setting3DActivated();

// OK: a new size is applied (the preview released before and prepared after it), the intensity
// is taken when the text is a number (clamped to 0..1), and the view may paint again.
void Setting3DAccept(int selectedIndex, const std::string& indLightText);
// Cancel and the close box: nothing changes, the view may paint again.
void Setting3DCancel();

// The render size in use as the settings keep it between runs: its entry in the list ("640 x 480"
// or "Size of the view"), or "" when it is none of them.
std::string RenderSizeEntry();
// A kept entry at start: "Size of the view", or a size of the list, which is taken at once and
// again when the start finishes with another kind of device; anything else is ignored.
void TakeKeptRenderSize(const std::string& entry);

// The intensity of the indirect light, clamped to 0..1, given to the device at once.
void SetIndirectLight(float intensity);

// Re-creates the graphics objects for CurMode; when that fails, for the size in use before.
void ApplyResolution();
