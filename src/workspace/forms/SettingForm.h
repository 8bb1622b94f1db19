#pragma once
// The settings dialog: modeless, hidden rather than destroyed, refilled each time it becomes
// active.
#include <QWidget>

#include "workspace/SettingsDialogLogic.h"

class QLineEdit;

class SettingForm : public QWidget {
    Q_OBJECT
public:
    explicit SettingForm(QWidget* owner);

    // ExtraSettings: shows the dialog without blocking its owner.
    void Open();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void AddFrame(const char* caption, float top, float height,
                  std::initializer_list<std::pair<const char*, const char*>> boxes);
    void Fill();
    void Fill(const SettingsTexts& texts);
    SettingsTexts Texts() const;
    void OkClicked();
    void CancelClicked();

    QLineEdit* box(const char* name) const;
    bool refillOnActivation_ = true;
};
