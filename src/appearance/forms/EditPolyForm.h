#pragma once
// The dialog "Assign texture": chooses the scene's texture and material libraries and gives the
// selected polygons a texture (each whole, or one sheet across all of them through three picked
// corners) and a material. Modeless, hidden rather than destroyed, so its choices last the run.
#include <cstdint>
#include <string>
#include <vector>

#include <QFrame>
#include <QImage>
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A picture box showing one bitmap stretched into it, 2 pixels inside its edge. The bitmap is
// read once when it is chosen, not on every paint.
class TextureLook : public QFrame {
public:
    explicit TextureLook(QWidget* parent);
    // Reads the bitmap; one that cannot be read shows nothing.
    void ShowBitmap(const std::string& path);
    void Clear();
    const QImage& Bitmap() const { return bitmap_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage bitmap_;
};

class EditPolyForm : public QWidget {
    Q_OBJECT
public:
    explicit EditPolyForm(QWidget* owner);

    // EditSzeneSetPoly, and the end of a texture sheet: shows the dialog centred without blocking
    // its owner, or brings it forward and reads the selection again.
    void Open();
    // The selection changed while the dialog is open: it shows the new one.
    void FollowSelection() { Activate(); }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLibraryRows();
    void BuildTextureFrame();
    void BuildTextureChoice(QGroupBox* frame);
    void BuildTexturePreviews(QGroupBox* frame);
    void BuildMaterialFrame();
    void AddNavigation(QWidget* frame, const char* kind, void (EditPolyForm::*navigate)(int),
                       std::vector<QWidget*>& controls);
    void Activate();
    void Refresh();
    void RefreshTexture();
    void RefreshMaterial();
    void ChooseRotation(int turns);
    int ChosenRotation() const;
    void DrawMiniLook();
    void DrawPolyTexLook();
    void ShowPolyMat();
    void ShowMatName();

    // The navigation buttons: 0 "<<", 1 "<", 2 ">", 3 ">>".
    void NavigateTexture(int button);
    void NavigateMaterial(int button);
    void TexNrEdited(const QString& text);
    void MatNrEdited(const QString& text);
    void TexAcceptClicked();
    void TexDelClicked();
    void MatAcceptClicked();
    void MatDelClicked();
    void OpenTexFileClicked();
    void OpenMatFileClicked();

    QLabel* infoLabel_ = nullptr;
    QLabel* actTexFile_ = nullptr;
    QLabel* actMatFile_ = nullptr;
    std::vector<QWidget*> texControls_;  // enabled exactly while the scene has a texture library
    std::vector<QWidget*> matControls_;  // the same for the material library
    QLineEdit* texNr_ = nullptr;
    QLabel* texCount_ = nullptr;
    QButtonGroup* rotOption_ = nullptr;
    QButtonGroup* wahlOption_ = nullptr;
    TextureLook* miniLook_ = nullptr;
    TextureLook* polyTexLook_ = nullptr;
    QPushButton* texAccept_ = nullptr;
    QPushButton* texDel_ = nullptr;
    QLineEdit* matNr_ = nullptr;
    QLabel* matCount_ = nullptr;
    QLabel* polyMatLook_ = nullptr;
    QLabel* matName_ = nullptr;
    QPushButton* matAccept_ = nullptr;
    QPushButton* matDel_ = nullptr;
    bool activateOnReturn_ = true;
};
