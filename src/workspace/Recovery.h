#pragma once
// Recovery at start: the work that a run which did not end cleanly kept in recovery points is
// offered back. A point is offered unless its scene's two files on disk hold exactly what it holds
// (by size and check sum; a scene never saved is always offered); the user opens the newest as an
// unsaved scene under its own path, keeps the points for the next start, or deletes them. Nothing
// is written over the user's files.
#include <cstdint>
#include <string>
#include <vector>

#include "workspace/Autosave.h"

// The newest readable point of one scene.
struct RecoverableScene {
    std::string folder;
    std::string base;  // the point's files without their extension
    RecoveryPointInfo info;
};

struct RecoveryScan {
    std::vector<RecoverableScene> scenes;  // newest first
    std::vector<std::string> damaged;      // the points that could not be read
};

// Reads a point's description and both files; false when one is missing or does not match the
// size and check sum its description gives.
bool ReadRecoveryPoint(const std::string& base, RecoveryPointInfo& info, std::string& sceneText,
                       std::string& lightText);

// Looks through the recovery folder, leaving the folders of running programs alone. A damaged
// point is set aside (its description renamed to ".damaged", so it is reported once and kept for
// a look) and the next older one of its scene is taken. Points whose scene's two files hold what
// they hold are removed: nothing in them would be lost.
RecoveryScan ScanRecoveryFolder();

// The texts of the boxes.
std::string RecoveryTimeText(int64_t ms);
std::string RecoveryQuestion(const RecoveryScan& scan);
inline constexpr const char* DeleteRecoveryQuestion =
    "Do you really wish to delete the kept changes? They cannot be brought back.";
std::string DamagedRecoveryMessage(const std::vector<std::string>& damaged);

// Loads the point into the tables as an unsaved scene under the path it was kept for. False (the
// tables unchanged) when the point cannot be read any more.
bool OpenRecoveredScene(const RecoverableScene& scene);

// The question at start. Returns the folder of the points whose scene was opened (they belong to
// it until it is saved), or an empty text.
std::string OfferRecovery();
