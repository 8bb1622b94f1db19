#pragma once
// The dialog "Set visibility": from which side the selected polygons are rendered.
#include <array>

#include "modelling/forms/ToolDialog.h"

class QButtonGroup;
class QRadioButton;

class ViewForm : public ToolDialog {
    Q_OBJECT
public:
    explicit ViewForm(QWidget* owner);
    // The selection changed while the dialog is open: it shows the new one's sides.
    void FollowSelection() { Activate(); }

protected:
    void Activate() override;

private:
    void BuildOptions();
    void BuildButtons();
    void ChooseOption(int option);
    void AcceptClicked();
    void ViewChangeClicked();

    std::array<QRadioButton*, 3> viewOption_{};
    QButtonGroup* options_ = nullptr;
};
