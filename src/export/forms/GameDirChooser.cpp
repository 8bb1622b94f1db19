/*
 * Keeps one opened folder, path_, and shows it in three widgets created on the parent dialog: the
 * path box, the folder list of its ancestors and subfolders, and the drive list. In this file
 * OpenFolder is the one place that changes path_, and it refills the path box and the folder list
 * together; after it, ChooseDriveOfPath points the drive list at the volume holding path_. Typing
 * a path, activating a row and picking a drive all go through OpenFolder, and a folder that fails
 * its access test leaves everything as it was. settingDrive_ is raised while the code itself
 * changes the drive list, so DriveChosen reacts only to the user's own choice.
 */
#include "export/forms/GameDirChooser.h"

#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QStyle>

#include "export/GameDirLists.h"
#include "export/MapExport.h"
#include "platform/Prompts.h"
#include "workspace/forms/DialogParts.h"

namespace {
// Each folder row keeps its full path under this role; the text shown holds only the indented
// name.
constexpr int PathRole = Qt::UserRole;
constexpr const char* Indent = "    ";

// Builds a row's indentation: depth 2 gives two Indents, eight spaces.
QString Repeated(const char* text, size_t times) {
    QString all;
    for (size_t k = 0; k < times; ++k) all += text;
    return all;
}

// Last path component shown in a row: "/usr/games" gives "games"; the root keeps "/" because
// nothing follows its slash.
QString NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return path == "/" ? QStringLiteral("/") : QString::fromStdString(path.substr(slash + 1));
}

// Folder one level up: "/usr/games" gives "/usr", "/usr" gives "/" (slash at 0), and a path with
// no slash also gives "/", so the upward walk in Refresh always ends at the root.
std::string ParentOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}
}  // namespace

// The widgets are children of the dialog, which owns and places them; the chooser is a QObject
// under the same parent that only handles their signals.
GameDirChooser::GameDirChooser(QWidget* parent, QRect driveGeometry, QRect dirGeometry,
                               QRect pathGeometry)
    : QObject(parent),
      drives_(new QComboBox(parent)),
      folders_(new QListWidget(parent)),
      typed_(new QLineEdit(parent)) {
    drives_->setObjectName("ZantorDrive");
    drives_->setGeometry(driveGeometry);
    folders_->setObjectName("ZantorDir");
    folders_->setGeometry(dirGeometry);
    folders_->setSelectionMode(QAbstractItemView::SingleSelection);
    folders_->setIconSize(QSize(16, 16));  // the open and the closed folder alike, one row each
    connect(drives_, &QComboBox::currentIndexChanged, this, &GameDirChooser::DriveChosen);
    connect(folders_, &QListWidget::itemActivated, this, &GameDirChooser::EntryOpened);
    typed_->setObjectName("ZantorPath");
    typed_->setGeometry(pathGeometry);
    typed_->setPlaceholderText("Type or paste a folder path");
    connect(typed_, &QLineEdit::returnPressed, this, &GameDirChooser::TakeTypedPath);
    KeepEnterIn(typed_);
    KeepEnterIn(folders_);  // Enter opens the folder
}

void GameDirChooser::Refresh() {
    // A folder that no longer opens is replaced by its parent until one opens or the root is
    // reached; if even the root fails, path_ keeps its old value.
    std::string folder = path_.empty() ? CleanFolderPath(QDir::currentPath().toStdString()) : path_;
    while (!OpenFolder(folder) && folder != "/") folder = ParentOf(folder);
    RefreshDrives();
}

bool GameDirChooser::TakeTypedPath() {
    const std::string text = typed_->text().trimmed().toStdString();
    // Nothing typed, or the folder already shown: true without reopening, so the dialog's button
    // goes on with the current path.
    if (text.empty() || text == path_) return true;
    // A relative text is taken under the shown folder: with "/games" shown, "zt/maps" becomes
    // "/games/zt/maps" before cleaning.
    const std::string folder = CleanFolderPath(text.starts_with('/') ? text : path_ + "/" + text);
    // When cleaning brings the text back to the shown folder (say "/games/"), nothing is reopened,
    // but the drive and the box are still set to the clean path.
    if (folder != path_ && !OpenFolder(folder)) {
        ThePrompts().Message(FolderNotOpenedMessage(text), MsgStyle::ErrorOk);
        return false;
    }
    ChooseDriveOfPath();
    typed_->setText(QString::fromStdString(path_));
    return true;
}

bool GameDirChooser::OpenFolder(const std::string& path) {
    const std::string folder = CleanFolderPath(path);
    // Read and search rights are both needed to list the folder and step into it; without them the
    // widgets stay unchanged and false lets callers try elsewhere.
    if (::access(folder.c_str(), R_OK | X_OK) != 0) return false;
    path_ = folder;
    typed_->setText(QString::fromStdString(folder));
    const QIcon open = QApplication::style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
    folders_->clear();
    // Rows for the entries PathChain gives, each indented by its depth; the last is the opened
    // folder and becomes the current row.
    const std::vector<std::string> chain = PathChain(folder);
    for (size_t depth = 0; depth < chain.size(); ++depth) {
        auto* item = new QListWidgetItem(open, Repeated(Indent, depth) + NameOf(chain[depth]));
        item->setData(PathRole, QString::fromStdString(chain[depth]));
        folders_->addItem(item);
    }
    folders_->setCurrentRow(static_cast<int>(chain.size()) - 1);
    // Subfolders get the closed icon, indented one level past the opened folder.
    for (const std::string& name : SubFolders(folder)) {
        // Joining at the root avoids a double slash.
        const std::string child = folder == "/" ? "/" + name : folder + "/" + name;
        auto* item = new QListWidgetItem(
            closed, Repeated(Indent, chain.size()) + QString::fromStdString(name));
        item->setData(PathRole, QString::fromStdString(child));
        folders_->addItem(item);
    }
    return true;
}

void GameDirChooser::EntryOpened(QListWidgetItem* item) {
    // A row that can no longer be opened leaves the list as it was; the drive is synced either
    // way.
    OpenFolder(item->data(PathRole).toString().toStdString());
    ChooseDriveOfPath();
}

void GameDirChooser::RefreshDrives() {
    // clear and addItem change the current index and emit currentIndexChanged; the flag keeps
    // DriveChosen from opening a volume meanwhile.
    settingDrive_ = true;
    drives_->clear();
    for (const std::string& root : ReadableVolumes())
        drives_->addItem(QString::fromStdString(root), QString::fromStdString(root));
    settingDrive_ = false;
    ChooseDriveOfPath();
}

void GameDirChooser::ChooseDriveOfPath() {
    std::vector<std::string> roots;
    for (int k = 0; k < drives_->count(); ++k)
        roots.push_back(drives_->itemData(k).toString().toStdString());
    // When no listed root matches, findData gives -1 and the combo shows no drive, an index
    // DriveChosen ignores.
    const int index = drives_->findData(QString::fromStdString(VolumeOf(path_, roots)));
    settingDrive_ = true;
    drives_->setCurrentIndex(index);
    settingDrive_ = false;
}

// A volume that vanished or cannot be read since the list was made: the list goes back to the
// volume of the folder shown.
void GameDirChooser::DriveChosen(int index) {
    if (settingDrive_ || index < 0) return;
    const std::string root = drives_->itemData(index).toString().toStdString();
    // On success OpenFolder has set path_, and the chosen drive is already the current one.
    if (VolumeReady(root) && OpenFolder(root)) return;
    ChooseDriveOfPath();
    ThePrompts().Message(DriveNotReadyMessage, MsgStyle::ErrorOk);
}
