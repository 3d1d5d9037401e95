#pragma once

#include "park/paths/PathSeams.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/IGameEntityModule.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {

// The context menu of a path tile: one Buy button that buys another tile of the same ground, the
// base buttons except on the fixed entrance road, no info rows. It asks the tile's data provider
// when the menu opens, so it holds nothing of it.
class PathTileContextMenu : public world::GameEntityModule, public IContextMenuProvider {
public:
    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override { return {}; }
    std::vector<ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
};

// Hands the tile menus to the ground factory.
class PathTileMenus : public park::IPathTileMenus {
public:
    std::shared_ptr<world::EntityModule> MakePathTileMenu() const override {
        return std::make_shared<PathTileContextMenu>();
    }
};

} // namespace mirelon::ui
