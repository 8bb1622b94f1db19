// The import's additions to the libraries as a part of its undo step.
#include <filesystem>
#include <set>

#include "interchange/ImportJournal.h"
#include "interchange/LibraryKinds.h"
#include "interchange/ModelLibraries.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "workspace/UndoHistory.h"

using namespace importlibs;

namespace {
// Each notice becomes its own information message. They are shown only once every file has been
// handled, so one library that fails does not stop the others.
void Tell(const std::vector<std::string>& notices) {
    for (const std::string& notice : notices) ThePrompts().Message(notice, MsgStyle::InfoOk);
}

template <typename Kind>
std::string LibraryNotice(const std::string& path, const char* what, bool undo) {
    // For example, a texture library at P with " can't be written" and undo true gives "The
    // texture library P can't be written: the import's textures were left in it."
    return std::string("The ") + Kind::one + " library " + path + what + ": the import's " +
           Kind::many + (undo ? " were left in it." : " were not put back.");
}

// One library's part of the additions.
template <typename Kind>
struct LibraryPart {
    // These are references into the undo step's LibraryAdditions, so a part must not outlive the
    // step that made it.
    const std::string& path;
    // The number of entries the library held before the import added its own.
    size_t count;
    const std::vector<typename Kind::Entry>& added;
    const std::string &before, &after;  // the file's texts
};

// The file as the import left it gets its text before; one rewritten since with the same entries
// loses the added ones at its end.
template <typename Kind>
void TakeOut(const LibraryPart<Kind>& part, std::vector<std::string>& notices) {
    // An import that added nothing to this kind never touched its file.
    if (part.added.empty()) return;
    std::string text;
    const bool readable = ReadWholeFile(part.path, text);
    // A second undo, or a file already restored by someone else, needs no write.
    if (readable && text == part.before) return;  // already out
    std::optional<std::string> wanted;
    // An untouched file gets its exact earlier text, formatting included.
    if (readable && text == part.after) {
        wanted = part.before;
    } else if (auto read = readable ? Kind::Parse(text) : std::nullopt;
               read && read->second == 0 &&
               EndsWithAdded<Kind>(read->first, part.count, part.added)) {
        read->first.resize(part.count);
        wanted = Kind::Text(read->first);
    }
    // Any other content is left as it is and reported.
    if (!wanted) {
        notices.push_back(LibraryNotice<Kind>(part.path, " has changed since the import", true));
        return;
    }
    if (!ReplaceFile(part.path, *wanted)) {
        notices.push_back(LibraryNotice<Kind>(part.path, " can't be written", true));
        return;
    }
    // The dialog changes only after the write succeeds, so it never shows a state the file does
    // not hold.
    TakeOutOfDialog<Kind>(part.path, part.count, part.added);
}

template <typename Kind>
void PutBack(const LibraryPart<Kind>& part, std::vector<std::string>& notices) {
    if (part.added.empty()) return;
    std::string text;
    const bool readable = ReadWholeFile(part.path, text);
    // This mirrors TakeOut: the after text is the goal and the before text is the start.
    if (readable && text == part.after) return;  // already back
    std::optional<std::string> wanted;
    if (readable && text == part.before) {
        wanted = part.after;
    } else if (auto read = readable ? Kind::Parse(text) : std::nullopt;
               read && read->second == 0 && read->first.size() == part.count) {
        read->first.insert(read->first.end(), part.added.begin(), part.added.end());
        wanted = Kind::Text(read->first);
    }
    if (!wanted) {
        notices.push_back(LibraryNotice<Kind>(part.path, " has changed since the import", false));
        return;
    }
    if (!ReplaceFile(part.path, *wanted)) {
        notices.push_back(LibraryNotice<Kind>(part.path, " can't be written", false));
        return;
    }
    AppendToDialog<Kind>(part.path, part.count, part.added);
}

class LibraryUndo : public OutsideChange {
public:
    explicit LibraryUndo(LibraryAdditions added) : a_(std::move(added)) {}

    // The libraries first, so no library names a bitmap that is gone.
    void Undo() override {
        std::vector<std::string> notices;
        TakeOut(MaterialPart(), notices);
        TakeOut(TexturePart(), notices);
        RemoveBitmaps();
        Tell(notices);
    }

    // The bitmaps first, so no library names a bitmap that is not there yet.
    void Redo() override {
        std::vector<std::string> notices;
        PutBackBitmaps(notices);
        PutBack(TexturePart(), notices);
        PutBack(MaterialPart(), notices);
        Tell(notices);
    }

    // This is an estimate of the memory the step holds: each object's size plus its strings' and
    // bitmaps' characters.
    std::size_t Bytes() const override {
        std::size_t bytes = sizeof(*this) + a_.texPath.size() + a_.matPath.size() +
                            a_.texBefore.size() + a_.texAfter.size() + a_.matBefore.size() +
                            a_.matAfter.size();
        for (const CreatedBitmap& b : a_.bitmaps)
            bytes += sizeof(b) + b.name.size() + b.bytes.size();
        for (const LibTexture& t : a_.textures) bytes += sizeof(t) + t.name.size();
        for (const LibMaterial& m : a_.materials) bytes += sizeof(m) + m.name.size();
        return bytes;
    }

private:
    LibraryPart<TextureKind> TexturePart() const {
        return {a_.texPath, a_.texCount, a_.textures, a_.texBefore, a_.texAfter};
    }
    LibraryPart<MaterialKind> MaterialPart() const {
        return {a_.matPath, a_.matCount, a_.materials, a_.matBefore, a_.matAfter};
    }

    // A bitmap goes only while it holds what the import wrote and nothing names it.
    void RemoveBitmaps() const {
        // Names come from the library files on disk and from the texture dialog's list, which may
        // hold entries not yet saved. Both sides are lower case, so case does not matter.
        std::vector<std::string> named = BitmapsNamedByLibraries();
        for (const LibTexture& t : TexLibrary().LibTex) named.push_back(Lower(t.name));
        const std::set<std::string> namedSet(named.begin(), named.end());
        for (const CreatedBitmap& b : a_.bitmaps) {
            const std::string path = JoinPath(TexturesFolder(), b.name);
            std::string bytes;
            std::error_code ignored;
            // A bitmap that cannot be read, has different bytes or is still named stays. An error
            // from the removal is ignored.
            if (!namedSet.count(Lower(b.name)) && ReadWholeFile(path, bytes) && bytes == b.bytes)
                std::filesystem::remove(path, ignored);
        }
    }

    void PutBackBitmaps(std::vector<std::string>& notices) const {
        for (const CreatedBitmap& b : a_.bitmaps) {
            const std::string path = JoinPath(TexturesFolder(), b.name);
            std::string bytes;
            // An existing file is never overwritten. Identical bytes mean it is already back.
            if (ReadWholeFile(path, bytes)) {
                if (bytes != b.bytes)
                    notices.push_back("The bitmap " + path +
                                      " has changed since the import; it was left as it is.");
                continue;
            }
            // Only a missing bitmap is written again.
            if (!ReplaceFile(path, b.bytes))
                notices.push_back("The bitmap " + path + " can't be written.");
        }
    }

    LibraryAdditions a_;
};

}  // namespace

std::shared_ptr<OutsideChange> LibraryUndoOf(LibraryAdditions added) {
    // No additions mean no undo step: the caller gets a null pointer.
    if (added.Empty()) return nullptr;
    return std::make_shared<LibraryUndo>(std::move(added));
}
