#include "workspace/MenuRules.h"

MenuState ComputeMenuState() { return {}; }

void UpdateMenus() {
    if (ViewHost* host = TheViewHost()) host->ApplyMenus(ComputeMenuState());
}
