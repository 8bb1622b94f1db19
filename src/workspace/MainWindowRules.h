#pragma once
// What the main window does apart from its widgets: the layout rule, the key release over the
// view, the information boxes and the questions before the program ends.

struct TwipSize {
    float width = 0;
    float height = 0;
    bool operator==(const TwipSize&) const = default;
};

// The smallest outer size of the window for the view at (viewLeft, viewTop), in whole twips.
TwipSize MinimumOuterSize(float viewLeft, float viewTop, float twipsPerPixelX,
                          float twipsPerPixelY);

// The size of the view for the window's outer size; a side that comes out 0 or less means the
// view keeps its size on that side.
TwipSize ViewSizeFor(TwipSize outer, float viewLeft, float viewTop);

inline constexpr int KeyCodeCtrl = 17;

// A key released over the view.
void ViewKeyUp(int keyCode);

inline constexpr const char* ZantorInfoTitle = "Zantor Info";
extern const char* const ZantorInfoText;

void ShowZantorInfo();
