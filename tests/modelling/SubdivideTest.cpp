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

TEST_F(SubdivideTest, WithoutRoomForEveryQuarterTheMessageShowsEachTimeAndNothingChanges) {
    FillTo(MaxPolys - 8);
    AddSquare(0, 0, true);
    AddSquare(1, 0, true);
    AddSquare(2, 0, true);  // three polygons need twelve free slots, five are left
    s.MaxPolysWarned = true;
    const std::vector<Poly> before = Table();
    for (int attempt = 0; attempt < 2; ++attempt) {
        AskAndAnswer(MsgAnswer::Yes);
        prompts.ExpectMessage(MaxPolysMessage, MsgStyle::InfoOk);
        EditSzenePolyDenClick();
        EXPECT_TRUE(SameTable(Table(), before));
        EXPECT_EQ(s.NumSelPolys, 3);
    }

    // One selected polygon and room for exactly its four quarters.
    s.Polys[MaxPolys - 8].Sel = s.Polys[MaxPolys - 7].Sel = 0;
    s.NumSelPolys = 1;
    AddSquare(3, 0, false);
    AskAndAnswer(MsgAnswer::Yes);
    EditSzenePolyDenClick();
    EXPECT_EQ(s.NumPolys, MaxPolys - 1);
    EXPECT_EQ(s.NumSelPolys, 4);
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
