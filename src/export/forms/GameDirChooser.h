#pragma once
// The drive list `ZantorDrive`, the folder list `ZantorDir` and the path box `ZantorPath` of the
// export and restore dialogs. The drive list holds the readable mounted volumes; the folder list
// shows the folders above the opened folder and the folders in it, hidden ones too; a double click
// or Enter opens one. The path box shows the opened folder; a path typed or pasted there opens
// with Enter. The path is the folder shown as opened. Nothing is read from the disk until the
// dialog is shown: Refresh reads the lists anew at every showing.
#include <string>

#include <QObject>
#include <QRect>

class QComboBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

class GameDirChooser : public QObject {
    Q_OBJECT
public:
    GameDirChooser(QWidget* parent, QRect driveGeometry, QRect dirGeometry, QRect pathGeometry);

    const std::string& Path() const { return path_; }
    // Opens the folder; false (nothing changed) when it cannot be listed.
    bool OpenFolder(const std::string& path);
    // Reads the volumes and the folder shown again: the working directory at the first showing,
    // else the folder last shown (or the nearest folder above it that is still there).
    void Refresh();
    // Opens the path typed in the path box when it differs from the folder shown; false, with a
    // message, when it cannot be opened.
    bool TakeTypedPath();

private:
    void RefreshDrives();
    void DriveChosen(int index);
    void EntryOpened(QListWidgetItem* item);
    void ChooseDriveOfPath();

    QComboBox* drives_;
    QListWidget* folders_;
    QLineEdit* typed_;
    std::string path_;
    bool settingDrive_ = false;
};
