#pragma once
// The dialog "Add object": fifteen options, eight built by size at the origin and seven built on
// corners clicked in the view. Modeless, hidden rather than destroyed, so the chosen option
// lasts for the run.
#include <QWidget>

class QButtonGroup;
class QGroupBox;
class QRadioButton;

class AddPolyForm : public QWidget {
    Q_OBJECT
public:
    explicit AddPolyForm(QWidget* owner);

    // BuildSzeneAddObj: shows the dialog without blocking its owner.
    void Open();
    // The index of the chosen option, or -1 when none is chosen.
    int ChosenOption() const;

signals:
    // OK with an option built by size: the size dialog comes next.
    void sizeDialogRequested();
    // The "Direct Creator" button: this dialog has hidden itself.
    void directCreatorRequested();

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildSizeFrame();
    void BuildClickFrame();
    void BuildButtons();
    QGroupBox* AddOptionFrame(QWidget* parent, const char* name, const char* caption, float left,
                              int first, std::initializer_list<const char*> captions);
    void Activate();
    void OkClicked();
    void DiCrClicked();

    QButtonGroup* options_;
    QGroupBox* secFr_ = nullptr;
    QGroupBox* secFr1_ = nullptr;
    QGroupBox* secFr2_ = nullptr;
};
