#pragma once
// The Help menu's windows: the user guide, and the About box with the version, the licence and
// the libraries the program uses.
#include <QWidget>

class QTextBrowser;

// The user guide (docs/user-guide.md, built into the program, with its pictures fitted to the
// window's width and captioned), in a window of its own beside the main window; Esc and Ctrl+W
// close it.
class UserGuideWindow : public QWidget {
    Q_OBJECT
public:
    explicit UserGuideWindow(QWidget* owner);
    void Open();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FitPictures();

    QTextBrowser* text_;
};

// "About NorrikCAD": the version, the MIT licence, each library with its licence, and Qt's own
// About box on a button.
class AboutBox : public QWidget {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* owner);
    void Open();
};

// The text of the About box (rich text).
QString AboutText();
