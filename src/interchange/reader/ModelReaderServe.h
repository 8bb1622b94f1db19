#pragma once
// What the reader program does with each request (ModelFiles.h lists them): it reads the model
// once and keeps it, simplifies the kept model to fit a room, and decodes and scales the textures
// the faces use, each answered with a stream the program checks. The same code serves the fuzz
// target in its own process.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "interchange/ModelStream.h"
#include "interchange/TextureStream.h"

class ModelReaderState {
public:
    // Serves one request: the answer's bytes, or false with the reason (empty for a request it
    // does not understand).
    bool Serve(std::string_view request, std::string& answer, std::string& reason);

private:
    bool Read(char kind, std::string_view rest, std::string& answer, std::string& reason);
    bool Simplify(std::string_view rest, std::string& answer, std::string& reason);
    bool Textures(std::string_view rest, std::string& answer, std::string& reason);

    bool haveModel_ = false;
    ExtractedModel model_;
    std::filesystem::path folder_;  // empty for a model read from memory
    bool haveSimplified_ = false;
    std::vector<ModelPoly> simplified_;
};

// The picture in the bytes decoded and scaled so that its larger side is at most maxSide (keeping
// its proportions); a null picture with the reason when it cannot be read. The format is told by
// the content, else by the file's extension (`formatHint`, "tga"; TGA has no mark of its own).
QImage DecodeScaledPicture(std::string_view bytes, int maxSide, std::string& why,
                           const std::string& formatHint = {});

// The textures the polygons use, decoded and scaled (embedded ones from their bytes, the others
// looked up in the folder), together within MaxTextureStreamBytes.
std::vector<DecodedTexture> DecodeUsedTextures(const ExtractedModel& model,
                                               const std::vector<ModelPoly>& polys,
                                               const std::filesystem::path& folder, int maxSide);
