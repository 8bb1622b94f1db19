#pragma once
// The settings the program keeps between runs in the user's settings file (beside the recently
// opened scenes): the steps of the camera buttons, the scale, the click distances, the near-move
// check, the render size and the intensity of the indirect light, where each dialog was left and
// the folders last used. Until a store is chosen nothing is kept (as in the core tests).
#include <map>
#include <optional>
#include <string>

// Each kept setting as a key and its text ("MoveDiff" → "0.25"), numbers in the C locale.
using KeptValues = std::map<std::string, std::string>;

// What the program would keep now.
KeptValues SettingsToKeep();
// Takes every value the settings dialog would take (a number, positive where the dialog asks
// for one); a missing or broken value leaves its setting as it is.
void TakeKeptSettings(const KeptValues& values);

// The store: the user's settings file (~/.config/NorrikCAD/NorrikCAD.ini), a file of its own
// for tests, or none.
void KeepSettingsInUserSettings();
void KeepSettingsInFile(const std::string& path);
void KeepSettingsInMemory();
// Reads the store and takes what it holds (at start, after the start-up defaults).
void LoadKeptSettings();
// Writes what the program would keep now into the store.
void StoreKeptSettings();

struct DialogPosition {
    int x = 0, y = 0;
    bool operator==(const DialogPosition&) const = default;
};
// Where the user last left the dialog of that object name, or nothing before its first showing.
std::optional<DialogPosition> KeptDialogPosition(const std::string& dialog);
void KeepDialogPosition(const std::string& dialog, DialogPosition position);

// The folder last used for files of that kind ("Scenes", "Models"), or `fallback` when none
// was used or it is gone.
std::string LastFolder(const std::string& kind, const std::string& fallback);
// Notes the folder of a chosen file.
void NoteLastFolder(const std::string& kind, const std::string& chosenFile);
