#pragma once
// The Edit menu's commands on whole polygons: Copy, Paste from file, Delete, Select all and
// "Select all which is not complete".
#include <cstdint>
#include <string>

inline constexpr const char* InsertSceneTitle = "Insert 3d object from file";

// "<n> polygons are selected at the moment. Do you wish to delete them all?"
std::string DeleteQuestion(int16_t selected);

// Copies of the selected polygons 0.5 m further along +x become the selection. When the copies
// would not fit into the table, the maximum-polygons message is shown and nothing changes.
void EditCopyClick();
// Appends the polygons (selected) and the lights of a scene file pair chosen in the file dialog.
// A file that cannot be read gives the open-error box and changes nothing. Polygons beyond the
// table's end are dropped with the maximum-polygons message (once per paste), lights beyond
// it without one.
void EditPasteFileClick();
// Removes the selected polygons, asking first when more than one is selected.
void EditDelClick();
void EditSelectAllClick();
// Selects every polygon without a texture or without a material.
void EditSelectAllNotReadyClick();
