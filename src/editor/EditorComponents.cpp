/*
 * Registers the menu components first, then sets the maker for "HeatmapViewer".
 */
#include "editor/EditorComponents.h"

#include "menus/MenusComponents.h"

namespace Orvane {

void RegisterEditorComponents() {
    RegisterMenusComponents();
    SetComponentMakers({
        {"HeatmapViewer", MakeHeatmapViewer},
    });
}

}  // namespace Orvane
