/*
 * Exercises the light dialog's logic against the shared scene state `s`, using a LightBoxes value
 * to stand for the form's boxes, type list and on switch. ShowLight fills the boxes from a light,
 * and StoreLight or LightBoxTyped parse them back into it. RefreshLightForm reports the counter,
 * the info text and which groups are enabled. Messages the code raises are matched against answers
 * queued on `prompts`, so each ExpectMessage comes before the call that shows it. Pick tests route
 * view clicks or CompletePick through the pick request, then call LightFormActivated before
 * reading the light.
 */
#include "appearance/LightEdit.h"

#include <cstring>

#include <QLocale>

#include "render/DeviceSetup.h"
#include "support/ScriptedDriver.h"
#include "workspace/PickRequests.h"
#include "workspace/ViewEvents.h"
#include "workspace/ViewTestFixture.h"
#include "workspace/Views.h"

namespace {

// Copies the float's bytes into an integer, so two singles are compared bit for bit rather than by
// value.
uint32_t Bits(float f) {
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

// A scene with the program's default light (filled by the graphics start-up) and two squares to
// click on; square 0's corner A is the origin, at (6000, 3000) twips in the view.
class LightEditTest : public ViewTest {
protected:
    // The dialog state is reset first, so no test sees the current light or flags left by another.
    // The graphics start-up then fills s.DefaultLight, which MakeLights copies. The two squares
    // give the pick tests corners to click, laid out by RedrawView.
    LightEditTest() {
        ResetLightDialog();
        EXPECT_TRUE(InitDirectX());
        AddSquare(0);
        AddSquare(2);
        RedrawView();
    }
    // Some tests switch the default locale to German to check comma decimals. Restoring C here
    // keeps later tests parsing and printing with a point.
    ~LightEditTest() override { QLocale::setDefault(QLocale::c()); }

    // A light of each given range, shown as light `cur`.
    void MakeLights(std::initializer_list<float> ranges, int16_t cur) {
        // Each light is appended after any already in the table, as a copy of the default. Even
        // slots are switched on and odd ones off, so {1, 2, 3} gives on, off, on. Several tests
        // read the range back to tell which light the boxes show.
        for (float range : ranges) {
            s.Lights[s.NumLights] = s.DefaultLight;
            s.Lights[s.NumLights].range = range;
            s.LightOn[s.NumLights] = s.NumLights % 2 == 0;
            ++s.NumLights;
        }
        // The current light and the boxes are set together, so the boxes hold light `cur` before a
        // test edits them.
        LightDialog().CurLight = cur;
        ShowLight(cur, boxes);
    }
    // Press and release at one view position in twips; the pick tests use it to hit a square's
    // corner.
    void Click(float x, float y) {
        ViewMouseDown(x, y);
        ViewMouseUp(x, y);
    }

    DriverScript script;
    // Every dialog function under test reads or writes this one object in place of the form.
    LightBoxes boxes;
};

// A new light is a copy of the default, appended and made current. Boxes of groups the first type
// disables are shown empty, as the blank entries of the array check.
TEST_F(LightEditTest, NewLightShowsTheDefaultAndItsConeInTheDialogsDegrees) {
    NewLightClick(boxes);
    LightFormLook look = RefreshLightForm(boxes);
    EXPECT_EQ(1, s.NumLights);
    EXPECT_EQ(0, LightDialog().CurLight);
    EXPECT_FALSE(s.Saved);
    EXPECT_TRUE(s.LightOn[0]);
    // The counter is one-based: light 0 shows as "1".
    EXPECT_EQ("1", look.Counter);
    EXPECT_EQ("of 1 selected.", look.Info);
    const std::array<std::string, LightBox::Count> pointLight = {
        "255", "255", "255", "255", "255", "255", "0", "0", "0",
        "",    "",    "",    "100", "1",   "",    "",  ""};
    EXPECT_EQ(pointLight, boxes.Inp);
    EXPECT_EQ(0, boxes.TypeIndex);

    // Saved is set first, so the type change alone is what clears it.
    s.Saved = true;
    boxes.TypeIndex = 1;  // "Spotlight" chosen
    LightTypeClick(boxes);
    EXPECT_FALSE(s.Saved) << "the type is kept in the light file";
    look = RefreshLightForm(boxes);
    // Switching to the second type fills boxes that were empty, showing the cone angles in
    // degrees.
    EXPECT_EQ("180", boxes.Inp[LightBox::Phi]);
    EXPECT_EQ("90", boxes.Inp[LightBox::Theta]);
    EXPECT_EQ("1", boxes.Inp[LightBox::Falloff]);
    EXPECT_EQ("0", boxes.Inp[LightBox::DirX]);
    // The stored type is one more than the list index: index 1 stores 2, and index 2 stores 3 in
    // the next test.
    EXPECT_EQ(2, s.Lights[0].dltType);

    // Degrees typed go back to exactly the default's radians (π taken as 3.1415 both ways).
    s.Lights[0].phi = s.Lights[0].theta = 0;
    // Zeroing both angles first makes the bit checks prove that StoreLight wrote them from the
    // boxes "180" and "90".
    StoreLight(0, boxes);
    EXPECT_EQ(Bits(s.DefaultLight.theta), Bits(s.Lights[0].theta));
    // Exact bit patterns pin the conversion, so a change in the constant or in the rounding order
    // shows here.
    EXPECT_EQ(0x3FC90E56u, Bits(s.Lights[0].theta));
    EXPECT_EQ(0x40490E56u, Bits(s.Lights[0].phi));
    EXPECT_EQ(0x3FC90E56u, Bits(LightAngleRadians(90)));
    EXPECT_EQ(0x3C8EF921u, Bits(LightDegreesToRadians));  // 3.1415 / 180 as a single
}

// Each case shows the ordering rules: phi is held to 0..180 and theta to 0..phi. For example
// "40"/"60" stores 40/40, and "-10"/"5" stores 0/0. An empty phi leaves the stored phi alone while
// theta is still bounded to 0.
TEST_F(LightEditTest, ConeAnglesAreKeptInOrderAndTheBoxesCorrectedWhenEditingEnds) {
    struct Case {
        const char *phi, *theta;            // typed
        const char *phiShown, *thetaShown;  // once editing ends
        float phiStored, thetaStored;       // degrees; -1: the field keeps its value
    } cases[] = {
        {"200", "30", "180", "30", 180, 30},
        {"40", "60", "40", "40", 40, 40},
        {"200", "190", "180", "180", 180, 180},
        {"-10", "5", "0", "0", 0, 0},
        {"", "30", "", "0", -1, 0},
        {"45.5", "x", "45.5", "x", 45.5f, -1},
    };
    MakeLights({100}, 0);
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.phi) + " / " + k.theta);
        // Each case is stored twice. KeepWhileTyping leaves the boxes as typed, and Correct
        // rewrites them to the values stored.
        for (AngleBoxes angles : {AngleBoxes::KeepWhileTyping, AngleBoxes::Correct}) {
            // 7 radians is beyond any stored result, so a field that was left alone still reads 7.
            s.Lights[0].phi = s.Lights[0].theta = 7;
            boxes.Inp[LightBox::Phi] = k.phi;
            boxes.Inp[LightBox::Theta] = k.theta;
            StoreLight(0, boxes, angles);
            const bool typing = angles == AngleBoxes::KeepWhileTyping;
            EXPECT_EQ(typing ? k.phi : k.phiShown, boxes.Inp[LightBox::Phi]);
            EXPECT_EQ(typing ? k.theta : k.thetaShown, boxes.Inp[LightBox::Theta]);
            // A -1 in the table marks a field that must still hold the marker.
            EXPECT_EQ(k.phiStored < 0 ? 7 : LightAngleRadians(k.phiStored), s.Lights[0].phi);
            EXPECT_EQ(k.thetaStored < 0 ? 7 : LightAngleRadians(k.thetaStored), s.Lights[0].theta);
        }
    }
    // Shown again, typed degrees come back as typed, though 3.1415 / 180 is no exact single.
    boxes.Inp[LightBox::Phi] = "60";
    boxes.Inp[LightBox::Theta] = "12.5";
    StoreLight(0, boxes);
    // StoreLight followed by ShowLight goes degrees to radians and back, and the shown text must
    // match the typed text exactly.
    ShowLight(0, boxes);
    EXPECT_EQ("60", boxes.Inp[LightBox::Phi]);
    EXPECT_EQ("12.5", boxes.Inp[LightBox::Theta]);
}

TEST_F(LightEditTest, StoreTakesEveryFiniteNumberAndLeavesTheRest) {
    MakeLights({100, 50}, 1);
    // An alpha unlike the default's lets the equality below cover alpha as well.
    s.Lights[1].ambient.a = 0.25f;
    boxes.Inp[LightBox::Red] = "128";
    // Boxes of a group are consecutive: SpecularRed + 2 is the blue box and DirX + 1 the y box, as
    // the checks below read.
    boxes.Inp[LightBox::SpecularRed + 2] = "12.5";
    boxes.Inp[LightBox::DirX + 1] = "-1";
    boxes.TypeIndex = 2;
    boxes.SwitchedOn = false;
    // Stores the shown light, CurLight 1, from all boxes at once, including the type list and the
    // on switch.
    LightBoxTyped(boxes);
    const Light& l = s.Lights[1];
    EXPECT_EQ(128, l.ambient.r);
    EXPECT_EQ(l.ambient, l.diffuse);  // the whole colour, alpha included
    EXPECT_EQ(12.5f, l.specular.b);
    EXPECT_EQ(-1, l.direction.y);
    EXPECT_EQ(3, l.dltType);
    EXPECT_FALSE(s.LightOn[1]);
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ(100, s.Lights[0].range) << "only the light shown changes";

    // Any text that is not a finite single leaves the range at 50, including 1e39, which is past a
    // single's range.
    for (const char* text : {"abc", "", "1e39", "-1e39", "nan", "inf", "1.5.2"}) {
        boxes.Inp[LightBox::Range] = text;
        StoreLight(1, boxes);
        EXPECT_EQ(50, l.range) << text;
    }
    // With a German default locale, a comma is the decimal separator both when parsing and when
    // showing.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    boxes.Inp[LightBox::Range] = "2,5";
    StoreLight(1, boxes);
    EXPECT_EQ(2.5f, l.range);
    ShowLight(1, boxes);
    EXPECT_EQ("2,5", boxes.Inp[LightBox::Range]);

    const Light before = l;
    // Index 2 equals NumLights and -1 is below the table; neither call may touch light 1 or grow
    // the count.
    StoreLight(2, boxes);  // outside the table: nothing is written
    StoreLight(-1, boxes);
    EXPECT_EQ(0, std::memcmp(&before, &l, sizeof before));
    EXPECT_EQ(2, s.NumLights);
}

// A type with no list entry leaves TypeIndex as it was, while the other boxes are still filled.
// Positions print without trailing zeros.
TEST_F(LightEditTest, ShowLeavesTheTypeListForAnUnknownType) {
    MakeLights({100}, 0);
    s.Lights[0].dltType = 7;
    s.Lights[0].position = {0.1f, -2.5f, 3};
    boxes.TypeIndex = 1;
    ShowLight(0, boxes);
    EXPECT_EQ(1, boxes.TypeIndex);
    EXPECT_EQ("0.1", boxes.Inp[LightBox::PosX]);
    EXPECT_EQ("-2.5", boxes.Inp[LightBox::PosX + 1]);
    EXPECT_EQ("3", boxes.Inp[LightBox::PosX + 2]);
}

TEST_F(LightEditTest, EnableRulesFollowTheTypeAndTheScene) {
    LightFormLook look = RefreshLightForm(boxes);
    // With no lights the counter shows <N/A> and the info text loses its "of N" part.
    EXPECT_FALSE(look.AnyLights);
    EXPECT_EQ("<N/A>", look.Counter);
    EXPECT_EQ("selected.", look.Info);

    MakeLights({100, 100, 100}, 1);
    struct Case {
        int type;
        bool position, direction, spot;
    } cases[] = {{0, true, false, false}, {1, true, true, true}, {2, false, true, false}};
    for (const Case& k : cases) {
        // After RefreshLightForm, the boxes of a group the chosen type disables are empty and
        // those it enables are filled, as the Range, DirZ and Falloff checks show.
        ShowLight(1, boxes);
        boxes.TypeIndex = k.type;
        look = RefreshLightForm(boxes);
        EXPECT_EQ("2", look.Counter);
        EXPECT_EQ("of 3 selected.", look.Info);
        EXPECT_EQ(k.position, look.PositionGroup) << k.type;
        EXPECT_EQ(k.direction, look.DirectionGroup) << k.type;
        EXPECT_EQ(k.spot, look.SpotGroup) << k.type;
        EXPECT_TRUE(look.CanPick);
        EXPECT_EQ(k.position, !boxes.Inp[LightBox::Range].empty()) << k.type;
        EXPECT_EQ(k.direction, !boxes.Inp[LightBox::DirX + 2].empty()) << k.type;
        EXPECT_EQ(k.spot, !boxes.Inp[LightBox::Falloff].empty()) << k.type;
        EXPECT_EQ("255", boxes.Inp[LightBox::Red]);
        // An emptied box leaves its field alone.
        StoreLight(1, boxes);
        EXPECT_EQ(s.DefaultLight.phi, s.Lights[1].phi);
        EXPECT_EQ(100, s.Lights[1].range);
    }
    // Picking needs polygons: with none, CanPick turns off even though lights remain.
    ClearPolygons();
    EXPECT_FALSE(RefreshLightForm(boxes).CanPick);
}

TEST_F(LightEditTest, DeleteAsksAndKeepsTheLightShownInsideTheTable) {
    MakeLights({1, 2, 3}, 1);
    s.Saved = true;
    // Answering No leaves both the table and the saved flag alone.
    prompts.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::No);
    DelLightClick(boxes);
    EXPECT_EQ(3, s.NumLights);
    EXPECT_TRUE(s.Saved);

    struct Step {
        int16_t cur;
        int16_t count, curAfter;
        std::vector<float> ranges;
        std::string shown;
    } steps[] = {
        {1, 2, 0, {1, 3}, "1"},  // the one before is shown
        {0, 1, 0, {3}, "3"},     // the first: the new first
        {0, 0, -1, {}, "3"},     // the only one: none left, nothing shown anew
    };
    // Each step deletes CurLight after a Yes. The light before it is then shown, or the new first
    // one. With none left, CurLight becomes -1 and the boxes keep the last text shown.
    for (const Step& k : steps) {
        LightDialog().CurLight = k.cur;
        s.Saved = true;
        prompts.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        DelLightClick(boxes);
        ASSERT_EQ(k.count, s.NumLights);
        EXPECT_EQ(k.curAfter, LightDialog().CurLight);
        for (int16_t i = 0; i < k.count; ++i) EXPECT_EQ(k.ranges[i], s.Lights[i].range);
        EXPECT_EQ(k.shown, boxes.Inp[LightBox::Range]);
        EXPECT_FALSE(s.Saved);
    }
    EXPECT_EQ("<N/A>", RefreshLightForm(boxes).Counter);
    DelLightClick(boxes);  // nothing to delete, nothing asked
}

TEST_F(LightEditTest, TheOnFlagsMoveWithTheirLights) {
    MakeLights({1, 2, 3}, 0);  // on, off, on
    prompts.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    // Deleting light 0, which is on, shifts the other two down with their flags, giving off, on.
    // The newly shown light 0 is off, and the switch box follows.
    DelLightClick(boxes);
    EXPECT_FALSE(s.LightOn[0]);
    EXPECT_TRUE(s.LightOn[1]);
    EXPECT_FALSE(boxes.SwitchedOn);
}

TEST_F(LightEditTest, NoLightBeyondTheThousandth) {
    // At the table's limit a new light is refused with an information message, and the count, the
    // current light and Saved all stay.
    s.NumLights = MaxLights;
    LightDialog().CurLight = 5;
    prompts.ExpectMessage(LightLimitMessage, MsgStyle::InfoOk);
    s.Saved = true;
    NewLightClick(boxes);
    EXPECT_EQ(MaxLights, s.NumLights);
    EXPECT_EQ(5, LightDialog().CurLight);
    EXPECT_TRUE(s.Saved);
}

TEST_F(LightEditTest, NavigationAndTheCounter) {
    MakeLights({1, 2, 3}, 0);
    struct Step {
        LightMove move;
        int16_t cur;
    } steps[] = {{LightMove::Prev, 0}, {LightMove::Last, 2},  {LightMove::Next, 2},
                 {LightMove::Prev, 1}, {LightMove::First, 0}, {LightMove::Next, 1}};
    // Prev at the first light and Next at the last stay put rather than wrap. The range box shows
    // k.cur + 1 because MakeLights gave light i range i + 1.
    for (const Step& k : steps) {
        MoveToLight(k.move, boxes);
        EXPECT_EQ(k.cur, LightDialog().CurLight);
        EXPECT_EQ(std::to_string(k.cur + 1), boxes.Inp[LightBox::Range]);
    }
    struct Typed {
        const char* text;
        bool taken;
        int16_t cur;
    } typed[] = {{"3", true, 2},   {"1.9", true, 0}, {"0", false, 0}, {"4", false, 0},
                 {"-1", false, 0}, {"x", false, 0},  {"", false, 0},  {"1e30", false, 0}};
    // The typed counter is one-based and its whole part is taken, so "1.9" selects light 0. Zero,
    // numbers past the count, negatives, text, empty text and 1e30 are refused, and CurLight
    // stays.
    for (const Typed& k : typed) {
        EXPECT_EQ(k.taken, LightCounterTyped(k.text, boxes)) << k.text;
        EXPECT_EQ(k.cur, LightDialog().CurLight) << k.text;
    }
}

TEST_F(LightEditTest, ActivationKeepsTheLightShownInsideTheTable) {
    MakeLights({1, 2, 3}, 2);
    s.NumLights = 1;  // as after Open of a scene with one light
    // Activation brings CurLight back into the table after the scene changed behind the dialog.
    // Current light 2 with one light becomes 0, no lights gives -1, and from -1 with lights it
    // moves to the first light and shows it.
    LightFormActivated(boxes);
    EXPECT_EQ(0, LightDialog().CurLight);
    EXPECT_EQ("1", RefreshLightForm(boxes).Counter);

    s.NumLights = 0;  // New
    LightFormActivated(boxes);
    EXPECT_EQ(-1, LightDialog().CurLight);
    s.NumLights = 2;  // lights pasted from a file
    LightFormActivated(boxes);
    EXPECT_EQ(0, LightDialog().CurLight);
    EXPECT_EQ("1", boxes.Inp[LightBox::Range]);
}

TEST_F(LightEditTest, PositionAndDirectionPickedInTheView) {
    int shown = 0;
    // The lambda captures nothing, so it reaches the local counter through this static pointer.
    static int* shownCount = nullptr;
    shownCount = &shown;
    // The installed action runs each time a light pick ends, and `shown` counts those runs.
    InstallLightPickActions([] { ++*shownCount; });
    MakeLights({100}, 0);
    boxes.TypeIndex = 1;
    LightTypeClick(boxes);
    s.Lights[0].position = {5, 5, 5};

    // A corner picked beforehand would fill the one-corner request at once: it is dropped.
    s.PickedPoints[0] = {1, 0, 0};
    s.NumPicked = 1;
    s.Saved = true;
    prompts.ExpectMessage(SetPosMessage, MsgStyle::InfoOk);
    SetPosClick();
    EXPECT_EQ(0, s.NumPicked);
    EXPECT_TRUE(s.Saved) << "nothing has changed before a corner is picked";
    // The request stays in place until the click, and PickAction returns to 0 once it completes.
    EXPECT_EQ(11, s.PickAction);
    Click(6000, 3000);  // corner A of square 0: the origin is a position like any other
    EXPECT_EQ(1, shown);
    EXPECT_EQ(0, s.PickAction);
    // The picked values are read only after LightFormActivated, the point at which the dialog
    // takes up a finished pick.
    LightFormActivated(boxes);
    EXPECT_EQ((Vec3{0, 0, 0}), s.Lights[0].position);
    EXPECT_FALSE(s.Saved);
    EXPECT_EQ("0", boxes.Inp[LightBox::PosX]);
    EXPECT_FALSE(LightDialog().PickedLightPos);

    // One corner picked beforehand counts toward the two of the direction.
    s.PickedPoints[0] = {0, 0, 0};
    s.NumPicked = 1;
    prompts.ExpectMessage(SetDirMessage, MsgStyle::InfoOk);
    // The direction request needs two corners, so the kept corner means one click completes it.
    SetDirClick();
    EXPECT_EQ(1, s.NumPicked);
    Click(10500, 1500);  // C of square 1, (3, 1, 0)
    EXPECT_EQ(2, shown);
    LightFormActivated(boxes);
    EXPECT_EQ((Vec3{3, 1, 0}), s.Lights[0].direction);
    EXPECT_EQ((Vec3{0, 0, 0}), s.Lights[0].position) << "only the direction is taken";
    EXPECT_EQ("3", boxes.Inp[LightBox::DirX]);

    // Two corners at one place give no direction.
    AddSquare(-1);  // its corner D lies on square 0's corner A
    prompts.ExpectMessage(SetDirMessage, MsgStyle::InfoOk);
    SetDirClick();
    s.PickedPoints[0] = {0, 0, 0};
    s.PickedPoints[1] = {2, 1, 1};
    s.NumPicked = 2;
    CompletePick();
    EXPECT_EQ(3, shown);
    EXPECT_FALSE(LightDialog().PickedLightDir);
    LightFormActivated(boxes);
    EXPECT_EQ((Vec3{3, 1, 0}), s.Lights[0].direction);
}

// Esc ends the pick with nothing picked: the scene is as it was.
TEST_F(LightEditTest, PickEndedWithoutACornerLeavesTheSceneSaved) {
    InstallLightPickActions(nullptr);
    MakeLights({100}, 0);
    // Each request is started and then ended before any corner is picked, and Saved must stay set
    // for both.
    for (auto [click, message] :
         {std::pair{&SetPosClick, SetPosMessage}, std::pair{&SetDirClick, SetDirMessage}}) {
        s.Saved = true;
        prompts.ExpectMessage(message, MsgStyle::InfoOk);
        click();
        EndPickRequest();
        EXPECT_TRUE(s.Saved);
    }
}

}  // namespace
