/*
 * Builds the rows and buttons of the menu for a decoration that stands in an enclosure. The three
 * getters each look up the data provider from the owner afresh and return an empty list when there
 * is none, so nothing about the decoration is kept between calls. A sell click goes back through
 * the entity to the provider, while asking for the base buttons also reaches into the park
 * instance the entity belongs to.
 */
#include "ui/menus/EnclosureDecorationContextMenu.h"

#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/placement/EnclosureDecorationDataProvider.h"
#include "park/popularity/IPopularityManager.h"
#include "world/entities/GameEntity.h"

#include <memory>

namespace mirelon::ui {
namespace {

// Accepts null, so callers can pass Owner() or the result of a lock() without testing it first.
park::EnclosureDecorationDataProvider* DecorationOf(const world::GameEntity* entity) {
    return entity != nullptr ? entity->GetModule<park::EnclosureDecorationDataProvider>() : nullptr;
}

} // namespace

std::vector<ContextMenuInfoElementConfig> EnclosureDecorationContextMenu::GetContextMenuInfoElementConfigs() {
    const park::EnclosureDecorationDataProvider* decoration = DecorationOf(Owner());
    if (decoration == nullptr) {
        return {};
    }
    std::vector<ContextMenuInfoElementConfig> rows;
    if (const park::IPopularityManager* popularity = _popularity.Get()) {
        rows.emplace_back(std::to_string(popularity->GetPopularity(*decoration, false)), PopularityIcon,
                          "tooltip");
    }
    rows.emplace_back(std::to_string(decoration->NeededSpace()), SpaceIcon, "tooltip");
    return rows;
}

std::vector<ContextMenuButtonConfig> EnclosureDecorationContextMenu::GetContextMenuButtonConfigs() {
    world::GameEntity* entity = Owner();
    if (DecorationOf(entity) == nullptr) {
        return {};
    }
    // The entity, not the provider, is held: the menu's buttons may outlive the decoration.
    std::weak_ptr<world::GameEntity> owner = entity->shared_from_this();
    std::vector<ContextMenuButtonConfig> buttons;
    buttons.emplace_back(
        "button_sell", ContextMenuIcons::Sell,
        [owner](ContextMenuButton&) {
            // Once the entity is gone the lock gives null, DecorationOf passes that on, and the
            // click does nothing.
            const auto held = owner.lock();
            if (park::EnclosureDecorationDataProvider* decoration = DecorationOf(held.get())) {
                decoration->OnSell();
            }
        },
        true, "", "tt_context_menu_sell_text");
    return buttons;
}

std::vector<ContextMenuBaseButtonConfig> EnclosureDecorationContextMenu::GetContextMenuBaseButtonConfigs() {
    world::GameEntity* entity = Owner();
    park::EnclosureDecorationDataProvider* decoration = DecorationOf(entity);
    if (decoration == nullptr) {
        return {};
    }
    const park::IInstanceManager* instances = _instances.Get();
    // A missing manager and an entity without an instance both just skip the search; the two
    // buttons are returned either way.
    if (const park::Instance* instance =
            instances != nullptr ? instances->GetInstanceByGameEntity(*entity) : nullptr) {
        decoration->FindEnclosureEntity(instance->EntityManager());
    }
    using Type = ContextMenuBaseButtonConfig::BaseButtonType;
    // StandardContextMenu adds base buttons in list order, so Move gets the earlier angle on the
    // arc.
    return {ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text"),
            ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text", true, {}, true,
                                        "")};
}

} // namespace mirelon::ui
