// The texture and material library dialogs through their real widgets: opened from the menu,
// libraries built, edited, saved and opened again, and the question when the program ends.
#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "appearance/LibraryDialogs.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "appearance/forms/LibraryWiring.h"
#include "appearance/forms/MatForm.h"
#include "appearance/forms/TexForm.h"
#include "scene/AppFolder.h"
#include "support/BitmapFiles.h"
#include "support/NamedPipe.h"
#include "support/TempFolder.h"
#include "workspace/forms/DialogParts.h"
#include "workspace/forms/MainFormFixture.h"

namespace {
class LibraryFormsTest : public MainFormFixture {
protected:
    // The default material is set before the dialogs are wired. A new material's boxes start from
    // these values: white ambient and specular, with everything else zero.
    void SetUp() override {
        MainFormFixture::SetUp();
        before_ = AppFolder();
        SetAppFolder(app.Path());
        ASSERT_TRUE(EnsureAppFolders());
        ResetTexLibrary();
        ResetMatLibrary();
        Material& d = Scene().DefaultMat;
        d = Material{};
        d.ambient = {1, 1, 1, 0};
        d.specular = {1, 1, 1, 0};
        ConnectLibrariesToMainForm(*form);
        texForm = FindDialog<TexForm>("TexForm");
        matForm = FindDialog<MatForm>("MatForm");
    }
    // Destroying the main window first removes its dialogs before the App folder and the library
    // state are restored.
    void TearDown() override {
        form.reset();
        SetAppFolder(before_);
        ResetTexLibrary();
        ResetMatLibrary();
    }

    // The bitmap is written into the Textures folder, and its full path is returned as the answer
    // for a file dialog.
    std::string Bitmap(const std::string& name, int width, int height) {
        const std::string path = JoinPath(TexturesFolder(), name);
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        EXPECT_TRUE(image.save(QString::fromStdString(path), "BMP"));
        return path;
    }

    template <typename T = QWidget>
    T* In(QWidget* dialog, const QString& name) {
        T* widget = dialog->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QString Text(QWidget* dialog, const char* name) {
        if (auto* box = dialog->findChild<QLineEdit*>(name)) return box->text();
        return In<QLabel>(dialog, name)->text();
    }
    // A disabled button fails here instead of being clicked without effect. The ASSERT leaves only
    // this helper.
    void Press(QWidget* dialog, const char* button) {
        QPushButton* b = In<QPushButton>(dialog, button);
        ASSERT_TRUE(b->isEnabled()) << button;
        b->click();
    }
    // Typing as a person does: the old text selected, then one key per character.
    void Type(QWidget* dialog, const QString& box, const QString& text) {
        QLineEdit* edit = In<QLineEdit>(dialog, box);
        edit->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(edit, &erase);
        for (QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
        }
    }
    // Reads boxes Inp0 up to Inp(count-1), so a count of 3 reads Inp0, Inp1 and Inp2.
    QStringList Boxes(QWidget* dialog, int count) {
        QStringList texts;
        for (int i = 0; i < count; ++i) texts << Text(dialog, qPrintable(QString("Inp%1").arg(i)));
        return texts;
    }

    TempFolder app;
    TexForm* texForm = nullptr;
    MatForm* matForm = nullptr;

private:
    std::string before_;
};

TEST_F(LibraryFormsTest, ALibraryOfTwoBitmapsIsBuiltEditedAndSaved) {
    form->MenuItem("BuildSzeneSetTex")->trigger();
    ASSERT_TRUE(texForm->isVisible());
    EXPECT_EQ(texForm->windowTitle(), "Textures");
    EXPECT_EQ(Text(texForm, "TexCounter"), "<N/A>");
    EXPECT_EQ(Text(texForm, "InfoLabel"), "selected.");
    EXPECT_EQ(Text(texForm, "FileLabel"), NoTextureFileText);
    for (const char* name : {"SaveFile", "DelTex", "FirstTex", "LastTex", "TexCounter", "Inp0"})
        EXPECT_FALSE(In(texForm, name)->isEnabled()) << name;

    prompts.ExpectFileDialog(AddTextureTitle, Bitmap("Wall.bmp", 256, 128));
    Press(texForm, "NewTex");
    prompts.ExpectFileDialog(AddTextureTitle, Bitmap("Floor.bmp", 4, 4));
    Press(texForm, "NewTex");
    // The entry added last becomes current, so the 4 × 4 Floor is shown as entry 2.
    EXPECT_EQ(Text(texForm, "TexCounter"), "2");
    EXPECT_EQ(Text(texForm, "InfoLabel"), "of 2 selected.");
    EXPECT_EQ(Text(texForm, "SizeLabel"), "Size: 4 x 4");
    EXPECT_EQ(Boxes(texForm, 3), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(In<TexturePicture>(texForm, "TexAnzeige")->Image().size(), QSize(4, 4));

    // Typed values go to the current entry, Floor, and are still there when the counter returns to
    // it.
    Type(texForm, "Inp0", "1");
    Type(texForm, "Inp2", "1");  // magenta: the floor's transparency colour
    Press(texForm, "FirstTex");
    EXPECT_EQ(Text(texForm, "SizeLabel"), "Size: 256 x 128");
    EXPECT_EQ(Boxes(texForm, 3), (QStringList{"0", "0", "0"}));
    Type(texForm, "TexCounter", "2");
    EXPECT_EQ(Boxes(texForm, 3), (QStringList{"1", "0", "1"}));
    Press(texForm, "PrevTex");
    EXPECT_EQ(Text(texForm, "TexCounter"), "1");

    const std::string path = JoinPath(TexturesFolder(), "Scene.tex");
    // The answer has no extension, yet the file is written as Scene.tex. The file holds the entry
    // count, then for each entry a quoted name followed by three numbers, on CRLF lines.
    prompts.ExpectFileDialog(SaveTextureFileTitle, JoinPath(TexturesFolder(), "Scene"));
    Press(texForm, "SaveFile");
    EXPECT_EQ(TempFolder::Read(path),
              "2\r\n\"Wall.bmp\"\r\n0\r\n0\r\n0\r\n\"Floor.bmp\"\r\n1\r\n0\r\n1\r\n");
    EXPECT_EQ(Text(texForm, "FileLabel").toStdString(), path);
    EXPECT_TRUE(TexLibrary().LibTexSaved);

    Press(texForm, "Accept");
    EXPECT_FALSE(texForm->isVisible());
    // Hiding the dialog keeps the library, so showing it again still reports two entries.
    form->MenuItem("BuildSzeneSetTex")->trigger();  // the same library, kept while hidden
    EXPECT_EQ(Text(texForm, "InfoLabel"), "of 2 selected.");
}

// "Add new texture" opens in the Textures folder; a bitmap from elsewhere is offered for copying
// there, and after Yes it is copied under a free name and shown.
TEST_F(LibraryFormsTest, ABitmapFromElsewhereIsCopiedIntoTheTexturesFolderAndShown) {
    form->MenuItem("BuildSzeneSetTex")->trigger();
    Bitmap("Wall.bmp", 2, 2);
    TempFolder elsewhere;
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const std::string chosen = elsewhere / "Wall.bmp";
    ASSERT_TRUE(image.save(QString::fromStdString(chosen), "BMP"));
    prompts.ExpectFileDialog(AddTextureTitle, chosen);
    prompts.ExpectMessage(BitmapOutsideTexturesMessage, MsgStyle::InfoOk);
    prompts.ExpectMessage("Copy Wall.bmp into " + TexturesFolder() + " and add it?",
                          MsgStyle::YesNo, MsgAnswer::Yes);
    Press(texForm, "NewTex");
    // The first recorded prompt is the file dialog, which must have opened in the Textures folder.
    EXPECT_EQ(prompts.Shown()[0].request.initialDir, TexturesFolder());
    EXPECT_EQ(Text(texForm, "SizeLabel"), "Size: 16 x 8");
    EXPECT_EQ(Text(texForm, "InfoLabel"), "of 1 selected.");
    ASSERT_EQ(TexLibrary().NumLibTex(), 1);
    // Wall.bmp already exists in the Textures folder, so the copy is named "Wall 2.bmp".
    EXPECT_EQ(TexLibrary().LibTex[0].name, "Wall 2.bmp");
    EXPECT_TRUE(std::filesystem::exists(JoinPath(TexturesFolder(), "Wall 2.bmp")));
}

TEST_F(LibraryFormsTest, TheColourBoxesShowTheEntryAlsoWhenItsBitmapCannotBeShown) {
    Bitmap("a.bmp", 8, 8);
    const std::string path = app / "any folder.tex";
    // The library lies outside the Textures folder, names one missing bitmap, and names one bitmap
    // by a relative path with "..".
    TempFolder::Write(path,
                      "3\r\n\"a.bmp\"\r\n1\r\n1\r\n1\r\n\"gone.bmp\"\r\n.5\r\n0\r\n0\r\n"
                      "\"../a.bmp\"\r\n0\r\n1\r\n0\r\n");
    form->MenuItem("BuildSzeneSetTex")->trigger();
    prompts.ExpectFileDialog(OpenTextureFileTitle, path);
    Press(texForm, "OpenFile");
    EXPECT_EQ(Text(texForm, "SizeLabel"), "Size: 8 x 8");
    Press(texForm, "NextTex");
    // The missing bitmap's entry still shows its numbers, with the file's .5 shown as 0.5019608,
    // while the size label and the picture stay empty.
    EXPECT_EQ(Boxes(texForm, 3), (QStringList{"0.5019608", "0", "0"}));
    EXPECT_EQ(Text(texForm, "SizeLabel"), "");
    EXPECT_TRUE(In<TexturePicture>(texForm, "TexAnzeige")->Image().isNull());
    Press(texForm, "LastTex");
    EXPECT_EQ(Boxes(texForm, 3), (QStringList{"0", "1", "0"}));

    // Deleting every texture empties and disables the dialog.
    for (int i = 0; i < 3; ++i) {
        prompts.ExpectMessage(DeleteTextureQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
        Press(texForm, "DelTex");
    }
    EXPECT_EQ(Text(texForm, "TexCounter"), "<N/A>");
    EXPECT_EQ(Text(texForm, "InfoLabel"), "selected.");
    EXPECT_EQ(Text(texForm, "SizeLabel"), "");
    EXPECT_FALSE(In(texForm, "ColorFrame")->isEnabled());
    EXPECT_TRUE(In<TexturePicture>(texForm, "TexAnzeige")->Image().isNull());
}

// The texture shown is drawn as the render draws it, whatever its alpha bytes say; it is not
// decoded again when the dialog is shown again; a named pipe in a bitmap's place shows nothing
// at once instead of waiting for a writer.
TEST_F(LibraryFormsTest, ThePictureIgnoresAlphaAndNeverWaitsOnAPipe) {
    WriteBmpWithAlpha(JoinPath(TexturesFolder(), "clear.bmp"), 4, 4, 0x00C08040u);
    const NamedPipe pipe(JoinPath(TexturesFolder(), "pipe.bmp"));
    ASSERT_TRUE(pipe.Made());
    const std::string path = JoinPath(TexturesFolder(), "Odd.tex");
    TempFolder::Write(path, "2\r\n\"clear.bmp\"\r\n0\r\n0\r\n0\r\n\"pipe.bmp\"\r\n0\r\n0\r\n0\r\n");
    form->MenuItem("BuildSzeneSetTex")->trigger();
    prompts.ExpectFileDialog(OpenTextureFileTitle, path);
    EXPECT_TRUE(pipe.FinishesHereWithoutWaiting([&] { Press(texForm, "OpenFile"); }));
    auto* picture = In<TexturePicture>(texForm, "TexAnzeige");
    const QImage shown = picture->grab().toImage();
    EXPECT_EQ(QColor(0xC0, 0x80, 0x40), shown.pixelColor(shown.rect().center()));

    // The same cacheKey after hiding and showing the dialog again means the picture was not
    // decoded a second time.
    const qint64 decoded = picture->Image().cacheKey();
    Press(texForm, "Accept");
    form->MenuItem("BuildSzeneSetTex")->trigger();
    EXPECT_EQ(decoded, picture->Image().cacheKey());

    EXPECT_TRUE(pipe.FinishesHereWithoutWaiting([&] { Press(texForm, "NextTex"); }));
    EXPECT_EQ(Text(texForm, "TexCounter"), "2");
    EXPECT_TRUE(picture->Image().isNull());
}

TEST_F(LibraryFormsTest, AMaterialIsAddedTypedIntoAndSaved) {
    form->MenuItem("BuildSzeneSetMat")->trigger();
    ASSERT_TRUE(matForm->isVisible());
    EXPECT_EQ(matForm->windowTitle(), "Materials");
    EXPECT_EQ(Text(matForm, "Inp11"), "<N/A>");
    EXPECT_FALSE(In(matForm, "Inp10")->isEnabled());

    // A new material is filled from the scene's default material and its name, and becomes entry 1
    // of 1.
    Press(matForm, "NewMat");
    EXPECT_EQ(Boxes(matForm, 12), (QStringList{"1", "1", "1", "0", "0", "0", "1", "1", "1", "0",
                                               "0", "Default material"}));
    EXPECT_EQ(Text(matForm, "MatCounter"), "1");
    EXPECT_EQ(Text(matForm, "InfoLabel"), "of 1 selected.");

    Type(matForm, "Inp0", "0.8");
    Type(matForm, "Inp1", "0.2");
    Type(matForm, "Inp2", "0.2");
    Type(matForm, "Inp10", "-505");  // three characters at most
    EXPECT_EQ(Text(matForm, "Inp10"), "-50");
    // The quotes never reach the box, so the saved name stays the single quoted string "Red
    // brick".
    Type(matForm, "Inp11", "Red \"brick\"");  // the quotes are not taken
    EXPECT_EQ(Text(matForm, "Inp11"), "Red brick");
    const Material& m = MatLibrary().LibMat[0].material;
    // The three ambient boxes set red, green and blue. The alpha of 0.5 and the diffuse colour
    // come out the same as a result of typing them.
    EXPECT_EQ(m.ambient, (Color4{0.8f, 0.2f, 0.2f, 0.5f}));
    EXPECT_EQ(m.diffuse, m.ambient);

    const std::string path = JoinPath(MaterialsFolder(), "Bricks.mat");
    prompts.ExpectFileDialog(SaveMaterialFileTitle, path);
    Press(matForm, "SaveFile");
    EXPECT_EQ(TempFolder::Read(path),
              "1\r\n\"Red brick\"\r\n"
              "0.5\r\n0.8\r\n0.2\r\n0.2\r\n"
              "0.5\r\n0.8\r\n0.2\r\n0.2\r\n"
              "0.5\r\n0\r\n0\r\n0\r\n"
              "0\r\n"
              "0.5\r\n1\r\n1\r\n1\r\n");

    // Deleting the only material clears all eleven number boxes and disables the frame and its
    // captions.
    prompts.ExpectMessage(DeleteMaterialQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    Press(matForm, "DelMat");
    EXPECT_EQ(Text(matForm, "MatCounter"), "<N/A>");
    EXPECT_EQ(Text(matForm, "Inp11"), "<N/A>");
    EXPECT_EQ(Text(matForm, "InfoLabel"), "selected.");
    EXPECT_EQ(Boxes(matForm, 11), QStringList(11, QString()));
    EXPECT_FALSE(In(matForm, "ColorFrame")->isEnabled());
    EXPECT_FALSE(In(matForm, "Laber0")->isEnabled());

    // The saved file opened again, here or in any folder.
    prompts.ExpectFileDialog(OpenMaterialFileTitle, path);
    Press(matForm, "OpenFile");
    EXPECT_EQ(Text(matForm, "Inp11"), "Red brick");
    EXPECT_EQ(Text(matForm, "Inp10"), "50");
}

TEST_F(LibraryFormsTest, TheProgramsEndAsksAboutUnsavedLibraries) {
    // The scene counts as saved, so the only question left at close is about the unsaved material
    // library. Answering No cancels the close and the window stays open.
    Scene().Saved = true;
    form->show();
    form->MenuItem("BuildSzeneSetMat")->trigger();
    Press(matForm, "NewMat");
    prompts.ExpectMessage(UnsavedMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::No);
    EXPECT_FALSE(form->close());
    EXPECT_TRUE(form->isVisible());
    prompts.ExpectMessage(UnsavedMaterialsQuestion, MsgStyle::YesNo, MsgAnswer::Yes);
    EXPECT_TRUE(form->close());
}
}  // namespace

namespace {
// The coloured captions of the texture and material dialogs read on their background (at least
// 4.5:1, computed from the palette) and grey out with their frame.
TEST_F(LibraryFormsTest, ColouredLabelsAreReadableAndGreyOutWithTheirFrame) {
    // Plain green on the E0E0E0 background reaches only about 1.04:1, which is the contrast the
    // check below rules out.
    EXPECT_NEAR(ContrastRatio(QColor(0, 255, 0), QColor(0xE0, 0xE0, 0xE0)), 1.04, 0.01)
        << "the plain green the labels asked for";
    for (QWidget* dialog : {static_cast<QWidget*>(texForm), static_cast<QWidget*>(matForm)}) {
        for (QLabel* label : dialog->findChildren<QLabel*>()) {
            const QPalette palette = label->palette();
            const QColor text = palette.color(QPalette::Active, QPalette::WindowText);
            const QColor plain = dialog->palette().color(QPalette::Active, QPalette::WindowText);
            // Labels with the dialog's own text colour are skipped, and only the coloured captions
            // are checked.
            if (text == plain) continue;  // an ordinary black caption
            SCOPED_TRACE(dialog->objectName().toStdString() + " " +
                         label->objectName().toStdString());
            EXPECT_GE(ContrastRatio(text, palette.color(QPalette::Window)), 4.5);
            // The disabled text colour must match the dialog's, so a disabled coloured caption
            // greys out like any other caption.
            EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::WindowText),
                      dialog->palette().color(QPalette::Disabled, QPalette::WindowText));
        }
    }
    auto* green = texForm->findChild<QLabel*>("Laber1");
    ASSERT_NE(green, nullptr);
    // The & accelerator marker is removed before the caption text is compared.
    EXPECT_EQ("Green (0.0 - 1.0):", green->text().remove('&'));
    const QColor shown = green->palette().color(QPalette::Active, QPalette::WindowText);
    EXPECT_GT(shown.green(), 2 * std::max(shown.red(), shown.blue())) << "still green";
    // Disabling the frame that holds the caption must switch its foreground to the disabled colour
    // and away from the green.
    green->parentWidget()->setEnabled(false);
    EXPECT_EQ(green->palette().color(green->foregroundRole()),
              green->palette().color(QPalette::Disabled, QPalette::WindowText));
    EXPECT_NE(green->palette().color(green->foregroundRole()), shown);
}
}  // namespace
