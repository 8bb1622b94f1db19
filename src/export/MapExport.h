#pragma once
// The export of the scene as the game's landscape: the game folder's test, the chain of picks
// (collision points, start positions with their look angles, map size) and the writing of the
// game's map files after its own files are backed up.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "scene/Records.h"

inline constexpr const char* NoTextureFileMessage =
    "You have to set a texture file before the map can be saved in the Zantor file format. You "
    "can do this by clicking on \"Assign textures and materials to polygons...\" in the \"Edit 3d "
    "scene\" menu after selecting polygons.";
inline constexpr const char* NoGlobalMatMessage =
    "You have to use the Global.mat material file before the map can be saved in the Zantor file "
    "format. You can do this by clicking on \"Assign textures and materials to polygons...\" in "
    "the \"Edit 3d scene\" menu after selecting polygons.";
inline constexpr const char* InvalidGameDirMessage =
    "The choosen directory is not valid. Please specify the Zantor game directory.";
inline constexpr const char* DriveNotReadyMessage = "This drive is not ready.";
inline constexpr const char* CollisionQuestion =
    "How many collision detection points would you like to define (0 means none)?";
inline constexpr const char* StartPositionsMessage =
    "Please select now three points to define the following points: 1) your starting position, "
    "2) the MG starting position, 3) the bot's starting position.";
inline constexpr const char* MapSizeMessage =
    "Please select now two points to define the map size: The left front corner and the right "
    "back corner of the floor.";
inline constexpr const char* MapSavedMessage =
    "The map has been saved sucessfully in the Zantor file format. To play your level, just "
    "start the Zantor exe as usual.";
// The error box that replaces the success message when a step failed; the failed steps follow,
// one a line.
inline constexpr const char* MapNotSavedText =
    "The map could not be saved completely in the Zantor file format. These steps failed:";

// "Please select <n> points to define the collision detection."
std::string CollisionPointsMessage(int16_t count);
// "Which look angle should have <who> at the beginning of the game (in degree)?"
std::string LookAngleQuestion(const std::string& who);

// What the boxes show: each text above as it stands, and below it what the answer is for.
std::string InvalidGameDirText();
std::string CollisionPrompt();
std::string CollisionPointsPrompt(int16_t count);
std::string StartPositionsPrompt();
std::string LookAnglePrompt(const std::string& who);
std::string MapSizePrompt();

// The export's state from the pick that sets it until the map is written.
struct ExportState {
    std::string GameDir;
    int16_t ColDetPntsCnt = 0;
    std::vector<Vec3> ColDetPnts;
    std::array<Vec3, 3> StartUpPos{};     // the player, the MG, the bot
    std::array<float, 2> StartUpAngle{};  // radians: the player, the bot
    std::array<Vec3, 2> MapArea{};
    // The player's start of the last map written (a chain left half-way does not change it).
    bool PlayerStartWritten = false;
    Vec3 WrittenPlayerPos;
    float WrittenPlayerAngle = 0;
};
ExportState& Export();
void ResetExport();

// The game folder's sub-folders and files, in the game's own spelling.
namespace GameNames {
inline constexpr const char* Data = "Data";
inline constexpr const char* Materials = "Materials";
inline constexpr const char* Objects = "Objects";
inline constexpr const char* Textures = "Textures";
inline constexpr const char* Backup = "Backup";
}  // namespace GameNames

// One of the six map files the export replaces: its sub-folder and name (its backup has the same
// name in "Backup").
struct GameMapFile {
    const char* folder;
    const char* name;
};
inline constexpr std::array<GameMapFile, 6> GameMapFiles = {{
    {GameNames::Data, "Collission.dat"},
    {GameNames::Data, "Size.dat"},
    {GameNames::Data, "Startup.dat"},
    {GameNames::Objects, "Landscape.obj"},
    {GameNames::Objects, "Landscape.lig"},
    {GameNames::Textures, "Landscape.tex"},
}};

// The path of sub-folder/name inside the game folder, each in any letter case.
std::string GamePath(const std::string& gameDir, const std::string& folder,
                     const std::string& name);
// The four sub-folders exist, and the game's "Textures" folder is not the program's own (so the
// user's own libraries can never be rewritten or deleted).
bool IsGameDir(const std::string& gameDir);

// "Save as Zantor map...": the two preconditions, then the selection cleared. True when the
// dialog may be shown.
bool ZTSaveAsZantorMapClick();
// The export button: tests the folder (the message when it is not a game folder; false), else
// keeps it as GameDir and returns true; the dialog then hides and calls StartExportPicks.
bool AcceptGameDir(const std::string& gameDir);
// Asks for the number of collision points and starts the first request of the chain; Cancel in
// this box, or in a look angle's box later, ends the export with nothing written.
void StartExportPicks();
// Installs the completions of the three requests of the chain.
void InstallExportPickActions();

// Reading the answers: the number of collision points (cut down to a whole number, 0 up to what
// the picked-point list takes), and a look angle in degrees as radians. False when unreadable.
bool ReadCollisionCount(const std::string& answer, int16_t& count);
bool ReadLookAngle(const std::string& answer, float& radians);

// The texts of the game files.
std::string GameSceneText(const std::string& texName);
std::string GameTextureLibraryText(const std::vector<std::string>& names);
std::string CollisionFileText(int16_t count, const std::vector<Vec3>& points);
std::string SizeFileText(const std::array<Vec3, 2>& mapArea);
std::string StartupFileText(const std::array<Vec3, 3>& positions,
                            const std::array<float, 2>& angles);

// Writes the map into GameDir; the failed steps, one a line, empty when all went well.
std::vector<std::string> WriteZantorMap(int16_t colDetPntsCnt, const std::vector<Vec3>& colDetPnts,
                                        const std::array<Vec3, 3>& startUpPos,
                                        const std::array<float, 2>& startUpAngle,
                                        const std::array<Vec3, 2>& mapArea);
// WriteZantorMap, then the success message, or the error box listing what failed.
void SaveZantorMap(int16_t colDetPntsCnt, const std::vector<Vec3>& colDetPnts,
                   const std::array<Vec3, 3>& startUpPos, const std::array<float, 2>& startUpAngle,
                   const std::array<Vec3, 2>& mapArea);
