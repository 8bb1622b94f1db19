// What every desktop editor does, through the real main window: the mouse wheel in the view, the
// window title with its unsaved marker, the status line and the tool tips.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWheelEvent>

#include "MainFormFixture.h"
#include "scene/PolyOps.h"
#include "scene/VectorMath.h"
#include "workspace/FileCommands.h"
#include "workspace/MenuRules.h"
#include "workspace/PickRequests.h"
#include "workspace/Views.h"
#include "workspace/forms/ViewBox.h"

namespace {
class EverydayMannersFlowTest : public MainFormFixture {
protected:
    void SetUp() override {
        MainFormFixture::SetUp();
        form->resize(1000, 700);
        form->show();
        view = form->Anzeige();
    }

    void Wheel(int eighths) {
        const QPointF at(100, 100);
        QWheelEvent event(at, view->mapToGlobal(at), QPoint(), QPoint(0, eighths), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view, &event);
    }
    void PressKeypad(int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::KeypadModifier);
        QApplication::sendEvent(view, &event);
    }
    // The title as the window shows it: Qt puts "*" in place of "[*]" while the window is modified.
    QString ShownTitle() const {
        QString title = form->windowTitle();
        return title.replace("[*]", form->isWindowModified() ? "*" : "");
    }
    QString StatusText() { return Find<QLabel>("StatusText")->text(); }

    ViewBox* view = nullptr;
};

// Each notch is one press of keypad plus or minus: the same steps and the same limits.
TEST_F(EverydayMannersFlowTest, TheWheelZoomsTheEditViewsLikeTheKeypad) {
    struct Case {
        int16_t start;
        int eighths;  // 120 per notch, positive away from the user
        int key;
        int presses;
    };
    const Case cases[] = {
        {100, 120, Qt::Key_Plus, 1}, {100, -120, Qt::Key_Minus, 1}, {100, 360, Qt::Key_Plus, 3},
        {4, 120, Qt::Key_Plus, 1},   {5, -240, Qt::Key_Minus, 2},   {32000, 120, Qt::Key_Plus, 1},
    };
    for (const Case& c : cases) {
        Workspace().settings.PixPerMeter = c.start;
        for (int i = 0; i < c.presses; ++i) PressKeypad(c.key);
        const int16_t byKeys = Workspace().settings.PixPerMeter;
        Workspace().settings.PixPerMeter = c.start;
        Wheel(c.eighths);
        EXPECT_EQ(byKeys, Workspace().settings.PixPerMeter) << c.start << " " << c.eighths;
    }
    // A fine-grained wheel adds up to a notch before it zooms.
    Workspace().settings.PixPerMeter = 100;
    Wheel(60);
    EXPECT_EQ(100, Workspace().settings.PixPerMeter);
    Wheel(60);
    EXPECT_EQ(110, Workspace().settings.PixPerMeter);
    EXPECT_EQ(MakeVec(0, 2, -5), Scene().CamPos) << "the camera stays";
}

TEST_F(EverydayMannersFlowTest, TheTitleNamesTheSceneAndMarksUnsavedChanges) {
    EXPECT_EQ("Untitled — NorrikCAD", ShownTitle());
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, true, 3);
    UpdateMenus();
    RedrawView();
    EXPECT_EQ("Untitled* — NorrikCAD", ShownTitle());

    QTemporaryDir dir;
    const std::string path = (dir.path() + "/House.obj").toStdString();
    prompts.ExpectFileDialog(SaveSceneTitle, path);
    form->MenuItem("FileSaveAs")->trigger();
    EXPECT_EQ("House.obj — NorrikCAD", ShownTitle());

    form->findChild<QAbstractButton*>("MoveButt0")->click();  // the camera: no change to the scene
    EXPECT_EQ("House.obj — NorrikCAD", ShownTitle());
    SelectPoly(0);
    UpdateMenus();
    form->findChild<QAbstractButton*>("MoveButt0")->click();  // moves the polygon
    EXPECT_EQ("House.obj* — NorrikCAD", ShownTitle());
    form->MenuItem("FileSave")->trigger();
    EXPECT_EQ("House.obj — NorrikCAD", ShownTitle());

    prompts.ExpectMessage(UnsavedChangesMessage, MsgStyle::YesNoCancel, MsgAnswer::No);
    form->findChild<QAbstractButton*>("MoveButt0")->click();
    form->MenuItem("FileNew")->trigger();
    EXPECT_EQ("Untitled — NorrikCAD", ShownTitle());
}

TEST_F(EverydayMannersFlowTest, TheStatusLineShowsTheModeAndScaleOrThePendingRequest) {
    EXPECT_EQ("Edit polygons — scale 100 pixels per metre", StatusText());
    PressKeypad(Qt::Key_Plus);
    EXPECT_EQ("Edit polygons — scale 110 pixels per metre", StatusText());
    auto* list = Find<QComboBox>("Wahlmodus");
    list->setCurrentIndex(2);
    emit list->activated(2);
    EXPECT_EQ("Edit points extended — scale 110 pixels per metre", StatusText());

    prompts.ExpectMessage("Please select two points to get their distance.", MsgStyle::Ok);
    AddPoly({0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}, true, 3);
    UpdateMenus();
    form->MenuItem("EditGetLen")->trigger();
    EXPECT_EQ("Get length: pick corner 1 of 2 — Enter starts over, Esc cancels", StatusText());
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(view, &esc);
    EXPECT_EQ("Edit polygons — scale 110 pixels per metre", StatusText());
    EXPECT_TRUE(form->statusBar()->isVisible());
}

// Every button and check box of the main window says what it does; the step buttons say by how
// much, with the settings in use.
TEST_F(EverydayMannersFlowTest, TheMainWindowsControlsHaveToolTips) {
    for (QAbstractButton* button : form->findChildren<QAbstractButton*>()) {
        if (button->window() != form.get() || button->objectName().startsWith("qt_")) continue;
        EXPECT_FALSE(button->toolTip().isEmpty()) << button->objectName().toStdString();
    }
    EXPECT_EQ("Moves the selection, or the camera when nothing is selected, along y by -0.25 m",
              Find<QAbstractButton>("MoveButt3")->toolTip());
    EXPECT_TRUE(Find<QAbstractButton>("MoveButt4")->toolTip().contains("mouse wheel"));
    Workspace().settings.RotateDiff = 15;
    RedrawView();
    EXPECT_EQ(
        "Turns the selected polygons, or the camera when none is selected, about the z axis "
        "by +15°",
        Find<QAbstractButton>("RotateButt4")->toolTip());
}
}  // namespace
