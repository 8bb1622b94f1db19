#pragma once
// What the transform dialogs share: modeless, hidden rather than destroyed, and refilled from the
// scene each time they become active, but not when a message box of their own hands the
// activation back (what the user typed stays then).
#include <QWidget>

class ToolDialog : public QWidget {
    Q_OBJECT
public:
    ToolDialog(QWidget* owner, const char* name, const char* caption, float widthTwips,
               float heightTwips);

    // The menu item: shows the dialog without blocking the main window.
    void Open();

protected:
    // Fills the controls from the scene state.
    virtual void Activate() = 0;

    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    bool refillOnActivation_ = true;
};
