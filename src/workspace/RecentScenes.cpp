/*
 * Keeps the recent-scene list in one function-local static, created on first use, together with an
 * optional QSettings store. Choosing a store reloads the list from it, and each change rewrites
 * the whole list under one key and syncs at once. Without a store the list is held only in memory.
 */
#include "workspace/RecentScenes.h"

#include <algorithm>
#include <memory>

#include <QSettings>
#include <QStringList>

namespace {
constexpr const char* SettingsKey = "RecentScenes";

struct RecentList {
    std::vector<std::string> paths;
    std::unique_ptr<QSettings> store;
};

RecentList& List() {
    static RecentList list;
    return list;
}

void Load() {
    RecentList& list = List();
    list.paths.clear();
    if (!list.store) return;
    for (const QString& path : list.store->value(SettingsKey).toStringList()) {
        if (path.isEmpty()) continue;
        // Empty and repeated entries are dropped and at most MaxRecentScenes are kept, so a
        // hand-edited file with ten distinct entries loads as eight.
        if (std::ranges::find(list.paths, path.toStdString()) != list.paths.end()) continue;
        list.paths.push_back(path.toStdString());
        if (list.paths.size() == MaxRecentScenes) break;
    }
}

void Store() {
    RecentList& list = List();
    if (!list.store) return;
    QStringList paths;
    for (const std::string& path : list.paths) paths << QString::fromStdString(path);
    list.store->setValue(SettingsKey, paths);
    // sync writes the settings out now rather than when the QSettings object is destroyed.
    list.store->sync();
}

void UseStore(std::unique_ptr<QSettings> store) {
    List().store = std::move(store);
    // The previous store is released and the list reloaded from the new one; with nullptr, Load
    // only clears it.
    Load();
}
}  // namespace

const std::vector<std::string>& RecentScenes() { return List().paths; }

void NoteRecentScene(const std::string& path) {
    std::vector<std::string>& paths = List().paths;
    // Erasing first keeps the path listed once: [a, b, c] noted with b becomes [b, a, c]. With
    // eight listed, a new ninth path pushes out the oldest.
    std::erase(paths, path);
    paths.insert(paths.begin(), path);
    if (paths.size() > MaxRecentScenes) paths.resize(MaxRecentScenes);
    Store();
}

void ForgetRecentScene(const std::string& path) {
    std::erase(List().paths, path);
    Store();
}

// ~/.config/NorrikCAD/NorrikCAD.ini; named here, so the application's organisation stays unset and
// its data folder stays ~/.local/share/NorrikCAD.
void KeepRecentScenesInUserSettings() {
    UseStore(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "NorrikCAD",
                                         "NorrikCAD"));
}

void KeepRecentScenesInFile(const std::string& path) {
    UseStore(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat));
}

void KeepRecentScenesInMemory() { UseStore(nullptr); }

std::string RecentSceneCaption(int index, const std::string& path) {
    // With no slash, find_last_of gives npos and npos + 1 wraps to 0, so the whole string is the
    // name.
    const std::string name = path.substr(path.find_last_of('/') + 1);
    std::string caption = "&";
    caption += std::to_string(index + 1);
    caption += ' ';
    // An ampersand in the name is shown as itself, not taken as an access key.
    for (char c : name) caption += c == '&' ? std::string("&&") : std::string(1, c);
    return caption;
}

std::string RecentSceneMissingMessage(const std::string& path) {
    return "The file " + path +
           " doesn't exist any more. It has been removed from the list of recently opened files.";
}
