/*
 * Keeps the state of the "3D settings" dialog and turns its choices into a new render size and
 * ambient intensity. Setting3DActivated records the list index in use, and Setting3DAccept
 * compares the chosen index against it, so activation must come before OK. TakeSize remembers the
 * size in use in SizeBefore and sets the new one. In the preview, it releases the preview before
 * ApplyResolution and prepares it again after. ApplyResolution rebuilds the driver, surfaces and
 * device, and if that fails it rebuilds them for the remembered size. The menu click stops
 * painting, and both OK and Cancel allow it again.
 */
#include "render/Setting3DLogic.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <QLocale>
#include <QString>

#include "render/DeviceSetup.h"
#include "render/DxMatrices.h"
#include "render/Preview.h"
#include "scene/SceneState.h"
#include "workspace/NumberText.h"
#include "workspace/Workspace.h"

namespace {

// A number typed into the dialog, read by the user's locale.
std::optional<float> ReadSingle(const std::string& text) {
    bool ok = false;
    // Reads by the default locale after trimming, so in a German locale " 0,5 " gives 0.5.
    // Infinity and NaN are rejected, so they never reach the clamp in TakeIntensity.
    double value = QLocale().toDouble(QString::fromStdString(text).trimmed(), &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return static_cast<float>(value);
}

bool ValidModeIndex(int index) {
    return index >= 0 && static_cast<size_t>(index) < Graphics().DisplayModes.size();
}

// The index one past the last display mode is the "Size of the view" entry, which
// ResolutionEntries appends last. With three modes, 0 to 2 are sizes and 3 is the view.
bool IsSizeOfViewIndex(int index) {
    return index >= 0 && static_cast<size_t>(index) == Graphics().DisplayModes.size();
}

// The view's picture as a render size, within what a device can draw.
DisplayMode ViewPictureMode() {
    // A view that has not reported its size yet (0 × 0) still gives 1 × 1, and 5000 pixels becomes
    // 4096. This also keeps the int16_t casts in range.
    constexpr int Largest = 4096;
    const Setting3DState& s = Setting3D();
    return {static_cast<int16_t>(std::clamp(s.ViewPictureWidth, 1, Largest)),
            static_cast<int16_t>(std::clamp(s.ViewPictureHeight, 1, Largest))};
}

// The size and its kind in use before a change, which a failed change goes back to.
struct SizeInUse {
    DisplayMode mode;
    bool sizeOfView = false;
};
SizeInUse& SizeBefore() {
    static SizeInUse before;
    return before;
}

void SetSizeOfView(bool on) {
    Setting3D().SizeOfView = on;
    Graphics().KeepAspect = on;
}

void TakeSize(DisplayMode size, bool sizeOfView) {
    // Recorded before anything changes, because ApplyResolution reads it to go back when the new
    // size cannot be created.
    SizeBefore() = {Graphics().CurMode, Setting3D().SizeOfView};
    SetSizeOfView(sizeOfView);
    Graphics().CurMode = size;
    // The device is rebuilt under the preview, so the preview's textures are released first and
    // loaded again afterwards.
    bool inPreview = Scene().ViewMode == 2;
    if (inPreview) ReleasePreview();
    ApplyResolution();
    if (inPreview) PreparePreview();
}

void TakeNewSize(int selectedIndex) { TakeSize(Graphics().DisplayModes[selectedIndex], false); }

void TakeSizeOfView() { TakeSize(ViewPictureMode(), true); }

void TakeIntensity(float intensity) {
    GraphicsState& g = Graphics();
    g.ActIntens = std::clamp(intensity, 0.0f, 1.0f);
    if (Device* device = TheDevice())
        device->SetRenderState(RenderState::Ambient,
                               CreateColorRGB(g.ActIntens, g.ActIntens, g.ActIntens));
}

}  // namespace

Setting3DState& Setting3D() {
    static Setting3DState state;
    return state;
}

void ResetSetting3D() { Setting3D() = Setting3DState{}; }

void Extra3DSettingsClick() {
    FinishGraphicsStart();  // the dialog names the kind in use and offers its sizes
    Workspace().PaintAllowed = false;
}

std::string RenderDevLabel(const std::string& currentLabel) {
    const std::string& guid = Graphics().DeviceGuid;
    if (guid == RgbDeviceGuid) return "Render-Device: Software";
    if (guid == HalDeviceGuid) return "Render-Device: Hardware";
    return currentLabel;
}

std::vector<std::string> ResolutionEntries() {
    std::vector<std::string> entries;
    for (const DisplayMode& m : Graphics().DisplayModes)
        entries.push_back(std::to_string(m.width) + " x " + std::to_string(m.height));
    entries.push_back(SizeOfViewEntry);
    return entries;
}

Setting3DShown Setting3DActivated() {
    const GraphicsState& g = Graphics();
    Setting3DShown shown;
    auto it = std::find(g.DisplayModes.begin(), g.DisplayModes.end(), g.CurMode);
    // "Size of the view" wins even when CurMode also matches a list entry. Otherwise, a CurMode
    // not in the list leaves -1.
    if (Setting3D().SizeOfView)
        shown.selectedIndex = static_cast<int>(g.DisplayModes.size());
    else if (it != g.DisplayModes.end())
        shown.selectedIndex = static_cast<int>(it - g.DisplayModes.begin());
    shown.indLight = SingleText(g.ActIntens);
    Setting3D().ModeIndexAtOpen = shown.selectedIndex;
    return shown;
}

void Setting3DAccept(int selectedIndex, const std::string& indLightText) {
    // A step that cannot be done skips the rest of the size and intensity steps.
    bool sizeStepOk = true;
    // An unchanged selection skips the rebuild. An index that is neither a mode nor the view entry
    // also skips the intensity.
    if (selectedIndex != Setting3D().ModeIndexAtOpen) {
        sizeStepOk = ValidModeIndex(selectedIndex) || IsSizeOfViewIndex(selectedIndex);
        if (ValidModeIndex(selectedIndex)) TakeNewSize(selectedIndex);
        if (IsSizeOfViewIndex(selectedIndex)) TakeSizeOfView();
    }
    if (sizeStepOk)
        if (std::optional<float> intensity = ReadSingle(indLightText)) TakeIntensity(*intensity);
    Workspace().PaintAllowed = true;
}

void SetIndirectLight(float intensity) { TakeIntensity(intensity); }

std::string RenderSizeEntry() {
    if (Setting3D().SizeOfView) return SizeOfViewEntry;
    const GraphicsState& g = Graphics();
    const auto it = std::find(g.DisplayModes.begin(), g.DisplayModes.end(), g.CurMode);
    // Entries and modes share their order, so the mode's position also indexes its entry.
    return it == g.DisplayModes.end() ? "" : ResolutionEntries()[it - g.DisplayModes.begin()];
}

void TakeKeptRenderSize(const std::string& entry) {
    if (entry == SizeOfViewEntry) {
        SetSizeOfView(true);  // the view's size is taken when the preview is first drawn
        return;
    }
    const std::vector<std::string> entries = ResolutionEntries();
    const auto it = std::find(entries.begin(), entries.end(), entry);
    // An unknown entry gives the list length, which ValidModeIndex rejects, so it is ignored.
    const int index = static_cast<int>(it - entries.begin());
    if (!ValidModeIndex(index)) return;
    GraphicsState& g = Graphics();
    g.PreferredMode = g.DisplayModes[index];
    if (g.CurMode != g.PreferredMode) TakeNewSize(index);
}

void Setting3DCancel() { Workspace().PaintAllowed = true; }

void SetViewPictureSize(int width, int height) {
    Setting3D().ViewPictureWidth = width;
    Setting3D().ViewPictureHeight = height;
}

bool FollowViewSize() {
    // Returns early so that a layout which leaves the picture size as it is does not rebuild the
    // device.
    if (!Setting3D().SizeOfView || Graphics().CurMode == ViewPictureMode()) return false;
    TakeSize(ViewPictureMode(), true);
    return true;
}

void ApplyResolution() {
    GraphicsState& g = Graphics();
    RenewDriver();
    if (CreateSurfaces(false) && InitDevice(false)) return;
    // Back to the size in use before: the fixed size of the list, or the view's.
    SetSizeOfView(SizeBefore().sizeOfView);
    // Goes back to the previous view-sized mode, or to the list entry that was selected when the
    // dialog opened.
    if (SizeBefore().sizeOfView)
        g.CurMode = SizeBefore().mode;
    else if (ValidModeIndex(Setting3D().ModeIndexAtOpen))
        g.CurMode = g.DisplayModes[Setting3D().ModeIndexAtOpen];
    RenewDriver();
    CreateSurfaces(false);
    InitDevice(false);
}
