#pragma once
// File › "Export as glTF..." and "Export as OBJ...": the whole scene or only the selection as
// binary glTF (.glb, textures embedded as PNG), glTF with its .bin and PNG images beside it, or
// Wavefront OBJ with its MTL and PNG images. Every polygon is written as its two triangles (a
// triangle's empty second one left out) with the stored normals and texture coordinates, its
// material and texture from the scene's libraries (the transparency colour as an alpha mask), and
// the scene's lights in glTF as KHR_lights_punctual.
//
// Every file goes into the chosen file's folder under a name made from the chosen file's name; the
// files are written all or nothing, and never through a link.
#include <string>
#include <utility>
#include <vector>

enum class ExportScope { WholeScene, Selection };
enum class ExportFormat { Glb, GltfWithFiles, Obj };

inline constexpr const char* ExportGltfTitle = "Export as glTF";
inline constexpr const char* ExportObjTitle = "Export as OBJ";

// The files of one export: plain names (in the chosen file's folder) and their bytes.
struct ExportFiles {
    std::vector<std::pair<std::string, std::string>> files;
    std::string error;                 // set when nothing can be written
    std::vector<std::string> leftOut;  // textures whose bitmaps could not be read
};

// Builds the files for the chosen file's name (a plain name such as "scene.glb").
ExportFiles BuildExport(ExportFormat format, ExportScope scope, const std::string& fileName);

// Writes the export to `path`. Refused with an error box, before anything is written: a companion
// file named as the chosen file, and a link, a folder, a special or a write-protected file at any
// path the export writes. Then asks "The file … already exists. Do you wish to replace it?" for
// every file that would be replaced, saying so when it holds a scene of this program (No writes
// nothing), and writes all files or none (an error box names the file that failed). The textures
// left out are told after. True when everything was written.
bool WriteExport(ExportFormat format, ExportScope scope, const std::string& path);
