#pragma once
// The walk through the map: the rendered preview's picture, seen from an eye that the player's
// controls move. The eye is the preview camera itself (CamPos, and CamRot's x angle to turn
// left and right, its y angle to look up and down), so every frame is the preview's own.
// Times are seconds from the walk's clock; movement is speed × the time a key was held.
#include <array>
#include <cstdint>
#include <string>

#include "scene/Records.h"

enum class WalkKey { Forward, Back, Left, Right, Up, Down, Run };

// The player's eyes above the floor he stands on (the game's player is 3 metres tall).
inline constexpr float PlayerEyeHeight = 3;
inline constexpr float DefaultWalkSpeed = 4;  // metres per second
inline constexpr float RunFactor = 3;
inline constexpr float LookRadiansPerPixel = 0.004f;
// Looking up or down stops short of straight up or down.
inline constexpr float MaxLookUpDown = 1.5f;

// Frames per second and milliseconds per frame over the last frames drawn without a pause.
class FrameCounter {
public:
    void FrameDrawn(double start, double end);
    void Reset() { *this = FrameCounter{}; }
    int Frames() const { return count_; }
    double FramesPerSecond() const;
    double MillisecondsPerFrame() const;

private:
    static constexpr int Window = 30;
    static constexpr double Pause = 0.5;  // frames further apart start a new count
    std::array<double, Window> starts_{}, durations_{};
    int count_ = 0;  // frames kept, up to Window
    int next_ = 0;
};

struct WalkState {
    bool Active = false;
    int32_t CameFrom = 0;               // ViewMode before the walk
    Vec3 PreviewCamPos, PreviewCamRot;  // the preview camera, when the walk started from it
    float Speed = DefaultWalkSpeed;
    uint32_t KeysHeld = 0;  // a bit per WalkKey
    double MovedUpTo = 0;   // the time up to which the eye has moved
    bool LookHeld = false;  // the mouse's right button is down
    bool PointerCaptured = false;
    FrameCounter Frames;
};
WalkState& Walk();
void ResetWalk();

// The walk's clock; tests install their own. Null puts back the steady clock.
using WalkClock = double (*)();
void SetWalkClock(WalkClock clock);
double WalkNow();

// "Walk through the map": the eye at the player's start of the last map export when there is
// one, else at the preview's camera (as it stands when the walk starts from the preview).
void WalkThroughClick();
// Esc: back to the view the walk started from.
void LeaveWalk();
// The walk is in progress (a view item chosen meanwhile has ended it).
bool Walking();

void WalkKeyDown(WalkKey key);
void WalkKeyUp(WalkKey key);
void WalkReleaseAllKeys();
// Mouse movement by so many pixels turns the eye (right and down positive).
void WalkLook(int dx, int dy);
// Moves the eye for the time since it last moved. True when it moved.
bool WalkAdvance();
// A key that moves the eye is held: frames must follow one another.
bool WalkMoving();
void WalkFaster();
void WalkSlower();

// "Walk: 58.3 fps, 17.2 ms/frame, 4.0 m/s"
std::string WalkStatusText();
