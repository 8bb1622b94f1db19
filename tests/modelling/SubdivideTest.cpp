#include "modelling/Subdivide.h"

#include "ModellingFixture.h"

namespace {
class SubdivideTest : public ModellingTest {
protected:
    void AskAndAnswer(MsgAnswer answer) {
        prompts.ExpectMessage(DensityQuestion, MsgStyle::YesNo, answer);
    }
};

TEST(QuarterCornersTest, SplitsRowByRowFromTheFirstEdgeKeepingTheCornerOrder) {
    // A trapezoid, so that the rows and columns differ: P0 P1 along x at y = 0, P2 P3 at y = 4.
    const Quad p{MakeVec(0, 0, 0), MakeVec(4, 0, 0), MakeVec(3, 4, 0), MakeVec(1, 4, 0)};
    const std::array<Quad, 4> q = QuarterCorners(p);
    const Quad expected[4] = {
        {MakeVec(0, 0, 0), MakeVec(2, 0, 0), MakeVec(2, 2, 0), MakeVec(0.5f, 2, 0)},
        {MakeVec(2, 0, 0), MakeVec(4, 0, 0), MakeVec(3.5f, 2, 0), MakeVec(2, 2, 0)},
        {MakeVec(0.5f, 2, 0), MakeVec(2, 2, 0), MakeVec(2, 4, 0), MakeVec(1, 4, 0)},
        {MakeVec(2, 2, 0), MakeVec(3.5f, 2, 0), MakeVec(3, 4, 0), MakeVec(2, 4, 0)},
    };
    for (int k = 0; k < 4; ++k) EXPECT_EQ(q[k], expected[k]) << "quarter " << k;
}

TEST_F(SubdivideTest, TwoSelectedPolygonsBecomeEightSelectedQuartersAtTheEnd) {
    AddSquare(0, 0, true, 2);
    AddSquare(5, 0, false);
    AddSquare(10, 0, true, 3);
    s.Polys[0].TexNr = 4;
    s.Polys[0].MatNr = 1;
    s.Saved = true;
    AskAndAnswer(MsgAnswer::Yes);
    EditSzenePolyDenClick();

    ASSERT_EQ(s.NumPolys, 9);
    EXPECT_EQ(s.NumSelPolys, 8);
    EXPECT_EQ(s.SelKind, 1);
    EXPECT_EQ(CornerPos(0, 0), MakeVec(5, 0, 0)) << "the unselected polygon moves to the front";
    EXPECT_EQ(s.Polys[0].Sel, 0);
    // The polygon with the highest index is split first.
    EXPECT_EQ(CornerPos(1, 0), MakeVec(10, 0, 0));
    EXPECT_EQ(CornerPos(1, 2), MakeVec(10.5f, 0.5f, 0));
    EXPECT_EQ(CornerPos(5, 0), MakeVec(0, 0, 0));
    EXPECT_EQ(CornerPos(8, 2), MakeVec(1, 1, 0));
    for (int16_t i = 1; i < 9; ++i) {
        EXPECT_EQ(s.Polys[i].Sel, 1);
        EXPECT_EQ(s.Polys[i].Visibility, i < 5 ? 3 : 2);
        EXPECT_EQ(s.Polys[i].TexNr, -1) << "the texture goes";
        EXPECT_EQ(s.Polys[i].MatNr, -1);
        EXPECT_EQ(s.Polys[i].TexRot, -1);
    }
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(host.redraws, 1);
}

TEST_F(SubdivideTest, AnythingButYesChangesNothing) {
    AddSquare(0, 0, true);
    AskAndAnswer(MsgAnswer::No);
    EditSzenePolyDenClick();
    EXPECT_EQ(s.NumPolys, 1);
}

// Replacing polygon after polygon, the run holds three more polygons per polygon done plus the
// four quarters of the last before it is removed: it fits when the table has room for three more
// per selected polygon plus one.
TEST_F(SubdivideTest, AcceptsEverySelectionWhoseRunFitsTheTable) {
    struct Case {
        int16_t polys, selected;
        bool fits;
    };
    const Case cases[] = {
        {MaxPolys - 7, 2, true},   // the run ends at MaxPolys - 1
        {MaxPolys - 6, 2, false},  // its last quarter would not fit
        {MaxPolys - 4, 1, true},  {MaxPolys - 3, 1, false}, {MaxPolys - 5, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.polys << " polygons, " << c.selected << " selected");
        ClearPolygons();
        FillTo(static_cast<int16_t>(c.polys - c.selected));
        for (int k = 0; k < c.selected; ++k) AddSquare(static_cast<float>(k), 0, true);
        s.MaxPolysWarned = true;
        const std::vector<Poly> before = Table();
        // Refused, the message shows at each attempt and nothing changes.
        for (int attempt = 0; attempt < (c.fits ? 1 : 2); ++attempt) {
            AskAndAnswer(MsgAnswer::Yes);
            if (!c.fits) prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
            EditSzenePolyDenClick();
        }
        if (c.fits) {
            ASSERT_EQ(s.NumPolys, c.polys + 3 * c.selected);
            EXPECT_EQ(s.NumSelPolys, 4 * c.selected);
            EXPECT_EQ(CornerPos(s.NumPolys - 1, 2), MakeVec(1, 1, 0)) << "the last: square 0's";
        } else {
            EXPECT_TRUE(SameTable(Table(), before));
            EXPECT_EQ(s.NumSelPolys, c.selected);
        }
    }
}

TEST_F(SubdivideTest, QuartersBeyondTheSingleRangeFailAsAPlateAndChangeNothing) {
    AddSquare(0, 0, true);
    AddPoly({-3e38f, 0, 0}, {3e38f, 0, 0}, {3e38f, 1, 0}, {-3e38f, 1, 0}, false, 3);
    const std::vector<Poly> before = Table();
    AskAndAnswer(MsgAnswer::Yes);
    prompts.ExpectMessage(PlateFailedMessage, MsgStyle::ErrorOk);
    EditSzenePolyDenClick();
    EXPECT_TRUE(SameTable(Table(), before));
}
}  // namespace
