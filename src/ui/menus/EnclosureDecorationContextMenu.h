#pragma once

#include "kernel/services/ServiceManager.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/IGameEntityModule.h"

#include <string>
#include <vector>

namespace mirelon::park {
class IInstanceManager;
class IPopularityManager;
} // namespace mirelon::park

namespace mirelon::ui {

// The context menu of a decoration inside an enclosure: the popularity it gives and the space it
// takes, Sell, and the base pair with Move first and Remove asking first. Building the base
// buttons finds the decoration's enclosure when none is set yet, so that a removal takes it out
// of its enclosure.
class EnclosureDecorationContextMenu : public world::GameEntityModule, public IContextMenuProvider {
public:
    static constexpr const char* PopularityIcon = "visitor_big";
    static constexpr const char* SpaceIcon = "extend_park";

    // Without a popularity manager the popularity row is left out; without instances the
    // enclosure is not looked for.
    EnclosureDecorationContextMenu(kernel::Later<park::IPopularityManager> popularity,
                                   kernel::Later<park::IInstanceManager> instances)
        : _popularity(popularity), _instances(instances) {}

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;

private:
    kernel::Later<park::IPopularityManager> _popularity;
    kernel::Later<park::IInstanceManager> _instances;
};

} // namespace mirelon::ui
