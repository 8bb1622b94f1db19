#pragma once
// The import dialog: the model chosen, how many polygons it has against the scene's free room,
// the scale, the up axis (the one advised for the file's format preselected, with the reason), the
// largest texture side, where its materials and textures go, and the offer to simplify a model that
// does not fit (with the resulting count shown before anything is added). Modeless, hidden rather
// than destroyed; the model's reader program lives while the dialog is shown and ends when it is
// hidden.
#include <QWidget>
#include <optional>

#include "interchange/ModelImport.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class ImportModelForm : public QWidget {
    Q_OBJECT
public:
    explicit ImportModelForm(QWidget* owner);

    // Shows the dialog for a model that has been read.
    void Open(ChosenModel chosen);

private:
    void BuildFileLines();
    void BuildPlacement();
    void BuildTextureSize();
    void BuildFitting();
    void BuildButtons();
    void RefreshCounts();
    void SimplifyToggled(bool on);
    void OkClicked();
    ImportSettings Settings(bool& scaleValid) const;
    void hideEvent(QHideEvent* event) override;

    ChosenModel chosen_;
    std::optional<size_t> simplifiedCount_;
    QLabel* fileLabel_ = nullptr;
    QLabel* countLabel_ = nullptr;
    QLabel* libraryLabel_ = nullptr;
    QLabel* resultLabel_ = nullptr;
    QLineEdit* scaleBox_ = nullptr;
    QRadioButton* upY_ = nullptr;
    QRadioButton* upZ_ = nullptr;
    QLabel* axisAdvice_ = nullptr;
    QComboBox* textureSide_ = nullptr;
    QCheckBox* simplify_ = nullptr;
    QPushButton* ok_ = nullptr;
};
