// The Direct Creator through its real widgets: presses, drags and keys in the picture boxes, the
// option buttons and the buttons, over the main window after start-up (15 twips per pixel, 100
// pixels per metre: each box is 200 × 200 pixels with its refer point in the middle).
#include <cmath>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "modelling/DirectCreator.h"
#include "modelling/forms/DirectCrForm.h"
#include "modelling/forms/DirectCreatorWindow.h"
#include "scene/PolyOps.h"
#include "support/TempFolder.h"
#include "workspace/forms/FormUnits.h"
#include "workspace/forms/MainFormFixture.h"

namespace {
class DirectCreatorFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form->show();
        ShowDirectCreator();
        dialog = TheDirectCreator();
        ASSERT_NE(dialog, nullptr);
    }

    // Pixels in a box of a position in metres from its refer point at the start.
    static QPoint At(float across, float up) {
        return {static_cast<int>(std::lround(100 + across * 100)),
                static_cast<int>(std::lround(100 - up * 100))};
    }
    void Mouse(int box, QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QWidget* target = dialog->PicBox(box);
        QMouseEvent event(type, at, target->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }
    void Click(int box, QPoint at) {
        Mouse(box, QEvent::MouseButtonPress, at);
        Mouse(box, QEvent::MouseButtonRelease, at);
    }
    void Key(int box, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(dialog->PicBox(box), &event);
    }
    void Press(const char* button) { dialog->findChild<QAbstractButton*>(button)->click(); }

    static std::vector<int16_t> Links() {
        std::vector<int16_t> links;
        const DirectCreatorState& s = DirectCreator();
        for (int16_t j = 0; j < s.NumDcPoints; ++j) links.push_back(s.DcPoints[j].NextPt);
        return links;
    }
    static Vec3 Pos(int16_t j) {
        const DcPoint& p = DirectCreator().DcPoints[j];
        return {p.x, p.y, p.z};
    }
    static void ExpectAt(const Vec3& p, const Vec3& expected) {
        EXPECT_NEAR(p.x, expected.x, 1e-6);
        EXPECT_NEAR(p.y, expected.y, 1e-6);
        EXPECT_NEAR(p.z, expected.z, 1e-6);
    }
    // Whether the box shows white within a pixel of the place (lines are 2 pixels wide).
    bool WhiteNear(int box, QPoint at) {
        const QImage& image = dialog->PicBox(box)->Image();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (image.pixelColor(at + QPoint(dx, dy)) == Qt::white) return true;
        return false;
    }

    DirectCr* dialog = nullptr;
};

TEST_F(DirectCreatorFlowTest, OpensModelessWithTheDesignedControls) {
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->objectName(), "DirectCr");
    EXPECT_EQ(dialog->windowTitle(), "Direct Creator");
    EXPECT_EQ(dialog->size(), QSize(705, 384));
    const float boxLeft[3] = {420, 3900, 7380};
    for (int i = 0; i < 3; ++i) {
        const std::string name = "PicBox" + std::to_string(i);
        QWidget* box = dialog->findChild<QWidget*>(QString::fromStdString(name));
        ASSERT_EQ(box, dialog->PicBox(i));
        EXPECT_EQ(box->geometry(), TwipRect(boxLeft[i], 540, 3000, 3000)) << name;
        EXPECT_EQ(box->grab().toImage().pixelColor(100, 100), Qt::black) << name;
    }
    struct Text {
        const char* name;
        const char* text;
    };
    const Text texts[] = {
        {"Label5", "Front elevation (in front of the object):"},
        {"Label6", "Above elevation (above the object):"},
        {"Label7", "Side elevation (right form the object):"},
        {"BackgPic0", "Change picture..."},
        {"BackgPic2", "Change picture..."},
        {"ActWork0", "Edit existing points"},
        {"ActWork1", "Add new points"},
        {"DelAll", "Delete all points"},
        {"BezPoint", "Change refer point"},
        {"SetPoint", "Insert points into the 3d scene"},
    };
    for (const Text& t : texts) {
        QWidget* w = dialog->findChild<QWidget*>(t.name);
        ASSERT_NE(w, nullptr) << t.name;
        const QString shown = qobject_cast<QLabel*>(w) ? qobject_cast<QLabel*>(w)->text()
                                                       : qobject_cast<QAbstractButton*>(w)->text();
        EXPECT_EQ(QString(shown).remove('&'), t.text) << t.name;  // the words, not the keys
    }
    EXPECT_TRUE(dialog->findChild<QRadioButton*>("ActWork0")->isChecked());
    EXPECT_EQ(dialog->findChild<QWidget*>("SetPoint")->geometry(), TwipRect(7200, 5280, 3195, 315));

    ShowDirectCreator();  // created once
    EXPECT_EQ(TheDirectCreator(), dialog);
}

TEST_F(DirectCreatorFlowTest, RunsEndWithEscapeAndBecomeLinesOfTheScene) {
    Press("ActWork1");
    for (QPoint at : {At(0, 0), At(0.5f, 0), At(0.5f, 0.5f)}) Click(0, at);
    Key(0, Qt::Key_Escape);
    for (QPoint at : {At(-0.5f, 0), At(-0.5f, -0.5f)}) Click(0, at);
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, 2, -1, 4, -1}));
    EXPECT_TRUE(WhiteNear(0, At(0.25f, 0)));
    EXPECT_TRUE(WhiteNear(0, At(0.5f, 0.25f)));
    EXPECT_TRUE(WhiteNear(0, At(-0.5f, -0.25f)));
    EXPECT_FALSE(WhiteNear(0, At(0, 0.25f)));  // 2 and 3 are not joined

    Press("SetPoint");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(Scene().NumPolys, 3);
    EXPECT_EQ(Scene().NumSelPolys, 3);
    EXPECT_EQ(CornerPos(2, 1), (Vec3{-0.5f, -0.5f, 0}));
    EXPECT_EQ(Find<QLabel>("PolyCount")->text(), "3");
    EXPECT_EQ(Find<QLabel>("SelPolyCount")->text(), "3");
    EXPECT_TRUE(form->MenuItem("EditDel")->isEnabled());

    ShowDirectCreator();  // the points are still there
    EXPECT_EQ(DirectCreator().NumDcPoints, 5);
    EXPECT_TRUE(WhiteNear(0, At(0.25f, 0)));
}

TEST_F(DirectCreatorFlowTest, DeleteKeyRemovesAPointInsideAndAtTheEndOfARun) {
    Press("ActWork1");
    for (QPoint at : {At(-0.8f, 0), At(-0.4f, 0), At(0, 0)}) Click(0, at);
    Key(0, Qt::Key_Escape);
    for (QPoint at : {At(0.4f, 0), At(0.8f, 0)}) Click(0, at);
    Press("ActWork0");

    Click(0, At(-0.4f, 0));  // inside the first run: 0 joins the former 2
    Key(0, Qt::Key_Delete);
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, -1, 3, -1}));
    EXPECT_NEAR(Pos(1).x, 0, 1e-6);
    EXPECT_TRUE(WhiteNear(0, At(-0.4f, 0)));

    Click(0, At(0.8f, 0));  // the end of the last run
    Key(0, Qt::Key_Delete);
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, -1, -1}));

    Click(0, At(0, 0));  // the end of a run followed by another joins the two
    Key(0, Qt::Key_Delete);
    EXPECT_EQ(Links(), (std::vector<int16_t>{1, -1}));
    EXPECT_NEAR(Pos(1).x, 0.4f, 1e-6);
    EXPECT_TRUE(WhiteNear(0, At(0, 0)));
    EXPECT_FALSE(WhiteNear(0, At(0.8f, 0)));
}

TEST_F(DirectCreatorFlowTest, DraggingInTheSideBoxChangesOnlyZAndY) {
    Press("ActWork1");
    Click(0, At(0.3f, 0.2f));
    Press("ActWork0");
    const QPoint start = At(0, 0.2f);  // the point seen from the side: z 0, y 0.2
    Mouse(2, QEvent::MouseButtonPress, start);
    ASSERT_EQ(DirectCreator().SelDcPoint, 0);
    Mouse(2, QEvent::MouseMove, start + QPoint(20, 10));
    Mouse(2, QEvent::MouseMove, start + QPoint(40, -30));
    Mouse(2, QEvent::MouseButtonRelease, start + QPoint(40, -30));
    Mouse(2, QEvent::MouseMove, start + QPoint(80, 80));  // released: moves nothing
    ExpectAt(Pos(0), {0.3f, 0.5f, 0.4f});
    EXPECT_TRUE(WhiteNear(2, At(0.4f, 0.5f)));
    EXPECT_TRUE(WhiteNear(0, At(0.3f, 0.5f)));
}

TEST_F(DirectCreatorFlowTest, TheReferPointOfOneBoxMovesWhereThePressIs) {
    Press("ActWork1");
    Click(0, At(0.6f, 0.6f));  // a point far from the front box's refer point

    // A press on the refer point selects no point far away, and the mouse drags nothing.
    Press("ActWork0");
    Mouse(0, QEvent::MouseButtonPress, At(0, 0));
    EXPECT_EQ(DirectCreator().SelDcPoint, -1);
    Mouse(0, QEvent::MouseMove, At(0.3f, 0.3f));
    Mouse(0, QEvent::MouseButtonRelease, At(0.3f, 0.3f));
    ExpectAt(Pos(0), {0.6f, 0.6f, 0});

    prompts.ExpectMessage(DcReferPointMessage, MsgStyle::InfoOk);
    Press("BezPoint");
    Click(1, At(-0.5f, -0.5f));  // the top box's origin moves to its lower left quarter
    EXPECT_EQ(DirectCreator().NumDcPoints, 1);

    Press("ActWork1");
    Click(1, At(-0.4f, -0.3f));  // 0.1 right of and 0.2 above the new origin
    Click(0, At(0, 0));          // the front box still measures from its centre
    ExpectAt(Pos(1), {0.1f, 0, 0.2f});
    ExpectAt(Pos(2), {0, 0, 0});
    EXPECT_TRUE(WhiteNear(1, At(-0.4f, -0.3f)));
    EXPECT_TRUE(WhiteNear(1, At(-0.5f, -0.5f)));  // point 2 seen from above: at the new origin
}

TEST_F(DirectCreatorFlowTest, ABitmapShowsUnderTheLinesAndAnythingElseClearsTheBox) {
    TempFolder folder;
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 200));
    const std::string bitmap = folder / "plan.bmp";
    const std::string notBitmap = folder / "photo.bmp";
    ASSERT_TRUE(picture.save(QString::fromStdString(bitmap), "BMP"));
    ASSERT_TRUE(picture.save(QString::fromStdString(notBitmap), "PNG"));

    Press("ActWork1");
    Click(1, At(0, 0));
    Click(1, At(0.5f, 0));
    prompts.ExpectFileDialog(DcPictureDialogTitle, bitmap);
    Press("BackgPic1");
    const QImage& shown = dialog->PicBox(1)->Image();
    EXPECT_EQ(shown.pixelColor(2, 2), QColor(0, 0, 200));  // stretched inside the border
    EXPECT_EQ(shown.pixelColor(197, 197), QColor(0, 0, 200));
    EXPECT_EQ(shown.pixelColor(1, 1), Qt::black);
    EXPECT_TRUE(WhiteNear(1, At(0.25f, 0)));  // the line over it
    EXPECT_EQ(dialog->PicBox(0)->Image().pixelColor(50, 50), Qt::black);

    prompts.ExpectFileDialog(DcPictureDialogTitle, notBitmap);
    prompts.ExpectMessage(DcPictureError, MsgStyle::ErrorOk);
    Press("BackgPic1");
    EXPECT_EQ(DirectCreator().BackPicPath[1], "");
    EXPECT_EQ(dialog->PicBox(1)->Image().pixelColor(50, 50), Qt::black);
    EXPECT_TRUE(WhiteNear(1, At(0.25f, 0)));
}
}  // namespace
