/*
 * Adds the parts of an imported model that its polygons use to the scene's material and texture
 * library files. AddToLibraries opens each library the scene names and plans the new material
 * entries in memory. It converts and writes each used texture as a power-of-two BMP with a colour
 * key, and adds a plain white texture and material for faces that lack one, before rewriting the
 * library texts. Every file write is noted in an ImportJournal first, so if a library cannot be
 * written the journal takes back all writes and every number is forgotten. The returned
 * LibraryAssignment maps model indices to library numbers and records the additions for undo.
 * SettleLibraryDialogs runs before, so no unsaved dialog holds changes to those files.
 */
#include "interchange/ModelLibraries.h"

#include <QBuffer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <utility>

#include "appearance/LibraryDialogs.h"
#include "appearance/LibraryFiles.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "interchange/ImportJournal.h"
#include "interchange/LibraryKinds.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/BitmapFile.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "workspace/FileCommands.h"

using namespace importlibs;

namespace {
constexpr QRgb DefaultKey = qRgb(255, 0, 255);

// Doubles while the next power is no farther from side and stays within maxSide, so ties go up and
// the result never exceeds maxSide. With maxSide 1024, side 300 gives 256 (|512−300| = 212 >
// |256−300| = 44), and side 384 gives 512 (both are 128 away). With maxSide 100, any side above 64
// gives 64.
int NearestPowerOfTwo(int side, int maxSide) {
    int best = 1;
    while (best * 2 <= maxSide && std::abs(best * 2 - side) <= std::abs(best - side)) best *= 2;
    return best;
}

// The colour of the transparent texels when they all share one, else magenta.
QRgb KeyFor(const QImage& argb) {
    bool any = false;
    QRgb key = DefaultKey;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            // A texel with alpha below 128 counts as transparent, as in ToLibraryBitmap. Alpha is
            // stripped, so only RGB is compared. With no transparent texel the key stays magenta.
            if (qAlpha(line[x]) >= 128) continue;
            const QRgb rgb = qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            if (!any)
                key = rgb;
            else if (rgb != key)
                return DefaultKey;
            any = true;
        }
    }
    return key;
}

std::string PlainMaterialName(const std::string& name, size_t index) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\r' && c != '\n') out += c;
    if (out.empty()) out = "Imported material " + std::to_string(index + 1);
    return out;
}

std::string BmpBytes(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty string means encoding failed, and WriteImportBitmap treats empty bytes as a failed
    // write.
    if (!image.save(&buffer, "BMP")) return {};
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

// The model materials the polygons use, and the textures of those.
void UsedParts(const ModelData& model, const std::vector<ModelPoly>& polys,
               std::vector<bool>& usedMat, std::vector<bool>& usedTex) {
    usedMat.assign(model.materials.size(), false);
    usedTex.assign(model.textures.size(), false);
    // Indices outside the model's tables are ignored. A texture counts only when a used material
    // refers to it, so textures of unused materials are never written.
    for (const ModelPoly& p : polys)
        if (p.material >= 0 && size_t(p.material) < usedMat.size())
            usedMat[size_t(p.material)] = true;
    for (size_t m = 0; m < usedMat.size(); ++m) {
        const int32_t t = model.materials[m].texture;
        if (usedMat[m] && t >= 0 && size_t(t) < usedTex.size()) usedTex[size_t(t)] = true;
    }
}

std::string FullMessage(const char* kind, size_t left) {
    // An "s" is added for any count other than one, e.g. "3 textures of the model were not added".
    return std::string("The ") + kind + " library is full: " + std::to_string(left) + " " + kind +
           (left == 1 ? "" : "s") + " of the model were not added.";
}

// One of the scene's libraries as the import found it.
template <typename Kind>
struct OpenLibrary {
    // Set only when the file was read, parsed and may be replaced; only a usable library is
    // changed or written.
    bool usable = false;
    std::string path, before, after;  // the file and its whole texts before and after the import
    size_t count = 0;                 // the entries before
    // The file held more entries than the table took, so nothing is appended to it.
    bool full = false;
    std::vector<typename Kind::Entry> entries;  // those before, then those added

    std::vector<typename Kind::Entry> Added() const {
        // The entries past count, which are those this import appended.
        return {entries.begin() + static_cast<std::ptrdiff_t>(count), entries.end()};
    }
    // Room needs both the full flag clear and fewer entries than the kind's capacity.
    bool HasRoom() const { return !full && entries.size() < size_t(Kind::capacity); }
};

// Reads the library and asks whether it can be replaced, before anything is written.
template <typename Kind>
OpenLibrary<Kind> OpenForImport(const std::string& path, std::vector<std::string>& notices) {
    OpenLibrary<Kind> lib;
    lib.path = path;
    // A failed read and a failed parse lead to the same notice.
    auto read = ReadWholeFile(path, lib.before) ? Kind::Parse(lib.before) : std::nullopt;
    if (!read) {
        notices.push_back(std::string("The ") + Kind::one + " library " + path +
                          " can't be read: the model's " + Kind::many + " were not added.");
        return lib;
    }
    // Both checks happen before the import writes anything, so an unusable library leaves no
    // half-done work; it stays unusable and its kind is skipped.
    if (!CanReplaceFile(path)) {
        notices.push_back(std::string("The ") + Kind::one + " library " + path +
                          " can't be written: the model's " + Kind::many + " were not added.");
        return lib;
    }
    lib.entries = std::move(read->first);
    lib.count = lib.entries.size();
    lib.full = read->second > 0;  // entries beyond the table: a rewrite would lose them
    lib.usable = true;
    return lib;
}

// ---- what the import writes ----

bool IsPlainWhiteName(const std::string& name) {
    // Matches the plain white bitmap's stem, an optional "_" with digits, then ".bmp", in any
    // letter case. For a stem s, "S.BMP" and "s_12.bmp" pass, while "s_.bmp" and "s7.bmp" do not.
    const std::string lower = Lower(name);
    const std::string stem = Lower(std::filesystem::path(PlainWhiteBitmapName).stem().string());
    if (!lower.starts_with(stem) || !lower.ends_with(".bmp")) return false;
    const std::string rest = lower.substr(stem.size(), lower.size() - stem.size() - 4);
    return rest.empty() || (rest.size() > 1 && rest[0] == '_' &&
                            std::all_of(rest.begin() + 1, rest.end(), [](char c) {
                                return std::isdigit(static_cast<unsigned char>(c));
                            }));
}

bool IsPlainWhiteBitmap(const std::string& name) {
    // An empty path, meaning no such bitmap was found, counts as not plain white.
    const std::string path = TextureBitmapPath(name);
    if (path.empty()) return false;
    const QImage image = ReadBitmapFile(path);
    if (image.isNull() || !IsPowerOfTwo(image.width()) || !IsPowerOfTwo(image.height()))
        return false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) return false;
    return true;
}

QImage PlainWhiteImage() {
    QImage image(PlainWhiteSide, PlainWhiteSide, QImage::Format_RGB888);
    image.fill(Qt::white);
    return image;
}

Material PlainMaterial() {
    Material m;
    // Diffuse and ambient are white with their fourth component zero; everything else keeps
    // Material's defaults.
    m.diffuse = m.ambient = {1, 1, 1, 0};
    return m;
}

// Writes a bitmap the import makes, noted in the journal first.
bool WriteImportBitmap(const std::string& name, const std::string& bytes, ImportJournal& journal,
                       LibraryAssignment& out) {
    const std::string path = JoinPath(TexturesFolder(), name);
    // The journal note comes before the write so TakeBack can undo the file. Empty bytes, a failed
    // note or a failed write each give the notice.
    if (bytes.empty() || !journal.NoteBitmap(name, bytes) || !ReplaceFile(path, bytes)) {
        out.notices.push_back("The bitmap " + path + " can't be written.");
        return false;
    }
    ObserveImportWrite(path);
    // The name and bytes go into the additions so undo and redo can remove and restore the bitmap.
    out.added.bitmaps.push_back({name, bytes});
    return true;
}

void PlanMaterials(const ModelData& model, const std::vector<bool>& used,
                   const std::vector<ModelPoly>& polys, OpenLibrary<MaterialKind>& lib,
                   LibraryAssignment& out) {
    size_t left = 0;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        if (!used[i]) continue;
        if (!lib.HasRoom()) {
            ++left;
            continue;
        }
        // A library number is the entry's position, which is the list size before push_back.
        // Materials that find no room keep -1 and are only counted.
        out.matNr[i] = static_cast<int16_t>(lib.entries.size());
        lib.entries.push_back(
            {PlainMaterialName(model.materials[i].name, i), model.materials[i].material});
    }
    if (left > 0) out.notices.push_back(FullMessage("material", left));
    // A plain white material is needed only when some polygon has no valid material.
    const bool anyWithout = std::any_of(polys.begin(), polys.end(), [&](const ModelPoly& p) {
        return p.material < 0 || size_t(p.material) >= model.materials.size();
    });
    if (!anyWithout) return;
    // Only entries that were there before the import are searched for an existing plain white
    // material.
    for (size_t k = 0; k < lib.count; ++k)
        if (lib.entries[k].name == PlainWhiteMaterialName) {
            out.plainMatNr = static_cast<int16_t>(k);
            return;
        }
    // With no room left, faces without a material keep -1.
    if (!lib.HasRoom()) return;
    out.plainMatNr = static_cast<int16_t>(lib.entries.size());
    lib.entries.push_back({PlainWhiteMaterialName, PlainMaterial()});
}

void WriteTextures(const ModelData& model, const std::vector<bool>& used, int maxSide,
                   OpenLibrary<TextureKind>& lib, ImportJournal& journal, LibraryAssignment& out) {
    std::vector<std::string> taken;
    // The library's names are collected so new bitmap names never collide with them, compared
    // without letter case.
    for (const LibTexture& t : lib.entries) taken.push_back(t.name);
    size_t left = 0;
    for (size_t i = 0; i < model.textures.size(); ++i) {
        if (!used[i]) continue;
        if (!lib.HasRoom()) {
            ++left;
            continue;
        }
        // Each texture is converted and written at once. A failed write skips it and leaves its
        // number at -1, so its faces fall back to the plain white texture.
        const LibraryBitmap bmp = ToLibraryBitmap(model.textures[i].image, maxSide);
        const std::string name = UniqueBitmapName(model.textures[i].sourceName, taken);
        if (!WriteImportBitmap(name, BmpBytes(bmp.image), journal, out)) continue;
        taken.push_back(name);
        out.texNr[i] = static_cast<int16_t>(lib.entries.size());
        // The library entry keeps the key colour ToLibraryBitmap chose for the bitmap.
        lib.entries.push_back({name, bmp.color});
    }
    if (left > 0) out.notices.push_back(FullMessage("texture", left));
}

// The plain white bitmap's name: one already there, else a free name (written now); "" when it
// could not be written.
std::string PlainWhiteFile(const std::vector<LibTexture>& entries, ImportJournal& journal,
                           LibraryAssignment& out) {
    std::vector<std::string> taken;
    for (const LibTexture& t : entries) taken.push_back(t.name);
    // Tries the plain name, then stem_2 up to stem_99. A bitmap that is already plain white is
    // reused, a name held by another file or library entry is skipped, and the first free name is
    // written. After 99 names it gives "".
    for (int n = 1; n < 100; ++n) {
        const std::string stem = std::filesystem::path(PlainWhiteBitmapName).stem().string();
        const std::string name =
            n == 1 ? PlainWhiteBitmapName : stem + "_" + std::to_string(n) + ".bmp";
        // The name returned comes from the path TextureBitmapPath found, not from the name tried.
        if (IsPlainWhiteBitmap(name)) return FileTitle(TextureBitmapPath(name));
        if (FileExists(FindInFolder(TexturesFolder(), name))) continue;
        if (std::any_of(taken.begin(), taken.end(),
                        [&](const std::string& t) { return Lower(t) == Lower(name); }))
            continue;
        return WriteImportBitmap(name, BmpBytes(PlainWhiteImage()), journal, out) ? name : "";
    }
    return {};
}

void AddPlainWhite(const ModelData& model, const std::vector<ModelPoly>& polys,
                   OpenLibrary<TextureKind>& lib, ImportJournal& journal, LibraryAssignment& out) {
    // Runs after WriteTextures, so faces whose texture was skipped or failed also count as lacking
    // one.
    const bool anyWithout = std::any_of(
        polys.begin(), polys.end(), [&](const ModelPoly& p) { return out.TexNrOf(model, p) < 0; });
    if (!anyWithout) return;
    // An entry is reused only when its name fits the pattern and its bitmap really is plain white.
    for (size_t k = 0; k < lib.entries.size(); ++k)
        if (IsPlainWhiteName(lib.entries[k].name) && IsPlainWhiteBitmap(lib.entries[k].name)) {
            out.plainTexNr = static_cast<int16_t>(k);
            return;
        }
    if (!lib.HasRoom()) {
        out.notices.push_back(
            "The texture library is full: the faces without a texture of their own get none.");
        return;
    }
    const std::string name = PlainWhiteFile(lib.entries, journal, out);
    if (name.empty()) return;
    out.plainTexNr = static_cast<int16_t>(lib.entries.size());
    // The plain white entry gets the colour packed from 0, 0, 0 instead of a key from
    // ToLibraryBitmap.
    lib.entries.push_back({name, PackTextureColor(0, 0, 0)});
}

// The library files last, each noted in the journal before it is written.
template <typename Kind>
bool WriteLibrary(OpenLibrary<Kind>& lib, ImportJournal& journal, LibraryAssignment& out) {
    // An unusable library, or one with nothing added, counts as success and is not written.
    if (!lib.usable || lib.entries.size() == lib.count) return true;
    lib.after = Kind::Text(lib.entries);
    // The journal gets both texts before the file is replaced, so TakeBack can restore the earlier
    // text.
    if (journal.NoteLibrary(lib.path, lib.before, lib.after) && ReplaceFile(lib.path, lib.after)) {
        ObserveImportWrite(lib.path);
        return true;
    }
    out.notices.push_back(std::string("The ") + Kind::one + " library " + lib.path +
                          " can't be written: nothing of the model was added to the libraries.");
    return false;
}

template <typename Kind>
void KeepAdditions(const OpenLibrary<Kind>& lib, std::string& path, size_t& count,
                   std::vector<typename Kind::Entry>& added, std::string& before,
                   std::string& after) {
    // Skips unusable or unchanged libraries just as WriteLibrary does, so their fields in the
    // additions stay empty.
    if (!lib.usable || lib.entries.size() == lib.count) return;
    path = lib.path;
    count = lib.count;
    added = lib.Added();
    before = lib.before;
    after = lib.after;
}

void ForgetNumbers(LibraryAssignment& out) {
    // After TakeBack nothing written remains, so every number goes back to -1 and the additions
    // are cleared. The polygons then get no library entries, and undo has nothing to remove.
    std::fill(out.texNr.begin(), out.texNr.end(), int16_t{-1});
    std::fill(out.matNr.begin(), out.matNr.end(), int16_t{-1});
    out.plainTexNr = out.plainMatNr = -1;
    out.added = {};
}

// ---- the dialogs before an import ----

template <typename Kind>
bool SaveDialog() {
    const std::string path = Kind::File();
    const LeftOutEntries leftOut = Kind::LeftOut();
    // LeftOut names entries of a file that the dialog's table could not hold. Saving the dialog's
    // list over that same file would drop them, so the user is asked first.
    const bool overLeftOut = leftOut.count > 0 && SameFile(leftOut.file, path);
    if (overLeftOut &&
        ThePrompts().Message(ReplaceLeftOutFileQuestion(path, leftOut.count, Kind::one, Kind::many),
                             MsgStyle::YesNo) != MsgAnswer::Yes)
        return false;
    // A failed write leaves the dialog unsaved and stops the import.
    if (!ReplaceFile(path, Kind::Text(Kind::List()))) {
        ThePrompts().Message(CouldNotSaveMessage(path), MsgStyle::ErrorOk);
        return false;
    }
    // After saving over the file the left-out entries are gone, so their record is cleared.
    if (overLeftOut) Kind::LeftOut() = {};
    Kind::Saved() = true;
    Kind::ShowAgain();
    return true;
}

template <typename Kind>
void DropDialogChanges() {
    const std::string path = Kind::File();
    std::string text;
    // Reloads the list from the file, which drops the dialog's changes.
    auto read = ReadWholeFile(path, text) ? Kind::Parse(text) : std::nullopt;
    if (!read) return;  // the import cannot add to it either
    Kind::List() = std::move(read->first);
    // Keeps the shown entry's index within the reloaded list.
    KeepShownInside(Kind::Shown(), Kind::List().size());
    // Entries past the table are recorded, so a later save over the file asks first.
    Kind::LeftOut() = {path, read->second};
    Kind::Saved() = true;
    Kind::ShowAgain();
}

template <typename Kind>
bool SettleDialog(const std::string& scenePath) {
    // Nothing to ask when the dialog is saved or holds a library other than this scene's.
    if (Kind::Saved() || !DialogHolds<Kind>(scenePath)) return true;
    switch (ThePrompts().Message(UnsavedLibraryDialogQuestion(Kind::many, Kind::File()),
                                 MsgStyle::YesNoCancel)) {
        case MsgAnswer::Yes:
            return SaveDialog<Kind>();
        case MsgAnswer::No:
            DropDialogChanges<Kind>();
            return true;
        // Cancel, or any other answer, stops the import.
        default:
            return false;
    }
}
}  // namespace

LibraryBitmap ToLibraryBitmap(const QImage& source, int maxSide) {
    // A side below 1 is raised to 1.
    maxSide = std::max(1, maxSide);
    // ARGB32 makes each scanline an array of QRgb, which the loops below read directly.
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const int w = NearestPowerOfTwo(argb.width(), maxSide);
    const int h = NearestPowerOfTwo(argb.height(), maxSide);
    // Each side is scaled on its own to its nearest power of two, ignoring the aspect ratio. An
    // image already at that size is kept as it is.
    QImage scaled = argb.size() == QSize(w, h)
                        ? argb
                        : argb.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRgb key = KeyFor(scaled);
    QImage out(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            // A transparent texel (alpha below 128) becomes the key colour.
            QRgb texel =
                qAlpha(line[x]) < 128 ? key : qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            // An opaque texel of the key's colour would vanish: move it off by one step.
            if (qAlpha(line[x]) >= 128 && texel == key)
                texel = qRgb(qRed(key) ^ 1, qGreen(key), qBlue(key));
            out.setPixel(x, y, texel);
        }
    }
    // The colour returned is the key with full alpha.
    return {out, 0xFF000000u | (key & 0xFFFFFFu)};
}

std::string UniqueBitmapName(const std::string& sourceName, const std::vector<std::string>& taken) {
    // Keeps only the letters, digits, '-' and '_' of the stem, cut to 48 characters, and uses
    // "texture" when none are left. For example, "Wood Floor.png" gives "WoodFloor.bmp", or
    // "WoodFloor_2.bmp" when that name is taken in the list or in the textures folder.
    std::string stem = std::filesystem::path(sourceName).stem().string();
    std::string plain;
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') plain += c;
    if (plain.size() > 48) plain.resize(48);
    if (plain.empty()) plain = "texture";
    std::set<std::string> lowerTaken;
    for (const std::string& t : taken) lowerTaken.insert(Lower(t));
    // The loop has no upper bound. It ends at the first name that is free both in the list and in
    // the folder.
    for (int n = 1;; ++n) {
        std::string name = plain;
        if (n > 1) (name += '_') += std::to_string(n);
        name += ".bmp";
        if (lowerTaken.count(Lower(name))) continue;
        if (FileExists(FindInFolder(TexturesFolder(), name))) continue;
        return name;
    }
}

int16_t LibraryAssignment::TexNrOf(const ModelData& model, const ModelPoly& poly) const {
    // A face without a valid material, or whose material's texture was not added (-1 or out of
    // range), gets the plain white number. That number is itself -1 when no plain white texture
    // was added.
    if (poly.material < 0 || size_t(poly.material) >= model.materials.size()) return plainTexNr;
    const int32_t t = model.materials[size_t(poly.material)].texture;
    const int16_t nr = t >= 0 && size_t(t) < texNr.size() ? texNr[size_t(t)] : int16_t{-1};
    return nr >= 0 ? nr : plainTexNr;
}

int16_t LibraryAssignment::MatNrOf(const ModelPoly& poly) const {
    // Unlike TexNrOf, a valid material that could not be added keeps -1 here rather than falling
    // back to the plain white number.
    if (poly.material < 0 || size_t(poly.material) >= matNr.size()) return plainMatNr;
    return matNr[size_t(poly.material)];
}

LibraryAssignment AddToLibraries(const ModelData& model, const std::vector<ModelPoly>& polys,
                                 int maxTextureSide) {
    LibraryAssignment out;
    // The tables are sized to the model and start at -1, so every early return below leaves faces
    // with no library entries.
    out.matNr.assign(model.materials.size(), -1);
    out.texNr.assign(model.textures.size(), -1);
    const SceneState& s = Scene();
    if (polys.empty()) return out;
    std::vector<bool> usedMat, usedTex;
    UsedParts(model, polys, usedMat, usedTex);
    OpenLibrary<TextureKind> tex;
    OpenLibrary<MaterialKind> mat;
    if (!s.TexFilePath.empty()) tex = OpenForImport<TextureKind>(s.TexFilePath, out.notices);
    if (!s.MatFilePath.empty()) mat = OpenForImport<MaterialKind>(s.MatFilePath, out.notices);
    // The import goes on when at least one library is usable; the other is skipped.
    if (!tex.usable && !mat.usable) return out;
    ImportJournal journal;
    if (!journal.Begin()) {
        out.notices.push_back("The import can't keep its journal in " + AppFolder() +
                              ": nothing of the model was added to the libraries.");
        return out;
    }
    // Materials are only planned in memory, while textures and the plain white bitmap are written
    // now, before any library text.
    if (mat.usable) PlanMaterials(model, usedMat, polys, mat, out);
    if (tex.usable) {
        WriteTextures(model, usedTex, maxTextureSide, tex, journal, out);
        AddPlainWhite(model, polys, tex, journal, out);
    }
    // The texture library is written first; if it fails, the material library is not tried. Either
    // failure makes TakeBack undo every bitmap and library already written, and then all numbers
    // are dropped.
    if (!WriteLibrary(tex, journal, out) || !WriteLibrary(mat, journal, out)) {
        journal.TakeBack();
        ForgetNumbers(out);
        return out;
    }
    // Only once both writes succeed is the journal finished and the additions copied out for undo.
    journal.Finish();
    KeepAdditions(tex, out.added.texPath, out.added.texCount, out.added.textures,
                  out.added.texBefore, out.added.texAfter);
    KeepAdditions(mat, out.added.matPath, out.added.matCount, out.added.materials,
                  out.added.matBefore, out.added.matAfter);
    // Each dialog gets the entries appended after the library's earlier count.
    AppendToDialog<TextureKind>(tex.path, tex.count, out.added.textures);
    AppendToDialog<MaterialKind>(mat.path, mat.count, out.added.materials);
    return out;
}

std::string UnsavedLibraryDialogQuestion(const char* entries, const std::string& path) {
    return std::string("The ") + entries + " dialog holds changes of " + path +
           " that are not saved yet. The import adds the model's " + entries +
           " to that file.\n\nSave the changes first? No drops them, Cancel stops the import.";
}

bool SettleLibraryDialogs() {
    const SceneState& s = Scene();
    // The texture dialog is settled first, so Cancel there stops before the material dialog is
    // asked about.
    return SettleDialog<TextureKind>(s.TexFilePath) && SettleDialog<MaterialKind>(s.MatFilePath);
}

std::string LibraryPlanText() {
    const SceneState& s = Scene();
    // An empty path means the scene names no such library, and the text says which parts the
    // polygons go without.
    const bool tex = !s.TexFilePath.empty(), mat = !s.MatFilePath.empty();
    if (tex && mat)
        return "The model's materials go into " + FileTitle(s.MatFilePath) +
               " and its textures into " + FileTitle(s.TexFilePath) + ".";
    if (mat)
        return "The model's materials go into " + FileTitle(s.MatFilePath) +
               ". The scene has no texture library: the polygons get no texture.";
    if (tex)
        return "The model's textures go into " + FileTitle(s.TexFilePath) +
               ". The scene has no material library: the polygons get no material.";
    return "The scene has no texture and material libraries: the polygons get no texture and no "
           "material.";
}
