#pragma once
// The drive list `ZantorDrive` and the folder list `ZantorDir` of the export and restore
// dialogs. The drive list holds the readable mounted volumes; the folder list shows the folders
// above the opened folder and the folders in it, hidden ones too; a double click or Enter opens
// one. The path is the folder shown as opened.
#include <string>

#include <QObject>
#include <QRect>

class QComboBox;
class QListWidget;
class QListWidgetItem;
class QWidget;

class GameDirChooser : public QObject {
    Q_OBJECT
public:
    // Both lists start at the working directory.
    GameDirChooser(QWidget* parent, QRect driveGeometry, QRect dirGeometry);

    const std::string& Path() const { return path_; }
    // Opens the folder; false (nothing changed) when it cannot be listed.
    bool OpenFolder(const std::string& path);
    // Lists the volumes again, the one of the folder shown chosen.
    void RefreshDrives();

private:
    void DriveChosen(int index);
    void EntryOpened(QListWidgetItem* item);
    void ChooseDriveOfPath();

    QComboBox* drives_;
    QListWidget* folders_;
    std::string path_;
    bool settingDrive_ = false;
};
