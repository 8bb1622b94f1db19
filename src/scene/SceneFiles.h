#pragma once
// The scene file pair: the scene file (polygons and the names of the two libraries) and its light
// file, the path helpers, and the reading and writing of single polygons and lights that the
// paste from file and the map export share.
#include <cstdint>
#include <string>

#include "scene/FileNotation.h"
#include "scene/Records.h"

// The part after the last separator; empty when there is none.
std::string FileTitle(const std::string& path);
// The part up to and including the last separator; empty when there is none.
std::string DirOf(const std::string& path);
// True when the path names a file that can be opened for reading (not a folder, not empty).
bool FileExists(const std::string& path);
// The scene path with the last three characters of its file name replaced by "lig".
std::string LightFilePath(const std::string& scenePath);
// A name read from a file may only name a file in the folder it is looked for in: no
// separator, not "." or "..", not empty.
bool IsPlainFileName(const std::string& name);
// True when the file at path is a Wavefront OBJ model rather than a scene (both end in ".obj"):
// its first line that is not blank is a comment or a Wavefront statement ("v 0 1 2", "mtllib
// a.mtl"), where a scene file starts with its polygon count.
bool LooksLikeWavefrontModel(const std::string& path);

// The 30 vertex values of one polygon (triangle 0 then 1, vertex 0 to 2: x, y, z, tu, tv).
void WritePoly(NotationWriter& out, int16_t index);
void ReadPoly(NotationReader& in, int16_t index);
void ReadPoly(NotationReader& in, Poly& poly);
// The 26 values of one light, in the file's order. Reading switches the light on.
void WriteLight(NotationWriter& out, int16_t index);
void ReadLight(NotationReader& in, int16_t index);

// The whole text of the scene file and of the light file for the current tables.
std::string SceneFileText();
// The scene file's text with other library names in its header (the game map names its own).
std::string SceneFileText(const std::string& texName, const std::string& matName);
std::string LightFileText();
// The same texts for tables copied out of the scene (the autosave writes them on another thread).
std::string SceneFileText(const Poly* polys, int16_t count, const std::string& texFilePath,
                          const std::string& matFilePath);
std::string LightFileText(const Light* lights, int16_t count);

// Writes ScenePath and its light file. Both are written to temporary files first and renamed
// into place only when both are complete, so a failure leaves the old files as they were. On a
// failure, `failedPath` (when given) names the file that could not be written.
bool SaveScene(std::string* failedPath = nullptr);

// What reading a scene file pair found beside the tables it filled.
struct SceneLoad {
    std::string texName, matName;  // the library names as stored, not yet checked
    bool lightFileFound = false;
    bool lightFileUnreadable = false;  // there, but it could not be read (a save would replace it)
    int32_t polysDeclared = 0;         // the counts the files declare (never below 0)
    int32_t lightsDeclared = 0;
    int32_t polysLeftOut = 0;  // declared beyond the table's capacity, so not read
    int32_t lightsLeftOut = 0;
};

// Reads the polygons of a scene file into emptied tables from slot 0 (each unselected, TexRot
// -1). Only polygons the file holds are taken (the count is what was read; values missing at a
// short file's end keep the empty slot's), and reading stops at the table's end.
void ReadSceneFile(NotationReader& in, SceneLoad& load);
// Reads the lights of a light file into emptied tables from slot 0, in the same way.
void ReadLightFile(NotationReader& in, SceneLoad& load);
// Reads the scene file at path and, when it exists, its light file (no light file, or one that
// cannot be read: no lights), each piece by piece and only as far as the tables go. False when
// the scene file cannot be read; the tables are then unchanged.
bool LoadScene(const std::string& path, SceneLoad& load);
