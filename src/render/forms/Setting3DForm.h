#pragma once
// The dialog "3D settings": modeless, hidden rather than destroyed; loaded again only at the
// first showing after its close box closed it, refilled each time it becomes active.
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

class Setting3DForm : public QWidget {
    Q_OBJECT
public:
    explicit Setting3DForm(QWidget* owner);

    // Extra3DSettings: shows the dialog without blocking its owner.
    void Open();
    // The label after the device kind changed while the dialog stays loaded.
    void ShowDeviceKind();
    // The label as given (a dialog made after the start shows the label the start loaded).
    void ShowDeviceLabel(const std::string& text);
    // Label and size list loaded again from an empty label, as at start (the start finished with
    // another kind than the one the dialog was loaded with).
    void LoadAsAtStart();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void Load();
    void Activate();
    void AcceptClicked();
    void CancelClicked();

    QLabel* renderDev_;
    QComboBox* resolut_;
    QLineEdit* indLight_;
    bool loadOnShow_ = false;
    bool refillOnActivation_ = true;
};
