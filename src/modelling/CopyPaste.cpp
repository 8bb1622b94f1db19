#include "modelling/CopyPaste.h"

#include <algorithm>

#include "modelling/PolyRemoval.h"
#include "platform/Prompts.h"
#include "scene/AppFolder.h"
#include "scene/FileNotation.h"
#include "scene/PolyOps.h"
#include "scene/SceneFiles.h"
#include "scene/SceneState.h"
#include "scene/VectorMath.h"
#include "workspace/FileCommands.h"
#include "workspace/KeptSettings.h"
#include "workspace/MenuRules.h"
#include "workspace/Views.h"

namespace {
int16_t CountSelected() {
    const SceneState& s = Scene();
    return static_cast<int16_t>(std::count_if(s.Polys.begin(), s.Polys.begin() + s.NumPolys,
                                              [](const Poly& p) { return p.Sel == 1; }));
}

void Refresh() {
    UpdateMenus();
    RedrawView();
}

std::string ChooseSceneFile() {
    FileDialogRequest request;
    request.title = InsertSceneTitle;
    request.initialDir = LastFolder("Scenes", ObjectsFolder());
    request.fileName = ScenePattern;
    request.filter = ScenePattern;
    const std::string path = ThePrompts().FileDialog(request);
    if (path.empty() || path.ends_with(ScenePattern)) return {};
    NoteLastFolder("Scenes", path);
    return path;
}

// A count as the file declares it, never below 0.
int32_t ReadDeclaredCount(NotationReader& in) {
    int32_t count = 0;
    in.ReadInt32(count);
    return std::max(count, 0);
}

// The values a scene file holds for a polygon (the corners' positions and texture coordinates),
// copied over a polygon AddPoly made.
void TakeFileValues(const Poly& read, Poly& poly) {
    poly.Visibility = read.Visibility;
    poly.TexNr = read.TexNr;
    poly.MatNr = read.MatNr;
    for (int t = 0; t < 2; ++t) {
        for (int v = 0; v < 3; ++v) {
            const Vertex& from = read.Tri[t][v];
            Vertex& to = poly.Tri[t][v];
            to.x = from.x;
            to.y = from.y;
            to.z = from.z;
            to.tu = from.tu;
            to.tv = from.tv;
        }
    }
}

// Appends the file's polygons, each selected, from slot NumPolys. Stops at the table's end:
// nothing after the polygons is needed, so the dropped ones are not read at all. A short file
// gives the polygons it holds. True unless the table's end left declared polygons out.
bool AppendPolygons(NotationReader& in) {
    SceneState& s = Scene();
    const int32_t declared = ReadDeclaredCount(in);
    std::string ignoredName;
    in.ReadString(ignoredName);
    in.ReadString(ignoredName);
    MenuRefreshBatch batch;
    int32_t k = 0;
    for (; k < declared && s.NumPolys < MaxPolys; ++k) {
        if (in.AtEnd()) return true;  // a short file: only the polygons it holds
        Poly read;
        in.ReadInt32(read.Visibility);
        in.ReadInt16(read.TexNr);
        in.ReadInt16(read.MatNr);
        ReadPoly(in, read);
        AddPoly({}, {}, {}, {}, false, 3);
        TakeFileValues(read, s.Polys[s.NumPolys - 1]);
    }
    return k == declared;
}

// Appends the lights of the light file while the table has room; the rest are skipped.
void AppendLights(NotationReader& in) {
    SceneState& s = Scene();
    const int32_t declared = ReadDeclaredCount(in);
    for (int32_t k = 0; k < declared && s.NumLights < MaxLights && !in.AtEnd(); ++k) {
        s.Lights[s.NumLights] = Light{};  // values missing at a short file's end stay empty
        ReadLight(in, s.NumLights++);
    }
}

void PasteLights(const std::string& scenePath) {
    const std::string lightPath = LightFilePath(scenePath);
    NotationReader in = NotationReader::OfFile(lightPath);
    const int16_t before = Scene().NumLights;
    if (in.Opened()) AppendLights(in);
    if (!in.Opened() || in.Failed()) {
        Scene().NumLights = before;  // nothing of a light file that could not be read
        ThePrompts().Message(MissingLightFileMessage(lightPath), MsgStyle::Ok);
    }
}
}  // namespace

std::string DeleteQuestion(int16_t selected) {
    return std::to_string(selected) +
           " polygons are selected at the moment. Do you wish to delete them all?";
}

void EditCopyClick() {
    SceneState& s = Scene();
    const int16_t toCopy = CountSelected();
    if (s.NumPolys + toCopy > MaxPolys) {
        ThePrompts().Message(MaxPolysMessage, MsgStyle::InfoOk);
        return;
    }
    const int16_t first = s.NumPolys;
    for (int16_t i = 0; i < first; ++i)
        if (s.Polys[i].Sel == 1) DuplicatePoly(i, 1, MakeVec(0.5f, 0, 0));
    DeselectAll();
    for (int16_t i = first; i < s.NumPolys; ++i) SelectPoly(i);
    Refresh();
}

void EditPasteFileClick() {
    const std::string path = ChooseSceneFile();
    if (path.empty()) return;
    NotationReader in = NotationReader::OfFile(path);
    if (!in.Opened()) {
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        return;
    }
    SceneState& s = Scene();
    DeselectAll();
    s.NumPicked = 0;
    s.EditMode = 1;
    s.SelKind = 0;
    s.MaxPolysWarned = false;  // a paste that overflows the table says so once
    const int16_t before = s.NumPolys;
    const bool fitted = AppendPolygons(in);
    if (in.Failed()) {  // nothing of a file that could not be read
        RemovePolysWhere([before](int16_t i, const Poly&) { return i >= before; });
        s.NumSelPolys = 0;
        ThePrompts().Message(CouldNotOpenMessage(path), MsgStyle::ErrorOk);
        Refresh();
        return;
    }
    if (!fitted) {
        ThePrompts().Message(MaxPolysMessage, MsgStyle::InfoOk);
        s.MaxPolysWarned = true;
    }
    s.SelKind = s.NumSelPolys > 0 ? 1 : 0;
    PasteLights(path);
    s.Saved = false;
    Refresh();
}

void EditDelClick() {
    SceneState& s = Scene();
    if (s.NumSelPolys > 1 &&
        ThePrompts().Message(DeleteQuestion(s.NumSelPolys), MsgStyle::YesNo) != MsgAnswer::Yes)
        return;
    RemovePolysWhere([](int16_t, const Poly& poly) { return poly.Sel == 1; });
    s.NumSelPolys = 0;
    s.SelKind = 0;
    s.EditMode = 1;
    Refresh();
}

void EditSelectAllClick() {
    SceneState& s = Scene();
    DeselectAll();
    for (int16_t i = 0; i < s.NumPolys; ++i) SelectPoly(i);
    Refresh();
}

void EditSelectAllNotReadyClick() {
    SceneState& s = Scene();
    DeselectAll();
    for (int16_t i = 0; i < s.NumPolys; ++i)
        if (s.Polys[i].TexNr == -1 || s.Polys[i].MatNr == -1) SelectPoly(i);
    Refresh();
}
