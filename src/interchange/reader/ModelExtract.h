#pragma once
// The model library's side of the import: it reads a model file, or a model in memory, into the
// model the reader program keeps and hands back as a stream (ModelStream.h). This code and the
// library run only in the reader program (reader/ModelReaderMain.cpp), never in the editor.
#include <cstddef>
#include <string>

#include "interchange/ModelStream.h"

// Reads the model file (an absolute path) and the files it names in its folder; false with the
// reason in the program's own words.
bool ExtractModelFile(const std::string& path, ExtractedModel& model, std::string& reason);

// Reads the model in the bytes, the format told by the extension hint ("obj", "glb", …), without
// further files; false with the reason.
bool ExtractModelBytes(const void* data, size_t size, const std::string& extensionHint,
                       ExtractedModel& model, std::string& reason);

// The program's words for the model library's refusal, with the library's text as a detail where
// no plainer words fit.
std::string RefusalInOwnWords(const std::string& libraryText);
