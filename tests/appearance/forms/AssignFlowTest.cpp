// Assigning textures and materials through the real dialog: choosing the scene's libraries,
// navigating and typing, the separate assignment, and one texture laid across the selection by
// clicking three corners in the view.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "appearance/LibraryFiles.h"
#include "appearance/TextureAssign.h"
#include "appearance/forms/AssignWiring.h"
#include "appearance/forms/EditPolyForm.h"
#include "scene/AppFolder.h"
#include "scene/PolyOps.h"
#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"
#include "workspace/forms/MainFormFixture.h"
#include "workspace/forms/ViewBox.h"

namespace {
// An App folder with two bitmaps (4 × 4 red, 8 × 8 blue), a texture library naming both, a
// material library of two materials, and a selected floor A (0, 0, 0), B (2, 0, 0), C (2, 0, 2),
// D (0, 0, 2) with a selected neighbour reaching to (3, 0, 1).
class AssignFlowTest : public MainFormFixture {
protected:
    // The base fixture runs first so the main window exists. The previous App folder is kept for
    // TearDown. The App folder must point at the temporary folder before TexturesFolder and
    // MaterialsFolder are used, because both bitmaps and both libraries are written beneath it.
    // ResetAssign clears whatever dialog state an earlier test left behind.
    void SetUp() override {
        MainFormFixture::SetUp();
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetAssign();
        MakeBitmap("red.bmp", 4, Qt::red);
        MakeBitmap("blue.bmp", 8, Qt::blue);
        texLib = JoinPath(TexturesFolder(), "Two.tex");
        ASSERT_TRUE(WriteTextureLibrary(texLib, {{"red.bmp", 0}, {"blue.bmp", 0}}));
        matLib = JoinPath(MaterialsFolder(), "Two.mat");
        ASSERT_TRUE(WriteMaterialLibrary(matLib, {{"Brick", Material{}}, {"Glass", Material{}}}));

        // The dialog is looked up only after the assign wiring is connected to the main window.
        ConnectAssignToMainForm(*form);
        form->resize(1000, 700);
        // Both polygons end up selected, as the first test's "2 polygons selected" shows. The
        // second one shares the edge B–C with the floor.
        AddPoly({0, 0, 0}, {2, 0, 0}, {2, 0, 2}, {0, 0, 2}, false, 3);
        AddPoly({2, 0, 0}, {3, 0, 1}, {2, 0, 2}, {2, 0, 1}, false, 3);
        UpdateMenus();
        RedrawView();
        dialog = FindDialog<EditPolyForm>("EditPolyForm");
    }
    // The base fixture is torn down before the App folder is restored. The temporary folder member
    // is destroyed only after this returns.
    void TearDown() override {
        MainFormFixture::TearDown();
        SetAppFolder(before_);
    }

    // A failed ASSERT here leaves only this static helper, not SetUp. The bitmap is saved into the
    // Textures folder so the library can name it by its bare file name.
    static void MakeBitmap(const char* name, int side, Qt::GlobalColor color) {
        QImage image(side, side, QImage::Format_RGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(JoinPath(TexturesFolder(), name)), "BMP"));
    }
    void OpenDialog() {
        form->MenuItem("EditSzeneSetPoly")->trigger();
        ASSERT_TRUE(dialog->isVisible());
    }
    // A missing widget is reported with its name as a non-fatal failure, and nullptr is returned.
    template <typename T = QWidget>
    T* Control(const char* name) {
        T* control = dialog->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    void Press(const char* button) { Control<QPushButton>(button)->click(); }
    // A line edit with the name wins over a label, so a name used by either kind of widget
    // resolves to the box.
    QString TextOf(const char* name) {
        if (auto* box = dialog->findChild<QLineEdit*>(name)) return box->text();
        return Control<QLabel>(name)->text();
    }
    // The TextureLook's bitmap is null when nothing is shown, which the tests check with isNull.
    QImage Look(const char* name) { return Control<TextureLook>(name)->Bitmap(); }
    // The object name is the kind followed by the index, so ("RotOption", 2) finds "RotOption2".
    QRadioButton* Option(const char* kind, int k) {
        return Control<QRadioButton>(qPrintable(QString("%1%2").arg(kind).arg(k)));
    }
    // Key presses into a box, as a person types them over its text.
    void TypeInto(const char* name, const QString& text) {
        auto* box = Control<QLineEdit>(name);
        // Selecting all first makes the first typed character replace the old text, so typing "3"
        // over "2" leaves "3". No Delete is sent, unlike Type in the library tests.
        box->selectAll();
        for (QChar c : text) {
            // Key code 0 with the character as text reaches the box as typed input, so its
            // validator and edit signals run as they would for a keystroke.
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(box, &key);
        }
    }
    // Stored screen corners are divided by 15 to get view pixels, so a stored x of 1500 clicks at
    // 100. The press reports the left button as held, while the release reports no button held.
    void ClickCorner(int16_t poly, int corner) {
        const ScreenQuad& q = Scene().ScreenCorners[poly];
        const QPointF at(q.x[corner] / 15, q.y[corner] / 15);
        auto* view = form->Anzeige();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }
    // Reads the texture coordinates of vertex v of triangle t of the polygon.
    static TexCoord At(int16_t poly, int t, int v) {
        const Vertex& x = Scene().Polys[poly].Tri[t][v];
        return {x.tu, x.tv};
    }

    TempFolder app;
    std::string texLib, matLib;
    EditPolyForm* dialog = nullptr;

private:
    std::string before_;
};

// With neither library opened, every assignment control starts disabled, the first selection
// option is checked, and no rotation is chosen.
TEST_F(AssignFlowTest, WithoutLibrariesNothingCanBeAssigned) {
    OpenDialog();
    EXPECT_EQ("Assign texture", dialog->windowTitle());
    EXPECT_EQ("At the moment there are 2 polygons selected.", TextOf("InfoLabel"));
    EXPECT_EQ("No texture file is opened at the moment.", TextOf("ActTexFile"));
    EXPECT_EQ("No material file is opened at the moment.", TextOf("ActMatFile"));
    EXPECT_EQ("<N/A>", TextOf("TexNr"));
    EXPECT_EQ("of 0 selected.", TextOf("TexCount"));
    EXPECT_EQ("<N/A>", TextOf("MatNr"));
    EXPECT_EQ("Material of the polygons: none or not unique", TextOf("PolyMatLook"));
    for (const char* name : {"TexAccept", "TexDel", "NextTex", "AusrFr", "MiniLook", "MatAccept",
                             "MatDel", "FirstMat", "MatName"})
        EXPECT_FALSE(Control(name)->isEnabled()) << name;
    EXPECT_TRUE(Option("WahlOption", 0)->isChecked());
    for (int k = 0; k < 4; ++k) EXPECT_FALSE(Option("RotOption", k)->isChecked());

    // An empty library offers nothing to assign.
    const std::string empty = JoinPath(TexturesFolder(), "Empty.tex");
    ASSERT_TRUE(WriteTextureLibrary(empty, {}));
    // Each ExpectFileDialog queues the answer for the next file dialog with that title.
    prompts.ExpectFileDialog("Open texture file", empty);
    Press("OpenTexFile");
    // An empty library still enables navigation and shows entry "0", but assigning stays disabled.
    EXPECT_TRUE(Control("NextTex")->isEnabled());
    EXPECT_EQ("0", TextOf("TexNr"));
    EXPECT_FALSE(Control("TexAccept")->isEnabled());
    Press("Accept");
    EXPECT_FALSE(dialog->isVisible());
}

TEST_F(AssignFlowTest, TextureAndMaterialForEachPolygon) {
    OpenDialog();
    prompts.ExpectFileDialog("Open texture file", texLib);
    Press("OpenTexFile");
    EXPECT_EQ(QString::fromStdString(texLib), TextOf("ActTexFile"));
    // The number box counts from 1, so "1" is the red 4 × 4 bitmap.
    EXPECT_EQ("1", TextOf("TexNr"));
    EXPECT_EQ("of 2 selected.", TextOf("TexCount"));
    EXPECT_EQ(QSize(4, 4), Look("MiniLook").size());
    // No polygon has a texture yet, so the polygon preview is empty.
    EXPECT_TRUE(Look("PolyTexLook").isNull());

    Press("LastTex");
    EXPECT_EQ("2", TextOf("TexNr"));
    EXPECT_EQ(QSize(8, 8), Look("MiniLook").size());
    Press("NextTex");  // already the last
    EXPECT_EQ("2", TextOf("TexNr"));
    TypeInto("TexNr", "3");  // beyond the library: nothing changes
    EXPECT_EQ(QSize(8, 8), Look("MiniLook").size());
    // The characters arrive one by one, and the box ends on the first entry, red 4 × 4.
    TypeInto("TexNr", "1.7");
    EXPECT_EQ(QSize(4, 4), Look("MiniLook").size());

    // With no rotation option checked, accepting only shows the direction message, and the
    // polygons keep TexNr -1.
    prompts.ExpectMessage(DirectionMissingMessage, MsgStyle::InfoOk);
    Press("TexAccept");
    EXPECT_EQ(-1, Scene().Polys[0].TexNr);

    Option("RotOption", 2)->click();
    prompts.ExpectMessage(TextureSetMessage, MsgStyle::InfoOk);
    // Polygons store the entry 0-based, so the first bitmap gives TexNr 0 on both selected
    // polygons.
    Press("TexAccept");
    EXPECT_EQ(0, Scene().Polys[1].TexNr);
    EXPECT_EQ((TexCoord{1, 1}), At(0, 0, 0));  // A after two quarter turns
    EXPECT_EQ(QSize(4, 4), Look("PolyTexLook").size());
    EXPECT_TRUE(Control("TexDel")->isEnabled());

    prompts.ExpectFileDialog("Open material file", matLib);
    Press("OpenMatFile");
    // Opening a material library shows its first entry, Brick.
    EXPECT_EQ("Name: Brick", TextOf("MatName"));
    EXPECT_EQ("of 2 selected.", TextOf("MatCount"));
    Press("NextMat");
    EXPECT_EQ("Name: Glass", TextOf("MatName"));
    EXPECT_EQ("2", TextOf("MatNr"));
    prompts.ExpectMessage(MaterialSetMessage, MsgStyle::InfoOk);
    Press("MatAccept");
    // MatNr is 0-based, so Glass, shown as "2", is stored as 1.
    EXPECT_EQ(1, Scene().Polys[0].MatNr);
    EXPECT_EQ("Material of the polygons: Glass", TextOf("PolyMatLook"));
    EXPECT_FALSE(Scene().Saved);

    // Shown again with one polygon less selected: the selection is read anew.
    Press("Accept");
    // The selection is changed directly in the scene. The Sel flag and NumSelPolys are both
    // updated so that the count in the info label matches the flags.
    Scene().Polys[1].Sel = 0;
    Scene().NumSelPolys = 1;
    Scene().Polys[0].TexRot = 1;
    OpenDialog();
    EXPECT_EQ("At the moment there are 1 polygons selected.", TextOf("InfoLabel"));
    // The rotation option is taken from the selection's TexRot when the dialog is shown.
    EXPECT_TRUE(Option("RotOption", 1)->isChecked());

    // The prompts are queued in the order they appear: the Yes/No question answered Yes, then the
    // confirmation.
    prompts.ExpectMessage(DeleteTexturesQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectMessage(TexturesDeletedMessage, MsgStyle::InfoOk);
    Press("TexDel");
    EXPECT_EQ(-1, Scene().Polys[0].TexNr);
    EXPECT_EQ(0, Scene().Polys[1].TexNr);  // not selected
    EXPECT_TRUE(Look("PolyTexLook").isNull());
    EXPECT_FALSE(Control("TexDel")->isEnabled());
    prompts.ExpectMessage(DeleteMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    prompts.ExpectMessage(MaterialsDeletedMessage, MsgStyle::InfoOk);
    Press("MatDel");
    EXPECT_EQ(-1, Scene().Polys[0].MatNr);
    EXPECT_EQ("Material of the polygons: none or not unique", TextOf("PolyMatLook"));
    EXPECT_FALSE(Control("MatDel")->isEnabled());

    // A polygon still has a texture, so changing the library asks first.
    prompts.ExpectMessage(ChangeTextureFileQuestion, MsgStyle::YesNo, MsgAnswer::No);
    Press("OpenTexFile");
    EXPECT_EQ(0, Scene().Polys[1].TexNr);
}

// The previews draw a bitmap as the render does, whatever its alpha bytes say, and a named pipe
// in a bitmap's place shows nothing at once instead of waiting for a writer.
TEST_F(AssignFlowTest, PreviewsIgnoreAlphaAndNeverWaitOnAPipe) {
    // The bitmap's alpha byte is 0, yet the preview must show the opaque colour C0 80 40.
    WriteBmpWithAlpha(JoinPath(TexturesFolder(), "clear.bmp"), 4, 4, 0x00C08040u);
    const NamedPipe pipe(JoinPath(TexturesFolder(), "pipe.bmp"));
    ASSERT_TRUE(pipe.Made());
    const std::string lib = JoinPath(TexturesFolder(), "Odd.tex");
    ASSERT_TRUE(WriteTextureLibrary(lib, {{"clear.bmp", 0}, {"pipe.bmp", 0}}));
    OpenDialog();
    prompts.ExpectFileDialog("Open texture file", lib);
    // Opening the library must return at once even though its second entry is a pipe with no
    // writer.
    EXPECT_TRUE(pipe.FinishesHereWithoutWaiting([&] { Press("OpenTexFile"); }));
    auto* look = Control<TextureLook>("MiniLook");
    const QImage shown = look->grab().toImage();
    EXPECT_EQ(QColor(0xC0, 0x80, 0x40), shown.pixelColor(shown.rect().center()));

    EXPECT_TRUE(pipe.FinishesHereWithoutWaiting([&] { Press("NextTex"); }));
    EXPECT_EQ("2", TextOf("TexNr"));
    // Moving to the pipe entry selects it but leaves the preview empty.
    EXPECT_TRUE(Look("MiniLook").isNull());
}

TEST_F(AssignFlowTest, OneTextureAcrossTheSelectionByThreeCorners) {
    // Setting TexFilePath directly makes the dialog open with this library already loaded, and
    // NextTex then chooses the blue 8 × 8 entry.
    Scene().TexFilePath = texLib;
    OpenDialog();
    Press("NextTex");
    Option("WahlOption", 1)->click();
    Option("RotOption", 0)->click();
    // With nothing selected the sheet mode refuses with a message, keeps the dialog open, and
    // stays in EditMode 1.
    DeselectAll();  // no corner could be picked
    prompts.ExpectMessage(NothingToCoverMessage, MsgStyle::InfoOk);
    Press("TexAccept");
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(1, Scene().EditMode);

    SelectPoly(0);
    SelectPoly(1);
    prompts.ExpectMessage(TextureSheetMessage, MsgStyle::InfoOk);
    Press("TexAccept");
    EXPECT_FALSE(dialog->isVisible());
    // Accepting with a selection hides the dialog and switches to EditMode 3, where clicks in the
    // view pick corners.
    EXPECT_EQ(3, Scene().EditMode);

    ClickCorner(0, 0);  // A, left upper
    ClickCorner(0, 1);  // B, right upper
    EXPECT_FALSE(dialog->isVisible());
    // The message is queued before the third click because that click completes the assignment.
    prompts.ExpectMessage(TextureSetMessage, MsgStyle::InfoOk);
    ClickCorner(0, 3);  // D, left lower
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(1, Scene().EditMode);
    EXPECT_EQ(1, Scene().Polys[0].TexNr);
    // u grows with x and v grows with z, 1 for every 2 units from A to B and from A to D. So (2,
    // 0, 2) gets (1, 1), and (3, 0, 1) on the neighbour gets 1.5 and 0.5, outside the 0–1 square.
    EXPECT_EQ((TexCoord{1, 1}), At(0, 0, 2));
    EXPECT_NEAR(1.5f, At(1, 0, 1).tu, 1e-6f);  // (3, 0, 1)
    EXPECT_NEAR(0.5f, At(1, 0, 1).tv, 1e-6f);
    EXPECT_EQ(QSize(8, 8), Look("PolyTexLook").size());
    EXPECT_TRUE(Option("RotOption", 0)->isChecked());
}
}  // namespace
