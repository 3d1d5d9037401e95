/*
 * Supplies the info row and the buttons of a decoration's context menu. Each getter looks up the
 * decoration module on the owner entity anew and returns an empty list when there is none. Click
 * handlers repeat that lookup at the moment of the click, so a click after the decoration is gone
 * does nothing. Whether buying is offered and whether removal asks first are questions put to the
 * module.
 */
#include "ui/menus/DecorationContextMenu.h"

#include "park/decorations/DecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "world/entities/GameEntity.h"

namespace mirelon::ui {
namespace {

park::DecorationDataProvider* DecorationOf(const world::GameEntity* entity) {
    return entity != nullptr ? entity->GetModule<park::DecorationDataProvider>() : nullptr;
}

// The entity, not the provider, is held: the menu's buttons may outlive the decoration.
template <class Action> ContextMenuButtonClicked OnDecoration(world::GameEntity* entity, Action action) {
    std::weak_ptr<world::GameEntity> owner;
    if (entity != nullptr) {
        // Requires that a shared pointer already owns the entity. For a null entity the weak
        // pointer stays empty and the handler does nothing.
        owner = entity->shared_from_this();
    }
    return [owner, action](ContextMenuButton&) {
        // The lock keeps the entity alive until the action returns, even if the action drops the
        // last other owner.
        const auto held = owner.lock();
        if (park::DecorationDataProvider* decoration = DecorationOf(held.get())) {
            action(*decoration);
        }
    };
}

} // namespace

std::vector<ContextMenuInfoElementConfig> DecorationContextMenu::GetContextMenuInfoElementConfigs() {
    const park::DecorationDataProvider* decoration = DecorationOf(Owner());
    const park::IPopularityManager* popularity = _popularity.Get();
    // Without the popularity service the row is left out instead of showing a made-up value.
    if (decoration == nullptr || popularity == nullptr) {
        return {};
    }
    return {ContextMenuInfoElementConfig(std::to_string(popularity->GetPopularity(*decoration, false)),
                                         PopularityIcon, "tooltip")};
}

std::vector<ContextMenuButtonConfig> DecorationContextMenu::GetContextMenuButtonConfigs() {
    world::GameEntity* entity = Owner();
    const park::DecorationDataProvider* decoration = DecorationOf(entity);
    if (decoration == nullptr) {
        return {};
    }
    std::vector<ContextMenuButtonConfig> buttons;
    // Asked when the list is built, not at the click. Sell has no such condition, so the list
    // holds one or two buttons, with buy in front.
    if (decoration->MayBuy()) {
        buttons.emplace_back("button_buy", ContextMenuIcons::Buy,
                             OnDecoration(entity, [](park::DecorationDataProvider& d) { d.OnBuy(); }), true,
                             "", "tt_context_menu_buy_text");
    }
    buttons.emplace_back("button_sell", ContextMenuIcons::Sell,
                         OnDecoration(entity, [](park::DecorationDataProvider& d) { d.OnSell(); }), true, "",
                         "tt_context_menu_sell_text");
    return buttons;
}

std::vector<ContextMenuBaseButtonConfig> DecorationContextMenu::GetContextMenuBaseButtonConfigs() {
    const park::DecorationDataProvider* decoration = DecorationOf(Owner());
    if (decoration == nullptr) {
        return {};
    }
    using Type = ContextMenuBaseButtonConfig::BaseButtonType;
    // The bare braces are an empty handler for clicks while disabled, passed only to reach the
    // confirmation flag behind it. That flag is fixed when the list is built.
    return {ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text", true, {},
                                        decoration->RemoveNeedsConfirmation(), ""),
            ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text")};
}

} // namespace mirelon::ui
