#pragma once

#include "park/construction/ConstructionSeams.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/IGameEntityModule.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::park {
class ConstructionModule;
}

namespace mirelon::features {

// The construction's part of its object's context menu: while time remains a row counting down
// to the completion and the accelerate button, once no time is left the finish button, and
// nothing once the object is built. It adds no base buttons of its own.
class ConstructionContextMenu : public world::GameEntityModule, public ui::IContextMenuProvider {
public:
    static constexpr const char* ClockIcon = "clock";
    static constexpr const char* AccelerateIcon = "fast_forward";
    static constexpr const char* FinishIcon = "icon_check";

    // The module belongs to the same entity and lives as long as this one.
    explicit ConstructionContextMenu(park::ConstructionModule& module) : _module(module) {}

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override { return {}; }

private:
    bool TimeLeft() const;

    park::ConstructionModule& _module;
};

// Hands the construction menus to the factories.
class ConstructionMenus : public park::IConstructionMenus {
public:
    std::shared_ptr<world::EntityModule>
    MakeConstructionMenu(park::ConstructionModule& module) const override {
        return std::make_shared<ConstructionContextMenu>(module);
    }
};

} // namespace mirelon::features
