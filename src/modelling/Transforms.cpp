/*
 * Runs the selection tools. The rotate/mirror and stretch dialogs read their ticked texts through
 * TickedValues and map every stored vertex of the selected polygons about SelectionCentre with
 * MoveSelectedVertices. On success, SelectionTransformed clears PivotValid, marks the scene
 * unsaved and refreshes. All new positions are computed before any is written, so a non-finite
 * result changes nothing. The visibility tools translate dialog options through OptionVisibility.
 */
#include "modelling/Transforms.h"

#include <cmath>
#include <optional>
#include <vector>

#include "modelling/ToolNumbers.h"
#include "platform/Prompts.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
// With this constant, 90 degrees gives 1.57077 rather than pi/2 (1.570796).
constexpr double DegreesToRadians = 0.017453;
// Indexed by dialog option: option 0 sets visibility 3, option 2 sets visibility 1;
// ViewOptionForSelection searches it in reverse.
constexpr int32_t OptionVisibility[3] = {3, 2, 1};

bool IsFinite(const Vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Ticked texts as numbers, unticked ones as `unticked`; nothing when a ticked text is not one.
template <typename Read>
std::optional<std::array<float, 3>> TickedValues(const std::array<bool, 3>& ticked,
                                                 const std::array<std::string, 3>& texts,
                                                 float unticked, Read read) {
    std::array<float, 3> values{unticked, unticked, unticked};
    for (int i = 0; i < 3; ++i) {
        if (!ticked[i]) continue;
        // The first ticked text that fails ends the read; unticked texts are never parsed, so they
        // may hold anything.
        const std::optional<float> value = read(texts[i]);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return values;
}

// Degrees to radians with the constant as written, the product kept in single precision.
std::optional<float> ReadAngle(const std::string& text) {
    const std::optional<double> degrees = ReadTypedNumber(text);
    if (!degrees) return std::nullopt;
    // Narrowing the double product to float can give infinity for a huge angle, which is refused
    // here before anything turns.
    const auto radians = static_cast<float>(*degrees * DegreesToRadians);
    if (!std::isfinite(radians)) return std::nullopt;
    return radians;
}

const Vec3& SelectionCentre() {
    SceneState& s = Scene();
    // The stored centre is reused while SelCenterValid holds; otherwise ComputeCenter(1, 0) fills
    // it first.
    if (!s.SelCenterValid) ComputeCenter(1, 0);
    return s.SelCenter;
}

// Moves every stored vertex of every selected polygon to where `map` puts it, but only when every
// new position is finite; otherwise nothing moves and the result is false.
template <typename Map>
bool MoveSelectedVertices(Map map) {
    SceneState& s = Scene();
    std::vector<Vec3> moved;
    // Six stored vertices per selected polygon; the loop still tests Sel itself, so this is only a
    // size hint.
    moved.reserve(static_cast<size_t>(s.NumSelPolys) * 6);
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != 1) continue;
        for (const auto& tri : s.Polys[i].Tri)
            for (const Vertex& v : tri) {
                moved.push_back(map(VertexPos(v)));
                // Nothing has been written yet, so stopping at the first non-finite position
                // leaves the scene as it was.
                if (!IsFinite(moved.back())) return false;
            }
    }
    // The second pass visits the same polygons and vertices in the same order as the first, so
    // next matches moved one to one.
    size_t next = 0;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != 1) continue;
        for (auto& tri : s.Polys[i].Tri)
            for (Vertex& v : tri) {
                const Vec3& p = moved[next++];
                v.x = p.x;
                v.y = p.y;
                v.z = p.z;
            }
    }
    return true;
}

bool RefuseInvalidNumber() {
    ThePrompts().Message(InvalidTypedNumberMessage, MsgStyle::InfoOk);
    return false;
}

void SelectionTransformed() {
    SceneState& s = Scene();
    s.PivotValid = false;
    s.Saved = false;
    UpdateMenus();
    RedrawView();
}

bool AnySelected() { return Scene().NumSelPolys > 0; }
}  // namespace

bool RotateMirrorOk(const RotateMirrorInput& input) {
    const auto angles = TickedValues(input.rotate, input.degrees, 0, ReadAngle);
    if (!angles) return RefuseInvalidNumber();
    // The texts are checked even with nothing selected, so a bad number is still refused; an empty
    // selection then closes the dialog unchanged.
    if (!AnySelected()) return true;
    const Vec3 c = SelectionCentre();
    // Unticked axes read 0 radians, so they do not turn.
    const Vec3 turn = MakeVec((*angles)[0], (*angles)[1], (*angles)[2]);
    // A ticked axis maps the turned point t to c - (-1)(c - t) = 2c - t; with centre x 1 and
    // turned x 3 the result is -1.
    const Vec3 m = MakeVec(input.mirror[0] ? -1.0f : 1.0f, input.mirror[1] ? -1.0f : 1.0f,
                           input.mirror[2] ? -1.0f : 1.0f);
    const bool moved = MoveSelectedVertices([&](const Vec3& p) {
        const Vec3 turned = RotateAround(p, c, turn);
        return MakeVec(c.x - m.x * (c.x - turned.x), c.y - m.y * (c.y - turned.y),
                       c.z - m.z * (c.z - turned.z));
    });
    if (!moved) return RefuseInvalidNumber();
    SelectionTransformed();
    return true;
}

bool StretchOk(const StretchInput& input) {
    // Unticked axes use factor 1 and keep their coordinate; with centre x 2, factor 3 and x 4 the
    // result is 2 + 3·2 = 8.
    const auto factors = TickedValues(input.stretch, input.factor, 1, ReadTypedSingle);
    if (!factors) return RefuseInvalidNumber();
    if (!AnySelected()) return true;
    const Vec3 c = SelectionCentre();
    const auto& f = *factors;
    const bool moved = MoveSelectedVertices([&](const Vec3& p) {
        return MakeVec(c.x + f[0] * (p.x - c.x), c.y + f[1] * (p.y - c.y),
                       c.z + f[2] * (p.z - c.z));
    });
    if (!moved) return RefuseInvalidNumber();
    SelectionTransformed();
    return true;
}

int ViewOptionForSelection() {
    const SceneState& s = Scene();
    std::optional<int32_t> shared;
    for (int16_t i = 0; i < s.NumPolys; ++i) {
        if (s.Polys[i].Sel != 1) continue;
        // A selected polygon whose visibility differs ends the search with -1; with no selection,
        // shared stays empty and matches no option below.
        if (shared && *shared != s.Polys[i].Visibility) return -1;
        shared = s.Polys[i].Visibility;
    }
    for (int option = 0; option < 3; ++option)
        if (shared == OptionVisibility[option]) return option;
    return -1;
}

bool ViewFormAccept(int option) {
    // Any value outside 0 to 2, including -1 when none is chosen, keeps the dialog open with no
    // change.
    if (option < 0 || option > 2) return false;
    SceneState& s = Scene();
    if (!AnySelected()) return true;
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) s.Polys[i].Visibility = OptionVisibility[option];
    s.Saved = false;
    RedrawView();
    return true;
}

void ViewFormChange() {
    SceneState& s = Scene();
    if (!AnySelected()) return;
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].Sel == 1) FlipVisibility(i);
    s.Saved = false;
    RedrawView();
}
