/*
 * Picks the up axis to preselect for an imported model, with one sentence explaining the choice.
 * The lower-cased file extension alone decides it, except for FBX, where the axis the file
 * declared decides.
 */
#include "interchange/UpAxisAdvice.h"

#include <cctype>
#include <filesystem>

namespace {
std::string LowerExtension(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    // Drops the leading dot and lower-cases the rest, so "Model.GLB" gives "glb" and a path with
    // no extension gives empty text.
    if (!ext.empty()) ext.erase(0, 1);
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

UpAxisAdvice FbxAdvice(DeclaredUp declared) {
    switch (declared) {
        case DeclaredUp::Y:
            return {UpAxis::Y, "The FBX model comes y-up, by the axes the file records."};
        case DeclaredUp::Z:
            return {UpAxis::Z, "The FBX file records Z as its up axis."};
        case DeclaredUp::Unknown:
            break;
    }
    // Unknown, and any value the switch does not name, falls back to Y.
    return {UpAxis::Y, "The FBX file does not say which axis is up; most programs write Y."};
}
}  // namespace

UpAxisAdvice AdviseUpAxis(const std::string& path, DeclaredUp declared) {
    const std::string ext = LowerExtension(path);
    if (ext == "gltf" || ext == "glb") return {UpAxis::Y, "glTF models are y-up by definition."};
    if (ext == "3ds") return {UpAxis::Y, "3DS models are turned y-up as they are read."};
    if (ext == "dae")
        return {UpAxis::Y,
                "COLLADA models are turned y-up as they are read (by the up axis "
                "the file names)."};
    if (ext == "fbx") return FbxAdvice(declared);
    if (ext == "obj")
        return {UpAxis::Y, "OBJ files do not say which axis is up; most programs write Y."};
    if (ext == "stl")
        return {UpAxis::Z,
                "STL files do not say which axis is up; most CAD and 3D printing "
                "programs write Z."};
    if (ext == "ply")
        return {UpAxis::Z,
                "PLY files do not say which axis is up; most scanning and CAD "
                "programs write Z."};
    // Any extension not listed, including none at all, gets Y.
    return {UpAxis::Y, "This kind of file does not say which axis is up; Y is the usual choice."};
}
