#pragma once
// The dialog "Add / edit directional light sources": the scene's lights one at a time, stored on
// every key typed into a value box. Modeless, hidden rather than destroyed; it shows the light
// table each time it becomes active and takes a position or direction picked in the view.
#include <array>

#include <QWidget>

#include "appearance/LightEdit.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class LightForm : public QWidget {
    Q_OBJECT
public:
    explicit LightForm(QWidget* owner);
    ~LightForm() override;

    // Shows the dialog without blocking its owner (centred the first time); it becomes active.
    void Open();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildListControls();
    void BuildTypeRow();
    QGroupBox* BuildFrame(const char* name, const char* caption, float left, float top,
                          float height, int firstBox, const char* const captions[3],
                          float firstTop);
    void BuildColorFrames();
    void BuildPlaceFrames();
    void BuildConeRows();
    void AddValueRow(QWidget* parent, int box, const char* caption, QRect label, QRect input);

    LightBoxes ReadBoxes() const;
    void ShowBoxes(const LightBoxes& boxes);
    void ApplyLook(const LightFormLook& look);
    // Runs one of the dialog's events on the boxes and shows the outcome.
    void Run(void (*event)(LightBoxes&));
    void Activate();
    void CounterTyped();
    void SetPosClicked();
    void SetDirClicked();
    void AcceptClicked();

    std::array<QLineEdit*, LightBox::Count> inp_{};
    std::array<QLabel*, LightBox::Count> laber_{};
    QLineEdit* counter_ = nullptr;
    QLabel* info_ = nullptr;
    QComboBox* type_ = nullptr;
    QCheckBox* state_ = nullptr;
    QGroupBox* positionFrame_ = nullptr;
    QGroupBox* directionFrame_ = nullptr;
    QPushButton* setPos_ = nullptr;
    QPushButton* setDir_ = nullptr;
    bool activateOnChange_ = true;
};
