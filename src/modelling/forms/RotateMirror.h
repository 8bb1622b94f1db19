#pragma once
// The dialog "Rotate / mirror": angles about the three axes and mirrors at them, applied to the
// selected polygons about the centre of the selection.
#include <array>

#include "modelling/forms/ToolDialog.h"

class QCheckBox;
class QLineEdit;

class RotateMirror : public ToolDialog {
    Q_OBJECT
public:
    explicit RotateMirror(QWidget* owner);

protected:
    void Activate() override;

private:
    void BuildRotateFrame();
    void BuildMirrorFrame();
    void BuildButtons();
    void DoItClicked();

    std::array<QCheckBox*, 3> rotCheck_{};
    std::array<QLineEdit*, 3> dreh_{};
    std::array<QCheckBox*, 3> mirrCheck_{};
};
