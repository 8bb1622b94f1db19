#pragma once
// Which axis is up in a model as the model library hands it over, by its format: some formats are
// y-up by definition, the library turns some y-up itself, FBX files record their own, and STL and
// PLY record none. The import dialog preselects the advised axis and says why.
#include <string>

#include "interchange/ModelData.h"

struct UpAxisAdvice {
    UpAxis axis = UpAxis::Y;
    std::string reason;  // one sentence for the dialog
};

// The advice for the model file at `path` (its extension tells the format), given the up axis
// the file itself declares where the reader found one.
UpAxisAdvice AdviseUpAxis(const std::string& path, DeclaredUp declared);
