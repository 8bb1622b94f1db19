#include "workspace/forms/DesktopOpening.h"

#include <QAction>
#include <QMenu>
#include <QMimeData>
#include <QUrl>

#include "workspace/OpenFromDesktop.h"
#include "workspace/RecentScenes.h"

RecentScenesMenu::RecentScenesMenu(QMenu& fileMenu) : QObject(&fileMenu), menu_(fileMenu) {
    menu_.setToolTipsVisible(true);  // the entries' tool tips give the whole path
    // The list also changes where the menus are not updated (Save as), so it is looked at
    // whenever the menu opens.
    connect(&menu_, &QMenu::aboutToShow, this, [this] { Refresh(openEnabled_); });
    Rebuild();
}

void RecentScenesMenu::Refresh(bool openEnabled) {
    openEnabled_ = openEnabled;
    if (shown_ != RecentScenes()) Rebuild();
    for (QAction* entry : entries_) entry->setEnabled(openEnabled);
}

void RecentScenesMenu::Rebuild() {
    for (QAction* entry : entries_) delete entry;
    entries_.clear();
    shown_ = RecentScenes();
    if (!separator_) {
        separator_ = menu_.addSeparator();
        separator_->setObjectName("FileRecentSeparator");
    }
    separator_->setVisible(!shown_.empty());
    for (size_t i = 0; i < shown_.size(); ++i) {
        const std::string& path = shown_[i];
        QAction* entry =
            menu_.addAction(QString::fromStdString(RecentSceneCaption(static_cast<int>(i), path)));
        entry->setObjectName(QStringLiteral("FileRecent%1").arg(i + 1));
        entry->setToolTip(QString::fromStdString(path));
        // Queued: the entry may be rebuilt by the opening it starts.
        connect(
            entry, &QAction::triggered, this,
            [this, path] {
                OpenRecentScene(path);
                Refresh(true);
            },
            Qt::QueuedConnection);
        entries_.push_back(entry);
    }
}

std::string DroppedScenePath(const QMimeData& data) {
    const QList<QUrl> urls = data.urls();
    if (urls.size() != 1 || !urls.front().isLocalFile()) return {};
    const std::string path = urls.front().toLocalFile().toStdString();
    return IsSceneFileName(path) ? path : std::string();
}
