#pragma once
// The dialog "Restore original Zantor map": the game folder chosen in the drive and folder
// lists, and the button that puts the game's own map back. Modeless, hidden rather than
// destroyed.
#include <QWidget>

class GameDirChooser;

class RestoreZT : public QWidget {
    Q_OBJECT
public:
    explicit RestoreZT(QWidget* owner);

    // Shows the dialog without blocking its owner, centred on the screen.
    void Open();
    GameDirChooser& Chooser() { return *chooser_; }

private:
    void BuildControls();
    void RestoreButtClicked();

    GameDirChooser* chooser_ = nullptr;
};
