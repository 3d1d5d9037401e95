/*
 * Builds the buttons of a path tile's menu. The buy click reaches the tile's data provider through
 * a weak reference to the entity at the moment of the click, while the base buttons are decided
 * when the menu asks for them.
 */
#include "ui/menus/PathTileContextMenu.h"

#include "park/paths/PathDataProviderModule.h"
#include "world/entities/GameEntity.h"

namespace mirelon::ui {

std::vector<ContextMenuButtonConfig> PathTileContextMenu::GetContextMenuButtonConfigs() {
    std::vector<ContextMenuButtonConfig> buttons;
    // The entity, not the provider, is held: the menu may outlive the tile.
    std::weak_ptr<world::GameEntity> owner;
    // Without an owner the weak reference stays empty: the Buy button is still listed, but its
    // click finds no tile.
    if (world::GameEntity* entity = Owner()) {
        owner = entity->shared_from_this();
    }
    buttons.emplace_back(
        "button_buy", ContextMenuIcons::Buy,
        [owner](ContextMenuButton&) {
            const auto entity = owner.lock();
            if (auto* tile =
                    entity != nullptr ? entity->GetModule<park::PathDataProviderModule>() : nullptr) {
                tile->OnBuy();
            }
        },
        true, "", "tt_context_menu_buy_text", true, -1.0f);
    return buttons;
}

std::vector<ContextMenuBaseButtonConfig> PathTileContextMenu::GetContextMenuBaseButtonConfigs() {
    const world::GameEntity* entity = Owner();
    const auto* tile = entity != nullptr ? entity->GetModule<park::PathDataProviderModule>() : nullptr;
    // A static tile gets neither button, so the menu gives no way to move or store it.
    if (tile == nullptr || tile->IsStatic()) {
        return {};
    }
    using Type = ContextMenuBaseButtonConfig::BaseButtonType;
    return {ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text"),
            ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text")};
}

} // namespace mirelon::ui
