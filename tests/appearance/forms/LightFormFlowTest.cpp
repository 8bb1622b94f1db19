// The light dialog through its real widgets: opened from the menu, typed into key by key, and a
// light placed by clicking corners in the view.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include "appearance/LightEdit.h"
#include "appearance/forms/LightForm.h"
#include "appearance/forms/LightWiring.h"
#include "render/DeviceSetup.h"
#include "scene/PolyOps.h"
#include "support/ScriptedDriver.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainFormFixture.h"
#include "workspace/forms/ViewBox.h"

namespace {

// Each test starts from the main form with the light dialog reset, the device set up and the light
// handlers connected to the form; the dialog is then looked up once, and every helper below works
// on it.
class LightFormFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        ResetLightDialog();
        ASSERT_TRUE(InitDirectX());  // the default light
        ConnectLightsToMainForm(*form);
        form->resize(1000, 700);
        dialog = FindDialog<LightForm>("LightForm");
    }

    template <typename T = QWidget>
    T* Control(const QString& name) {
        // A missing child is reported with its name through EXPECT rather than ASSERT, so the
        // helper can still return; a caller that goes on to use the pointer needs its own check,
        // as the caption test does with ASSERT_NE.
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    // The number boxes are named "Inp" plus a number, so Inp(6) is the box named "Inp6". In these
    // tests Inp0 carries the red value, and Inp6 and Inp7 carry the position's x and y.
    QLineEdit* Inp(int k) { return Control<QLineEdit>(QString("Inp%1").arg(k)); }
    void Press(const char* name) { Control<QPushButton>(name)->click(); }
    // UpdateMenus runs first so the menu item's enabled state matches the scene. Triggering a
    // disabled QAction does nothing, and the dialog would then stay hidden.
    void OpenFromMenu() {
        UpdateMenus();
        form->MenuItem("BuildSzeneAddLight")->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
    // Replaces the box's text key by key, as a person types it.
    void Type(QLineEdit* box, const QString& text) {
        box->setFocus();
        // Selecting all first makes the first key press replace the old text instead of adding to
        // it.
        box->selectAll();
        for (QChar c : text) {
            // Key code 0 with the character as the event's text is enough for a line edit, which
            // inserts that text. The release follows so each character is one full keystroke.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &release);
        }
    }
    void EndEditing(QLineEdit* box) {
        // Return ends editing, which is when the dialog shows its corrected value; the angle
        // checks below rely on that.
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(box, &enter);
    }
    void ChooseType(int index) {
        auto* list = Control<QComboBox>("LightTyp");
        // setCurrentIndex alone does not emit activated, because Qt sends that signal only for
        // user choices. The signal is emitted by hand so it reaches the dialog's handler as a
        // choice in the list would.
        list->setCurrentIndex(index);
        emit list->activated(index);
    }
    // The floor the light stands on: two squares, one with a corner at the origin.
    void AddFloor() {
        // Both squares lie in the plane y = 0. The first runs from (0,0,0) to (1,0,1) and the
        // second from (2,0,2) to (3,0,3); the click test uses corners of both.
        AddPoly({0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}, true, 3);
        AddPoly({2, 0, 2}, {2, 0, 3}, {3, 0, 3}, {3, 0, 2}, true, 3);
        // Menus and view are refreshed so the new polygons are drawn and their screen corners are
        // stored before anything is clicked.
        UpdateMenus();
        RedrawView();
    }
    void ClickCorner(int16_t poly, int corner) {
        // The corner's screen position comes from the scene's stored corners for that polygon and
        // is scaled down before it is used as a point in the view.
        const ScreenQuad& q = Scene().ScreenCorners[poly];
        const QPointF at(q.x[corner] / 15, q.y[corner] / 15);
        auto* view = form->Anzeige();
        // A press with the left button held, then a release with no button held, is one click as
        // the view sees it.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    std::vector<std::string> EnabledControls() {
        std::vector<std::string> names;
        // findChildren walks all descendants, so controls inside the frames are included. Unnamed
        // widgets and Qt's own "qt_" helpers are left out, and the names are sorted so the result
        // can be compared with a sorted list.
        for (QWidget* w : dialog->findChildren<QWidget*>())
            if (w->isEnabled() && !w->objectName().isEmpty() && !w->objectName().startsWith("qt_"))
                names.push_back(w->objectName().toStdString());
        std::sort(names.begin(), names.end());
        return names;
    }

    DriverScript script;
    LightForm* dialog = nullptr;
};

TEST_F(LightFormFlowTest, EveryControlInItsPlaceWithItsCaption) {
    OpenFromMenu();
    EXPECT_EQ("Add / edit directional light sources", dialog->windowTitle());
    // The height is fixed at the form's twip height, while the width only has a lower bound. Equal
    // minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(TwipsToPixels(7320), dialog->height());
    EXPECT_GE(dialog->width(), TwipsToPixels(6735));  // as wide as its captions need
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    struct Case {
        const char* name;
        const char* text;
        QRect geometry;  // in the dialog, or in its frame
    } cases[] = {
        {"NewLight", "Add new light source", TwipRect(60, 180, 3195, 375)},
        {"DelLight", "Delete actual light source", TwipRect(3420, 180, 3195, 375)},
        {"FirstLight", "<<", TwipRect(120, 840, 375, 315)},
        {"PrevLight", "<", TwipRect(540, 840, 375, 315)},
        {"NextLight", ">", TwipRect(960, 840, 375, 315)},
        {"LastLight", ">>", TwipRect(1380, 840, 375, 315)},
        {"Laber18", "Light source", TwipRect(120, 1260, 975, 195)},
        {"LightCounter", "<N/A>", TwipRect(1080, 1200, 675, 315)},
        {"InfoLabel", "selected.", TwipRect(1920, 1260, 4635, 195)},
        {"Laber17", "Light type:", TwipRect(120, 1980, 795, 195)},
        {"LightState", "Switched on", TwipRect(5220, 1980, 1335, 195)},
        {"Frame1", "Light color", TwipRect(120, 2400, 3195, 1275)},
        {"Frame2", "Specular light color", TwipRect(3420, 2400, 3195, 1275)},
        {"Frame3", "Position", TwipRect(120, 3840, 3195, 1755)},
        {"Frame4", "Direction", TwipRect(3420, 3840, 3195, 1755)},
        {"Laber0", "Red (0.0 - 255.0):", {}},
        {"Laber4", "Green (0.0 - 255.0):", {}},
        {"Laber8", "z - coordinat:", {}},
        {"Laber9", "x - delta:", {}},
        {"SetPos", "Set position by clicking", TwipRect(120, 300, 2955, 375)},
        {"SetDir", "Set direction by clicking", TwipRect(60, 300, 2955, 375)},
        {"Inp0", "", TwipRect(2400, 300, 675, 285)},
        {"Inp5", "", TwipRect(2400, 900, 675, 285)},
        {"Inp8", "", TwipRect(2400, 1320, 675, 285)},
        {"Laber12", "Max. range of the light in meters:", TwipRect(120, 5760, 2355, 195)},
        {"Inp12", "", TwipRect(2520, 5700, 675, 285)},
        {"Laber13", "Reduction of the light:", TwipRect(3360, 5760, 2415, 195)},
        {"Inp13", "", TwipRect(5820, 5700, 675, 285)},
        {"Laber14", "Angel phi:", TwipRect(120, 6120, 2355, 195)},
        {"Inp14", "", TwipRect(2520, 6060, 675, 285)},
        {"Laber15", "Angel theta:", TwipRect(3360, 6120, 2415, 195)},
        {"Inp15", "", TwipRect(5820, 6060, 675, 285)},
        {"Laber16", "Reduction of the light from phi to theta:", TwipRect(120, 6480, 5655, 195)},
        {"Inp16", "", TwipRect(5820, 6420, 675, 285)},
        {"Accept", "Done", TwipRect(1680, 6840, 3315, 375)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QWidget* w = Control(k.name);
        ASSERT_NE(w, nullptr);
        QString text;
        // At most one of these casts succeeds for a given widget, and its caption is what gets
        // compared. Cases with empty text expect an empty line edit.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* e = qobject_cast<QLineEdit*>(w)) text = e->text();
        if (auto* f = qobject_cast<QGroupBox*>(w)) text = f->title();
        EXPECT_EQ(k.text, text.remove('&').toStdString());  // the words, not the keys
        // Labels inside the frames have no rectangle in the table, so only their text is checked.
        if (k.geometry.isNull()) continue;
        // The caption fit may widen a label that the machine's font draws wider and push what
        // stands right of it along by a few pixels.
        const QRect at = w->geometry();
        // Top and height must match exactly, while width and left edge are only bounded. For
        // example, InfoLabel, expected at 1920 twips from the left, may stand up to six pixels
        // further right.
        EXPECT_EQ(k.geometry.top(), at.top());
        EXPECT_EQ(k.geometry.height(), at.height());
        EXPECT_GE(at.width(), k.geometry.width());
        EXPECT_GE(at.left(), k.geometry.left());
        EXPECT_LE(at.left(), k.geometry.left() + 6);
    }
    auto* list = Control<QComboBox>("LightTyp");
    // The list cannot be typed into, holds three types with "Directional light" last, and starts
    // on the first type.
    EXPECT_FALSE(list->isEditable());
    ASSERT_EQ(3, list->count());
    EXPECT_EQ("Directional light", list->itemText(2).toStdString());
    EXPECT_EQ(0, list->currentIndex());
    EXPECT_TRUE(Control<QCheckBox>("LightState")->isChecked());
    // Right-to-left places the box after its caption "Switched on".
    EXPECT_EQ(Qt::RightToLeft, Control<QCheckBox>("LightState")->layoutDirection());
    // The dialog's green and blue, darkened where they would not read on the grey (4.5:1).
    const QColor grey = dialog->palette().color(QPalette::Window);
    // Laber1 must show exactly what ReadableOn makes of the dialog's green. The next check holds
    // that colour to a contrast of at least 4.5:1, whatever ReadableOn returns.
    EXPECT_EQ(ReadableOn(ColorFromBGR(0x008000), grey),
              Control<QLabel>("Laber1")->palette().color(QPalette::Active, QPalette::WindowText));
    EXPECT_GE(ContrastRatio(Control<QLabel>("Laber1")->palette().color(QPalette::Active,
                                                                       QPalette::WindowText),
                            grey),
              4.5);
    // Laber5's colour is expected exactly as given, without the adjustment applied to Laber1.
    EXPECT_EQ(ColorFromBGR(0xFF0000),
              Control<QLabel>("Laber5")->palette().color(QPalette::Active, QPalette::WindowText));
    // Without lights only a new light and Done can be chosen.
    EXPECT_EQ((std::vector<std::string>{"Accept", "NewLight"}), EnabledControls());
}

TEST_F(LightFormFlowTest, AddTypeSwitchAndDeleteALight) {
    OpenFromMenu();
    // NewLight adds a light and marks the scene unsaved. The counter shows the light's 1-based
    // number, and the label states the total.
    Press("NewLight");
    EXPECT_EQ(1, Scene().NumLights);
    EXPECT_FALSE(Scene().Saved);
    EXPECT_EQ("1", Control<QLineEdit>("LightCounter")->text().toStdString());
    EXPECT_EQ("of 1 selected.", Control<QLabel>("InfoLabel")->text().toStdString());
    // The new light's defaults appear at once: 255 in Inp3, a range of 100 in Inp12 and 1 in
    // Inp13. The cone boxes Inp9, Inp14 and Inp16 stay empty and disabled for the first type.
    EXPECT_EQ("255", Inp(3)->text().toStdString());
    EXPECT_EQ("100", Inp(12)->text().toStdString());
    EXPECT_EQ("1", Inp(13)->text().toStdString());
    for (int k : {9, 14, 16}) {
        EXPECT_TRUE(Inp(k)->text().isEmpty()) << k;
        EXPECT_FALSE(Inp(k)->isEnabled()) << k;
    }
    EXPECT_FALSE(Control("SetPos")->isEnabled()) << "no polygons to click on";
    EXPECT_TRUE(Control("Frame3")->isEnabled());

    // One red value feeds both the ambient and the diffuse red of the light as soon as it is
    // typed, before editing ends.
    Type(Inp(0), "128");
    EXPECT_EQ(128, Scene().Lights[0].ambient.r);
    EXPECT_EQ(128, Scene().Lights[0].diffuse.r);

    ChooseType(1);  // "Spotlight": the cone appears from the default light
    // List index 1 is stored as light type 2, so the index and the stored type differ here.
    EXPECT_EQ(2, Scene().Lights[0].dltType);
    // The cone boxes show the default light's angles: 180 for phi in Inp14 and 90 for theta in
    // Inp15. The red typed before is kept over the default's own colour.
    EXPECT_EQ("180", Inp(14)->text().toStdString());
    EXPECT_EQ("90", Inp(15)->text().toStdString());
    EXPECT_EQ("128", Inp(0)->text().toStdString()) << "the shown boxes override the default";
    EXPECT_TRUE(Inp(9)->isEnabled());
    EXPECT_TRUE(Inp(16)->isEnabled());

    // The box being typed in keeps what is typed; the correction shows when editing ends.
    Type(Inp(15), "200");
    // The stored theta never exceeds phi. Typing 200 while phi is 180 stores 180 at once, but the
    // box keeps "200" until Return.
    EXPECT_EQ("200", Inp(15)->text().toStdString());
    EXPECT_EQ(LightAngleRadians(180), Scene().Lights[0].theta);
    EndEditing(Inp(15));
    EXPECT_EQ("180", Inp(15)->text().toStdString());
    // Lowering phi to 45 pulls the stored theta down with it. Inp15 still shows 180 until editing
    // of Inp14 ends, and then it shows 45.
    Type(Inp(14), "45");
    EXPECT_EQ("45", Inp(14)->text().toStdString());
    EXPECT_EQ("180", Inp(15)->text().toStdString());
    EXPECT_EQ(LightAngleRadians(45), Scene().Lights[0].theta);
    EndEditing(Inp(14));
    EXPECT_EQ("45", Inp(15)->text().toStdString());

    Control<QCheckBox>("LightState")->click();
    // The checkbox switches the light off in the scene itself, not only in the dialog.
    EXPECT_FALSE(Scene().LightOn[0]);

    ChooseType(2);  // "Directional light"
    // For a directional light the Position frame is disabled and the range box is emptied, yet the
    // stored range of 100 is kept.
    EXPECT_FALSE(Control("Frame3")->isEnabled());
    EXPECT_TRUE(Inp(12)->text().isEmpty());
    EXPECT_EQ(100, Scene().Lights[0].range);

    Press("NewLight");
    // The counter is 1-based while CurLight is 0-based: typing "1" selects light 0. The dialog
    // then shows that light's stored type and its off state.
    Type(Control<QLineEdit>("LightCounter"), "1");
    EXPECT_EQ(0, LightDialog().CurLight);
    EXPECT_EQ(2, Control<QComboBox>("LightTyp")->currentIndex());
    EXPECT_FALSE(Control<QCheckBox>("LightState")->isChecked());

    // Each deletion asks first. With both answered Yes, the two lights go, and the dialog returns
    // to the state it had with no lights.
    prompts.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    Press("DelLight");
    prompts.ExpectMessage(DelLightQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    Press("DelLight");
    EXPECT_EQ(0, Scene().NumLights);
    EXPECT_EQ("<N/A>", Control<QLineEdit>("LightCounter")->text().toStdString());
    EXPECT_EQ((std::vector<std::string>{"Accept", "NewLight"}), EnabledControls());
    Press("Accept");
    // Done hides the dialog.
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(LightFormFlowTest, PlaceAPointLightByClickingACornerAndAimASpotlight) {
    // The floor is added before the dialog opens because SetPos is enabled only when there are
    // polygons to click on.
    AddFloor();
    OpenFromMenu();
    Press("NewLight");
    // Inp6 holds the position's x, stored as soon as it is typed.
    Type(Inp(6), "5");
    EXPECT_EQ(5, Scene().Lights[0].position.x);
    ASSERT_TRUE(Control("SetPos")->isEnabled());

    // SetPos shows an information box, hides the dialog and puts the scene into edit mode 3 until
    // a corner is clicked.
    prompts.ExpectMessage(SetPosMessage, MsgStyle::InfoOk);
    Press("SetPos");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(3, Scene().EditMode);
    ClickCorner(0, 0);  // the corner at the origin
    EXPECT_TRUE(dialog->isVisible());
    // One click is enough for a position. The dialog comes back, edit mode returns to 1, the light
    // moves to the corner's point and Inp6 shows the new x. The count stays 1, so the click moved
    // the light rather than adding one.
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ((Vec3{0, 0, 0}), Scene().Lights[0].position);
    EXPECT_EQ("0", Inp(6)->text().toStdString());
    EXPECT_EQ(1, Scene().NumLights);

    ChooseType(1);
    prompts.ExpectMessage(SetDirMessage, MsgStyle::InfoOk);
    // A direction takes two clicks: the dialog stays hidden after the first click and comes back
    // after the second.
    Press("SetDir");
    EXPECT_FALSE(dialog->isVisible());
    ClickCorner(0, 2);  // (1, 0, 1)
    EXPECT_FALSE(dialog->isVisible());
    ClickCorner(1, 1);  // (2, 0, 3)
    EXPECT_TRUE(dialog->isVisible());
    // The direction is the second point minus the first: (2,0,3) − (1,0,1) = (1,0,2), and its z of
    // 2 shows in Inp11. The position from the earlier click is unchanged.
    EXPECT_EQ((Vec3{1, 0, 2}), Scene().Lights[0].direction);
    EXPECT_EQ("2", Inp(11)->text().toStdString());
    EXPECT_EQ((Vec3{0, 0, 0}), Scene().Lights[0].position);

    // Inp7 holds the position's y. Closing with the close box stores it as Done would, and the
    // main form's LightCount label then reads 1.
    Type(Inp(7), "2");
    dialog->close();  // the close box stores as Done does
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(2, Scene().Lights[0].position.y);
    EXPECT_EQ("1", Find<QLabel>("LightCount")->text().toStdString());
}

}  // namespace
