#pragma once
// The export dialog of "Export as glTF..." and "Export as OBJ...": the whole scene or only the
// selection, and for glTF one binary file or a .gltf with its .bin and images; "Export..." asks
// for the file and writes. Modeless, hidden rather than destroyed.
#include <QWidget>

#include "interchange/ExportScene.h"

class QGroupBox;
class QRadioButton;

class ExportModelForm : public QWidget {
    Q_OBJECT
public:
    explicit ExportModelForm(QWidget* owner);

    // Shows the dialog for glTF (format Glb or GltfWithFiles preset by the last choice) or OBJ.
    void Open(bool gltf);

private:
    void BuildScope();
    void BuildFormat();
    void BuildButtons();
    void ExportClicked();

    bool gltf_ = true;
    QRadioButton* whole_ = nullptr;
    QRadioButton* selection_ = nullptr;
    QGroupBox* formatFrame_ = nullptr;
    QRadioButton* binary_ = nullptr;
    QRadioButton* separate_ = nullptr;
};
