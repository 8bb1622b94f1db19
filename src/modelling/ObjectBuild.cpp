/*
 * Builds the add-object choices either from typed sizes at the origin or on corners picked in the
 * view. StartAddObject sets EditMode 1 for a by-size option, or EditMode 3 with a pick request;
 * when that request completes, CornersPicked stores its points in handed and shows the size dialog
 * through the installed hook. BuildObject reads only the rows in use, checks the counts, builds
 * through the generators, names the step and refreshes; it returns false on bad input or on a
 * failure that added nothing. InstallObjectPickActions must run first so the corners reach
 * CornersPicked.
 */
#include "modelling/ObjectBuild.h"

#include <cmath>
#include <limits>
#include <vector>

#include <QLocale>
#include <QString>

#include "modelling/CurvedGenerators.h"
#include "modelling/Generators.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/NumberText.h"
#include "workspace/PickRequests.h"
#include "workspace/UndoHistory.h"
#include "workspace/Views.h"

namespace {
using namespace SizeRows;

struct ClickStart {
    int32_t action;
    int16_t needed;
    const char* extraMessage;  // shown after the count message, or null
};

constexpr const char* TwoCornersMessage =
    "Please select two points to define the coordinates of the corners left, lower and right, "
    "upper.";
constexpr const char* PyramidMessage =
    "Please select five points. The first four are for the base and the last is the top of the "
    "pyramid.";
constexpr const char* BallMessage =
    "Please select two points. The first is the midpoint of the ball and the second is any point "
    "on the surface of the ball.";

// Options 8 to 14.
constexpr ClickStart ClickStarts[OptionCount - FirstByClickOption] = {
    {PickActions::AddSinglePoly, 4, nullptr},     {PickActions::AddFloor, 4, nullptr},
    {PickActions::AddCurvature, 4, nullptr},      {PickActions::AddCuboid, 2, TwoCornersMessage},
    {PickActions::AddPyramid, 5, PyramidMessage}, {PickActions::AddCylinder, 2, TwoCornersMessage},
    {PickActions::AddBall, 2, BallMessage},
};

// The corners of the request that completed last, kept until its build or a new request.
struct HandedCorners {
    int32_t action = 0;
    std::vector<Vec3> points;
};
// Filled by CornersPicked, used and cleared by BuildObject; action tells which request the points
// belong to.
HandedCorners handed;
void (*showSizeDialogHook)() = nullptr;

SizeRowSet Rows(std::initializer_list<int> inUse) {
    SizeRowSet rows{};
    for (int row : inUse) rows[row] = true;
    return rows;
}

std::optional<int16_t> ReadCount(const std::string& text) {
    const std::optional<double> value = ReadTypedNumber(text);
    if (!value) return std::nullopt;
    // Rounded to a whole number and checked against the int16_t range before the cast: 2.4 gives
    // 2, 40000 gives no count.
    const double whole = std::nearbyint(*value);
    if (whole < std::numeric_limits<int16_t>::min() || whole > std::numeric_limits<int16_t>::max())
        return std::nullopt;
    return static_cast<int16_t>(whole);
}

// The shape's rule for its counts; a broken rule is reported and gives false.
bool CountsFitTheShape(int shape, const SizeValues& v) {
    const char* message = nullptr;
    // Each shape meets at most one check; an nW of 5 fails the curvature for being odd, while 4
    // passes.
    if (shape == 3 && (v.nW % 2 != 0 || v.nW < 4)) message = CurvatureCountMessage;
    if (shape == 6 && v.nW < 6) message = CylinderCountMessage;
    if (shape == 7 && (v.nW < 6 || v.nL < 6)) message = BallCountMessage;
    if (message) ThePrompts().Message(message, MsgStyle::InfoOk);
    return message == nullptr;
}

// Builds object kind 0 to 7 at the origin; false when the generator failed.
bool BuildBySize(int objKind, const SizeValues& v) {
    // The floor lies flat at the begin height B, spanning W in x and L in z; the wall stands in
    // the plane z = 0 from B up to B + H.
    const float top = v.B + v.H;
    const std::array<Vec3, 4> floor = {MakeVec(0, v.B, v.L), MakeVec(v.W, v.B, v.L),
                                       MakeVec(v.W, v.B, 0), MakeVec(0, v.B, 0)};
    switch (objKind) {
        case 0:
            // The single polygon has no subdivision and always counts as built.
            AddPoly(floor[0], floor[1], floor[2], floor[3], false, 3);
            return true;
        case 1:
            return AddPlate(floor, v.nW, v.nL, 3);
        case 2:
            return AddPlate({MakeVec(0, top, 0), MakeVec(v.W, top, 0), MakeVec(v.W, v.B, 0),
                             MakeVec(0, v.B, 0)},
                            v.nW, v.nL, 3);
        case 3:
            return AddCurvature(floor, v.nW, v.nL, v.H);
        case 4:
            return AddCuboid({MakeVec(0, v.B, 0), MakeVec(v.W, top, v.L)}, v.nW, v.nL);
        case 5:
            return AddPyramid({MakeVec(0, v.B, 0), MakeVec(v.W, v.B, 0), MakeVec(v.W, v.B, v.L),
                               MakeVec(0, v.B, v.L), MakeVec(v.W / 2, top, v.L / 2)},
                              v.nW, v.nL);
        case 6:
            return AddCylinder({MakeVec(0, v.B, 0), MakeVec(v.W, top, v.L)}, v.nW, v.nL);
        case 7:
            // Like every other object built by size, the ball rests on the begin height.
            return AddBall(MakeVec(0, v.B + v.R, 0), v.R, v.nW, v.nL);
        default:
            return true;  // a by-clicking option without its request: nothing to build
    }
}

// Builds on the corners of request 2 to 7, point 1 being p[0]; false when the generator failed.
bool BuildOnCorners(int32_t action, const std::vector<Vec3>& p, const SizeValues& v) {
    // p must hold as many points as the action's ClickStarts entry asks for; the default case is
    // the ball, whose radius is the distance from P0 to P1.
    switch (action) {
        case PickActions::AddFloor:
            return AddPlate({p[0], p[1], p[2], p[3]}, v.nW, v.nL, 2);
        case PickActions::AddCurvature:
            return AddCurvature({p[0], p[1], p[2], p[3]}, v.nW, v.nL, v.H);
        case PickActions::AddCuboid:
            return AddCuboid({p[0], p[1]}, v.nW, v.nL);
        case PickActions::AddPyramid:
            return AddPyramid({p[0], p[1], p[2], p[3], p[4]}, v.nW, v.nL);
        case PickActions::AddCylinder:
            return AddCylinder({p[0], p[1]}, v.nW, v.nL);
        default:
            return AddBall(p[0], std::sqrt(DistSq(p[0], p[1])), v.nW, v.nL);
    }
}

// The shape number of the checks (3 curvature, 6 cylinder, 7 ball) for a pick action.
int ShapeOfAction(int32_t action) {
    // Other actions have no count rule, since CountsFitTheShape checks nothing for 0.
    return action == PickActions::AddCurvature  ? 3
           : action == PickActions::AddCylinder ? 6
           : action == PickActions::AddBall     ? 7
                                                : 0;
}

bool IsObjectAction(int32_t action) {
    return action >= PickActions::AddFloor && action <= PickActions::AddBall;
}

void CornersPicked(const std::vector<Vec3>& points) {
    // The points are kept with the action current when the request completed, so BuildObject can
    // tell them from a later request.
    handed = {Scene().PickAction, points};
    if (showSizeDialogHook) showSizeDialogHook();
}

// A generator that failed and added nothing leaves the dialog open. The ball's failure is
// reported here, with the dialog's own message; the other generators have reported theirs.
bool FailedWithoutChange(bool built, int shape, int16_t polysBefore) {
    // A generator that failed but still added polygons, such as a cuboid with one bad face, counts
    // as built.
    if (built || Scene().NumPolys != polysBefore) return false;
    if (shape == 7) ThePrompts().Message(InputsNotCorrectMessage, MsgStyle::InfoOk);
    return true;
}

// The step the build makes is named after the add-object dialog's option.
const char* ObjectStepName(int objKind) {
    static const char* const names[] = {"Add a single polygon", "Add a floor",  "Add a wall",
                                        "Add a curvature",      "Add a cuboid", "Add a pyramid",
                                        "Add a cylinder",       "Add a ball"};
    // Kinds outside 0 to 7, such as the -1 of KindOfAction, get the general name.
    return objKind >= 0 && objKind < 8 ? names[objKind] : "Add object";
}

// The pick actions 2 to 7 build these kinds.
int KindOfAction(int32_t action) {
    // Indexed from AddFloor in the order of ClickStarts: floor 1, curvature 3, cuboid 4, pyramid
    // 5, cylinder 6, ball 7.
    static const int kinds[] = {1, 3, 4, 5, 6, 7};
    return IsObjectAction(action) ? kinds[action - PickActions::AddFloor] : -1;
}

void FinishBuild() {
    SceneState& s = Scene();
    // The stored selection centre is marked stale once polygons are added.
    s.SelCenterValid = false;
    UpdateMenus();
    RedrawView();
}
}  // namespace

SizeRowSet RowsForObject(int objKind) {
    switch (objKind) {
        case 0:
            return Rows({Width, Length, BeginHeight});
        case 1:
            return Rows({Width, Length, BeginHeight, PolysInWidth, PolysInLength});
        case 2:
            return Rows({Width, Height, BeginHeight, PolysInWidth, PolysInLength});
        case 3:
        case 4:
        case 5:
        case 6:
            return Rows({Width, Length, Height, BeginHeight, PolysInWidth, PolysInLength});
        case 7:
            // The ball takes no width, length or height, only its radius and begin height.
            return Rows({BeginHeight, PolysInWidth, PolysInLength, Radius});
        default:
            return {};
    }
}

SizeRowSet RowsForPickAction(int32_t action) {
    // On picked corners the sizes come from the points; only the curvature still needs its height.
    if (action == PickActions::AddCurvature) return Rows({Height, PolysInWidth, PolysInLength});
    if (IsObjectAction(action)) return Rows({PolysInWidth, PolysInLength});
    return {};
}

SizeRowSet RowsInUse(int objKind) {
    const SceneState& s = Scene();
    // Mode 1 shows the object's rows, mode 3 those of the pick action, any other mode none.
    if (s.EditMode == 1) return RowsForObject(objKind);
    if (s.EditMode == 3) return RowsForPickAction(s.PickAction);
    return {};
}

std::optional<SizeValues> ReadSizeTexts(const SizeTexts& texts, const SizeRowSet& rows) {
    SizeValues v;
    // Indexed by row: rows 4 and 5 are counts, the others lengths; rows not in use keep
    // SizeValues' defaults.
    float* lengths[SizeRowCount] = {&v.W, &v.L, &v.H, &v.B, nullptr, nullptr, &v.R};
    int16_t* counts[SizeRowCount] = {nullptr, nullptr, nullptr, nullptr, &v.nW, &v.nL, nullptr};
    for (int row = 0; row < SizeRowCount; ++row) {
        if (!rows[row]) continue;
        if (lengths[row]) {
            const std::optional<float> value = ReadTypedSingle(texts[row]);
            // One unreadable row in use fails the whole read.
            if (!value) return std::nullopt;
            *lengths[row] = *value;
        } else {
            const std::optional<int16_t> value = ReadCount(texts[row]);
            if (!value) return std::nullopt;
            *counts[row] = *value;
        }
    }
    return v;
}

bool StartAddObject(int option) {
    SceneState& s = Scene();
    s.SelKind = 0;
    s.NumPicked = 0;
    // By-size options need no points and return true at once; a by-click option starts its pick
    // request, shows its messages and returns false.
    if (option < FirstByClickOption) {
        s.EditMode = 1;
        return true;
    }
    const ClickStart& start = ClickStarts[option - FirstByClickOption];
    // Corners of an earlier request must not reach the new one.
    handed = {};
    s.EditMode = 3;
    s.PickAction = start.action;
    s.PickNeeded = start.needed;
    ThePrompts().Message(PickCountMessage(start.needed), MsgStyle::InfoOk);
    if (start.extraMessage) ThePrompts().Message(start.extraMessage, MsgStyle::InfoOk);
    UpdateMenus();
    RedrawView();
    return false;
}

bool BuildObject(int objKind, const SizeRowSet& rows, const SizeTexts& texts) {
    SceneState& s = Scene();
    const std::optional<SizeValues> read = ReadSizeTexts(texts, rows);
    if (!read) {
        ThePrompts().Message(InputsNotCorrectMessage, MsgStyle::InfoOk);
        return false;
    }
    const SizeValues& v = *read;
    s.MaxPolysWarned = false;
    // A count below 1 ends the build with no message of its own.
    if ((rows[PolysInWidth] && v.nW < 1) || (rows[PolysInLength] && v.nL < 1)) return false;

    // The polygon count before the build tells FailedWithoutChange whether anything was added.
    const int16_t before = s.NumPolys;
    const int32_t mode = s.EditMode;
    if (mode == 3 && !IsObjectAction(s.PickAction)) {
        // A request that builds no object (one started while this dialog was open, such as
        // "Get length") is ended with nothing built, as Esc ends it, and the dialog closes.
        s.SelCenterValid = false;
        EndPickRequest();
        return true;
    }
    if (mode == 3) {
        // Only the corners handed over when this request completed count; a request still
        // collecting its corners builds nothing yet.
        if (handed.action != s.PickAction) return false;
        if (!CountsFitTheShape(ShapeOfAction(s.PickAction), v)) return false;
        MenuRefreshBatch menus;
        const bool built = BuildOnCorners(s.PickAction, handed.points, v);
        if (FailedWithoutChange(built, ShapeOfAction(s.PickAction), before)) return false;
        NameNextStep(ObjectStepName(KindOfAction(s.PickAction)));
        handed = {};
        // With its corners used, the dialog goes back to building by size.
        s.EditMode = 1;
        s.PickAction = 0;
        s.NumPicked = 0;
    } else if (mode == 1) {
        if (!CountsFitTheShape(objKind, v)) return false;
        MenuRefreshBatch menus;
        const bool built = BuildBySize(objKind, v);
        if (FailedWithoutChange(built, objKind, before)) return false;
        NameNextStep(ObjectStepName(objKind));
        if (s.NumSelPolys > 0) s.SelKind = 1;  // never "polygons selected" with none selected
    }
    // Any other mode builds nothing but still refreshes and returns true.
    FinishBuild();
    return true;
}

void InstallObjectPickActions(void (*showSizeDialog)()) {
    showSizeDialogHook = showSizeDialog;
    // Every action from AddFloor to AddBall sends its corners to CornersPicked.
    for (int32_t action = PickActions::AddFloor; action <= PickActions::AddBall; ++action)
        InstallPickAction(action, &CornersPicked);
}

// Drops any handed corners, so BuildObject in mode 3 builds nothing until a request completes
// again.
void ResetObjectBuild() { handed = {}; }
