/*
 * Gives conditions their texts, icons, statistic field names and click actions. A click mostly
 * searches a park for an entity that can advance the task and moves the camera to it; others open
 * a window, photo mode, the warehouse or the shop. Services are looked up at the time of use, and
 * a click that lacks one it needs ends without effect. Two values are kept between calls: the
 * product found by ProductCompletedCondition and the cooldown end of PetAnimalTimeCondition.
 */
#include "tasks/conditions/StatisticConditions.h"

#include "content/localisation/ILocalization.h"
#include "features/buildings/waste/IWasteManager.h"
#include "features/buildings/waste/WasteModule.h"
#include "features/products/ProductFilter.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/IExtensionManager.h"
#include "park/land/VOParkExtension.h"
#include "park/records/BuildingType.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "presentation/land/VisualParkExtension.h"
#include "presentation/land/VisualParkExtensionSpawner.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <vector>

namespace mirelon::tasks {
void AllEmployeesDaysHiredCondition::OnClick() {
    OpenWindow("EmployeesWindow", kernel::WindowMode::FullyModal, false);
}

std::string MoneyCollectedFromStoreCondition::GetTaskText() const {
    return Text("task_collect_money_from_store_text", {{"amount", Amount(*this)}});
}

namespace {

// The buildings of the own park, also while a friend's park is shown.
std::vector<world::GameEntityPtr> OwnBuildings() {
    const auto* instances = Service<park::IInstanceManager>();
    if (instances == nullptr) {
        return {};
    }
    // A std::logic_error raised while reaching the own park or listing its entities becomes an
    // empty list, so the click that asked finds nothing to focus.
    try {
        world::IEntityManager& entities = instances->Own().EntityManager();
        std::vector<world::GameEntityPtr> buildings;
        for (const auto& entity : entities.GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
            buildings.push_back(entity);
        }
        return buildings;
    } catch (const std::logic_error&) {
        return {};
    }
}

// A till worth emptying: at least a fifth of its cap (the cap divided as a whole number).
bool TillWorthEmptying(double money, std::int64_t cap) {
    // The whole-number division rounds the threshold down: a cap of 104 gives 20, so 20 in the
    // till is enough although a fifth is 20.8. A cap from 0 to 4 gives a threshold of 0.
    return money >= static_cast<double>(cap / 5);
}

} // namespace

// Stores take precedence over the ticket office. The first store in list order that passes the
// till test is focused, not the fullest one.
void MoneyCollectedFromStoreCondition::OnClick() {
    const std::vector<world::GameEntityPtr> buildings = OwnBuildings();
    for (const auto& entity : buildings) {
        auto* building = entity != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
        // The conditional yields a temporary optional, which the const reference keeps alive for
        // the loop body. It is empty when the entity has no building module.
        const auto& store = building != nullptr ? building->Data().StoreInfo : std::nullopt;
        if (building != nullptr && building->BuildingTyp() == park::BuildingType::STORE() &&
            store.has_value() && TillWorthEmptying(store->Money, store->MoneyCap)) {
            FocusOn(*entity);
            return;
        }
    }
    // This second pass runs only when no store qualified.
    for (const auto& entity : buildings) {
        auto* building = entity != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
        if (building == nullptr || building->BuildingTyp() != park::BuildingType::TICKETOFFICE()) {
            continue;
        }
        const auto& office = building->Data().TicketOfficeInfo;
        if (office.has_value() && TillWorthEmptying(office->Money, office->MaxMoney)) {
            FocusOn(*entity);
        }
        // Placed outside the test on purpose of control flow: the first ticket office found ends
        // the search, whether or not its till was full enough to be focused.
        return;
    }
}

void ParkExtendedCondition::OnClick() {
    auto* extensions = Service<park::IExtensionManager>();
    // The cast gives null when the service holds no spawner or one of another type, and the click
    // then does nothing.
    auto* spawner = extensions != nullptr ? dynamic_cast<presentation::VisualParkExtensionSpawner*>(
                                                extensions->VisualParkExtensionSpawner())
                                          : nullptr;
    if (spawner == nullptr) {
        return;
    }
    // An extension that is ready comes first; the closest available one is the fallback, and
    // either lookup may return null.
    presentation::VisualParkExtension* extension = spawner->GetLowestLevelReadyExtension();
    if (extension == nullptr) {
        extension = spawner->GetClosestAvailableExtension();
    }
    const park::IParkExtension* area = extension != nullptr ? extension->ParkExtension() : nullptr;
    auto* bus = Bus();
    // Both are checked before anything happens, so the camera never moves without the sign being
    // clicked as well.
    if (area == nullptr || bus == nullptr) {
        return;
    }
    // The centre cell of the extension's rectangle, in whole cells.
    const platform::Vector3 centre{static_cast<float>(extension->CellX + area->Width() / 2), 0.0f,
                                   static_cast<float>(extension->CellY + area->Height() / 2)};
    // The focus message goes out before the sign's click handler is called directly.
    bus->Publish(world::FocusTransformMessage(_sender, centre, 0.0f, false, true, false));
    extension->OnExtensionSignClicked();
}

// Collects the plants that need water through the current entity manager, whereas OwnBuildings
// asks for the own park explicitly.
void PlantsWateredCondition::OnClick() {
    const auto* instances = Service<park::IInstanceManager>();
    world::IEntityManager* entities = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    if (entities == nullptr) {
        return;
    }
    std::vector<const world::GameEntity*> thirsty;
    for (const auto& entity : entities->GetEntitiesOfType(world::GameEntityTypes::DECORATIONS())) {
        const auto* decoration =
            entity != nullptr ? entity->GetModule<park::DecorationDataProvider>() : nullptr;
        if (decoration != nullptr && decoration->Template().type == world::DecorationType::PLANT() &&
            decoration->NeedsWater()) {
            thirsty.push_back(entity.get());
        }
    }
    // The list is handed over even when it is empty.
    FocusClosest(thirsty);
}

// Tries three places in order: a building of the type in the current park that still has an
// upgrade, then a stored one in the warehouse, then the shop. Each step returns once it has acted,
// so at most one of them takes effect.
void UpgradeBuildingTypeFinishedCondition::OnClick() {
    const auto upgradable = FirstInCurrentPark([this](const world::GameEntity& entity) {
        auto* building = const_cast<world::GameEntity&>(entity).GetModule<park::BuildingDataProvider>();
        return building != nullptr && building->BuildingTyp().TypeString() == _buildingType &&
               building->GetNextPossibleUpgrade() != nullptr;
    });
    if (upgradable != nullptr) {
        FocusOn(*upgradable);
        return;
    }
    // For the ticket office the search ends here, without going on to the warehouse or the shop.
    if (_buildingType == "ticket_office") {
        return;
    }
    for (const features::VOWarehouseProduct* stack : StoredStacks(park::ConstructionType::Building)) {
        const auto* templ = TemplateOfStackAs<park::VOBuildingTemplate>(*stack);
        // Skipping stacks without a product here is what allows the filter below to dereference
        // stack->Product.
        if (templ == nullptr || templ->BuildingType.TypeString() != _buildingType ||
            stack->Product == nullptr) {
            continue;
        }
        // The first matching stack decides: with a StackCount of 2 the warehouse opens, with 0 the
        // break leads on to the shop request.
        if (stack->StackCount > 0) {
            // The filter takes its categories from the product itself and names its id, which
            // narrows the warehouse to this one product.
            features::ProductFilter filter(
                features::ProductCategory::construction,
                static_cast<features::ShopCategories>(stack->Product->ShopCategory()),
                static_cast<features::ShopSubCategories>(stack->Product->ShopSubCategory()), std::nullopt,
                std::vector<std::string>{stack->Product_id});
            WarehouseRequest(ShopAction(false, std::move(filter)));
            return;
        }
        break;
    }
    ShopRequest(ShopAction(true, features::ProductFilter(features::ProductCategory::construction,
                                                         features::ShopCategories::building,
                                                         features::ShopSubCategories::shop, std::nullopt)));
}

// Accepts a building of any type that has a next upgrade; when there is none the click has no
// fallback.
void UpgradesStartedCondition::OnClick() {
    const auto upgradable = FirstInCurrentPark([](const world::GameEntity& entity) {
        auto* building = const_cast<world::GameEntity&>(entity).GetModule<park::BuildingDataProvider>();
        return building != nullptr && building->GetNextPossibleUpgrade() != nullptr;
    });
    if (upgradable != nullptr) {
        FocusOn(*upgradable);
    }
}

void WasteCollectedCondition::OnClick() {
    auto* waste = Service<features::IWasteManager>();
    auto* bus = Bus();
    if (waste == nullptr || bus == nullptr) {
        return;
    }
    std::vector<const world::GameEntity*> items;
    for (features::WasteModule* module : waste->WasteModules()) {
        if (module != nullptr) {
            items.push_back(module->Owner());
        }
    }
    // The waste itself, not the centre of its cell.
    if (const world::GameEntity* nearest = ClosestToCameraFocus(items)) {
        // The position is optional, and without one no focus message is sent.
        if (const auto position = ScenePosition(*nearest)) {
            bus->Publish(world::FocusTransformMessage(_sender, *position, 0.0f, false, true, false));
        }
    }
}

std::string ParkExtendedCondition::GetTaskText() const {
    return Text("task_park_extended_text", {{"amount", Amount(*this)}});
}

// An animal id "abc" reads the field "abc_pet"; without an id the total over animals is read.
std::string PetAnimalCondition::StatisticField() const {
    return HasAnimal() ? *_animalId + "_pet" : "total_pet";
}

const features::VOProduct* PetAnimalCondition::Product() const {
    return HasAnimal() ? ProductByObjectTemplateId(*_animalId) : nullptr;
}

std::string PetAnimalCondition::GetTaskText() const {
    const features::VOProduct* product = Product();
    if (!HasAnimal()) {
        return Text("task_animals_pet_text", {{"amount", Amount(*this)}});
    }
    const auto construction = product != nullptr ? product->Construction() : std::nullopt;
    // An unknown product, or one without construction data, leaves the name empty but still yields
    // the sentence with its amount.
    const std::string animal =
        construction.has_value() ? Text(construction->ObjectId + "_name") : std::string();
    return Text("task_animal_pet_text", {{"animal", animal}, {"amount", Amount(*this)}});
}

std::string PetAnimalCondition::GetIcon() const {
    if (!HasAnimal()) {
        return "quest_dinos_big";
    }
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

void PetAnimalCondition::OnClick() {
    const auto animal = FirstInCurrentPark([this](const world::GameEntity& entity) {
        const auto* data = entity.GetModule<world::IAnimalDataProvider>();
        // Without a set animal the first animal found will do. The order of the test matters:
        // HasAnimal must be checked before the optional id is dereferenced.
        return data != nullptr && (!HasAnimal() || data->AnimalTemplateId() == *_animalId);
    });
    if (animal != nullptr) {
        FocusOn(*animal);
    }
}

void PetAnimalCondition::AddParams(nlohmann::json& params) const {
    // The key is written in both cases, with an explicit null when no animal is set.
    params["animal_id"] = HasAnimal() ? nlohmann::json(*_animalId) : nlohmann::json(nullptr);
}

std::string PetAnimalTimeCondition::StatisticField() const {
    return AnimalId().value_or("") + "_pet_time";
}

// Fixes the end of the cooldown on the first call and returns that same instant afterwards. If no
// time is set yet, the first caller therefore starts the cooldown: 5 minutes give now plus 300
// seconds. Without the DateUtils service the system clock is used.
kernel::UtcTime PetAnimalTimeCondition::ConditionTimeUpdated() {
    if (!_conditionTimeUpdated.has_value()) {
        const auto* clock = Service<kernel::DateUtils>();
        const kernel::UtcTime now =
            clock != nullptr
                ? clock->MirelonDateTimeUtcNow()
                : std::chrono::time_point_cast<kernel::TimeSpan>(std::chrono::system_clock::now());
        _conditionTimeUpdated =
            now + std::chrono::duration_cast<kernel::TimeSpan>(
                      std::chrono::duration<double, std::ratio<60>>(static_cast<double>(_cooldownInMinutes)));
    }
    return *_conditionTimeUpdated;
}

bool PetAnimalTimeCondition::HasCooldown() {
    const auto* clock = Service<kernel::DateUtils>();
    const kernel::UtcTime now =
        clock != nullptr ? clock->MirelonDateTimeUtcNow()
                         : std::chrono::time_point_cast<kernel::TimeSpan>(std::chrono::system_clock::now());
    // The comparison is strict, so at the exact end instant the cooldown is over. The call may
    // itself set the end time.
    return ConditionTimeUpdated() > now;
}

kernel::EpochTime PetAnimalTimeCondition::CooldownExpirationTime() {
    // Shares the stored end with HasCooldown, so asking for the expiration can also start the
    // cooldown.
    return kernel::EpochTime(ConditionTimeUpdated());
}

std::string PhotosSharedCondition::GetTaskText() const {
    return Text("task_photos_shared_text", {{"amount", Amount(*this)}});
}

void PhotosSharedCondition::OnClick() {
    if (auto* bus = Service<kernel::IMessageBus>()) {
        bus->Publish(presentation::StartPhotoModeMessage(_sender, false, {}));
    }
}

std::string PlantsWateredCondition::GetTaskText() const {
    return Text("task_plants_watered_text", {{"amount", Amount(*this)}});
}

const features::VOProduct* ProductCompletedCondition::Product() const {
    // Only a successful lookup is kept; while the product is not found, each call searches again.
    if (_product == nullptr) {
        _product = ProductById(_productId);
    }
    return _product;
}

std::string ProductCompletedCondition::StatisticField() const {
    // The field name is empty until the product can be found, so a caller must expect an empty
    // string.
    return Product() != nullptr ? _productId + "_converted" : std::string();
}

std::string ProductCompletedCondition::GetTaskText() const {
    const features::VOProduct* product = Product();
    return Text("task_complete_product_text",
                {{"identifier", product != nullptr ? product->LocalizedName() : std::string()},
                 {"amount", Amount(*this)}});
}

std::string ProductCompletedCondition::GetIcon() const {
    const features::VOProduct* product = Product();
    return product != nullptr ? product->Skin() : std::string();
}

void ProductCompletedCondition::OnClick() {
    OpenWindow("DNAWindow", kernel::WindowMode::FullyModal, false);
}

std::string UpgradeBuildingTypeFinishedCondition::GetTaskText() const {
    // The building type is part of the text key: "ticket_office" gives
    // "task_finish_upgrade_building_type_ticket_office_text". A new type needs a text under its
    // own key.
    return Text("task_finish_upgrade_building_type_" + _buildingType + "_text");
}

std::string UpgradesStartedCondition::GetTaskText() const {
    return Text("task_upgrades_started_text");
}

std::string WasteCollectedCondition::GetTaskText() const {
    return Text("waste_collected_condition_text", {{"amount", Amount(*this)}});
}

} // namespace mirelon::tasks
