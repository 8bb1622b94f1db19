/*
 * Tests the rotate-and-mirror, stretch and visibility dialogs. Each acts on selected polygons
 * only, about the centre of the selection. An OK that returns true closes the dialog. Invalid or
 * overflowing input shows a message, keeps the dialog open, leaves the table and the saved flag
 * alone, and skips the redraw. With nothing selected, OK closes the dialog without changing
 * anything. The visibility dialog preselects an option only when every selected polygon shares one
 * visibility value.
 */
#include "modelling/Transforms.h"

#include <QLocale>

#include "ModellingFixture.h"

namespace {
class TransformsTest : public ModellingTest {
protected:
    // The square 0..1 × 0..1 lying in the plane y = 0, selected.
    void AddFlatSquare() { AddPoly({0, 0, 0}, {1, 0, 0}, {1, 0, 1}, {0, 0, 1}, false, 3); }

    // Ticks one axis and gives its angle as typed text, which is left unparsed here so the tests
    // can feed invalid strings.
    static RotateMirrorInput Rotate(int axis, const char* degrees) {
        RotateMirrorInput input;
        input.rotate[axis] = true;
        input.degrees[axis] = degrees;
        return input;
    }
    static RotateMirrorInput Mirror(int axis) {
        RotateMirrorInput input;
        input.mirror[axis] = true;
        return input;
    }
};

// The square's centre is (0.5, 0, 0.5). A quarter turn about x swaps the roles of y and z around
// it, so every corner gets z 0.5 and y ±0.5.
TEST_F(TransformsTest, NinetyDegreesAboutXStandsAFlatSquareUprightAboutItsCentre) {
    AddFlatSquare();
    s.Saved = true;
    ASSERT_TRUE(RotateMirrorOk(Rotate(0, "90")));
    for (const Vec3& p : Positions(0)) {
        EXPECT_NEAR(p.z, 0.5f, 1e-4f);
        EXPECT_NEAR(std::abs(p.y), 0.5f, 1e-4f);
    }
    EXPECT_NEAR(s.Polys[0].Tri[0][0].y, 0.5f, 1e-4f) << "corner A (z = 0) turns up";
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(host.redraws, 1);
}

// Mirroring reverses the corner order in space, so the triangle normal's z changes sign, and a
// second mirror restores the exact floats.
TEST_F(TransformsTest, MirrorTwiceGivesBackThePositionsAndOnceTurnsTheFrontSide) {
    AddSquare(2, 3, true);
    AddSquare(5, 3, false);
    const std::vector<Vec3> before = Positions(0);
    const Vec3 normalBefore = TriangleNormal(before[0], before[1], before[2]);
    ASSERT_TRUE(RotateMirrorOk(Mirror(0)));
    const std::vector<Vec3> mirrored = Positions(0);
    EXPECT_FLOAT_EQ(mirrored[0].x, 3) << "x reflected through the centre 2.5";
    EXPECT_FLOAT_EQ(TriangleNormal(mirrored[0], mirrored[1], mirrored[2]).z, -normalBefore.z);
    ASSERT_TRUE(RotateMirrorOk(Mirror(0)));
    EXPECT_EQ(Positions(0), before);
    EXPECT_EQ(Positions(1)[0], MakeVec(5, 3, 0)) << "unselected polygons stay";
}

TEST_F(TransformsTest, RotationComesFirstAndTheMirrorAfterItBothAboutTheCentre) {
    AddPoly({0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, false, 3);  // centre (1, 0.5, 0)
    RotateMirrorInput input = Rotate(2, "90");
    input.mirror[0] = true;
    ASSERT_TRUE(RotateMirrorOk(input));
    // (0, 0) turns about z to (1.5, -0.5), the mirror at x then takes it to (0.5, -0.5).
    const Vec3 a = CornerPos(0, 0);
    EXPECT_NEAR(a.x, 0.5f, 1e-4f);
    EXPECT_NEAR(a.y, -0.5f, 1e-4f);
}

// The y factor text "abc" is ignored because its axis is unticked. With centre 1.5, corner (1, 1)
// maps to x 1.5 + 2 × (1 − 1.5) = 0.5, and corner (2, 2) maps to x 2.5.
TEST_F(TransformsTest, StretchScalesAboutTheCentreAndAnUntickedAxisKeepsFactorOne) {
    AddSquare(1, 1, true);  // centre (1.5, 1.5, 0)
    StretchInput input;
    input.factor = {"2", "abc", "1"};
    input.stretch[1] = false;
    ASSERT_TRUE(StretchOk(input));
    EXPECT_EQ(CornerPos(0, 0), MakeVec(0.5f, 1, 0));
    EXPECT_EQ(CornerPos(0, 2), MakeVec(2.5f, 2, 0));
}

// The locale is reset before the assertions, so a failed check does not leave the German locale
// set for later tests.
TEST_F(TransformsTest, FactorsAreReadInTheUsersLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AddSquare(0, 0, true);
    StretchInput input;
    input.factor = {"0,5", "1", "1"};
    const bool done = StretchOk(input);
    QLocale::setDefault(QLocale::c());
    ASSERT_TRUE(done);
    // The centre is 0.5, so corner x 1 becomes 0.5 + 0.5 × 0.5 = 0.75.
    EXPECT_EQ(CornerPos(0, 2).x, 0.75f);
}

// The polygon spans ±3e38, so even a valid stretch factor of 2 leaves the float range.
TEST_F(TransformsTest, ATextThatIsNotANumberOrAResultBeyondTheRangeChangesNothing) {
    AddPoly({-3e38f, 0, 0}, {-3e38f, 1, 0}, {3e38f, 1, 0}, {3e38f, 0, 0}, false, 3);
    s.Saved = true;
    const std::vector<Poly> before = Table();
    struct Case {
        const char* text;
        bool stretch;
    };
    const Case cases[] = {{"", false},      {"abc", false}, {"inf", false}, {"nan", false},
                          {"1e300", false}, {"", true},     {"abc", true},  {"nan", true},
                          {"1e300", true},  {"2", true}};  // 2 × 3e38 overflows
    for (const Case& c : cases) {
        prompts.ExpectMessage(InvalidTypedNumberMessage, MsgStyle::InfoOk);
        bool closes = true;
        if (c.stretch) {
            StretchInput input;
            input.factor[0] = c.text;
            closes = StretchOk(input);
        } else {
            closes = RotateMirrorOk(Rotate(0, c.text));
        }
        EXPECT_FALSE(closes) << c.text;
        EXPECT_TRUE(SameTable(Table(), before)) << c.text;
        EXPECT_TRUE(s.Saved) << c.text;
    }
    EXPECT_EQ(host.redraws, 0);
}

TEST_F(TransformsTest, OkWithTheSelectionGoneChangesNothingAndClosesTheDialog) {
    AddSquare(0, 0, false);
    s.Saved = true;
    const std::vector<Poly> before = Table();
    EXPECT_TRUE(RotateMirrorOk(Rotate(1, "45")));
    StretchInput stretch;
    stretch.factor[0] = "3";
    EXPECT_TRUE(StretchOk(stretch));
    // Option 2 is accepted but changes nothing, because no polygon is selected.
    EXPECT_TRUE(ViewFormAccept(2));
    ViewFormChange();
    EXPECT_TRUE(SameTable(Table(), before));
    EXPECT_TRUE(s.Saved);
}

TEST_F(TransformsTest, VisibilityDialogOpensOnTheSharedValueOnly) {
    struct Case {
        std::vector<int32_t> selected;
        int option;
    };
    // The option index is 3 minus the shared visibility. A mixed selection, or an empty one, gives
    // -1.
    const Case cases[] = {{{3, 3}, 0}, {{2}, 1}, {{1, 1}, 2}, {{3, 2}, -1}, {{}, -1}};
    for (const Case& c : cases) {
        ClearPolygons();
        AddSquare(0, 0, false, 2);  // an unselected polygon never counts
        for (int32_t v : c.selected) AddSquare(1, 0, true, v);
        EXPECT_EQ(ViewOptionForSelection(), c.option);
    }
}

TEST_F(TransformsTest, DoneSetsTheChosenVisibilityAndChangeVisibilitySwapsFrontAndBack) {
    AddSquare(0, 0, true, 3);
    AddSquare(1, 0, true, 1);
    AddSquare(2, 0, false, 3);
    s.Saved = true;
    EXPECT_FALSE(ViewFormAccept(-1)) << "no option: the dialog stays";
    EXPECT_TRUE(s.Saved);
    EXPECT_TRUE(ViewFormAccept(1));
    EXPECT_EQ(s.Polys[0].Visibility, 2);
    EXPECT_EQ(s.Polys[1].Visibility, 2);
    EXPECT_EQ(s.Polys[2].Visibility, 3);
    EXPECT_FALSE(s.Saved);

    s.Polys[1].Visibility = 1;
    // Front and back swap, so the visibility-2 polygon becomes 3. A selected polygon at visibility
    // 1 and an unselected one are both untouched.
    ViewFormChange();
    EXPECT_EQ(s.Polys[0].Visibility, 3);
    EXPECT_EQ(s.Polys[1].Visibility, 1) << "visible on both sides stays";
    EXPECT_EQ(s.Polys[2].Visibility, 3);
}
}  // namespace
