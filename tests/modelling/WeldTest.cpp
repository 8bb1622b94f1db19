#include "modelling/Weld.h"

#include <algorithm>
#include <bit>
#include <limits>
#include <random>

#include <QLocale>

#include "ModellingFixture.h"
#include "support/PlainConnectNearPoints.h"

namespace {
// Every field the same, floats bit for bit (so "not a number" equals itself and -0 differs from 0).
bool SameBits(const std::vector<Poly>& a, const std::vector<Poly>& b) {
    auto bits = [](const Poly& p) {
        std::vector<uint32_t> out = {static_cast<uint32_t>(p.Sel), static_cast<uint32_t>(p.TexNr),
                                     static_cast<uint32_t>(p.TexRot),
                                     static_cast<uint32_t>(p.MatNr),
                                     static_cast<uint32_t>(p.Visibility)};
        for (const auto& tri : p.Tri)
            for (const Vertex& v : tri)
                for (float f : {v.x, v.y, v.z, v.nx, v.ny, v.nz, v.tu, v.tv})
                    out.push_back(std::bit_cast<uint32_t>(f));
        return out;
    };
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [&](const Poly& p, const Poly& q) { return bits(p) == bits(q); });
}

class WeldTest : public ModellingTest {
protected:
    // Runs the fast weld and the plain definition on the same table and compares every field.
    void ExpectSameAsDefinition(float d, const char* what) {
        const std::vector<Poly> start = Table();
        PlainConnectNearPoints(d);
        const std::vector<Poly> expected = Table();
        std::copy(start.begin(), start.end(), s.Polys.begin());
        ConnectNearPoints(d);
        EXPECT_TRUE(SameBits(Table(), expected)) << what << ", d = " << d;
    }

    // `count` polygons with corners drawn from a small lattice with jitter, so that corners of
    // different polygons lie near each other in chains; about two thirds are selected.
    void RandomScene(std::mt19937& random, int count, float spacing, float jitter) {
        ClearPolygons();
        std::uniform_int_distribution<int> cell(0, 6);
        std::uniform_real_distribution<float> wobble(-jitter, jitter);
        std::uniform_int_distribution<int> pick(0, 2);
        auto corner = [&] {
            return MakeVec(cell(random) * spacing + wobble(random),
                           cell(random) * spacing + wobble(random), wobble(random));
        };
        for (int k = 0; k < count; ++k)
            AddPoly(corner(), corner(), corner(), corner(), pick(random) == 0, 3);
    }
};

TEST_F(WeldTest, JoinsCornersOfDifferentSelectedPolygonsOnly) {
    AddPoly({0, 0, 0}, {0, 0.05f, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);  // A and B 0.05 apart
    AddPoly({1.05f, 0, 0}, {1.05f, 1, 0}, {2, 1, 0}, {2, 0, 0}, false, 3);
    AddPoly({1.03f, 1, 0}, {5, 5, 0}, {6, 5, 0}, {6, 4, 0}, true, 3);  // not selected
    s.Polys[1].Tri[0][1].tu = 0.5f;
    ConnectNearPoints(0.1f);
    EXPECT_EQ(CornerPos(0, 1), MakeVec(0, 0.05f, 0)) << "same polygon: left alone";
    EXPECT_EQ(CornerPos(1, 1), MakeVec(1, 1, 0)) << "pulled onto the first anchor, C of 0";
    EXPECT_EQ(s.Polys[1].Tri[0][1].tu, 0.5f) << "texture coordinates stay";
    EXPECT_EQ(CornerPos(2, 0), MakeVec(1.03f, 1, 0)) << "unselected polygons stay";
    EXPECT_FALSE(s.Saved);
}

TEST_F(WeldTest, AnchorsTakeTheirPositionsAsEarlierStepsLeftThem) {
    // Polygon 0's corner A pulls polygon 1's A; polygon 1's A, now moved, then pulls polygon 2's
    // A, which lay out of reach of polygon 0.
    AddPoly({0, 0, 0}, {0, 9, 0}, {9, 9, 0}, {9, 0, 0}, false, 3);
    AddPoly({0.08f, 0, 0}, {0, -9, 0}, {-9, -9, 0}, {-9, 0, 0}, false, 3);
    AddPoly({0.15f, 0, 0}, {0.15f, 0, 5}, {0.15f, 0, 6}, {0.15f, 0, 7}, false, 3);
    ConnectNearPoints(0.1f);
    EXPECT_EQ(CornerPos(1, 0), MakeVec(0, 0, 0));
    EXPECT_EQ(CornerPos(2, 0), MakeVec(0.15f, 0, 0)) << "0.15 from every anchor";
    ExpectSameAsDefinition(0.1f, "chain");
}

TEST_F(WeldTest, GivesExactlyTheResultOfTheDefinitionOnRandomScenes) {
    std::mt19937 random(20240607);
    struct Case {
        int count;
        float spacing, jitter, d;
    };
    const Case cases[] = {
        {60, 1, 0.1f, 0.1f},          {60, 1, 0.3f, 0.25f},      {200, 0.5f, 0.2f, 0.15f},
        {40, 1e-22f, 1e-23f, 1e-25f},  // squares below the single range pass the test
        {30, 1e15f, 1e14f, 1e14f},    {30, 1e30f, 1e29f, 2e19f},  // d × d overflows
        {80, 3, 1.5f, 1000},          {50, 1, 0, 1e-7f},          // exact repeats only
        {60, 0.1f, 0, 0.1f},          {60, 0.3f, 0, 0.3f},  // neighbours at the distance itself
        {300, 0.05f, 0, 0.12f},      // stacked: whole stacks pulled back and forth between anchors
        {300, 0.01f, 0.005f, 0.1f},  // dense: every corner within the distance of most others
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 5; ++round) {
            RandomScene(random, c.count, c.spacing, c.jitter);
            ExpectSameAsDefinition(c.d, "random scene");
        }
    }
}

// A file may hold "nan" or "inf" as a coordinate: such corners never pass the test (nor, while
// d × d is finite, do infinite ones), and zeros keep their sign.
TEST_F(WeldTest, CornersThatAreNotFiniteNumbersWeldExactlyAsTheDefinitionSays) {
    std::mt19937 random(5);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float specials[] = {nan, inf, -inf, -0.0f, 0.0f};
    std::uniform_int_distribution<int> special(0, 4), rare(0, 5);
    for (float d : {0.1f, 0.5f, 2e19f}) {
        for (int round = 0; round < 5; ++round) {
            RandomScene(random, 60, 0.1f, 0.02f);
            for (int16_t i = 0; i < s.NumPolys; ++i)
                for (auto& tri : s.Polys[i].Tri)
                    for (Vertex& w : tri) {
                        if (rare(random) == 0) w.x = specials[special(random)];
                        if (rare(random) == 0) w.z = specials[special(random)];
                    }
            ExpectSameAsDefinition(d, "special coordinates");
        }
    }
}

TEST_F(WeldTest, MenuCommandAsksForTheDistanceAndReports) {
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    AddPoly({1.05f, 0, 0}, {1.05f, 1, 0}, {2, 1, 0}, {2, 0, 0}, false, 3);
    prompts.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
    prompts.ExpectInput("0.1", ConnectDistancePrompt);
    prompts.ExpectMessage(ConnectedMessage, MsgStyle::InfoOk);
    EditSzeneConnNearPointClick();
    EXPECT_EQ(CornerPos(1, 0), MakeVec(1, 0, 0));
    EXPECT_EQ(prompts.Shown()[1].defaultText, "0.1");
    EXPECT_EQ(host.redraws, 1);
    EXPECT_FALSE(prompts.Busy());
}

TEST_F(WeldTest, AnswersThatAreNotAPositiveNumberChangeNothing) {
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    AddPoly({1.05f, 0, 0}, {1.05f, 1, 0}, {2, 1, 0}, {2, 0, 0}, false, 3);
    s.Saved = true;
    const std::vector<Poly> before = Table();
    for (const char* answer : {"0", "-1", "abc", "inf", "nan", "1e39", " "}) {
        prompts.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
        prompts.ExpectInput(answer);
        prompts.ExpectMessage(InvalidDistanceMessage, MsgStyle::ErrorOk);
        EditSzeneConnNearPointClick();
    }
    prompts.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
    prompts.ExpectInput("");  // Cancel or an empty answer ends silently
    EditSzeneConnNearPointClick();
    EXPECT_TRUE(SameTable(Table(), before));
    EXPECT_TRUE(s.Saved);
}

TEST_F(WeldTest, TheOfferedDistanceIsWrittenTheWayTheUserTypesNumbers) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, false, 3);
    AddPoly({1.05f, 0, 0}, {1.05f, 1, 0}, {2, 1, 0}, {2, 0, 0}, false, 3);
    prompts.ExpectMessage(ConnectNoticeMessage, MsgStyle::InfoOk);
    prompts.ExpectInput("0,1");  // the offered text accepted as it stands
    prompts.ExpectMessage(ConnectedMessage, MsgStyle::InfoOk);
    EditSzeneConnNearPointClick();
    const std::string offered = prompts.Shown()[1].defaultText;
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(offered, "0,1");
    EXPECT_EQ(CornerPos(1, 0), MakeVec(1, 0, 0));
}
}  // namespace
