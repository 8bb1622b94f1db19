// The Direct Creator's logic: where a press lands in each box, the runs, the delete rules,
// selecting and dragging, the refer points, what is drawn, background pictures and the insertion
// into the scene. The boxes are recording canvases of 3000 × 3000 twips at 15 twips per pixel
// and 100 pixels per metre, so a metre is 1500 twips and each refer point starts at the centre.
#include <gtest/gtest.h>

#include <QImage>

#include "modelling/DirectCreator.h"
#include "scene/PolyOps.h"
#include "scene/SceneState.h"
#include "support/NamedPipe.h"
#include "support/RecordingCanvas.h"
#include "support/ScriptedPrompts.h"
#include "support/TempFolder.h"
#include "workspace/Workspace.h"

namespace {
// Forwards every drawing call to a RecordingCanvas the size of a Direct Creator box. Stretched
// pictures are kept in `pictures` instead, with the number of shapes drawn before each, so tests
// can check that lines go over the picture.
class RecordingPictureBox : public PictureBoxCanvas {
public:
    void Clear() override { canvas.Clear(); }
    void Line(float x1, float y1, float x2, float y2, int32_t color) override {
        canvas.Line(x1, y1, x2, y2, color);
    }
    void RectOutline(float x1, float y1, float x2, float y2, int32_t color) override {
        canvas.RectOutline(x1, y1, x2, y2, color);
    }
    void Circle(float x, float y, float radius, int32_t color) override {
        canvas.Circle(x, y, radius, color);
    }
    void SetLineWidth(int pixels) override { canvas.SetLineWidth(pixels); }
    void SetDrawMode(DrawMode mode) override { canvas.SetDrawMode(mode); }
    float Width() const override { return canvas.Width(); }
    float Height() const override { return canvas.Height(); }
    void StretchPicture(const QImage& picture, float left, float top, float right,
                        float bottom) override {
        // Only the picture's size and target rectangle are kept. afterShapes is the shape count at
        // this moment, so shapes[afterShapes - 1] is the last shape drawn before the picture.
        pictures.push_back({picture.size(), left, top, right, bottom, canvas.shapes.size()});
    }

    struct Stretched {
        QSize size;
        float left, top, right, bottom;
        size_t afterShapes;  // how many shapes were drawn before it
    };
    RecordingCanvas canvas{DcBoxSize, DcBoxSize};
    std::vector<Stretched> pictures;
};

// Each test starts from a fresh scene, workspace and Direct Creator, drawing into three recording
// boxes in order front, top, side.
class DirectCreatorTest : public ::testing::Test {
protected:
    // The workspace is reset before CreateDirectCreator, which takes its scale from the workspace
    // settings. With 100 pixels per metre and 15 twips per pixel, that gives 1500 twips per metre.
    void SetUp() override {
        ResetScene();
        ResetWorkspace();
        InstallDcBoxes({&boxes[0], &boxes[1], &boxes[2]});
        CreateDirectCreator();
    }
    // Installs an empty list, so no pointer to this fixture's boxes stays installed after the
    // test.
    void TearDown() override { InstallDcBoxes({}); }

    // A press and release at a position in metres from the refer point of a box at its start.
    static void Click(int box, float across, float up) {
        // Screen y grows downwards, so up is subtracted. For example, across 0.5 and up 0.2 give
        // (2250, 1200). This holds only while the box's refer point is at its centre.
        DcMouseDown(box, 1500 + across * 1500, 1500 - up * 1500);
        DcMouseUp();
    }
    static void AddPoints(int box, std::initializer_list<std::pair<float, float>> points) {
        for (const auto& [across, up] : points) Click(box, across, up);
    }
    // The NextPt of each point in index order; -1 ends a run.
    static std::vector<int16_t> Links() {
        std::vector<int16_t> links;
        for (int16_t j = 0; j < dc().NumDcPoints; ++j) links.push_back(dc().DcPoints[j].NextPt);
        return links;
    }
    static Vec3 Pos(int16_t j) {
        const DcPoint& p = dc().DcPoints[j];
        return {p.x, p.y, p.z};
    }
    static void ExpectAt(const Vec3& p, const Vec3& expected) {
        EXPECT_FLOAT_EQ(p.x, expected.x);
        EXPECT_FLOAT_EQ(p.y, expected.y);
        EXPECT_FLOAT_EQ(p.z, expected.z);
    }
    static DirectCreatorState& dc() { return DirectCreator(); }

    ScriptedPrompts prompts;
    RecordingViewHost host;
    RecordingPictureBox boxes[3];
};

// Escape before each press keeps every press a separate point, and the newest point is the last
// index. In metres, across is (x − 1500) / 1500 and up is (1500 − y) / 1500. For example, the side
// box's (1350, 1050) gives z −0.1 and y 0.3.
TEST_F(DirectCreatorTest, APressAddsThePointOfTheBoxAxesAndZeroAlongTheHiddenOne) {
    struct Case {
        int box;
        float x, y;  // twips in the box
        Vec3 added;
    };
    const Case cases[] = {
        {0, 1500, 1500, {0, 0, 0}},         // the front box's refer point
        {0, 1650, 1500, {0.1f, 0, 0}},      // 150 twips right of it
        {0, 0, 3000, {-1, -1, 0}},          // the lower left corner
        {1, 1650, 1200, {0.1f, 0, 0.2f}},   // the top box: rightwards x, upwards z
        {2, 1350, 1050, {0, 0.3f, -0.1f}},  // the side box: rightwards z, upwards y
    };
    DcActWorkClick(1);
    for (const Case& c : cases) {
        DcKeyDown(DcKeys::Escape);
        DcMouseDown(c.box, c.x, c.y);
        DcMouseUp();
        const Vec3 p = Pos(static_cast<int16_t>(dc().NumDcPoints - 1));
        EXPECT_FLOAT_EQ(p.x, c.added.x) << c.box << " " << c.x << " " << c.y;
        EXPECT_FLOAT_EQ(p.y, c.added.y) << c.box << " " << c.x << " " << c.y;
        EXPECT_FLOAT_EQ(p.z, c.added.z) << c.box << " " << c.x << " " << c.y;
    }
}

// Option 1 adds points. The run 0→1→2 ends at 2, and Escape starts a new run 3→4.
TEST_F(DirectCreatorTest, RunsFollowTheAddedPointsUntilEscapeOrAChangeOfOption) {
    DcActWorkClick(1);
    AddPoints(0, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}});
    DcKeyDown(DcKeys::Escape);
    AddPoints(0, {{-0.5f, 0}, {-0.5f, -0.5f}});
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, 2, -1, 4, -1}));

    // Choosing option 1 again ends the run at 4. Key 65 leaves 5 and 6 linked.
    DcActWorkClick(1);  // choosing an option again ends the run too
    AddPoints(1, {{0, 0}});
    DcKeyDown(65);  // any other key does nothing
    AddPoints(1, {{0.2f, 0}});
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, 2, -1, 4, -1, 6, -1}));
}

// Points in a run are 0.15 m, 225 twips, apart. That is beyond the 200-twip pick distance, so each
// press selects only the intended point. For runs 2, 1, 2, deleting index 2 moves the former 3→4
// down to 2→3.
TEST_F(DirectCreatorTest, DeletingAPointShiftsTheLaterOnesAndKeepsTheirLines) {
    struct Case {
        const char* what;
        std::vector<int> runs;  // lengths of the runs added one after the other
        int16_t deleted;
        std::vector<int16_t> links;
    };
    const Case cases[] = {
        {"the middle of 0-1-2 joins 0 to the former 2", {3}, 1, {1, -1}},
        {"the last point of the list ends the run before it", {3}, 2, {1, -1}},
        {"the end of a run followed by a run joins the runs", {2, 2}, 1, {1, 2, -1}},
        {"the start of the list", {3, 1}, 0, {1, -1, -1}},
        {"a lone point between runs", {2, 1, 2}, 2, {1, -1, 3, -1}},
        {"the only point", {1}, 0, {}},
    };
    for (const Case& c : cases) {
        // A fresh creator per case, so indices start at 0 each time.
        CreateDirectCreator();
        DcActWorkClick(1);
        float x = -0.9f;
        for (int length : c.runs) {
            for (int k = 0; k < length; ++k, x += 0.15f) AddPoints(0, {{x, 0}});
            DcKeyDown(DcKeys::Escape);
        }
        // The point after the deleted one, read before the delete to check that it moves into the
        // freed index. When the last point is deleted, this slot is past the list, and the check
        // below skips it.
        const Vec3 following = Pos(static_cast<int16_t>(c.deleted + 1));
        DcActWorkClick(0);
        // Every point lies at up 0 in the front box, so a press at its x selects it.
        Click(0, Pos(c.deleted).x, 0);
        ASSERT_EQ(dc().SelDcPoint, c.deleted) << c.what;
        DcKeyDown(DcKeys::Delete);
        EXPECT_EQ(Links(), c.links) << c.what;
        EXPECT_EQ(dc().SelDcPoint, -1) << c.what;
        if (c.deleted < dc().NumDcPoints) {
            EXPECT_EQ(Pos(c.deleted), following) << c.what;
        }
    }
    // After the last case the list is empty.
    DcKeyDown(DcKeys::Delete);  // nothing selected: nothing happens
    EXPECT_EQ(dc().NumDcPoints, 0);
}

TEST_F(DirectCreatorTest, APressSelectsTheFirstNearestPointWithin200Twips) {
    DcActWorkClick(1);
    AddPoints(0, {{0.5f, 0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}});
    DcActWorkClick(0);
    // Points 0 and 2 share a place; at 190 twips the first index wins.
    Click(0, 0.5f + 190.0f / 1500, 0.5f);  // the first of two points in one place
    EXPECT_EQ(dc().SelDcPoint, 0);
    Click(0, -0.5f, 0.5f - 100.0f / 1500);
    EXPECT_EQ(dc().SelDcPoint, 1);
    // Distance is √(150² + 150²) ≈ 212 twips, beyond 200, so nothing is selected.
    Click(0, -0.5f + 150.0f / 1500, 0.5f + 150.0f / 1500);  // 212 twips away
    EXPECT_EQ(dc().SelDcPoint, -1);
}

// A press whose position lies on an axis (the refer point itself) still measures over both of
// the box's axes, so it does not catch a point far away, and the mouse then drags nothing.
TEST_F(DirectCreatorTest, APressOnTheReferPointNeitherSelectsAFarPointNorDragsIt) {
    // Point 1 is added in the side box at z 0, so in the front box it lies at (1500, 300). That is
    // 1200 twips above a press at the centre.
    DcActWorkClick(1);
    AddPoints(0, {{0.8f, 0.8f}});
    AddPoints(2, {{0, 0.8f}});  // (0, 0.8, 0): on the front box's vertical axis
    DcActWorkClick(0);
    DcMouseDown(0, 1500, 1500);
    EXPECT_EQ(dc().SelDcPoint, -1);
    DcMouseMove(0, 1800, 1200);
    DcMouseUp();
    ExpectAt(Pos(0), {0.8f, 0.8f, 0});
    ExpectAt(Pos(1), {0, 0.8f, 0});

    // 1500 − 1200 + 150 = 450 twips: 150 twips below point 1, within reach.
    DcMouseDown(0, 1500, 1500 - 0.8f * 1500 + 150);  // on the axis, 150 twips below point 1
    EXPECT_EQ(dc().SelDcPoint, 1);
}

TEST_F(DirectCreatorTest, DraggingMovesTheSelectedPointAlongTheTwoAxesOfTheBox) {
    struct Case {
        int box;
        Vec3 moved;  // after a drag 300 twips right and 150 twips up
    };
    const Case cases[] = {
        {0, {0.3f, 0.2f, 0.1f}}, {1, {0.3f, 0.1f, 0.2f}}, {2, {0.1f, 0.2f, 0.3f}}};
    for (const Case& c : cases) {
        CreateDirectCreator();
        // Set directly: x, y, z and NextPt -1, a lone point.
        dc().DcPoints[0] = {0.1f, 0.1f, 0.1f, -1};
        dc().NumDcPoints = 1;
        // 150 twips right and up of the centre is 0.1 along both visible axes in every box, which
        // is where the point is.
        DcMouseDown(c.box, 1650, 1350);  // the point in every box
        ASSERT_EQ(dc().SelDcPoint, 0) << c.box;
        DcMouseMove(c.box, 1750, 1300);
        DcMouseMove(c.box, 1950, 1200);
        DcMouseUp();
        DcMouseMove(c.box, 2500, 500);  // the button is up: no drag
        EXPECT_FLOAT_EQ(Pos(0).x, c.moved.x) << c.box;
        EXPECT_FLOAT_EQ(Pos(0).y, c.moved.y) << c.box;
        EXPECT_FLOAT_EQ(Pos(0).z, c.moved.z) << c.box;
    }
}

// Setting the refer point shows a message and marks each box centre with a yellow circle of radius
// 100.
TEST_F(DirectCreatorTest, ChangingTheReferPointMovesOnlyThatBoxsOriginForOnePress) {
    DcActWorkClick(1);
    prompts.ExpectMessage(DcReferPointMessage, MsgStyle::InfoOk);
    DcBezPointClick();
    for (const RecordingPictureBox& box : boxes) {
        ASSERT_EQ(box.canvas.Of(DrawnShape::Kind::Circle, Colors::Yellow).size(), 1u);
        const DrawnShape mark = box.canvas.Of(DrawnShape::Kind::Circle, Colors::Yellow)[0];
        EXPECT_EQ(mark.x1, 1500);
        EXPECT_EQ(mark.y1, 1500);
        EXPECT_EQ(mark.radius, 100);
    }

    // Relative to the centre, (600, 2700) is −900 twips across and 1200 down, i.e. x −0.6 and z
    // −0.8. This press adds no point, restores mode 1 and clears the mark.
    DcMouseDown(1, 600, 2700);  // the top box: its origin goes to x -0.6, z -0.8
    DcMouseUp();
    EXPECT_EQ(dc().NumDcPoints, 0);
    EXPECT_EQ(dc().DcMode, 1);  // back to adding, the option chosen
    EXPECT_TRUE(boxes[1].canvas.Of(DrawnShape::Kind::Circle, Colors::Yellow).empty());

    // 150 right and 300 up from the new origin gives x 0.1 and z 0.2 in the top box. The front box
    // still gives x 0.1 for 150 twips right of its centre.
    DcMouseDown(1, 600 + 150, 2700 - 300);
    DcMouseDown(0, 1500 + 150, 1500);
    EXPECT_FLOAT_EQ(Pos(0).x, 0.1f);
    EXPECT_FLOAT_EQ(Pos(0).z, 0.2f);
    EXPECT_FLOAT_EQ(Pos(1).x, 0.1f);  // the front box still measures from its own centre
    EXPECT_FLOAT_EQ(DcToScreen(0, {0, 0, 0}, 3000).x, 1500);
    EXPECT_FLOAT_EQ(DcToScreen(1, {0, 0, 0}, 3000).x, 600);
    EXPECT_FLOAT_EQ(DcToScreen(1, {0, 0, 0}, 3000).y, 2700);
}

// Point 0 is selected first. The press that sets the refer point must not start a drag of it, so
// the following move leaves it at the origin, and DcMode ends at 0.
TEST_F(DirectCreatorTest, SettingTheReferPointStartsNoDragOfTheSelectedPoint) {
    dc().DcPoints[0] = {0, 0, 0, -1};
    dc().NumDcPoints = 1;
    DcMouseDown(0, 1500, 1500);
    DcMouseUp();
    ASSERT_EQ(dc().SelDcPoint, 0);
    prompts.ExpectMessage(DcReferPointMessage, MsgStyle::InfoOk);
    DcBezPointClick();
    DcMouseDown(0, 1200, 1800);
    DcMouseMove(0, 2000, 1000);
    EXPECT_EQ(Pos(0), (Vec3{0, 0, 0}));
    EXPECT_EQ(dc().DcMode, 0);
}

// Front box: a run from (0, 0) to (0.5, 0.2) and a lone point at (−0.4, −0.4). The three lines are
// the segment plus a zero-length line at the run's end and one at the lone point. Every shape
// since the clear is 2 pixels wide.
TEST_F(DirectCreatorTest, DrawsWhiteLinesDotsAndTheSelectedPointOnBlack) {
    DcActWorkClick(1);
    AddPoints(0, {{0, 0}, {0.5f, 0.2f}});
    DcKeyDown(DcKeys::Escape);
    AddPoints(0, {{-0.4f, -0.4f}});
    DcActWorkClick(0);
    Click(0, 0.5f, 0.2f);

    const RecordingCanvas& front = boxes[0].canvas;
    const auto shapes = front.SinceClear();
    ASSERT_FALSE(shapes.empty());
    EXPECT_EQ(shapes.front().kind, DrawnShape::Kind::Clear);
    EXPECT_EQ(front.Of(DrawnShape::Kind::Line).size(), 3u);
    EXPECT_TRUE(front.HasLine(1500, 1500, 2250, 1200, Colors::White));
    EXPECT_TRUE(front.HasLine(2250, 1200, 2250, 1200, Colors::White));  // end of the run
    EXPECT_TRUE(front.HasLine(900, 2100, 900, 2100, Colors::White));    // a lone point
    for (const DrawnShape& s : shapes) EXPECT_EQ(s.lineWidth, 2);
    const auto red = front.Of(DrawnShape::Kind::Circle, Colors::Red);
    ASSERT_EQ(red.size(), 1u);
    EXPECT_FLOAT_EQ(red[0].x1, 2250);
    EXPECT_FLOAT_EQ(red[0].y1, 1200);
    EXPECT_EQ(red[0].radius, 100);
    // The same line seen from above and from the side.
    EXPECT_TRUE(boxes[1].canvas.HasLine(1500, 1500, 2250, 1500, Colors::White));
    EXPECT_TRUE(boxes[2].canvas.HasLine(1500, 1500, 1500, 1200, Colors::White));
}

// The list is full, a run is open and the mode is adding. The press is refused with a message, and
// the last point's link stays -1.
TEST_F(DirectCreatorTest, TheThousandAndFirstPointIsRefusedWithAMessage) {
    dc().NumDcPoints = MaxDcPoints;
    dc().ChainOpen = true;
    dc().DcMode = 1;
    dc().DcPoints[MaxDcPoints - 1].NextPt = -1;
    prompts.ExpectMessage(DcMaxPointsMessage, MsgStyle::InfoOk);
    Click(0, 0, 0);
    EXPECT_EQ(dc().NumDcPoints, MaxDcPoints);
    EXPECT_EQ(dc().DcPoints[MaxDcPoints - 1].NextPt, -1);
}

// Answering No keeps both points; Yes empties the list. The next presses start a new run at index
// 0, which is drawn again.
TEST_F(DirectCreatorTest, DeleteAllAsksFirst) {
    DcActWorkClick(1);
    AddPoints(0, {{0, 0}, {0.1f, 0}});
    prompts.ExpectMessage(DcDeleteAllQuestion, MsgStyle::YesNo, MsgAnswer::No);
    DcDelAllClick();
    EXPECT_EQ(dc().NumDcPoints, 2);
    prompts.ExpectMessage(DcDeleteAllQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    DcDelAllClick();
    EXPECT_EQ(dc().NumDcPoints, 0);
    AddPoints(0, {{0, 0}, {0.1f, 0}});  // a new run starts
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, -1}));
    EXPECT_TRUE(boxes[0].canvas.HasLine(1500, 1500, 1650, 1500, Colors::White));
}

// 50 pixels × 15 twips gives 750 twips per metre. The box centre, 1500 twips, is then 2 metres in.
// Changing the setting afterwards does not change the scale.
TEST_F(DirectCreatorTest, TheScaleIsTakenWhenTheDialogIsCreated) {
    Workspace().settings.PixPerMeter = 50;
    CreateDirectCreator();
    EXPECT_EQ(dc().TwipsPerMeter, 750);
    EXPECT_FLOAT_EQ(dc().ReferOffset[0].x, 2);  // the centre of the box: 2 metres in
    Workspace().settings.PixPerMeter = 100;
    EXPECT_EQ(dc().TwipsPerMeter, 750);
}

// The front run gives two lines and the top run one, where z −0.5 comes from up −0.5. The side
// box's lone point gives none. Each line becomes a flat polygon with corners A, B, B, A, selected,
// visibility 3, with no texture or material.
TEST_F(DirectCreatorTest, InsertingAddsOneSelectedPolygonOfNoWidthPerLine) {
    DcActWorkClick(1);
    AddPoints(0, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}});
    DcKeyDown(DcKeys::Escape);
    AddPoints(1, {{-0.5f, 0}, {-0.5f, -0.5f}});
    DcKeyDown(DcKeys::Escape);
    AddPoints(2, {{0.2f, 0.2f}});
    Scene().Saved = true;

    DcInsertPointsIntoScene();
    const SceneState& s = Scene();
    ASSERT_EQ(s.NumPolys, 3);
    const Vec3 lines[3][2] = {{{0, 0, 0}, {0.5f, 0, 0}},
                              {{0.5f, 0, 0}, {0.5f, 0.5f, 0}},
                              {{-0.5f, 0, 0}, {-0.5f, 0, -0.5f}}};
    for (int16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(CornerPos(i, 0), lines[i][0]) << i;
        EXPECT_EQ(CornerPos(i, 1), lines[i][1]) << i;
        EXPECT_EQ(CornerPos(i, 2), lines[i][1]) << i;
        EXPECT_EQ(CornerPos(i, 3), lines[i][0]) << i;
        EXPECT_EQ(s.Polys[i].Sel, 1);
        EXPECT_EQ(s.Polys[i].Visibility, 3);
        EXPECT_EQ(s.Polys[i].TexNr, -1);
        EXPECT_EQ(s.Polys[i].MatNr, -1);
    }
    EXPECT_EQ(s.NumSelPolys, 3);
    EXPECT_EQ(s.SelKind, 1);
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(host.menuUpdates, 1);  // once for all polygons

    // The points stay after insertion, so a second insert appends the same three lines at indices
    // 3–5.
    DcInsertPointsIntoScene();  // the points stay: the same lines again
    EXPECT_EQ(s.NumPolys, 6);
    EXPECT_EQ(CornerPos(5, 1), lines[2][1]);
}

// One slot is free for two lines. The first line fills it, and the message shows once even though
// MaxPolysWarned is set. A second insert into the full table shows it again.
TEST_F(DirectCreatorTest, InsertingIntoAFullTableToldOnceAlsoAfterAnEarlierDrop) {
    DcActWorkClick(1);
    AddPoints(0, {{0, 0}, {0.5f, 0}, {0.5f, 0.5f}});
    SceneState& s = Scene();
    s.NumPolys = MaxPolys - 1;
    s.MaxPolysWarned = true;
    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    DcInsertPointsIntoScene();
    EXPECT_EQ(s.NumPolys, MaxPolys);
    EXPECT_EQ(CornerPos(MaxPolys - 1, 1), (Vec3{0.5f, 0, 0}));

    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    DcInsertPointsIntoScene();
}

// SaveAs writes an 8 × 4 blue picture in the given format, whatever the path's extension.
class DirectCreatorPictureTest : public DirectCreatorTest {
protected:
    static std::string SaveAs(const std::string& path, const char* format) {
        QImage picture(8, 4, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        EXPECT_TRUE(picture.save(QString::fromStdString(path), format));
        return path;
    }

    TempFolder folder;
};

// The file dialog opens for reading with *.bmp as both name and filter. Box 2 then draws the
// picture stretched from 30 to 2970 twips (a border of 2 pixels), right after its clear and under
// the lines. The front box gets no picture.
TEST_F(DirectCreatorPictureTest, ABitmapIsDrawnStretchedInsideTheBorderUnderTheLines) {
    const std::string path = SaveAs(folder / "plan.bmp", "BMP");
    prompts.ExpectFileDialog(DcPictureDialogTitle, path);
    DcBackgPicClick(2);
    const FileDialogRequest& asked = prompts.Shown().back().request;
    EXPECT_FALSE(asked.save);
    EXPECT_EQ(asked.fileName, "*.bmp");
    EXPECT_EQ(asked.filter, "*.bmp");
    EXPECT_EQ(dc().BackPicPath[2], path);

    DcActWorkClick(1);
    AddPoints(0, {{0, 0}});
    const auto& pictures = boxes[2].pictures;
    ASSERT_FALSE(pictures.empty());
    const auto& last = pictures.back();
    EXPECT_EQ(last.size, QSize(8, 4));
    EXPECT_EQ(last.left, 30);  // 2 pixels of 15 twips
    EXPECT_EQ(last.top, 30);
    EXPECT_EQ(last.right, 2970);
    EXPECT_EQ(last.bottom, 2970);
    EXPECT_EQ(boxes[2].canvas.shapes[last.afterShapes - 1].kind, DrawnShape::Kind::Clear);
    EXPECT_EQ(boxes[2].canvas.shapes.back().kind, DrawnShape::Kind::Line);  // drawn over it
    EXPECT_TRUE(boxes[0].pictures.empty());
}

// Answering the pattern *.bmp or an empty name is a cancel and keeps the chosen bitmap. Each bad
// file (PNG data under a .bmp name, a missing file, a directory) is tried after a good bitmap.
// Each shows the error, clears the path and picture, and redraws the box with only its clear.
TEST_F(DirectCreatorPictureTest, CancelKeepsThePictureAndAFileThatIsNotABitmapClearsIt) {
    const std::string bitmap = SaveAs(folder / "plan.bmp", "BMP");
    prompts.ExpectFileDialog(DcPictureDialogTitle, bitmap);
    DcBackgPicClick(0);
    prompts.ExpectFileDialog(DcPictureDialogTitle, "*.bmp");  // cancelled
    DcBackgPicClick(0);
    prompts.ExpectFileDialog(DcPictureDialogTitle, "");
    DcBackgPicClick(0);
    EXPECT_EQ(dc().BackPicPath[0], bitmap);

    const std::string cases[] = {SaveAs(folder / "photo.bmp", "PNG"), folder / "missing.bmp",
                                 folder.Path()};
    for (const std::string& path : cases) {
        prompts.ExpectFileDialog(DcPictureDialogTitle, bitmap);
        DcBackgPicClick(0);
        prompts.ExpectFileDialog(DcPictureDialogTitle, path);
        prompts.ExpectMessage(DcPictureError, MsgStyle::ErrorOk);
        boxes[0].pictures.clear();
        DcBackgPicClick(0);
        EXPECT_EQ(dc().BackPicPath[0], "") << path;
        EXPECT_TRUE(dc().BackPic[0].isNull()) << path;
        EXPECT_TRUE(boxes[0].pictures.empty()) << path;
        EXPECT_EQ(boxes[0].canvas.SinceClear().size(), 1u) << path;  // cleared, no picture
    }
}

// A named pipe chosen as the picture is refused at once instead of waiting for a writer.
TEST_F(DirectCreatorPictureTest, ANamedPipeIsRefusedWithoutWaiting) {
    // The pipe lives in the test folder. The click, which shows the error box, must finish without
    // waiting, and box 1 is left with no path and no picture.
    const NamedPipe pipe(folder / "pipe.bmp");
    ASSERT_TRUE(pipe.Made());
    prompts.ExpectFileDialog(DcPictureDialogTitle, pipe.Path());
    prompts.ExpectMessage(DcPictureError, MsgStyle::ErrorOk);
    EXPECT_TRUE(pipe.FinishesWithoutWaiting([] { DcBackgPicClick(1); }));
    EXPECT_EQ(dc().BackPicPath[1], "");
    EXPECT_TRUE(dc().BackPic[1].isNull());
}
}  // namespace
