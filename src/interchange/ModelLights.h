#pragma once
// A model's lights as the scene's: the light dialog's kinds, its 0 to 255 colours, its cone
// angles and a range, appended to the scene's light table as far as it has room.
#include <string>
#include <vector>

#include "interchange/ModelData.h"
#include "scene/Records.h"

// A placed light (PlaceModelLights) as the scene's light record. A brightness above 1 (the model's
// intensity) becomes weaker weakening instead, so the colour stays within 0 to 255 and the light
// at a distance stays as bright; the range ends where the light is below one step of 255.
Light SceneLightOf(const ModelLight& placed);

// Largest range given to a light that never fades out (a thousand kilometres).
inline constexpr float MaxImportedLightRange = 1e6f;

// Appends the placed lights to the scene's light table, each switched on, as far as the table has
// room; the notice to show when some were left out, else empty.
std::string AddModelLights(const std::vector<ModelLight>& placed);
