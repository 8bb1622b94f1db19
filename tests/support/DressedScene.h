#pragma once
// A scene dressed through the editor's own dialogs, as a person makes it: a texture library of
// two bitmaps built in "Textures" and saved, a material library built in "Materials" and saved,
// a floor added by size, both libraries chosen in "Assign texture" and the first texture and the
// material given to the floor, and a point light placed by clicking a corner of the floor. Each
// step drives the real widgets found by their names and scripts the boxes it brings up; the
// checks of what each step made are the caller's. The main window must have its dialogs
// connected and the program folder (with its Textures and Materials folders) set.
#include <gtest/gtest.h>

#include <string>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

#include "appearance/LightEdit.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureAssign.h"
#include "appearance/TextureLibraryEditing.h"
#include "render/Preview.h"
#include "scene/AppFolder.h"
#include "scene/SceneState.h"
#include "support/ScriptedPrompts.h"
#include "workspace/Workspace.h"
#include "workspace/forms/MainForm.h"
#include "workspace/forms/ViewBox.h"

class DressedScene {
public:
    // The floor: 4 × 4 metres at height 0, 2 × 2 polygons.
    static constexpr int16_t FloorPolygons = 4;
    // The material typed into "Materials": colour, own lighting, specular colour, intensity.
    static constexpr float Colour[3] = {0.6f, 0.55f, 0.5f};
    static constexpr float OwnLight[3] = {0.1f, 0.1f, 0.1f};
    static constexpr float Power = 10;

    DressedScene(MainForm& form, ScriptedPrompts& prompts) : form_(form), prompts_(prompts) {}

    std::string TextureLibraryPath() const { return JoinPath(TexturesFolder(), "Dressed.tex"); }
    std::string MaterialLibraryPath() const { return JoinPath(MaterialsFolder(), "Dressed.mat"); }

    // Paving stones of 64 × 64 and, keyed out by magenta, a leaf of 32 × 32.
    static bool WriteBitmaps() {
        QImage stones(64, 64, QImage::Format_RGB32);
        stones.fill(QColor(90, 90, 100));
        QPainter paint(&stones);
        for (int y = 0; y < 64; y += 16)
            for (int x = (y / 16 % 2) * 16; x < 64; x += 32)
                paint.fillRect(x + 1, y + 1, 30, 14, QColor(170, 150 + x, 120 + y));
        paint.end();
        QImage leaf(32, 32, QImage::Format_RGB32);
        leaf.fill(QColor(255, 0, 255));
        QPainter(&leaf).fillRect(8, 4, 16, 24, QColor(40, 140, 40));
        return stones.save(Bitmap("Stones.bmp"), "BMP") && leaf.save(Bitmap("Leaf.bmp"), "BMP");
    }

    // "Textures": both bitmaps added, magenta made the leaf's transparency colour, saved.
    void BuildTextureLibrary() {
        Menu("BuildSzeneSetTex");
        QWidget* dialog = Dialog("TexForm");
        prompts_.ExpectFileDialog(AddTextureTitle, JoinPath(TexturesFolder(), "Stones.bmp"));
        Press(dialog, "NewTex");
        prompts_.ExpectFileDialog(AddTextureTitle, JoinPath(TexturesFolder(), "Leaf.bmp"));
        Press(dialog, "NewTex");
        Type(dialog, "Inp0", "1");
        Type(dialog, "Inp2", "1");
        prompts_.ExpectFileDialog(SaveTextureFileTitle, TextureLibraryPath());
        Press(dialog, "SaveFile");
        Press(dialog, "Accept");
    }

    // "Materials": one material, its colours and intensity typed, saved.
    void BuildMaterialLibrary() {
        Menu("BuildSzeneSetMat");
        QWidget* dialog = Dialog("MatForm");
        Press(dialog, "NewMat");
        for (int k = 0; k < 3; ++k) {
            Type(dialog, Box(k), QString::number(Colour[k]));
            Type(dialog, Box(3 + k), QString::number(OwnLight[k]));
        }
        Type(dialog, Box(9), QString::number(Power));
        Type(dialog, Box(11), "Stone");
        prompts_.ExpectFileDialog(SaveMaterialFileTitle, MaterialLibraryPath());
        Press(dialog, "SaveFile");
        Press(dialog, "Accept");
    }

    // Insert › Add object...: "Add a floor", its size typed into "Specify the size".
    void AddFloor() {
        Menu("BuildSzeneAddObj");
        QWidget* chooser = Dialog("AddPolyForm");
        ASSERT_NE(chooser, nullptr);
        Find<QRadioButton>(chooser, "Auswahl1")->click();
        Press(chooser, "OK");
        QWidget* sizes = Dialog("EditPosForm");
        const char* texts[] = {"4", "4", nullptr, "0", "2", "2"};
        for (int row = 0; row < 6; ++row)
            if (texts[row]) Type(sizes, QString("PositionsBox%1").arg(row), texts[row]);
        Press(sizes, "OK");
    }

    // "Assign texture": the two libraries chosen, texture `texture` (0-based) given to every
    // selected polygon without turning it, and the material; then the selection is ended (Esc
    // in the view).
    void AssignTextureAndMaterial(int texture) {
        Menu("EditSzeneSetPoly");
        QWidget* dialog = Dialog("EditPolyForm");
        prompts_.ExpectFileDialog(OpenTextureFileTitle, TextureLibraryPath());
        Press(dialog, "OpenTexFile");
        prompts_.ExpectFileDialog(OpenMaterialFileTitle, MaterialLibraryPath());
        Press(dialog, "OpenMatFile");
        Type(dialog, "TexNr", QString::number(texture + 1));
        Find<QRadioButton>(dialog, "RotOption0")->click();
        prompts_.ExpectMessage(TextureSetMessage, MsgStyle::InfoOk);
        Press(dialog, "TexAccept");
        prompts_.ExpectMessage(MaterialSetMessage, MsgStyle::InfoOk);
        Press(dialog, "MatAccept");
        Press(dialog, "Accept");
        Key(Qt::Key_Escape);
    }

    // The light's colour, on the dialog's scale of 0 to 255: a weak light, so that the indirect
    // light does not drown it.
    static constexpr int LightColour = 1;

    // "Add / edit directional light sources": a new point light of `LightColour`, put on corner
    // `corner` of polygon `poly` by "Set position by clicking", then lifted by `height` metres
    // typed into its y box.
    void PlacePointLight(int16_t poly, int corner, const QString& height) {
        Menu("BuildSzeneAddLight");
        QWidget* dialog = Dialog("LightForm");
        Press(dialog, "NewLight");
        for (int k = 0; k < 3; ++k) Type(dialog, Box(k), QString::number(LightColour));
        prompts_.ExpectMessage(SetPosMessage, MsgStyle::InfoOk);
        Press(dialog, "SetPos");
        ClickCorner(poly, corner);
        Type(dialog, "Inp7", height);
        Press(dialog, "Accept");
    }

    // View › Render. `unassigned` when some polygon has no texture or material.
    void Render(bool unassigned = false) {
        if (unassigned) prompts_.ExpectMessage(NoTextureOrMaterialMessage, MsgStyle::InfoOk);
        Menu("ViewPreview");
    }

    void ClickCorner(int16_t poly, int corner) {
        const ScreenQuad& q = Scene().ScreenCorners[poly];
        const Settings& s = Workspace().settings;
        const QPointF at(q.x[corner] / s.TwipsPerPixelX, q.y[corner] / s.TwipsPerPixelY);
        ViewBox* view = form_.Anzeige();
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, view->mapToGlobal(at), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    }

private:
    static QString Bitmap(const char* name) {
        return QString::fromStdString(JoinPath(TexturesFolder(), name));
    }
    static QString Box(int k) { return QString("Inp%1").arg(k); }

    template <typename T = QWidget>
    T* Find(QWidget* in, const QString& name) {
        T* widget = in ? in->findChild<T*>(name) : nullptr;
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }
    QWidget* Dialog(const char* name) {
        QWidget* dialog = form_.findChild<QWidget*>(name);
        EXPECT_TRUE(dialog && dialog->isVisible()) << name << " is not shown";
        return dialog;
    }
    void Menu(const char* item) {
        QAction* action = form_.MenuItem(item);
        EXPECT_TRUE(action && action->isEnabled()) << item << " cannot be chosen";
        if (action) action->trigger();
    }
    void Press(QWidget* dialog, const char* name) {
        auto* button = Find<QPushButton>(dialog, name);
        if (!button) return;
        EXPECT_TRUE(button->isEnabled()) << name;
        button->click();
    }
    // Over the box's old text, one key pressed and released per character, as a person types.
    void Type(QWidget* dialog, const QString& name, const QString& text) {
        auto* box = Find<QLineEdit>(dialog, name);
        if (!box) return;
        box->setFocus();
        box->selectAll();
        QKeyEvent erase(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(box, &erase);
        for (QChar c : text)
            for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
                QKeyEvent key(type, 0, Qt::NoModifier, QString(c));
                QApplication::sendEvent(box, &key);
            }
    }
    void Key(Qt::Key key) {
        for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier);
            QApplication::sendEvent(form_.Anzeige(), &event);
        }
    }

    MainForm& form_;
    ScriptedPrompts& prompts_;
};
