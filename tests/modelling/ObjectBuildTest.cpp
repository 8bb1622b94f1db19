/*
 * Tests the object builder in three parts. The first reads the size dialog's texts and picks the
 * rows each object and each pick request uses. The second builds objects from typed sizes. The
 * third runs the by-click flow: StartAddObject opens a pick request, CompletePick hands over the
 * clicked corners once enough are picked and opens the size dialog, and BuildObject builds from
 * the corners handed over. A file-level counter, installed as the completion hook, records how
 * often that dialog would open. The failure cases check that the table, the saved flag and the
 * selection are left as they were, and that a pending request stays pending.
 */
#include "modelling/ObjectBuild.h"

#include <QLocale>
#include <algorithm>

#include "ModellingTestSupport.h"
#include "modelling/CurvedGenerators.h"
#include "workspace/PickRequests.h"

namespace {
// Counts the calls of the hook that InstallObjectPickActions receives, which runs when a pick
// request completes. As a global it is shared by every test, so SetUp zeroes it.
int sizeDialogShown = 0;
void CountSizeDialog() { ++sizeDialogShown; }

class ObjectBuildTest : public ModellingTest {
protected:
    void SetUp() override {
        ModellingTest::SetUp();
        sizeDialogShown = 0;
        InstallObjectPickActions(&CountSizeDialog);
    }
    // One test switches the default locale to German, and restoring C here keeps that switch from
    // changing how later tests read numbers.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Texts for the rows in use, in row order.
    static SizeTexts Texts(std::initializer_list<std::pair<int, const char*>> typed) {
        SizeTexts texts;
        for (const auto& [row, text] : typed) texts[row] = text;
        return texts;
    }
    static SizeTexts Counts(const char* nW, const char* nL) {
        return Texts({{SizeRows::PolysInWidth, nW}, {SizeRows::PolysInLength, nL}});
    }

    // Unselected squares side by side along x; the corner (x, 0, 0) of square i is its A.
    static void AddSquares(int count) {
        for (int i = 0; i < count; ++i) {
            const float x = static_cast<float>(i);
            // Passing true adds the square unselected, so builds later in a test select only their
            // own polygons.
            AddPoly({x, 0, 0}, {x, 0, 1}, {x + 1, 0, 1}, {x + 1, 0, 0}, true, 3);
        }
    }
    // Clicks the corners A of the squares named, completing the request.
    static void Pick(std::initializer_list<int16_t> squares) {
        SceneState& s = Scene();
        for (int16_t square : squares) {
            // CompletePick runs after every single click, so only the click that reaches the
            // needed count completes the request.
            s.PickedPoints[s.NumPicked++] = {square, 0, 0};
            CompletePick();
        }
    }
};

TEST_F(ObjectBuildTest, ReadsTheRowsInUseByTheUsersLocale) {
    const SizeRowSet all = {true, true, true, true, true, true, true};
    struct Case {
        const char* text;
        int row;
        bool reads;
        float value;
    };
    // Float rows must be finite and within single range, while surrounding spaces are accepted.
    // Count rows round half to even and must fit int16_t: 32767 and -32768 read, but 32768 does
    // not.
    const Case cases[] = {
        {"2.5", SizeRows::Width, true, 2.5f},
        {" -3 ", SizeRows::BeginHeight, true, -3},
        {"1e38", SizeRows::Radius, true, 1e38f},
        {"", SizeRows::Width, false, 0},
        {"abc", SizeRows::Height, false, 0},
        {"inf", SizeRows::Length, false, 0},
        {"nan", SizeRows::Radius, false, 0},
        {"1e39", SizeRows::Width, false, 0},       // beyond single range
        {"2.5", SizeRows::PolysInWidth, true, 2},  // halves to even
        {"3.5", SizeRows::PolysInLength, true, 4},
        {"32767", SizeRows::PolysInWidth, true, 32767},
        {"-32768", SizeRows::PolysInWidth, true, -32768},
        {"32768", SizeRows::PolysInLength, false, 0},
        {"nan", SizeRows::PolysInLength, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Every other row holds a valid "1", so any refusal can come only from the row under test.
        SizeTexts texts = {"1", "1", "1", "1", "1", "1", "1"};
        texts[c.row] = c.text;
        const std::optional<SizeValues> v = ReadSizeTexts(texts, all);
        ASSERT_EQ(c.reads, v.has_value());
        if (!v) continue;
        // The order W, L, H, B, nW, nL, R matches the SizeRows indices, so read[c.row] is the row
        // that was typed.
        const float read[SizeRowCount] = {v->W, v->L, v->H, v->B, float(v->nW), float(v->nL), v->R};
        EXPECT_EQ(c.value, read[c.row]);
    }
    // Rows not in use read 0, whatever they hold.
    const std::optional<SizeValues> floor =
        ReadSizeTexts({"2", "x", "x", "x", "x", "x", "x"}, {true});
    ASSERT_TRUE(floor.has_value());
    EXPECT_EQ(2, floor->W);
    EXPECT_EQ(0, floor->L);
    // The comma is the decimal separator in German.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::optional<SizeValues> german = ReadSizeTexts({"0,5"}, {true});
    ASSERT_TRUE(german.has_value());
    EXPECT_EQ(0.5f, german->W);
}

TEST_F(ObjectBuildTest, RowsInUseByObjectAndByRequest) {
    using R = SizeRowSet;
    // The table has one entry per kind 0..7, in the row order W, L, H, B, nW, nL, R. For example,
    // kind 0 takes width, length and begin height, and kind 7 takes begin height, both counts and
    // radius.
    const R rows[8] = {
        {1, 1, 0, 1, 0, 0, 0}, {1, 1, 0, 1, 1, 1, 0}, {1, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 0},
        {1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 0}, {0, 0, 0, 1, 1, 1, 1},
    };
    for (int kind = 0; kind < 8; ++kind) EXPECT_EQ(rows[kind], RowsForObject(kind)) << kind;
    EXPECT_EQ(R{}, RowsForObject(9));
    // By-click requests take their geometry from the clicked corners, so they read only the two
    // counts, plus the height for action 3.
    for (int32_t action : {2, 4, 5, 6, 7})
        EXPECT_EQ((R{0, 0, 0, 0, 1, 1, 0}), RowsForPickAction(action)) << action;
    EXPECT_EQ((R{0, 0, 1, 0, 1, 1, 0}), RowsForPickAction(3));
    EXPECT_EQ(R{}, RowsForPickAction(13));
}

TEST_F(ObjectBuildTest, SinglePolygonBySizeLiesAtTheBeginHeight) {
    Scene().SelKind = 0;
    ASSERT_TRUE(BuildObject(
        0, RowsForObject(0),
        Texts({{SizeRows::Width, "2"}, {SizeRows::Length, "3"}, {SizeRows::BeginHeight, "1"}})));
    ASSERT_EQ(1, Scene().NumPolys);
    // With W = 2, L = 3 and B = 1, the corners start at z = L and run across to x = W before
    // dropping to z = 0, all at y = B.
    EXPECT_EQ(MakeVec(0, 1, 3), Corner(0, 0));
    EXPECT_EQ(MakeVec(2, 1, 3), Corner(0, 1));
    EXPECT_EQ(MakeVec(2, 1, 0), Corner(0, 2));
    EXPECT_EQ(MakeVec(0, 1, 0), Corner(0, 3));
    EXPECT_EQ(1, Scene().Polys[0].Sel);
    EXPECT_EQ(1, Scene().SelKind);
    EXPECT_FALSE(Scene().SelCenterValid);
}

// Every object built by size rests on the begin height; the ball's centre is above the origin.
TEST_F(ObjectBuildTest, EveryObjectBySizeRestsOnTheBeginHeight) {
    const SizeTexts texts = {"2", "2", "3", "1.5", "6", "6", "2"};
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        // Only the polygon count is reset, so after the loop the table holds just the last object
        // built, the ball of kind 7.
        Scene().NumPolys = 0;
        if (kind == 3) prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        ASSERT_TRUE(BuildObject(kind, RowsForObject(kind), texts));
        ASSERT_GT(Scene().NumPolys, 0);
        float lowest = 1e30f;
        for (int16_t p = 0; p < Scene().NumPolys; ++p)
            for (int16_t c = 0; c < 4; ++c) lowest = std::min(lowest, Corner(p, c).y);
        EXPECT_NEAR(1.5f, lowest, 1e-5f);
    }
    // The ball left by the loop spans from B = 1.5 up to 1.5 + 2·2, and the mean of its corners
    // lies on the y axis.
    float highest = -1e30f;
    Vec3 sum{0, 0, 0};
    for (int16_t p = 0; p < Scene().NumPolys; ++p)
        for (int16_t c = 0; c < 4; ++c) {
            highest = std::max(highest, Corner(p, c).y);
            sum = VectorAdd(sum, Corner(p, c));
        }
    EXPECT_NEAR(5.5f, highest, 1e-5f);  // B + 2R
    EXPECT_NEAR(0, sum.x / (4 * Scene().NumPolys), 1e-4f);
    EXPECT_NEAR(0, sum.z / (4 * Scene().NumPolys), 1e-4f);
}

TEST_F(ObjectBuildTest, CountsAgainstTheShapesRuleAreReportedAndBuildNothing) {
    struct Case {
        int kind;
        const char *nW, *nL;
        const char* message;  // null: refused without a message
    };
    // Zero and negative counts are refused without a box, while the curvature, cylinder and ball
    // reject their listed counts with their own messages. Later tests build a curvature with 4 ×
    // 1, a cylinder with 6 × 1 and a ball with 6 × 6.
    const Case cases[] = {
        {1, "0", "3", nullptr},
        {2, "2", "-1", nullptr},
        {3, "5", "1", CurvatureCountMessage},
        {3, "2", "1", CurvatureCountMessage},
        {6, "5", "1", CylinderCountMessage},
        {7, "6", "5", BallCountMessage},
        {7, "5", "6", BallCountMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        SizeTexts texts = {"1", "1", "1", "0", c.nW, c.nL, "1"};
        if (c.message) prompts.ExpectMessage(c.message, MsgStyle::InfoOk);
        EXPECT_FALSE(BuildObject(c.kind, RowsForObject(c.kind), texts));
        EXPECT_EQ(0, Scene().NumPolys);
    }
    // Kind 1 uses the length row, so its empty text makes the input unreadable and the generic
    // message appears before anything is built.
    prompts.ExpectMessage(InputsNotCorrectMessage, MsgStyle::InfoOk);
    EXPECT_FALSE(BuildObject(1, RowsForObject(1), {"2", "", "", "0", "1", "1", ""}));
}

TEST_F(ObjectBuildTest, FailedBuildsChangeNothingAndKeepTheDialogOpen) {
    // Saved stays true through both failures, and SelKind stays 0 because nothing was added.
    Scene().Saved = true;
    prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectMessage(CurvatureFailedMessage, MsgStyle::ErrorOk);
    // The question is answered before the failure box, so this curvature passes reading and fails
    // only while it is being built.
    EXPECT_FALSE(BuildObject(3, RowsForObject(3), {"4", "4", "0", "0", "4", "1", ""}));
    // The wall's top, B + H, overflows in single precision.
    prompts.ExpectMessage("Failed to add the plate!", MsgStyle::ErrorOk);
    EXPECT_FALSE(BuildObject(2, RowsForObject(2), {"1", "", "3e38", "3e38", "1", "1", ""}));
    EXPECT_EQ(0, Scene().NumPolys);
    EXPECT_TRUE(Scene().Saved);
    EXPECT_EQ(0, Scene().SelKind);
}

TEST_F(ObjectBuildTest, BallWhoseRadiusOverflowsIsReportedWithTheDialogsMessage) {
    // Corners 0 and 1 of this polygon, (3e38,0,0) and (2e38,0,0), become the ball's centre and
    // surface point, which are 1e38 apart.
    AddPoly({3e38f, 0, 0}, {2e38f, 0, 0}, {2e38f, 0, 1}, {3e38f, 0, 1}, true, 3);
    prompts.ExpectMessage(PickCountMessage(2), MsgStyle::InfoOk);
    prompts.ExpectMessage(
        "Please select two points. The first is the midpoint of the ball and the second is any "
        "point on the surface of the ball.",
        MsgStyle::InfoOk);
    StartAddObject(14);
    Scene().PickedPoints[0] = {0, 0, 0};
    Scene().PickedPoints[1] = {0, 0, 1};
    Scene().NumPicked = 2;
    CompletePick();
    prompts.ExpectMessage(InputsNotCorrectMessage, MsgStyle::InfoOk);
    // The overflow is reported with the same box as unreadable input. The polygon count and
    // pending action 7 are unchanged, so the request stays open.
    EXPECT_FALSE(BuildObject(14, RowsForPickAction(7), Counts("6", "6")));
    EXPECT_EQ(1, Scene().NumPolys);
    EXPECT_EQ(7, Scene().PickAction);
}

TEST_F(ObjectBuildTest, ABuildIntoAFullTableSelectsNothingAndSaysSoOnce) {
    // Even with MaxPolysWarned already set, this build still shows the limit box exactly once.
    AddSquares(MaxPolys);
    Scene().MaxPolysWarned = true;  // an earlier build already said so
    Scene().SelKind = 0;
    prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
    // The build returns true although the full table takes nothing, and it selects nothing either.
    EXPECT_TRUE(BuildObject(1, RowsForObject(1), {"4", "4", "", "0", "100", "100", ""}));
    EXPECT_EQ(0, Scene().NumSelPolys);
    EXPECT_EQ(0, Scene().SelKind);  // nothing selected: the Position buttons keep moving the view
}

TEST_F(ObjectBuildTest, ByClickOptionsStartTheirRequestWithTheirMessages) {
    struct Case {
        int option;
        int32_t action;
        int16_t needed;
        const char* second;
    };
    // Options 8 to 14 map to pick actions 1 to 7. Each announces its needed count, and options 11
    // to 14 add a second box saying what the points mean.
    const Case cases[] = {
        {8, 1, 4, nullptr},
        {9, 2, 4, nullptr},
        {10, 3, 4, nullptr},
        {11, 4, 2,
         "Please select two points to define the coordinates of the corners left, lower and "
         "right, upper."},
        {12, 5, 5,
         "Please select five points. The first four are for the base and the last is the top "
         "of the pyramid."},
        {13, 6, 2,
         "Please select two points to define the coordinates of the corners left, lower and "
         "right, upper."},
        {14, 7, 2,
         "Please select two points. The first is the midpoint of the ball and the second is "
         "any point on the surface of the ball."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.option);
        // Leftover picks and a selection kind are set beforehand so the test can see
        // StartAddObject clear both.
        Scene().NumPicked = 3;
        Scene().SelKind = 2;
        prompts.ExpectMessage(PickCountMessage(c.needed), MsgStyle::InfoOk);
        if (c.second) prompts.ExpectMessage(c.second, MsgStyle::InfoOk);
        // False means a pick request has started instead of the size dialog, and EditMode becomes
        // 3 while it is pending.
        EXPECT_FALSE(StartAddObject(c.option));
        EXPECT_EQ(3, Scene().EditMode);
        EXPECT_EQ(c.action, Scene().PickAction);
        EXPECT_EQ(c.needed, Scene().PickNeeded);
        EXPECT_EQ(0, Scene().NumPicked);
        EXPECT_EQ(0, Scene().SelKind);
    }
    Scene().NumPicked = 2;
    // A by-size option returns true, clears the picks and leaves EditMode at 1.
    EXPECT_TRUE(StartAddObject(4));  // by size: straight on to the size dialog
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().NumPicked);
}

TEST_F(ObjectBuildTest, ByClickBuildUsesTheCornersHandedOverAtCompletion) {
    AddSquares(4);
    prompts.ExpectMessage(PickCountMessage(4), MsgStyle::InfoOk);
    StartAddObject(9);  // a floor on four corners
    Pick({0, 1, 2});
    EXPECT_EQ(0, sizeDialogShown);
    Pick({3});
    EXPECT_EQ(1, sizeDialogShown);
    EXPECT_EQ(3, Scene().EditMode);  // still pending until the size dialog's OK

    DeletePoly(0);  // shifts every index and empties the picked corners
    // The corner positions were copied when the request completed, so the floor still lies on the
    // A corners (0..3,0,0), including the deleted square's corner. It lands at index 3, after the
    // three squares that are left.
    ASSERT_TRUE(BuildObject(9, RowsForPickAction(2), Counts("1", "1")));
    ASSERT_EQ(4, Scene().NumPolys);
    EXPECT_EQ(MakeVec(0, 0, 0), Corner(3, 0));
    EXPECT_EQ(MakeVec(1, 0, 0), Corner(3, 1));
    EXPECT_EQ(MakeVec(2, 0, 0), Corner(3, 2));
    EXPECT_EQ(MakeVec(3, 0, 0), Corner(3, 3));
    EXPECT_EQ(2, Scene().Polys[3].Visibility);  // the floor built by clicking
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(0, Scene().PickAction);
    EXPECT_EQ(0, Scene().NumPicked);
}

TEST_F(ObjectBuildTest, CurvaturePyramidAndCylinderBuildOnTheirCorners) {
    AddSquares(5);
    // The curvature on the base (0,0,0) (1,0,0) (1,0,1) (0,0,1): that corner order turns the
    // base's normal down, so Yes arches it downwards.
    prompts.ExpectMessage(PickCountMessage(4), MsgStyle::InfoOk);
    StartAddObject(10);
    Scene().PickedPoints[0] = {0, 0, 0};
    Scene().PickedPoints[1] = {1, 0, 0};
    Scene().PickedPoints[2] = {1, 0, 1};
    Scene().PickedPoints[3] = {0, 0, 1};
    Scene().NumPicked = 4;
    CompletePick();
    prompts.ExpectMessage(CurvatureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    ASSERT_TRUE(BuildObject(10, RowsForPickAction(3),
                            Texts({{SizeRows::Height, "1"},
                                   {SizeRows::PolysInWidth, "4"},
                                   {SizeRows::PolysInLength, "1"}})));
    // The curvature adds 4 × 1 polygons after the 5 squares. Polygon 6, its second, has corner 1
    // at x = 0.5, height 1 below the base.
    ASSERT_EQ(9, Scene().NumPolys);
    EXPECT_VEC_NEAR(MakeVec(0.5f, -1, 0), Corner(6, 1), 1e-6);

    prompts.ExpectMessage(PickCountMessage(5), MsgStyle::InfoOk);
    prompts.ExpectMessage(
        "Please select five points. The first four are for the base and the last is the top of "
        "the pyramid.",
        MsgStyle::InfoOk);
    StartAddObject(12);
    // Squares 0..4 give base corners (0,0,0) to (3,0,0) and top (4,0,0). Polygon 9 is the base,
    // and polygon 10 begins the first side.
    Pick({0, 1, 2, 3, 4});
    ASSERT_TRUE(BuildObject(12, RowsForPickAction(5), Counts("1", "1")));
    ASSERT_EQ(14, Scene().NumPolys);
    EXPECT_EQ(MakeVec(4, 0, 0), Corner(10, 2));  // the first side ends at the top, point 5

    prompts.ExpectMessage(PickCountMessage(2), MsgStyle::InfoOk);
    prompts.ExpectMessage(
        "Please select two points to define the coordinates of the corners left, lower and "
        "right, upper.",
        MsgStyle::InfoOk);
    StartAddObject(13);
    Pick({0, 2});
    prompts.ExpectMessage(CylinderCountMessage, MsgStyle::InfoOk);
    EXPECT_FALSE(BuildObject(13, RowsForPickAction(6), Counts("4", "1")));
    // The refused count leaves the request open, so the same picks (0,0,0) and (2,0,0) then build
    // with 6 × 1, a radius of 1 about x = 1.
    ASSERT_TRUE(BuildObject(13, RowsForPickAction(6), Counts("6", "1")));
    ASSERT_EQ(20, Scene().NumPolys);
    EXPECT_VEC_NEAR(MakeVec(2, 0, 0), Corner(14, 0), 1e-6);  // radius 1 about x = 1
}

TEST_F(ObjectBuildTest, SizeDialogBeforeTheCornersAreClickedBuildsNothing) {
    AddSquares(2);
    prompts.ExpectMessage(PickCountMessage(2), MsgStyle::InfoOk);
    prompts.ExpectMessage(
        "Please select two points. The first is the midpoint of the ball and the second is any "
        "point on the surface of the ball.",
        MsgStyle::InfoOk);
    StartAddObject(14);
    Pick({0});
    // With one of two points picked, the build is refused without a box and the table keeps its 2
    // squares.
    EXPECT_FALSE(BuildObject(14, RowsForPickAction(7), Counts("6", "6")));
    EXPECT_EQ(2, Scene().NumPolys);
    EXPECT_EQ(7, Scene().PickAction);  // the request goes on
    Pick({1});
    ASSERT_TRUE(BuildObject(14, RowsForPickAction(7), Counts("6", "6")));
    // The 6 × 6 ball adds 36 polygons about centre (0,0,0) of square 0, passing through (1,0,0) of
    // square 1.
    EXPECT_EQ(38, Scene().NumPolys);
    // The ball about corner 1 through corner 2: radius 1.
    EXPECT_NEAR(-1, Corner(2, 0).y, 1e-6);
    EXPECT_NEAR(1, Corner(37, 2).y, 1e-6);
}

TEST_F(ObjectBuildTest, OkAfterEscEndedTheRequestBuildsNothingAndSelectsNothing) {
    AddSquares(2);
    prompts.ExpectMessage(PickCountMessage(2), MsgStyle::InfoOk);
    prompts.ExpectMessage(
        "Please select two points to define the coordinates of the corners left, lower and "
        "right, upper.",
        MsgStyle::InfoOk);
    StartAddObject(11);
    Pick({0, 1});
    // Esc in the view.
    Scene().EditMode = 1;
    Scene().PickAction = 0;
    Scene().SelKind = 0;
    // With no request pending, OK returns true but adds and selects nothing.
    EXPECT_TRUE(BuildObject(11, RowsForPickAction(4), Counts("1", "1")));
    EXPECT_EQ(2, Scene().NumPolys);
    EXPECT_EQ(0, Scene().SelKind);
}
}  // namespace
