#pragma once
// The dialog "Specify the size": seven rows of sizes and counts, the ones in use for the object
// enabled, all empty each time it becomes active. Its OK builds the object.
#include <array>

#include <QWidget>

#include "modelling/ObjectBuild.h"

class AddPolyForm;
class QLabel;
class QLineEdit;

class EditPosForm : public QWidget {
    Q_OBJECT
public:
    // `chooser` is the add-object dialog whose chosen option names the object.
    EditPosForm(QWidget* owner, const AddPolyForm& chooser);

    // Shows the dialog without blocking its owner; it becomes active and refills.
    void Open();

signals:
    // Cancel: back to the add-object dialog (a pending request stays pending).
    void cancelled();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildRows();
    void BuildButtons();
    void Activate();
    SizeTexts Texts() const;
    void OkClicked();
    void CancelClicked();

    const AddPolyForm& chooser_;
    int objKind_ = 0;
    SizeRowSet rows_{};
    std::array<QLabel*, SizeRowCount> labels_{};
    std::array<QLineEdit*, SizeRowCount> boxes_{};
    bool refillOnActivation_ = true;
};
