#pragma once
// The File menu's New, Open, Save and Save as, and the unsaved-changes prompt that New, Open,
// Exit and the closing of the window ask first.
#include <cstdint>
#include <functional>
#include <string>

inline constexpr const char* UnsavedChangesMessage =
    "The file hasn't been saved since the last change. Do you wish to save the file now?";
inline constexpr const char* OpenSceneTitle = "Open 3d object";
inline constexpr const char* SaveSceneTitle = "Save 3d object as";
inline constexpr const char* ScenePattern = "*.obj";
inline constexpr const char* SceneExtension = ".obj";

// A name typed without an extension gets ".obj", so its light file is always the same name
// ending in ".lig" (the light file's name replaces the last three characters).
std::string WithSceneExtension(const std::string& path);

// The texts of the boxes that name a path or a count.
std::string CouldNotOpenMessage(const std::string& path);
std::string CouldNotSaveMessage(const std::string& path);
std::string MissingLightFileMessage(const std::string& path);
std::string MissingTextureFileMessage(const std::string& path);
std::string MissingMaterialFileMessage(const std::string& path);
// What Open tells about the counts: entries a damaged file declares but does not hold, and
// entries beyond the tables that were left out. Empty when every declared entry was read.
std::string ReadCountsMessage(int32_t polysDeclared, int32_t polysRead, int32_t lightsDeclared,
                              int32_t lightsRead);
// The question before a save replaces a light file that Open could not read.
std::string ReplaceUnreadLightFileQuestion(const std::string& path);

// When the scene has unsaved changes, asks whether to save them: Yes saves and the command goes on
// once the scene is written (a cancelled Save as, a failed save, or a light file the user would
// not let it replace end the command as Cancel does); No goes on; Cancel stops. True when the
// command may go on.
bool ConfirmUnsavedChanges();

// Unsaved work kept apart from the scene (such as a library open in its dialog) that leaving the
// program asks about too: each check asks its own question and answers true when its work may be
// dropped. Setting a check under a name replaces the one of that name; an empty check removes it.
void SetLeavingCheck(const std::string& name, std::function<bool()> check);
// Leaving the program: the unsaved-changes prompt, then every check in the order they were set.
// True when the program may end.
bool ConfirmLeavingProgram();

void FileNew();
// The unsaved-changes prompt, the file-open dialog, then OpenScenePath with the chosen file.
void FileOpen();
// Open after its prompt and dialog: reads the scene file at path and its light file, with every
// message of Open, and lists the file among the recently opened scenes. False when the file
// could not be read (the scene is then left as it was). A Wavefront model (scenes and models both
// end in ".obj") is not opened: the installed import is offered for it instead.
bool OpenScenePath(const std::string& path);

// The model import, installed by the window: reads the model at path and shows the import dialog.
void SetWavefrontImport(std::function<void(const std::string&)> import);
std::string OfferWavefrontImportQuestion(const std::string& path);
// True when the scene was written.
bool FileSave();
bool FileSaveAs();
