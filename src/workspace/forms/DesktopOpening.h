#pragma once
// The main window's ways of opening a scene without the file-open dialog: the recently opened
// scenes below the File menu's own items, and a scene file dropped onto the window.
#include <string>
#include <vector>

#include <QObject>

class QAction;
class QMenu;
class QMimeData;

// The entries `FileRecent1` … below a separator at the end of the File menu, rebuilt when the
// list changes (looked at whenever the menu updates or opens). They are reachable when Open is.
class RecentScenesMenu : public QObject {
    Q_OBJECT
public:
    explicit RecentScenesMenu(QMenu& fileMenu);

    void Refresh(bool openEnabled);

private:
    void Rebuild();

    QMenu& menu_;
    QAction* separator_ = nullptr;
    std::vector<QAction*> entries_;
    std::vector<std::string> shown_;
    bool openEnabled_ = true;
};

// The local path of a drop that holds exactly one local scene file, else "".
std::string DroppedScenePath(const QMimeData& data);
