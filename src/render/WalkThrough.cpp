/*
 * Moves the rendered preview's camera as a walking eye, with all walk state in one function-local
 * static WalkState. WalkThroughClick saves the view it started from, places the eye, and arranges
 * for EndWalkQuietly to run whenever the rendered view is entered later. Key presses and releases
 * call WalkAdvance before changing KeysHeld, so the time since MovedUpTo is always moved at the
 * keys that were held during it. LeaveWalk restores the saved view, and FrameCounter keeps a ring
 * of the last frames' start times and durations for the status text.
 */
#include "render/WalkThrough.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "export/MapExport.h"
#include "render/Preview.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/Camera.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
// Null means WalkNow reads the steady clock.
WalkClock walkClock = nullptr;

double SteadySeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

uint32_t Bit(WalkKey key) { return 1u << static_cast<int>(key); }
bool Held(WalkKey key) { return (Walk().KeysHeld & Bit(key)) != 0; }

// Bits 0 to 5 are Forward through Down in the enum's order; Run is bit 6.
constexpr uint32_t MovingKeys = (1u << 6) - 1;  // every key but Run

// The walk ends when another view is entered meanwhile (Render chosen while walking).
void EndWalkQuietly() {
    WalkState& w = Walk();
    w.Active = false;
    w.KeysHeld = 0;
    w.LookHeld = false;
}

// The player's start faces along +z at angle 0 and turns towards +x with the angle.
void PlaceEye(int32_t cameFrom) {
    const ExportState& e = Export();
    SceneState& s = Scene();
    if (e.PlayerStartWritten) {
        const Vec3 eye{e.WrittenPlayerPos.x, e.WrittenPlayerPos.y + PlayerEyeHeight,
                       e.WrittenPlayerPos.z};
        // ViewMode 2 is the preview, where the walk runs, so the camera is set in place there;
        // from any other view the rendered view is entered at the eye.
        if (cameFrom == 2) {
            s.CamPos = eye;
            s.CamRot = {-e.WrittenPlayerAngle, 0, 0};
        } else {
            EnterRenderedView(eye, {-e.WrittenPlayerAngle, 0, 0});
        }
    } else if (cameFrom == 2) {
        s.CamPos = Walk().PreviewCamPos;
        s.CamRot = Walk().PreviewCamRot;
    } else {
        EnterRenderedView(PreviewStartPosition(), {0, 0, 0});
    }
}
}  // namespace

void FrameCounter::FrameDrawn(double start, double end) {
    if (count_ > 0) {
        // The newest frame sits just before next_. For example, if it started at 1.0 and took 0.02
        // s, a frame starting at 1.6 begins 0.58 s later, which is more than Pause, so the count
        // starts over.
        const int last = (next_ + Window - 1) % Window;
        if (start - (starts_[last] + durations_[last]) > Pause) Reset();
    }
    starts_[next_] = start;
    durations_[next_] = end - start;
    next_ = (next_ + 1) % Window;
    count_ = std::min(count_ + 1, Window);
}

double FrameCounter::FramesPerSecond() const {
    if (count_ < 2) return 0;
    // Until the ring is full the oldest frame is slot 0; once it is full, the oldest is the slot
    // next_ would overwrite. For example, 30 starts spread over 0.5 s give 29 / 0.5 = 58 fps.
    const int first = count_ < Window ? 0 : next_;
    const int last = (next_ + Window - 1) % Window;
    const double span = starts_[last] - starts_[first];
    return span > 0 ? (count_ - 1) / span : 0;
}

double FrameCounter::MillisecondsPerFrame() const {
    if (count_ == 0) return 0;
    double sum = 0;
    // Only slots 0 to count_ − 1 have been written, or all of them once the ring is full, so the
    // order of the sum does not matter.
    for (int i = 0; i < count_; ++i) sum += durations_[i];
    return sum / count_ * 1000;
}

WalkState& Walk() {
    static WalkState state;
    return state;
}

void ResetWalk() { Walk() = WalkState{}; }

void SetWalkClock(WalkClock clock) { walkClock = clock; }
double WalkNow() { return walkClock ? walkClock() : SteadySeconds(); }

bool Walking() { return Walk().Active && Scene().ViewMode == 2; }

void WalkThroughClick() {
    OnEnteringRenderedView(EndWalkQuietly);
    SceneState& s = Scene();
    WalkState& w = Walk();
    // A second click while walking keeps the original CameFrom and the saved camera, so LeaveWalk
    // still returns to the first view.
    if (!Walking()) {
        w.CameFrom = s.ViewMode;
        w.PreviewCamPos = s.CamPos;
        w.PreviewCamRot = s.CamRot;
    }
    PlaceEye(w.CameFrom);
    // These are set after PlaceEye, so they come after whatever entering the rendered view did to
    // the walk state.
    w.Active = true;
    w.KeysHeld = 0;
    w.LookHeld = false;
    // Without this, the time before the walk began would be counted as movement on the first
    // advance.
    w.MovedUpTo = WalkNow();
    w.Frames.Reset();
    if (w.CameFrom != 2) return;  // entering the rendered view has drawn the first frame
    UpdateMenus();
    RedrawView();
}

void LeaveWalk() {
    if (!Walking()) return;
    WalkState& w = Walk();
    // This clears Active first, so Walking() is already false while the views below are entered.
    EndWalkQuietly();
    w.PointerCaptured = false;
    SceneState& s = Scene();
    switch (w.CameFrom) {
        case 0:
            ViewDGClick();
            break;
        case 1:
            ViewEditClick();
            break;
        default:
            s.CamPos = w.PreviewCamPos;
            s.CamRot = w.PreviewCamRot;
            UpdateMenus();
            RedrawView();
            break;
    }
}

void WalkKeyDown(WalkKey key) {
    WalkState& w = Walk();
    WalkAdvance();  // the time so far at the old pace
    w.KeysHeld |= Bit(key);
}

void WalkKeyUp(WalkKey key) {
    WalkState& w = Walk();
    WalkAdvance();
    w.KeysHeld &= ~Bit(key);
}

void WalkReleaseAllKeys() {
    WalkAdvance();
    Walk().KeysHeld = 0;
}

bool WalkMoving() { return Walking() && (Walk().KeysHeld & MovingKeys) != 0; }

void WalkLook(int dx, int dy) {
    if (!Walking()) return;
    Vec3& rot = Scene().CamRot;
    rot.x -= static_cast<float>(dx) * LookRadiansPerPixel;
    rot.y = std::clamp(rot.y - static_cast<float>(dy) * LookRadiansPerPixel, -MaxLookUpDown,
                       MaxLookUpDown);
}

bool WalkAdvance() {
    WalkState& w = Walk();
    const double now = WalkNow();
    // MovedUpTo advances even when nothing moves, so idle time is never moved through later.
    const double seconds = now - w.MovedUpTo;
    w.MovedUpTo = now;
    if (!WalkMoving() || seconds <= 0) return false;
    // Walking keeps to the ground's plane whichever way the eye looks up or down.
    const Vec3 look = PreviewLookDirection(Scene().CamRot);
    Vec3 forward{look.x, 0, look.z};
    if (forward.x == 0 && forward.z == 0) return false;
    VectorNormalize(forward);
    // This is forward turned a quarter turn in the ground plane: (0, 0, 1) gives (1, 0, 0).
    const Vec3 right{forward.z, 0, -forward.x};
    Vec3 step{};
    auto along = [&step](const Vec3& dir, float sign) {
        step = VectorAdd(step, VectorScale(dir, sign));
    };
    if (Held(WalkKey::Forward)) along(forward, 1);
    if (Held(WalkKey::Back)) along(forward, -1);
    if (Held(WalkKey::Right)) along(right, 1);
    if (Held(WalkKey::Left)) along(right, -1);
    if (Held(WalkKey::Up)) along({0, 1, 0}, 1);
    if (Held(WalkKey::Down)) along({0, 1, 0}, -1);
    // Opposite keys held together cancel out and leave no step to normalise.
    if (step.x == 0 && step.y == 0 && step.z == 0) return false;
    VectorNormalize(step);  // two keys at once are no faster than one
    const float speed = w.Speed * (Held(WalkKey::Run) ? RunFactor : 1);
    Vec3& eye = Scene().CamPos;
    eye = VectorAdd(eye, VectorScale(step, speed * static_cast<float>(seconds)));
    return true;
}

// The speed changes by a factor of 1.25 within 0.25 to 100 m/s: 4 goes to 5, then to 6.25.
void WalkFaster() { Walk().Speed = std::min(Walk().Speed * 1.25f, 100.0f); }
void WalkSlower() { Walk().Speed = std::max(Walk().Speed / 1.25f, 0.25f); }

std::string WalkStatusText() {
    const WalkState& w = Walk();
    char text[96];
    std::snprintf(text, sizeof text, "Walk: %.1f fps, %.1f ms/frame, %.1f m/s",
                  w.Frames.FramesPerSecond(), w.Frames.MillisecondsPerFrame(),
                  static_cast<double>(w.Speed));
    return text;
}
