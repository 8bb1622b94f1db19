#pragma once
// The dialog "Textures": keeps a texture library (bitmaps of the Textures folder with their
// transparency colours), shows one texture at a time, and opens and saves library files.
#include <array>

#include <QImage>
#include <QWidget>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The picture box `TexAnzeige`: the texture shown, stretched, 2 pixels in from each edge.
class TexturePicture : public QWidget {
    Q_OBJECT
public:
    explicit TexturePicture(QWidget* parent);
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

class TexForm : public QWidget {
    Q_OBJECT
public:
    explicit TexForm(QWidget* owner);
    // Shows the dialog modeless and centred; it becomes active and shows its texture.
    void Open();

    // Shows texture index; true when it is a valid texture.
    bool ShowLibTexture(int16_t index);
    void RefreshTexForm();
    // The library changed outside the dialog's controls: shows it as it is now.
    void ShowLibraryAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildFileFrame();
    void BuildTextureFrame();
    void BuildColorFrame(QGroupBox* parent);
    void Activate();
    void ShowNothing();
    void Navigate(int16_t index);
    void CounterEdited();
    void ColorEdited();
    void NewFileClicked();
    void OpenFileClicked();
    void SaveFileClicked();
    void NewTexClicked();
    void DelTexClicked();

    QPushButton* saveFile_ = nullptr;
    QPushButton* delTex_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLabel* label1_ = nullptr;
    QLineEdit* texCounter_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    QLabel* sizeLabel_ = nullptr;
    QGroupBox* colorFrame_ = nullptr;
    std::array<QPushButton*, 4> navigation_{};
    std::array<QLabel*, 3> laber_{};
    std::array<QLineEdit*, 3> inp_{};
    TexturePicture* texAnzeige_ = nullptr;
};
