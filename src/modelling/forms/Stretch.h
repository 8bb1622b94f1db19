#pragma once
// The dialog "Stretch / compress": a factor per axis, applied to the selected polygons about the
// centre of the selection.
#include <array>

#include "modelling/forms/ToolDialog.h"

class QCheckBox;
class QLineEdit;

class Stretch : public ToolDialog {
    Q_OBJECT
public:
    explicit Stretch(QWidget* owner);

protected:
    void Activate() override;

private:
    void BuildAxisRows();
    void BuildButtons();
    void DoItClicked();

    std::array<QCheckBox*, 3> check_{};
    std::array<QLineEdit*, 3> stret_{};
};
