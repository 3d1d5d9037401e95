/*
 * Builds the rows, buttons and name shown for an enclosure, and turns each click into a window, a
 * zookeeper call, an extension or a sale. The menu keeps no enclosure state of its own: each
 * request looks up the data provider and the container again through Owner(), and clicks find
 * their modules again from a weakly held entity. Services are fetched when needed, and one that is
 * absent drops its row, button or action instead of failing. The Buy path is the longest: it walks
 * the product catalogue, collects the ids that do not suit the enclosure, and hands them to the
 * shop as exclusions.
 */
#include "features/enclosures/EnclosureContextMenu.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/info/EnclosureInfoWindow.h"
#include "features/enclosures/jobs/ZookeeperCall.h"
#include "features/products/ProductManager.h"
#include "features/products/ShopWindowAction.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "movement/PathNetwork.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace mirelon::features {
namespace {

using ui::ContextMenuButton;
using ui::ContextMenuIcons;

// Null in gives null out, so callers can pass Owner() unchecked and test a single pointer for both
// a missing entity and a missing provider.
EnclosureDataProvider* EnclosureOf(const world::GameEntity* entity) {
    return entity != nullptr ? entity->GetModule<EnclosureDataProvider>() : nullptr;
}

// The entity, not the provider, is held: the menu's buttons may outlive the enclosure.
template <class Action> ui::ContextMenuButtonClicked OnEnclosure(world::GameEntity& entity, Action action) {
    // shared_from_this needs an entity that is already owned by a shared_ptr; for one that is not,
    // it throws std::bad_weak_ptr.
    std::weak_ptr<world::GameEntity> owner = entity.shared_from_this();
    return [owner, action](ContextMenuButton&) {
        // The locked pointer keeps the entity alive until the action returns, even if the action
        // itself removes the enclosure from the park. A click after the entity is gone does
        // nothing.
        if (const auto held = owner.lock()) {
            action(*held);
        }
    };
}

kernel::NavigateOptions WindowOptions(kernel::WindowMode mode) {
    kernel::NavigateOptions options;
    options.Mode = mode;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    return options;
}

} // namespace

std::string EnclosureContextMenu::AnimalCountLabel(std::int32_t animals, std::int32_t maxAnimals,
                                                   std::int32_t maxMates) {
    // With no animal there is no species to read limits from, so both numbers become dashes. With
    // 3 animals, room for 5 and 8 room mates at most, the text is "3/5 (max 8)".
    if (animals <= 0) {
        return "-/-";
    }
    return std::to_string(animals) + "/" + std::to_string(maxAnimals) + " (max " + std::to_string(maxMates) +
           ")";
}

std::int32_t EnclosureContextMenu::MaxAnimals(std::int32_t animals, std::int32_t space,
                                              std::int32_t neededSpace, std::int32_t maxMates) {
    if (animals <= 0) {
        return 0;
    }
    // This guards the division below: a species that needs no space is limited by its room mates
    // alone.
    if (neededSpace <= 0) {
        return maxMates;
    }
    // The quotient is rounded down because a partly fitting animal does not count. With space 50
    // and needed space 12, 50 / 12 is about 4.17, so 4 fit; with at most 3 room mates the result
    // is 3, with 6 it is 4.
    const auto fit =
        static_cast<std::int32_t>(std::floor(static_cast<float>(space) / static_cast<float>(neededSpace)));
    return std::min(maxMates, fit);
}

EnclosureDataProvider* EnclosureContextMenu::Enclosure() const {
    return EnclosureOf(Owner());
}

std::vector<ui::ContextMenuInfoElementConfig> EnclosureContextMenu::GetContextMenuInfoElementConfigs() {
    const EnclosureDataProvider* enclosure = Enclosure();
    const auto* container =
        Owner() != nullptr ? Owner()->GetModule<world::IEnclosureContainerModule>() : nullptr;
    // Both modules are needed: the provider gives the space, the container the animals. If either
    // is missing, the menu shows no info rows at all, not even the popularity.
    if (enclosure == nullptr || container == nullptr) {
        return {};
    }
    std::int32_t animals = 0;
    const AnimalDataProvider* first = nullptr;
    // Contents also include objects and decorations, so only entities with an AnimalDataProvider
    // are counted. The first one found supplies the species values for the whole enclosure, which
    // holds a single species.
    for (const world::GameEntityPtr& entity : container->ContainedEntities()) {
        if (const auto* animal = entity != nullptr ? entity->GetModule<AnimalDataProvider>() : nullptr) {
            ++animals;
            first = first != nullptr ? first : animal;
        }
    }
    // Without animals both species values fall back to 0. MaxAnimals checks the animal count
    // first, so that 0 for needed space is not taken for a species that needs no space.
    const std::int32_t maxMates = first != nullptr ? first->MaxRoommates() : 0;
    const std::int32_t maxAnimals =
        MaxAnimals(animals, enclosure->Data().Space, first != nullptr ? first->NeededSpace() : 0, maxMates);
    std::vector<ui::ContextMenuInfoElementConfig> rows;
    rows.emplace_back(AnimalCountLabel(animals, maxAnimals, maxMates), AnimalsIcon, "tooltip");
    // The row is left out when no popularity manager is available. The value in brackets is the
    // second call, with needs ignored.
    if (const park::IPopularityManager* popularity = _services.Popularity.Get()) {
        rows.emplace_back(std::to_string(popularity->GetPopularityForEnclosure(*container, false)) + " (" +
                              std::to_string(popularity->GetPopularityForEnclosure(*container, true)) + ")",
                          PopularityIcon, "");
    }
    return rows;
}

std::vector<ui::ContextMenuButtonConfig> EnclosureContextMenu::GetContextMenuButtonConfigs() {
    world::GameEntity* entity = Owner();
    const EnclosureDataProvider* enclosure = Enclosure();
    if (entity == nullptr || enclosure == nullptr) {
        return {};
    }
    std::vector<ui::ContextMenuButtonConfig> buttons;
    // A completion value on the record means the enclosure is still being built. Extend and Call
    // zookeeper wait for it to be gone, while Buy, Info and Sell are offered either way.
    const bool built = !enclosure->Data().Completion.has_value();
    // An empty std::function tests false, which leaves the button out. The click captures its own
    // copy of the function, so it does not depend on this menu's _services still existing.
    if (built && _services.StartExtension) {
        buttons.emplace_back("button_extend", ContextMenuIcons::Extend,
                             OnEnclosure(*entity, [start = _services.StartExtension](
                                                      world::GameEntity& owner) { start(owner); }),
                             true, "", "tt_context_menu_expand_text");
    }
    if (built && ParkHasZookeeper()) {
        buttons.emplace_back("button_zookeeper", ZookeeperIcon,
                             OnEnclosure(*entity,
                                         [](world::GameEntity& owner) {
                                             // The menu module is looked up again on the click
                                             // instead of capturing this, because the button may
                                             // outlive the menu object.
                                             if (EnclosureContextMenu* menu =
                                                     owner.GetModule<EnclosureContextMenu>()) {
                                                 menu->OnCallZookeeper();
                                             }
                                         }),
                             true, "", "tt_context_menu_zookeeper_text");
    }
    buttons.emplace_back(
        "button_buy", ContextMenuIcons::Buy,
        OnEnclosure(*entity,
                    [](world::GameEntity& owner) {
                        if (EnclosureContextMenu* menu = owner.GetModule<EnclosureContextMenu>()) {
                            // The filter is computed on the click, not when the button is made, so
                            // it reflects the animals living in the enclosure at that moment.
                            auto action = std::make_shared<ShopWindowAction>(false, menu->GetProductFilter());
                            action->IsContextMenuBuyAction = true;
                            menu->OpenWindow("ShopWindow", kernel::WindowMode::NonModal, std::move(action));
                        }
                    }),
        true, "", "tt_context_menu_buy_text");
    buttons.emplace_back(
        "button_info", ContextMenuIcons::Info,
        OnEnclosure(*entity,
                    [](world::GameEntity& owner) {
                        // The window action receives a weak reference to the enclosure, in line
                        // with the buttons, which do not own it either.
                        if (EnclosureContextMenu* menu = owner.GetModule<EnclosureContextMenu>()) {
                            menu->OpenWindow(
                                "EnclosureInfoWindow", kernel::WindowMode::FullyModal,
                                std::make_shared<EnclosureInfoWindowAction>(owner.weak_from_this()));
                        }
                    }),
        true, "", "tt_context_menu_info_text");
    // Parents of a running breeding keep their enclosure.
    const auto* container = entity->GetModule<EnclosureContainerModule>();
    // An entity without this container module has no breeding to protect, so it counts as
    // sellable. The button is listed in both cases, and this flag is passed along with it.
    const bool sellable = container == nullptr || !container->ContainesBreedingAnimals();
    buttons.emplace_back("button_sell", ContextMenuIcons::Sell,
                         OnEnclosure(*entity,
                                     [](world::GameEntity& owner) {
                                         if (EnclosureDataProvider* provider = EnclosureOf(&owner)) {
                                             provider->OnSell();
                                         }
                                     }),
                         sellable, "", "tt_context_menu_sell_text");
    return buttons;
}

bool EnclosureContextMenu::ParkHasZookeeper() const {
    const park::IInstanceManager* instances = _services.Instances.Get();
    const world::IEntityManager* entities =
        instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    // The same Zookeepers lookup that belongs to the call decides whether the button appears, so
    // the offer and the call agree on who counts as a zookeeper. Without a current entity manager
    // there is no button.
    return entities != nullptr && !EnclosureZookeeperCall::Zookeepers(*entities).empty();
}

void EnclosureContextMenu::OnCallZookeeper() {
    park::IInstanceManager* instances = _services.Instances.Get();
    // Checked again although the button depended on it, since the method is public and can be
    // called without the menu having been built.
    if (Owner() == nullptr || instances == nullptr) {
        return;
    }
    EnclosureZookeeperCall::Services services;
    services.Entities = instances->CurrentEntityManager();
    // The cast yields null when the park's path network is of another type, so Paths may be null
    // when it reaches the call.
    services.Paths = dynamic_cast<movement::PathNetwork*>(&instances->Current().PathNetwork());
    services.Bus = _services.Bus.Get();
    services.Sender = _sender;
    EnclosureZookeeperCall::Call(*Owner(), services);
}

void EnclosureContextMenu::OpenWindow(const char* window, kernel::WindowMode mode,
                                      std::shared_ptr<kernel::BaseWindowAction> action) {
    // Without a message bus the request is dropped and no window opens. Windows are opened only by
    // publishing a Navigate message, with the action travelling inside its options.
    if (kernel::IMessageBus* bus = _services.Bus.Get()) {
        kernel::NavigateOptions options = WindowOptions(mode);
        options.TypedWindowAction = std::move(action);
        bus->Publish(kernel::Navigate(_sender, window, kernel::NavigateAction::Show, options));
    }
}

std::vector<ui::ContextMenuBaseButtonConfig> EnclosureContextMenu::GetContextMenuBaseButtonConfigs() {
    // A provider also proves that Owner() is not null, because EnclosureOf returns null for a null
    // entity. The dereference of Owner() below relies on this check.
    if (Enclosure() == nullptr) {
        return {};
    }
    using Type = ui::ContextMenuBaseButtonConfig::BaseButtonType;
    // Parents of a running breeding stay in the park, as with Sell.
    const auto* container = Owner()->GetModule<EnclosureContainerModule>();
    const bool removable = container == nullptr || !container->ContainesBreedingAnimals();
    return {ui::ContextMenuBaseButtonConfig(Type::Move, "", "tt_context_menu_move_text"),
            ui::ContextMenuBaseButtonConfig(Type::Remove, "", "tt_context_menu_to_warehouse_text", removable,
                                            {}, true, "")};
}

std::vector<std::string> EnclosureContextMenu::GetName() const {
    const EnclosureDataProvider* enclosure = Enclosure();
    return enclosure != nullptr ? enclosure->GetName() : std::vector<std::string>{};
}

namespace {

// A product may carry several categories; it is enough that construction is one of them.
bool IsConstruction(const VOProduct& product) {
    const std::vector<ProductCategory>& categories = product.Categories();
    return std::find(categories.begin(), categories.end(), ProductCategory::construction) != categories.end();
}

// The product's construction, for a catalogue product with an id in the construction category.
const park::ConstructionInfo* ConstructionOf(const VOProduct& product) {
    // The check for construction data comes last and guards the dereference below. The returned
    // pointer is borrowed, so it must not be kept longer than the product's data.
    if (product.Id().ToString().empty() || !IsConstruction(product) || !product.ConstructionData()) {
        return nullptr;
    }
    return &*product.ConstructionData();
}

} // namespace

std::vector<std::string> EnclosureContextMenu::GetAnimalProducts(const ProductManager& products,
                                                                 const AnimalDataProvider& animal) {
    std::vector<std::string> ids;
    for (const VOProduct* product : products.Products()) {
        const park::ConstructionInfo* construction = product ? ConstructionOf(*product) : nullptr;
        // ObjectId holds the template id of what the product builds, so it can be compared with
        // the living animal's template. If the catalogue sells animals A, B and C and A lives
        // here, the products of B and C are returned, in catalogue order.
        if (construction != nullptr && construction->ConstructionType == park::ConstructionType::Animal &&
            construction->ObjectId != animal.AnimalTemplateId()) {
            ids.push_back(product->Id().ToString());
        }
    }
    return ids;
}

std::vector<std::string> EnclosureContextMenu::GetToyProducts(const ProductManager& products,
                                                              const park::IFactoryManager& factories,
                                                              const AnimalDataProvider& animal) {
    const std::vector<park::AnimalNeedInfo>& needs = animal.Template().NeedsInfo;
    const auto play = std::find_if(needs.begin(), needs.end(), [](const park::AnimalNeedInfo& need) {
        return need.NeedType == park::AnimalNeedType::Play;
    });
    std::vector<std::string> ids;
    // A species without a Play need has no toy of its own to compare with. The empty list means
    // that no toy gets excluded from the shop, not that every toy is.
    if (play == needs.end()) {
        return ids;
    }
    for (const VOProduct* product : products.Products()) {
        const park::ConstructionInfo* construction = product ? ConstructionOf(*product) : nullptr;
        // The construction type is tested before the template lookup, so the factories are asked
        // only about enclosure objects.
        if (construction == nullptr ||
            construction->ConstructionType != park::ConstructionType::Enclosure_Object) {
            continue;
        }
        const auto* object =
            dynamic_cast<const park::VOEnclosureObjectTemplate*>(factories.GetTemplateByProduct(product));
        // Objects that are not toys, and products without a matching template, are skipped and so
        // stay in the shop. Of the toys, only the one named by the need's ToyIdentifier is spared.
        if (object != nullptr && object->Type == park::EnclosureObjectTypes::Toy &&
            play->ToyIdentifier != construction->ObjectId) {
            ids.push_back(product->Id().ToString());
        }
    }
    return ids;
}

ProductFilter EnclosureContextMenu::GetProductFilter() const {
    const EnclosureDataProvider* enclosure = Enclosure();
    const auto* products = dynamic_cast<const ProductManager*>(_services.Products.Get());
    // The two categories are joined as bit flags, which for an enum class needs the casts to
    // integer and back.
    const auto shopCategories =
        static_cast<ShopCategories>(static_cast<std::int32_t>(ShopCategories::animal) |
                                    static_cast<std::int32_t>(ShopCategories::enclosure));
    std::vector<std::string> excluded;
    ShopSubCategories subCategory = ShopSubCategories::none;
    // If the catalogue or the provider is missing, the filter still covers animals and enclosures,
    // but without a sub-category and with nothing excluded.
    if (products != nullptr && enclosure != nullptr) {
        // The enclosure's own product does two jobs: its id is excluded, and its shop entry
        // supplies the sub-category. Without a shop entry the sub-category stays none.
        if (const VOProduct* own = products->GetProductByObjectTemplateId(enclosure->Template().Id)) {
            excluded.push_back(own->Id().ToString());
            subCategory = own->Shop() ? own->Shop()->ShopSubCategory() : ShopSubCategories::none;
        }
        const auto* container = Owner()->GetModule<EnclosureContainerModule>();
        const std::vector<AnimalDataProvider*> animals =
            container != nullptr ? container->GetContainedModules<AnimalDataProvider>()
                                 : std::vector<AnimalDataProvider*>{};
        // The first animal stands for the species of the whole enclosure. An empty enclosure skips
        // this block, so products of all species and all toys remain on offer.
        if (!animals.empty() && animals.front() != nullptr) {
            const AnimalDataProvider& animal = *animals.front();
            for (std::string& id : GetAnimalProducts(*products, animal)) {
                excluded.push_back(std::move(id));
            }
            // Telling toys from other objects needs the templates, so without the factory manager
            // toys are not filtered, while the exclusion of other species above still holds.
            if (const park::IFactoryManager* factories = _services.Factories.Get()) {
                for (std::string& id : GetToyProducts(*products, *factories, animal)) {
                    excluded.push_back(std::move(id));
                }
            }
        }
    }
    return ProductFilter(ProductCategory::construction, shopCategories, subCategory, std::move(excluded));
}

} // namespace mirelon::features
