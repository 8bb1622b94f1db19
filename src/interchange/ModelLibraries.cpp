#include "interchange/ModelLibraries.h"

#include <QBuffer>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

#include "appearance/LibraryFiles.h"
#include "appearance/MaterialLibraryEditing.h"
#include "appearance/TextureLibraryEditing.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"

namespace {
constexpr QRgb DefaultKey = qRgb(255, 0, 255);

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

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string PlainMaterialName(const std::string& name, size_t index) {
    std::string out;
    for (char c : name)
        if (c != '"' && c != '\r' && c != '\n') out += c;
    if (out.empty()) out = "Imported material " + std::to_string(index + 1);
    return out;
}

bool WriteBitmap(const std::string& path, const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "BMP")) return false;
    return ReplaceFile(path,
                       std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

// The model materials the polygons use, and the textures of those.
void UsedParts(const ModelData& model, const std::vector<ModelPoly>& polys,
               std::vector<bool>& usedMat, std::vector<bool>& usedTex) {
    usedMat.assign(model.materials.size(), false);
    usedTex.assign(model.textures.size(), false);
    for (const ModelPoly& p : polys)
        if (p.material >= 0 && size_t(p.material) < usedMat.size())
            usedMat[size_t(p.material)] = true;
    for (size_t m = 0; m < usedMat.size(); ++m) {
        const int32_t t = model.materials[m].texture;
        if (usedMat[m] && t >= 0 && size_t(t) < usedTex.size()) usedTex[size_t(t)] = true;
    }
}

std::string FullMessage(const char* kind, size_t left) {
    return std::string("The ") + kind + " library is full: " + std::to_string(left) + " " + kind +
           (left == 1 ? "" : "s") + " of the model were not added.";
}

void AddTextures(const ModelData& model, const std::vector<bool>& used, int maxSide,
                 LibraryAssignment& out) {
    const std::string& libPath = Scene().TexFilePath;
    auto lib = ReadTextureLibrary(libPath);
    if (!lib) {
        out.notices.push_back("The texture library " + libPath +
                              " can't be read: the model's textures were not added.");
        return;
    }
    std::vector<std::string> taken;
    for (const LibTexture& t : lib->textures) taken.push_back(t.name);
    std::vector<LibTexture> added;
    size_t left = 0;
    for (size_t i = 0; i < model.textures.size(); ++i) {
        if (!used[i]) continue;
        if (lib->textures.size() + added.size() >= size_t(MaxLibTextures)) {
            ++left;
            continue;
        }
        const LibraryBitmap bmp = ToLibraryBitmap(model.textures[i].image, maxSide);
        const std::string name = UniqueBitmapName(model.textures[i].sourceName, taken);
        if (!WriteBitmap(JoinPath(TexturesFolder(), name), bmp.image)) {
            out.notices.push_back("The bitmap " + JoinPath(TexturesFolder(), name) +
                                  " can't be written.");
            continue;
        }
        taken.push_back(name);
        out.texNr[i] = static_cast<int16_t>(lib->textures.size() + added.size());
        added.push_back({name, bmp.color});
    }
    if (left > 0) out.notices.push_back(FullMessage("texture", left));
    if (added.empty()) return;
    std::vector<LibTexture> all = lib->textures;
    all.insert(all.end(), added.begin(), added.end());
    if (!WriteTextureLibrary(libPath, all)) {
        out.notices.push_back("The texture library " + libPath + " can't be written.");
        std::fill(out.texNr.begin(), out.texNr.end(), int16_t{-1});
        return;
    }
    TexLibraryState& dialog = TexLibrary();
    if (!dialog.LibTexFile.empty() && dialog.LibTexFile == libPath)
        dialog.LibTex.insert(dialog.LibTex.end(), added.begin(), added.end());
}

void AddMaterials(const ModelData& model, const std::vector<bool>& used, LibraryAssignment& out) {
    const std::string& libPath = Scene().MatFilePath;
    auto lib = ReadMaterialLibrary(libPath);
    if (!lib) {
        out.notices.push_back("The material library " + libPath +
                              " can't be read: the model's materials were not added.");
        return;
    }
    std::vector<LibMaterial> added;
    size_t left = 0;
    for (size_t i = 0; i < model.materials.size(); ++i) {
        if (!used[i]) continue;
        if (lib->materials.size() + added.size() >= size_t(MaxLibMaterials)) {
            ++left;
            continue;
        }
        out.matNr[i] = static_cast<int16_t>(lib->materials.size() + added.size());
        added.push_back(
            {PlainMaterialName(model.materials[i].name, i), model.materials[i].material});
    }
    if (left > 0) out.notices.push_back(FullMessage("material", left));
    if (added.empty()) return;
    std::vector<LibMaterial> all = lib->materials;
    all.insert(all.end(), added.begin(), added.end());
    if (!WriteMaterialLibrary(libPath, all)) {
        out.notices.push_back("The material library " + libPath + " can't be written.");
        std::fill(out.matNr.begin(), out.matNr.end(), int16_t{-1});
        return;
    }
    MatLibraryState& dialog = MatLibrary();
    if (!dialog.LibMatFile.empty() && dialog.LibMatFile == libPath)
        dialog.LibMat.insert(dialog.LibMat.end(), added.begin(), added.end());
}
}  // namespace

LibraryBitmap ToLibraryBitmap(const QImage& source, int maxSide) {
    maxSide = std::max(1, maxSide);
    const QImage argb = source.convertToFormat(QImage::Format_ARGB32);
    const int w = NearestPowerOfTwo(argb.width(), maxSide);
    const int h = NearestPowerOfTwo(argb.height(), maxSide);
    QImage scaled = argb.size() == QSize(w, h)
                        ? argb
                        : argb.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QRgb key = KeyFor(scaled);
    QImage out(w, h, QImage::Format_RGB888);
    for (int y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(scaled.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            QRgb texel =
                qAlpha(line[x]) < 128 ? key : qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
            // An opaque texel of the key's colour would vanish: move it off by one step.
            if (qAlpha(line[x]) >= 128 && texel == key)
                texel = qRgb(qRed(key) ^ 1, qGreen(key), qBlue(key));
            out.setPixel(x, y, texel);
        }
    }
    return {out, 0xFF000000u | (key & 0xFFFFFFu)};
}

std::string UniqueBitmapName(const std::string& sourceName, const std::vector<std::string>& taken) {
    std::string stem = std::filesystem::path(sourceName).stem().string();
    std::string plain;
    for (char c : stem)
        if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') plain += c;
    if (plain.size() > 48) plain.resize(48);
    if (plain.empty()) plain = "texture";
    std::set<std::string> lowerTaken;
    for (const std::string& t : taken) lowerTaken.insert(Lower(t));
    for (int n = 1;; ++n) {
        std::string name = plain;
        if (n > 1) (name += '_') += std::to_string(n);
        name += ".bmp";
        if (lowerTaken.count(Lower(name))) continue;
        if (FileExists(FindInFolder(TexturesFolder(), name))) continue;
        return name;
    }
}

LibraryAssignment AddToLibraries(const ModelData& model, const std::vector<ModelPoly>& polys,
                                 int maxTextureSide) {
    LibraryAssignment out;
    out.matNr.assign(model.materials.size(), -1);
    out.texNr.assign(model.textures.size(), -1);
    std::vector<bool> usedMat, usedTex;
    UsedParts(model, polys, usedMat, usedTex);
    const bool anyMat = std::find(usedMat.begin(), usedMat.end(), true) != usedMat.end();
    const bool anyTex = std::find(usedTex.begin(), usedTex.end(), true) != usedTex.end();
    if (anyMat && !Scene().MatFilePath.empty()) AddMaterials(model, usedMat, out);
    if (anyTex && !Scene().TexFilePath.empty()) AddTextures(model, usedTex, maxTextureSide, out);
    return out;
}

std::string LibraryPlanText() {
    const SceneState& s = Scene();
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
