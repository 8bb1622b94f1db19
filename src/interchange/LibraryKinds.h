#pragma once
// What the import's writing, its undo and its question about the library dialogs share: the two
// library kinds with their dialogs' state, and keeping a dialog that holds a library file in step
// with what the import does to that file.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appearance/LibraryDialogs.h"
#include "appearance/LibraryFiles.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"

namespace importlibs {
inline std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// What the two library kinds and their dialogs differ in.
struct TextureKind {
    using Entry = LibTexture;
    static constexpr const char* one = "texture";
    static constexpr const char* many = "textures";
    static constexpr int16_t capacity = MaxLibTextures;
    static std::optional<std::pair<std::vector<Entry>, int32_t>> Parse(std::string text) {
        auto file = ParseTextureLibrary(std::move(text));
        if (!file) return std::nullopt;
        return std::make_pair(std::move(file->textures), file->leftOut);
    }
    static std::string Text(const std::vector<Entry>& entries) {
        return TextureLibraryText(entries);
    }
    static std::vector<Entry>& List() { return TexLibrary().LibTex; }
    static int16_t& Shown() { return TexLibrary().ActLibTex; }
    static bool& Saved() { return TexLibrary().LibTexSaved; }
    static const std::string& File() { return TexLibrary().LibTexFile; }
    static LeftOutEntries& LeftOut() { return TexLibrary().LeftOut; }
    static void ShowAgain() { ShowTexLibraryAgain(); }
};

struct MaterialKind {
    using Entry = LibMaterial;
    static constexpr const char* one = "material";
    static constexpr const char* many = "materials";
    static constexpr int16_t capacity = MaxLibMaterials;
    static std::optional<std::pair<std::vector<Entry>, int32_t>> Parse(std::string text) {
        auto file = ParseMaterialLibrary(std::move(text));
        if (!file) return std::nullopt;
        return std::make_pair(std::move(file->materials), file->leftOut);
    }
    static std::string Text(const std::vector<Entry>& entries) {
        return MaterialLibraryText(entries);
    }
    static std::vector<Entry>& List() { return MatLibrary().LibMat; }
    static int16_t& Shown() { return MatLibrary().ActLibMat; }
    static bool& Saved() { return MatLibrary().LibMatSaved; }
    static const std::string& File() { return MatLibrary().LibMatFile; }
    static LeftOutEntries& LeftOut() { return MatLibrary().LeftOut; }
    static void ShowAgain() { ShowMatLibraryAgain(); }
};

// The entries from `count` on are exactly `added` (compared as the file writes them).
template <typename Kind>
bool EndsWithAdded(const std::vector<typename Kind::Entry>& list, size_t count,
                   const std::vector<typename Kind::Entry>& added) {
    if (list.size() != count + added.size()) return false;
    const std::vector<typename Kind::Entry> tail(list.begin() + static_cast<std::ptrdiff_t>(count),
                                                 list.end());
    return Kind::Text(tail) == Kind::Text(added);
}

template <typename Kind>
bool DialogHolds(const std::string& path) {
    return !path.empty() && !Kind::File().empty() && SameFile(Kind::File(), path);
}

inline void KeepShownInside(int16_t& shown, size_t size) {
    if (size == 0)
        shown = -1;
    else if (shown < 0 || size_t(shown) >= size)
        shown = static_cast<int16_t>(size - 1);
}

// A dialog holding the file, with the entries it held before, gets the new ones too.
template <typename Kind>
void AppendToDialog(const std::string& path, size_t count,
                    const std::vector<typename Kind::Entry>& added) {
    if (added.empty() || !DialogHolds<Kind>(path) || Kind::List().size() != count) return;
    Kind::List().insert(Kind::List().end(), added.begin(), added.end());
    KeepShownInside(Kind::Shown(), Kind::List().size());
    Kind::ShowAgain();
}

template <typename Kind>
void TakeOutOfDialog(const std::string& path, size_t count,
                     const std::vector<typename Kind::Entry>& added) {
    if (!DialogHolds<Kind>(path) || !EndsWithAdded<Kind>(Kind::List(), count, added)) return;
    Kind::List().resize(count);
    KeepShownInside(Kind::Shown(), count);
    Kind::ShowAgain();
}

}  // namespace importlibs
