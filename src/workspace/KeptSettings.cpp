/*
 * Keeps a fixed set of program values between runs through a QSettings store held in one
 * function-local static state. A store is chosen first (the user's INI file, a given file, or
 * none), and choosing it empties the kept dialog positions and folders. LoadKeptSettings then
 * reads three groups from it and passes the setting texts through TakeKeptSettings, and
 * StoreKeptSettings writes all three groups back and syncs. Each numeric setting goes through a
 * table entry that reads and writes its live value and bounds what is accepted. With no store,
 * loading and storing do nothing and new positions and folders are not noted.
 */
#include "workspace/KeptSettings.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <memory>

#include <QSettings>

#include "render/DeviceSetup.h"
#include "render/Setting3DLogic.h"
#include "workspace/EditModes.h"
#include "workspace/Workspace.h"

namespace {
constexpr const char* SettingsGroup = "Settings";
constexpr const char* PositionsGroup = "DialogPositions";
constexpr const char* FoldersGroup = "LastFolders";
constexpr const char* RenderSizeKey = "RenderSize";

// The single state behind every function here; store is null until a store is chosen, and again
// after KeepSettingsInMemory.
struct KeptState {
    std::unique_ptr<QSettings> store;
    std::map<std::string, DialogPosition> positions;
    std::map<std::string, std::string> folders;
};

KeptState& Kept() {
    static KeptState state;
    return state;
}

// Shortest locale-free text that reads back as the same double, so 0.25 gives "0.25" whatever the
// user's locale.
std::string NumberText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Takes only a text that is a finite number from end to end: "0.25" gives 0.25, while "0.25x", "
// 0.25", "inf" or an empty text give nothing.
std::optional<double> ReadNumber(const std::string& text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

// How one setting is read and written, and the values the settings dialog would refuse.
struct KeptSetting {
    const char* key;
    double (*get)();
    void (*set)(double);
    // Inclusive bounds; when positive is set, the value must also be above 0.
    double lowest, highest;
    bool positive;  // 0 is refused too
};

// Just inside the float range, so a value that passes the bounds can be cast to float without
// leaving that range.
constexpr double FloatRange = 3.4e38;

// Reads and writes one float member of the workspace settings, chosen by the template argument, so
// each table entry gets a plain function pointer.
template <float Settings::*Field>
double GetFloat() {
    return double{Workspace().settings.*Field};
}
template <float Settings::*Field>
void SetFloat(double value) {
    Workspace().settings.*Field = static_cast<float>(value);
}
// Positive settings run from 0, which Acceptable still refuses, up to FloatRange; the others run
// from -FloatRange to FloatRange.
template <float Settings::*Field>
constexpr KeptSetting FloatSetting(const char* key, bool positive) {
    return {key,        &GetFloat<Field>, &SetFloat<Field>, positive ? 0 : -FloatRange,
            FloatRange, positive};
}

// clang-format off
const KeptSetting Table[] = {
    {"PixPerMeter",
     [] { return static_cast<double>(Workspace().settings.PixPerMeter); },
     [](double v) { Workspace().settings.PixPerMeter = static_cast<int16_t>(std::nearbyint(v)); },
     1, 32767, true},  // whole numbers, as the file holds them
    FloatSetting<&Settings::MoveDiff>("MoveDiff", false),
    FloatSetting<&Settings::RotateDiff>("RotateDiff", false),
    FloatSetting<&Settings::MaxMovDiff>("MaxMovDiff", true),
    FloatSetting<&Settings::MaxXMovDiff>("MaxXMovDiff", true),
    FloatSetting<&Settings::MaxClickDiff>("MaxClickDiff", true),
    FloatSetting<&Settings::MinClickDiff>("MinClickDiff", true),
    {"NearMoveChecked",
     [] { return Workspace().NearMoveChecked ? 1.0 : 0.0; },
     [](double v) { Workspace().NearMoveChecked = v != 0; NearMoveCheckClick(); },
     0, 1, false},
    {"IndirectLight",
     [] { return double{Graphics().ActIntens}; },
     [](double v) { SetIndirectLight(static_cast<float>(v)); },
     0, 1, false},
};
// clang-format on

bool Acceptable(const KeptSetting& setting, double value) {
    // Range check first: for MaxMovDiff, -1 fails here, while 0 passes here but is then refused by
    // the positive rule.
    if (value < setting.lowest || value > setting.highest) return false;
    return !setting.positive || value > 0;
}

// Positions and folders noted under the old store are dropped, and only LoadKeptSettings fills
// them again from the new one.
void UseStore(std::unique_ptr<QSettings> store) {
    KeptState& kept = Kept();
    kept.store = std::move(store);
    kept.positions.clear();
    kept.folders.clear();
}

// Hands each key directly inside the group, with its stored value, to each; the group is closed
// again so the next group starts from the top.
template <typename Each>
void ForEachKey(QSettings& store, const char* group, Each each) {
    store.beginGroup(group);
    for (const QString& key : store.childKeys()) each(key, store.value(key));
    store.endGroup();
}
}  // namespace

// Every table entry is written as locale-free text; the render size is listed only when
// RenderSizeEntry gives a non-empty text.
KeptValues SettingsToKeep() {
    KeptValues values;
    for (const KeptSetting& setting : Table) values[setting.key] = NumberText(setting.get());
    if (std::string size = RenderSizeEntry(); !size.empty()) values[RenderSizeKey] = size;
    return values;
}

// The render size text goes to TakeKeptRenderSize unchanged, before the table values; a table
// value that fails ReadNumber or Acceptable is skipped and its setting is left as it is.
void TakeKeptSettings(const KeptValues& values) {
    if (const auto size = values.find(RenderSizeKey); size != values.end())
        TakeKeptRenderSize(size->second);
    for (const KeptSetting& setting : Table) {
        const auto it = values.find(setting.key);
        if (it == values.end()) continue;
        if (const std::optional<double> value = ReadNumber(it->second);
            value && Acceptable(setting, *value))
            setting.set(*value);
    }
}

void KeepSettingsInUserSettings() {
    UseStore(std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "NorrikCAD",
                                         "NorrikCAD"));
}

void KeepSettingsInFile(const std::string& path) {
    UseStore(std::make_unique<QSettings>(QString::fromStdString(path), QSettings::IniFormat));
}

// With no store, loading and storing do nothing, and new dialog positions and folders are not
// noted.
void KeepSettingsInMemory() { UseStore(nullptr); }

void LoadKeptSettings() {
    KeptState& kept = Kept();
    if (!kept.store) return;
    KeptValues values;
    ForEachKey(*kept.store, SettingsGroup, [&values](const QString& key, const QVariant& value) {
        values[key.toStdString()] = value.toString().toStdString();
    });
    TakeKeptSettings(values);
    // Each position is "x y" with a single space: "120 80" gives {120, 80}, while "120  80" splits
    // into three parts and "120 a" fails toInt, so both are left out.
    ForEachKey(*kept.store, PositionsGroup, [&kept](const QString& key, const QVariant& value) {
        const QStringList xy = value.toString().split(' ');
        bool okX = false, okY = false;
        if (xy.size() != 2) return;
        const DialogPosition at{xy[0].toInt(&okX), xy[1].toInt(&okY)};
        if (okX && okY) kept.positions[key.toStdString()] = at;
    });
    // Folders are taken as stored; LastFolder checks later whether they still exist.
    ForEachKey(*kept.store, FoldersGroup, [&kept](const QString& key, const QVariant& value) {
        kept.folders[key.toStdString()] = value.toString().toStdString();
    });
}

// Only setValue is used, so keys already in the store that the current maps lack stay there; sync
// then writes the changes out.
void StoreKeptSettings() {
    KeptState& kept = Kept();
    if (!kept.store) return;
    QSettings& store = *kept.store;
    store.beginGroup(SettingsGroup);
    for (const auto& [key, text] : SettingsToKeep())
        store.setValue(QString::fromStdString(key), QString::fromStdString(text));
    store.endGroup();
    store.beginGroup(PositionsGroup);
    for (const auto& [dialog, at] : kept.positions)
        store.setValue(QString::fromStdString(dialog), QString("%1 %2").arg(at.x).arg(at.y));
    store.endGroup();
    store.beginGroup(FoldersGroup);
    for (const auto& [kind, folder] : kept.folders)
        store.setValue(QString::fromStdString(kind), QString::fromStdString(folder));
    store.endGroup();
    store.sync();
}

std::optional<DialogPosition> KeptDialogPosition(const std::string& dialog) {
    const auto it = Kept().positions.find(dialog);
    if (it == Kept().positions.end()) return std::nullopt;
    return it->second;
}

// Without a store nothing is kept: a window made anew in the same process (as in the tests)
// starts as in a first run.
void KeepDialogPosition(const std::string& dialog, DialogPosition position) {
    if (Kept().store) Kept().positions[dialog] = position;
}

// The error_code overload turns a missing or unreadable path into false instead of an exception,
// and the fallback is returned.
std::string LastFolder(const std::string& kind, const std::string& fallback) {
    const auto it = Kept().folders.find(kind);
    if (it == Kept().folders.end()) return fallback;
    std::error_code error;
    return std::filesystem::is_directory(it->second, error) ? it->second : fallback;
}

// A bare name such as "a.obj" has an empty parent path and notes nothing; "/data/a.obj" notes
// "/data".
void NoteLastFolder(const std::string& kind, const std::string& chosenFile) {
    const std::string folder = std::filesystem::path(chosenFile).parent_path().string();
    if (!folder.empty() && Kept().store) Kept().folders[kind] = folder;
}
