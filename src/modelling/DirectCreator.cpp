/*
 * Keeps the Direct Creator's single shared state and turns presses, drags and keys in the three
 * boxes into points, lines and refer points. Each handler changes DirectCreator()'s static state
 * and then redraws every box. PressedPoint and DcToScreen convert between box twips and scene
 * metres through TwipsPerMeter and the box's ReferOffset, each undoing the other.
 * CreateDirectCreator must run first so the scale and refer points are set, and InstallDcBoxes
 * supplies the canvases; the reset keeps canvases already installed. DcMode decides what a press
 * does, and DcInsertPointsIntoScene turns every joined pair into a polygon.
 */
#include "modelling/DirectCreator.h"

#include <cmath>

#include "platform/Prompts.h"
#include "scene/BitmapFile.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "workspace/Workspace.h"

namespace {
DirectCreatorState& State() { return DirectCreator(); }

// The two axes a box shows: rightwards and upwards.
float& Across(Vec3& p, int box) { return box == 2 ? p.z : p.x; }
// Box 0 shows x and y, box 1 x and z, box 2 z and y; the const overloads below read the same axes.
float& Up(Vec3& p, int box) { return box == 1 ? p.z : p.y; }
float Across(const Vec3& p, int box) { return box == 2 ? p.z : p.x; }
float Up(const Vec3& p, int box) { return box == 1 ? p.z : p.y; }

Vec3 PositionOf(const DcPoint& point) { return {point.x, point.y, point.z}; }

// Without an installed canvas the height is taken as DcBoxSize, so conversions still have a
// height.
float BoxHeight(int box) {
    const PictureBoxCanvas* canvas = State().Boxes[box];
    return canvas ? canvas->Height() : DcBoxSize;
}

float Meters(float twips) { return twips / static_cast<float>(State().TwipsPerMeter); }

// The pressed place in metres from the box's refer point; the axis the box does not show is 0.
Vec3 PressedPoint(int box, float x, float y) {
    // Example in box 0 with 1500 twips per metre, height 3000 and the refer point at (1, 1): a
    // press at x 1500, y 1500 gives 1500/1500 − 1 = 0 across and (3000 − 1500)/1500 − 1 = 0 up,
    // the refer point itself.
    Vec3 p;
    Across(p, box) = Meters(x) - Across(State().ReferOffset[box], box);
    Up(p, box) = Meters(BoxHeight(box) - y) - Up(State().ReferOffset[box], box);
    return p;
}

void AddPoint(const Vec3& p) {
    DirectCreatorState& s = State();
    if (s.NumDcPoints >= MaxDcPoints) {
        ThePrompts().Message(DcMaxPointsMessage, MsgStyle::InfoOk);
        return;
    }
    DcPoint& point = s.DcPoints[s.NumDcPoints];
    // A new point joins nothing yet; NextPt -1 marks the end of a run.
    point = {p.x, p.y, p.z, -1};
    // With no point left to join to (all deleted one by one), the new point starts a run.
    if (s.ChainOpen && s.NumDcPoints > 0) s.DcPoints[s.NumDcPoints - 1].NextPt = s.NumDcPoints;
    s.ChainOpen = true;
    ++s.NumDcPoints;
}

void MoveReferPoint(int box, const Vec3& p) {
    DirectCreatorState& s = State();
    // Setting a refer point lasts one press: the next press works as the chosen option again.
    s.DcMode = s.ChosenWork;
    // p is relative to the old refer point, so adding it moves (0, 0) to the pressed place; only
    // this box's two axes change and no point's coordinates, so the points shift on screen.
    Across(s.ReferOffset[box], box) += Across(p, box);
    Up(s.ReferOffset[box], box) += Up(p, box);
}

// The nearest point over the box's two axes (the first of equally near ones), when it lies
// within the select radius. Measuring over both axes also where the press lies on an axis keeps
// a press on the refer point from catching a point far away.
int16_t NearestPoint(int box, const Vec3& p) {
    const DirectCreatorState& s = State();
    int16_t best = -1;
    float bestDist = 0;
    for (int16_t j = 0; j < s.NumDcPoints; ++j) {
        const Vec3 q = PositionOf(s.DcPoints[j]);
        const float da = Across(q, box) - Across(p, box);
        const float du = Up(q, box) - Up(p, box);
        const float dist = std::sqrt(da * da + du * du);
        if (best < 0 || dist < bestDist) {
            best = j;
            bestDist = dist;
        }
    }
    // With 1500 twips per metre the radius of 200 twips is about 0.13 metres; a farther nearest
    // point selects nothing.
    if (best >= 0 && bestDist <= Meters(DcSelectRadius)) return best;
    return -1;
}

void DeleteSelectedPoint() {
    DirectCreatorState& s = State();
    const int16_t del = s.SelDcPoint;
    // Later points move down one place, and their joins are lowered with them.
    for (int16_t j = del; j < s.NumDcPoints - 1; ++j) {
        s.DcPoints[j] = s.DcPoints[j + 1];
        if (s.DcPoints[j].NextPt != -1) --s.DcPoints[j].NextPt;
    }
    // When the last point goes, the point before it is made the end of a run, so no join points
    // past the end.
    if (del == s.NumDcPoints - 1 && del != 0) s.DcPoints[del - 1].NextPt = -1;
    --s.NumDcPoints;
    s.SelDcPoint = -1;
}

void DrawBackground(int box, PictureBoxCanvas& canvas) {
    const DirectCreatorState& s = State();
    canvas.Clear();
    if (s.BackPicPath[box].empty() || s.BackPic[box].isNull()) return;
    // Inside the box's 2-pixel border.
    const float border = 2.0f * Workspace().settings.TwipsPerPixel;
    canvas.StretchPicture(s.BackPic[box], border, border, canvas.Width() - border,
                          canvas.Height() - border);
}

void DrawBox(int box, PictureBoxCanvas& canvas) {
    const DirectCreatorState& s = State();
    canvas.SetDrawMode(DrawMode::Copy);
    canvas.SetLineWidth(2);
    DrawBackground(box, canvas);
    const float height = canvas.Height();
    for (int16_t j = 0; j < s.NumDcPoints; ++j) {
        const DcPoint& point = s.DcPoints[j];
        const DcScreenPos a = DcToScreen(box, PositionOf(point), height);
        // A point that ends a run draws a line to itself, so a lone point still shows.
        const DcScreenPos b =
            point.NextPt != -1 ? DcToScreen(box, PositionOf(s.DcPoints[point.NextPt]), height) : a;
        canvas.Line(a.x, a.y, b.x, b.y, Colors::White);
        if (j == s.SelDcPoint) canvas.Circle(a.x, a.y, DcMarkRadius, Colors::Red);
    }
    // Mode 2 marks the refer point at its screen position, the same place DcToScreen gives for the
    // origin.
    if (s.DcMode == 2) {
        const float tpm = static_cast<float>(s.TwipsPerMeter);
        const Vec3& refer = s.ReferOffset[box];
        canvas.Circle(Across(refer, box) * tpm, height - Up(refer, box) * tpm, DcMarkRadius,
                      Colors::Yellow);
    }
}

void LoadBackground(int box, const std::string& path) {
    DirectCreatorState& s = State();
    const QImage picture = ReadBitmapFile(path);
    // On failure the box's earlier picture is dropped too, so its path never names a picture that
    // is not shown.
    if (!picture.isNull()) {
        s.BackPic[box] = picture;
        s.BackPicPath[box] = path;
        RedrawDirectCr();
        return;
    }
    s.BackPic[box] = QImage();
    s.BackPicPath[box].clear();
    RedrawDirectCr();
    ThePrompts().Message(DcPictureError, MsgStyle::ErrorOk);
}
}  // namespace

DirectCreatorState& DirectCreator() {
    static DirectCreatorState state;
    return state;
}

void CreateDirectCreator() {
    DirectCreatorState& s = State();
    const auto boxes = s.Boxes;
    s = DirectCreatorState();
    s.Boxes = boxes;
    const Settings& set = Workspace().settings;
    s.TwipsPerMeter = static_cast<int32_t>(set.PixPerMeter) * set.TwipsPerPixel;
    // Half a box in metres: with 1500 twips per metre, 3000 / 3000 = 1, so each refer point starts
    // in the middle of its box; each Vec3 sets only the two axes its box shows.
    const float w = DcBoxSize / (2.0f * static_cast<float>(s.TwipsPerMeter));
    s.ReferOffset = {Vec3{w, w, 0}, Vec3{w, 0, w}, Vec3{0, w, w}};
}

void InstallDcBoxes(const std::array<PictureBoxCanvas*, DcBoxCount>& boxes) {
    State().Boxes = boxes;
}

DcScreenPos DcToScreen(int box, const Vec3& p, float height) {
    const float tpm = static_cast<float>(State().TwipsPerMeter);
    const Vec3& refer = State().ReferOffset[box];
    // Adds the refer offset back, scales to twips and flips y against the box height.
    return {(Across(p, box) + Across(refer, box)) * tpm,
            height - (Up(p, box) + Up(refer, box)) * tpm};
}

void RedrawDirectCr() {
    for (int box = 0; box < DcBoxCount; ++box)
        if (PictureBoxCanvas* canvas = State().Boxes[box]) DrawBox(box, *canvas);
}

void DcMouseDown(int box, float x, float y) {
    DirectCreatorState& s = State();
    s.DragPosX = x;
    s.DragPosY = y;
    const Vec3 p = PressedPoint(box, x, y);
    switch (s.DcMode) {
        case 1:
            s.MouseHeld = true;
            AddPoint(p);
            break;
        case 2:
            // Setting the refer point moves no point, also when one is selected.
            MoveReferPoint(box, p);
            break;
        default:
            s.MouseHeld = true;
            // A press far from every point clears the selection.
            s.SelDcPoint = NearestPoint(box, p);
            break;
    }
    RedrawDirectCr();
}

void DcMouseMove(int box, float x, float y) {
    DirectCreatorState& s = State();
    // Only a drag that began on a selected point moves anything.
    if (!s.MouseHeld || s.SelDcPoint == -1) return;
    const float dx = Meters(x - s.DragPosX);
    const float dy = Meters(y - s.DragPosY);
    DcPoint& point = s.DcPoints[s.SelDcPoint];
    Vec3 p = PositionOf(point);
    Across(p, box) += dx;
    // Screen y grows downwards, so a downward drag lowers the point; the axis the box does not
    // show stays as it was.
    Up(p, box) -= dy;
    point.x = p.x;
    point.y = p.y;
    point.z = p.z;
    // Each move measures from the last one, so the drag adds up step by step.
    s.DragPosX = x;
    s.DragPosY = y;
    RedrawDirectCr();
}

void DcMouseUp() { State().MouseHeld = false; }

void DcKeyDown(int keyCode) {
    DirectCreatorState& s = State();
    if (keyCode == DcKeys::Delete && s.SelDcPoint != -1) {
        DeleteSelectedPoint();
        RedrawDirectCr();
    } else if (keyCode == DcKeys::Escape) {
        // Esc ends the open run: the next added point starts a new one.
        s.ChainOpen = false;
        s.SelDcPoint = -1;
        RedrawDirectCr();
    }
}

void DcActWorkClick(int option) {
    DirectCreatorState& s = State();
    // Any option but 1 means editing; the mode follows at once and any open run ends.
    s.ChosenWork = option == 1 ? 1 : 0;
    s.DcMode = s.ChosenWork;
    s.SelDcPoint = -1;
    s.ChainOpen = false;
    RedrawDirectCr();
}

void DcDelAllClick() {
    if (ThePrompts().Message(DcDeleteAllQuestion, MsgStyle::YesNo) != MsgAnswer::Yes) return;
    DirectCreatorState& s = State();
    s.NumDcPoints = 0;
    s.SelDcPoint = -1;
    s.ChainOpen = false;
    RedrawDirectCr();
}

void DcBezPointClick() {
    ThePrompts().Message(DcReferPointMessage, MsgStyle::InfoOk);
    State().DcMode = 2;
    RedrawDirectCr();
}

void DcBackgPicClick(int box) {
    FileDialogRequest request;
    request.title = DcPictureDialogTitle;
    request.fileName = "*.bmp";
    request.filter = "*.bmp";
    const std::string path = ThePrompts().FileDialog(request);
    // An empty answer, or one still ending in the pattern, loads nothing.
    if (path.empty() || path.ends_with("*.bmp")) return;
    LoadBackground(box, path);
}

void DcInsertPointsIntoScene() {
    const DirectCreatorState& s = State();
    Scene().MaxPolysWarned = false;
    MenuRefreshBatch batch;
    for (int16_t j = 0; j < s.NumDcPoints; ++j) {
        const DcPoint& point = s.DcPoints[j];
        // A point that ends a run gives no polygon; every join gives one of no width, A B B A.
        if (point.NextPt == -1) continue;
        const Vec3 a = PositionOf(point);
        const Vec3 b = PositionOf(s.DcPoints[point.NextPt]);
        AddPoly(a, b, b, a, false, 3);
    }
}
