#pragma once
// The dialog "Save as Zantor map": the export's conditions, the game folder chosen in the drive
// and folder lists, and the button that starts the chain of picks. Modeless, hidden rather than
// destroyed, so the lists keep their folder for the next showing.
#include <QWidget>

class GameDirChooser;

class SaveAsZT : public QWidget {
    Q_OBJECT
public:
    explicit SaveAsZT(QWidget* owner);

    // Shows the dialog without blocking its owner, centred on the screen.
    void Open();
    GameDirChooser& Chooser() { return *chooser_; }

private:
    void BuildTexts();
    void BuildDirLists();
    void BuildButtons();
    void SaveButtClicked();

    GameDirChooser* chooser_ = nullptr;
};
