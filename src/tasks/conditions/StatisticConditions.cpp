#include "tasks/conditions/StatisticConditions.h"

#include "content/localisation/ILocalization.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/EpochTime.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/GameEntity.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <nlohmann/json.hpp>

namespace mirelon::tasks {
void AllEmployeesDaysHiredCondition::OnClick() {
    OpenWindow("EmployeesWindow", kernel::WindowMode::FullyModal, false);
}

std::string MoneyCollectedFromStoreCondition::GetTaskText() const {
    return Text("task_collect_money_from_store_text", {{"amount", Amount(*this)}});
}

std::string ParkExtendedCondition::GetTaskText() const {
    return Text("task_park_extended_text", {{"amount", Amount(*this)}});
}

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
        return data != nullptr && (!HasAnimal() || data->AnimalTemplateId() == *_animalId);
    });
    if (animal != nullptr) {
        FocusOn(*animal);
    }
}

void PetAnimalCondition::AddParams(nlohmann::json& params) const {
    params["animal_id"] = HasAnimal() ? nlohmann::json(*_animalId) : nlohmann::json(nullptr);
}

std::string PetAnimalTimeCondition::StatisticField() const {
    return AnimalId().value_or("") + "_pet_time";
}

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
    return ConditionTimeUpdated() > now;
}

kernel::EpochTime PetAnimalTimeCondition::CooldownExpirationTime() {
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
    if (_product == nullptr) {
        _product = ProductById(_productId);
    }
    return _product;
}

std::string ProductCompletedCondition::StatisticField() const {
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
    return Text("task_finish_upgrade_building_type_" + _buildingType + "_text");
}

std::string UpgradesStartedCondition::GetTaskText() const {
    return Text("task_upgrades_started_text");
}

std::string WasteCollectedCondition::GetTaskText() const {
    return Text("waste_collected_condition_text", {{"amount", Amount(*this)}});
}

} // namespace mirelon::tasks
