#pragma once
// The dialog "Materials": keeps a material library, shows one material at a time in its value
// boxes, takes every box typed into back into it, and opens and saves library files.
#include <array>

#include <QWidget>

#include "appearance/MaterialLibraryEditing.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class MatForm : public QWidget {
    Q_OBJECT
public:
    explicit MatForm(QWidget* owner);
    // Shows the dialog modeless and centred; it becomes active and shows its material.
    void Open();

    void ShowLibMaterial(int16_t index);
    void RefreshMatForm();
    // The library changed outside the dialog's controls: shows it as it is now.
    void ShowLibraryAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void BuildFileFrame();
    void BuildMaterialFrame();
    void BuildValueFrames(QGroupBox* parent);
    void AddValueRow(QGroupBox* frame, int box, int label, const char* caption, float top);
    void Activate();
    void Navigate(int16_t index);
    void CounterEdited();
    void ValueEdited();
    void NewFileClicked();
    void OpenFileClicked();
    void SaveFileClicked();
    void NewMatClicked();
    void DelMatClicked();

    QPushButton* saveFile_ = nullptr;
    QPushButton* delMat_ = nullptr;
    QLabel* fileLabel_ = nullptr;
    QLineEdit* matCounter_ = nullptr;
    QLabel* infoLabel_ = nullptr;
    std::array<QPushButton*, 4> navigation_{};
    std::array<QGroupBox*, 4> valueFrames_{};
    std::array<QLabel*, 13> laber_{};
    std::array<QLineEdit*, MaterialBoxCount> inp_{};
};
