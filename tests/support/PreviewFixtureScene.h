#pragma once
// The small scene the rendered preview is drawn on, for the README's picture and for the check
// that both kinds of 3D device agree: a textured floor with real normals, a box with two
// materials (its sides with zero normals, as in scenes the program makes, so only emissive and
// ambient light reach them; its top facing up, with a highlight), a fence whose texture has a
// transparency colour, and at the back a wall seen from its back side (cull mode 2) with a
// bitmap of 24 × 20 texels saved with 32 bits and alpha bytes of 0, whose material is lit
// mostly by the indirect light; a panel in front of it faces the camera and is culled. Lights:
// a point light with quadratic attenuation whose range ends before the wall and the far floor,
// a spot light with falloff 2, and a directional light. The indirect light is set to .6.
#include <string>
#include <vector>

#include <QColor>
#include <QImage>

#include "scene/Records.h"

QImage CheckerBitmap(int size, int cell, QColor a, QColor b);

// Saves a bitmap under the program folder's Textures. False when it cannot be written.
bool SaveTextureBitmap(const QImage& image, const std::string& name);

// The same as a 32-bit bitmap that keeps the image's alpha bytes (a version 4 header with an
// alpha mask, as painting tools write it).
bool SaveTextureBitmap32(const QImage& image, const std::string& name);

// Writes Textures/Scene.tex, four lines an entry (a bitmap and its transparency colour), and
// returns its path; empty when it cannot be written.
std::string WriteTextureLibrary(const std::vector<std::string>& lines);

struct LibraryMaterial {
    std::string name;
    Color4 ambient, diffuse, emissive;
    float power;
    Color4 specular;
};

// Writes Materials/Scene.mat and returns its path; empty when it cannot be written.
std::string WriteMaterialLibrary(const std::vector<LibraryMaterial>& materials);

// The scene's bitmaps and libraries, into the program folder (its sub-folders must exist).
// False when one cannot be written.
bool WritePreviewFixtureLibraries();

// The scene's polygons and lights, into the scene tables, with the libraries written above.
void AddPreviewFixtureScene();

// The indirect light of the scene as typed into the 3D settings and accepted there (the device
// must exist).
inline constexpr const char* PreviewFixtureIndirectLight = ".6";
void TypePreviewFixtureIndirectLight();
