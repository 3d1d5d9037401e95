#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/decorations/DecorationSeams.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "ui/menus/EnclosureDecorationContextMenu.h"
#include "world/entities/IGameEntityModule.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
class IInstanceManager;
class IPopularityManager;
} // namespace mirelon::park

namespace mirelon::ui {

// The context menu of a park decoration or plant: one info row with the popularity it gives now
// (a thirsty plant gives less), Buy (for an event decoration only while its event runs) and
// Sell, and the base pair Remove and Move, Remove asking first for a running event's decoration.
// It asks the decoration's data provider when the menu opens, so it holds nothing of it.
class DecorationContextMenu : public world::GameEntityModule, public IContextMenuProvider {
public:
    static constexpr const char* PopularityIcon = "visitor_big";

    // Without a popularity manager the popularity row is left out.
    explicit DecorationContextMenu(kernel::Later<park::IPopularityManager> popularity)
        : _popularity(popularity) {}

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

private:
    kernel::Later<park::IPopularityManager> _popularity;
};

// Hands the menus of decorations and enclosure decorations to their factories.
class DecorationMenus : public park::IDecorationMenus {
public:
    DecorationMenus(kernel::Later<park::IPopularityManager> popularity,
                    kernel::Later<park::IInstanceManager> instances)
        : _popularity(popularity), _instances(instances) {}
    std::shared_ptr<world::EntityModule> MakeDecorationMenu() const override {
        return std::make_shared<DecorationContextMenu>(_popularity);
    }
    std::shared_ptr<world::EntityModule> MakeEnclosureDecorationMenu() const override {
        return std::make_shared<EnclosureDecorationContextMenu>(_popularity, _instances);
    }

private:
    kernel::Later<park::IPopularityManager> _popularity;
    kernel::Later<park::IInstanceManager> _instances;
};

} // namespace mirelon::ui
