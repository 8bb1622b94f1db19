/*
 * Keeps one program-wide texture library (bitmap names, each with a packed transparency colour,
 * plus the index shown and a saved flag) and carries out the dialog's actions on it. Adding a
 * texture loops through a file dialog. It accepts only bitmaps in the Textures folder whose names
 * a library file can hold, and offers to copy a bitmap from elsewhere under a free name. The new
 * entry stays only when its bitmap loads with power-of-two sides. New and Open first ask when
 * unsaved textures would be lost. Open replaces the whole list and remembers what the file left
 * out, which Save consults and clears.
 */
#include "appearance/TextureLibraryEditing.h"

#include <filesystem>

#include "appearance/LibraryDialogs.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/BitmapFile.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"
#include "workspace/FileCommands.h"

namespace {
constexpr const char* BitmapFilter = "*.bmp *.BMP";

LibraryKind TextureFiles() {
    return {.pattern = TextureLibraryPattern,
            .filter = "*.tex *.TEX",
            .extension = ".tex",
            .folder = TexturesFolder(),
            .outsideFolderMessage = TextureFileOutsideMessage,
            .entry = "texture",
            .entries = "textures"};
}

// Every per-texture action checks this first, so the -1 of an empty library turns it into a no-op.
bool IsShown(int16_t index) { return index >= 0 && index < TexLibrary().NumLibTex(); }

// An unreadable file gives a null image and fails here, whatever its size.
bool IsValidTextureFile(const std::string& path) {
    const QImage image = ReadBitmapFile(path);
    return !image.isNull() && IsPowerOfTwo(image.width()) && IsPowerOfTwo(image.height());
}

// A bitmap from elsewhere: after the question, a copy in the Textures folder under a name no
// other file has there; its name, or nothing (after the box saying why) when there is none.
std::optional<std::string> OfferCopyIntoTextures(const std::string& chosen) {
    // Validity is checked before the question, so an unusable bitmap is never copied.
    if (!IsValidTextureFile(chosen)) {
        ThePrompts().Message(InvalidTextureMessage, MsgStyle::InfoOk);
        return std::nullopt;
    }
    const std::string folder = TexturesFolder();
    if (ThePrompts().Message(CopyBitmapQuestion(FileTitle(chosen), folder), MsgStyle::YesNo) !=
        MsgAnswer::Yes)
        return std::nullopt;
    // An empty result means the copy failed; the user is told and the dialog opens again.
    const std::string copied = CopyUnderFreeName(chosen, folder);
    if (copied.empty()) {
        ThePrompts().Message(CopyBitmapFailedMessage(FileTitle(chosen), folder), MsgStyle::ErrorOk);
        return std::nullopt;
    }
    return FileTitle(copied);
}

// The name of a bitmap chosen in the Textures folder, or nothing (after the box saying why) when
// the dialog must open again.
std::optional<std::string> StorableBitmapName(const std::string& chosen) {
    std::string name = FileTitle(chosen);
    // A bitmap outside the folder is replaced by its copy's name, and that name still faces the
    // notation check below.
    if (!LiesDirectlyIn(chosen, TexturesFolder())) {
        ThePrompts().Message(BitmapOutsideTexturesMessage, MsgStyle::InfoOk);
        std::optional<std::string> copied = OfferCopyIntoTextures(chosen);
        if (!copied) return std::nullopt;
        name = *copied;
    }
    if (!NotationCanCarry(name)) {
        ThePrompts().Message(UnstorableBitmapNameMessage(name), MsgStyle::InfoOk);
        return std::nullopt;
    }
    return name;
}

// The bitmap's name chosen for a new texture, or nothing when the dialog was cancelled.
std::optional<std::string> ChooseBitmapName() {
    // A rejected choice reopens the dialog; only a cancelled dialog (empty path) leaves the loop.
    for (;;) {
        const std::string chosen =
            ChooseFileToOpen(AddTextureTitle, TexturesFolder(), BitmapPattern, BitmapFilter);
        if (chosen.empty()) return std::nullopt;
        if (std::optional<std::string> name = StorableBitmapName(chosen)) return name;
    }
}
}  // namespace

std::string CopyBitmapQuestion(const std::string& file, const std::string& folder) {
    return "Copy " + file + " into " + folder + " and add it?";
}

std::string CopyBitmapFailedMessage(const std::string& file, const std::string& folder) {
    return "The bitmap " + file + " could not be copied into " + folder + ".";
}

// Example: "wall.bmp" when "wall.bmp" and "wall 2.bmp" exist gives "wall 3.bmp". A name without a
// dot, or whose only dot is first (".bmp"), is all stem, so the number goes at the end.
std::string FreeNameIn(const std::string& folder, const std::string& name) {
    const std::string::size_type dot = name.find_last_of('.');
    const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
    const std::string extension = stem.size() == name.size() ? "" : name.substr(stem.size());
    std::string candidate = name;
    for (int number = 2; FileExists(FindInFolder(folder, candidate)); ++number)
        candidate = stem + " " + std::to_string(number) + extension;
    return candidate;
}

std::string CopyUnderFreeName(const std::string& file, const std::string& folder) {
    // Another program may take a free name between the look and the copy: the copy never
    // replaces a file, and tries the next name then.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The free name is looked up again on every attempt, so a name taken meanwhile moves on to
        // the next number.
        const std::string target = JoinPath(folder, FreeNameIn(folder, FileTitle(file)));
        std::error_code error;
        // With copy_options::none, copy_file fails instead of overwriting an existing target.
        if (std::filesystem::copy_file(file, target, std::filesystem::copy_options::none, error))
            return target;
        // The copy failed, yet the target does not exist, so the cause was no name clash and
        // retrying cannot help.
        if (!FileExists(target)) return {};
    }
    return {};
}

std::string UnstorableBitmapNameMessage(const std::string& name) {
    return "The name of the bitmap file " + name +
           " can't be stored in a texture file, because it contains a double quote. Please "
           "rename the file.";
}

TexLibraryState& TexLibrary() {
    // Created on first use and shared by all callers.
    static TexLibraryState state;
    return state;
}

namespace {
std::function<void()>& TexShowHook() {
    // Empty until the dialog installs it; ShowTexLibraryAgain then does nothing.
    static std::function<void()> hook;
    return hook;
}
}  // namespace

void SetTexLibraryShowHook(std::function<void()> hook) { TexShowHook() = std::move(hook); }

void ShowTexLibraryAgain() {
    if (TexShowHook()) TexShowHook()();
}

// Gives an empty library with ActLibTex -1, marked saved and tied to no file.
void ResetTexLibrary() { TexLibrary() = TexLibraryState{}; }

bool IsPowerOfTwo(int32_t n) {
    // c runs 1, 2, 4, ... 16384; the next doubling, 32768, exceeds the limit and ends the loop.
    constexpr int32_t LargestInteger = 32767;  // doubling past it leaves the 16-bit range
    for (int32_t c = 1; c <= LargestInteger; c *= 2)
        if (c == n) return true;
    return false;
}

QImage LibTextureImage(int16_t index) {
    if (!IsShown(index)) return {};
    const std::string path = TextureBitmapPath(TexLibrary().LibTex[index].name);
    // A name that yields no path gives a null image, just like an invalid bitmap.
    if (path.empty()) return {};
    const QImage image = ReadBitmapFile(path);
    if (image.isNull() || !IsPowerOfTwo(image.width()) || !IsPowerOfTwo(image.height())) return {};
    return image;
}

std::array<std::string, 3> LibTextureColorTexts(int16_t index) {
    if (!IsShown(index)) return {};
    const uint32_t color = TexLibrary().LibTex[index].color;
    return {ShownNumber(TextureColorRed(color)), ShownNumber(TextureColorGreen(color)),
            ShownNumber(TextureColorBlue(color))};
}

bool AddLibTexture() {
    TexLibraryState& lib = TexLibrary();
    // The cap is checked before the dialog, so the user never picks a bitmap that cannot be added.
    if (lib.NumLibTex() >= MaxLibTextures) {
        ThePrompts().Message(MaxTexturesMessage, MsgStyle::InfoOk);
        return false;
    }
    const std::optional<std::string> name = ChooseBitmapName();
    if (!name) return false;
    const int16_t before = lib.ActLibTex;
    // The entry is appended first so LibTextureImage can check it by index. On failure it is
    // popped and the old index restored, leaving the list and the saved flag as they were.
    lib.LibTex.push_back({*name, PackTextureColor(0, 0, 0)});
    lib.ActLibTex = static_cast<int16_t>(lib.NumLibTex() - 1);
    if (!LibTextureImage(lib.ActLibTex).isNull()) {
        lib.LibTexSaved = false;
        return true;
    }
    ThePrompts().Message(InvalidTextureMessage, MsgStyle::InfoOk);
    lib.LibTex.pop_back();
    lib.ActLibTex = before;
    return false;
}

bool DeleteLibTexture() {
    TexLibraryState& lib = TexLibrary();
    if (!IsShown(lib.ActLibTex)) return false;
    if (ThePrompts().Message(DeleteTextureQuestion, MsgStyle::YesNo) != MsgAnswer::Yes)
        return false;
    lib.LibTex.erase(lib.LibTex.begin() + lib.ActLibTex);
    // The shown index moves back one. Example: of three textures, deleting index 2 shows 1, while
    // deleting index 0 keeps 0, now the former second texture.
    if (lib.LibTex.empty())
        lib.ActLibTex = -1;
    else if (lib.ActLibTex > 0)
        --lib.ActLibTex;
    lib.LibTexSaved = false;
    return true;
}

bool SelectLibTexture(int16_t index) {
    if (!IsShown(index)) return false;
    TexLibrary().ActLibTex = index;
    return true;
}

bool StoreLibTextureColor(const std::array<std::string, 3>& texts) {
    TexLibraryState& lib = TexLibrary();
    if (!IsShown(lib.ActLibTex)) return false;
    const std::optional<double> r = TypedNumber(texts[0]), g = TypedNumber(texts[1]),
                                b = TypedNumber(texts[2]);
    // All three boxes must parse; otherwise nothing is stored.
    if (!r || !g || !b) return false;
    const uint32_t color =
        PackTextureColor(static_cast<float>(*r), static_cast<float>(*g), static_cast<float>(*b));
    uint32_t& stored = lib.LibTex[lib.ActLibTex].color;
    // An unchanged colour returns false and leaves the library saved.
    if (color == stored) return false;
    stored = color;
    lib.LibTexSaved = false;
    return true;
}

bool ConfirmDroppingTexLibrary() {
    const TexLibraryState& lib = TexLibrary();
    // An empty or saved library has nothing to lose, so no question is asked.
    if (lib.NumLibTex() == 0 || lib.LibTexSaved) return true;
    return ThePrompts().Message(UnsavedTexturesQuestion, MsgStyle::YesNo) == MsgAnswer::Yes;
}

bool NewTexLibrary() {
    if (!ConfirmDroppingTexLibrary()) return false;
    ResetTexLibrary();
    return true;
}

bool OpenTexLibrary() {
    if (!ConfirmDroppingTexLibrary()) return false;
    const std::string path = ChooseFileToOpen(OpenTextureFileTitle, TexturesFolder(),
                                              TextureLibraryPattern, "*.tex *.TEX");
    if (path.empty()) return false;
    std::optional<TextureLibraryFile> file = ReadTextureLibrary(path);
    // A file that cannot be read leaves the library as it was.
    if (!file) {
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    TexLibraryState& lib = TexLibrary();
    lib.LibTex = std::move(file->textures);
    lib.ActLibTex = lib.LibTex.empty() ? -1 : 0;
    lib.LibTexFile = path;
    lib.LibTexSaved = true;
    // Remembered so that a later save over this file can warn that the left-out entries would be
    // lost.
    lib.LeftOut = {path, file->leftOut};
    const std::string leftOut = LibraryLeftOutMessage(file->leftOut, "texture", "textures");
    if (!leftOut.empty()) ThePrompts().Message(leftOut, MsgStyle::InfoOk);
    return true;
}

bool SaveTexLibrary() {
    TexLibraryState& lib = TexLibrary();
    const std::string path = ChooseFileToSave(SaveTextureFileTitle, TextureFiles(), lib.LeftOut);
    if (path.empty()) return false;
    // The left-out record is cleared below only when this very file was written successfully; a
    // save elsewhere keeps it.
    const bool overLeftOut = SameFile(path, lib.LeftOut.file);
    if (!WriteTextureLibrary(path, lib.LibTex)) {
        ThePrompts().Message(CouldNotSaveMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    if (overLeftOut) lib.LeftOut = {};  // the file holds no more than the library now
    lib.LibTexFile = path;
    lib.LibTexSaved = true;
    return true;
}
