/*
 * Builds the context menu rows and buttons of a construction from its current state. Each call
 * reads the module afresh, and clicks go back to the module through OnModule.
 */
#include "features/buildings/ConstructionContextMenu.h"

#include "park/construction/ConstructionModule.h"
#include "world/entities/GameEntity.h"

namespace mirelon::features {

namespace {

// The button may outlive the entity (the menu closes a frame later): it finds the module again.
template <class Action>
ui::ContextMenuButtonClicked OnModule(park::ConstructionModule& module, Action action) {
    // Stays empty if the module has no owner; lock then fails and the click does nothing.
    std::weak_ptr<world::GameEntity> owner;
    if (world::GameEntity* entity = module.Owner()) {
        owner = entity->shared_from_this();
    }
    return [owner, action](ui::ContextMenuButton&) {
        // The locked pointer keeps the entity alive while the action runs.
        if (const auto entity = owner.lock()) {
            if (auto* found = entity->GetModule<park::ConstructionModule>()) {
                action(*found);
            }
        }
    };
}

} // namespace

bool ConstructionContextMenu::TimeLeft() const {
    // Both parts matter: an object can still be under construction with 0 seconds left, waiting to
    // be finished by hand.
    return _module.UnderConstruction() && _module.RemainingSeconds() > 0;
}

std::vector<ui::ContextMenuInfoElementConfig> ConstructionContextMenu::GetContextMenuInfoElementConfigs() {
    if (!TimeLeft()) {
        return {};
    }
    return {ui::ContextMenuInfoElementConfig("", ClockIcon, "", _module.CompletionTime())};
}

std::vector<ui::ContextMenuButtonConfig> ConstructionContextMenu::GetContextMenuButtonConfigs() {
    if (!_module.UnderConstruction()) {
        return {};
    }
    // Built objects have already returned above, so a false result here can only mean that the
    // time has run out.
    if (TimeLeft()) {
        return {ui::ContextMenuButtonConfig(
            "button_accelerate", AccelerateIcon,
            OnModule(_module, [](park::ConstructionModule& m) { m.OnAccelerateButtonClicked(); }), true, "",
            "tt_context_menu_accelerate_text")};
    }
    return {ui::ContextMenuButtonConfig(
        "finish_construction", FinishIcon,
        OnModule(_module, [](park::ConstructionModule& m) { m.OnFinishConstructionButtonClicked(); }), true,
        "", "tt_context_menu_finish_construction_text")};
}

} // namespace mirelon::features
