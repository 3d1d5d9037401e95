/*
 * Names, for each kind of player activity, the statistics key whose value
 * StatisticChangedCondition counts, and sets how that condition looks and reacts to a click.
 * StatisticField() returns either a fixed key or one built from an id that the condition's record
 * carries, so two conditions with the same key follow the same value. Conditions with data of
 * their own extend Visit: it passes the inherited fields to the visitor first and then adds
 * theirs. The ids therefore have to be visited before keys, icons or texts that depend on them are
 * asked for.
 */
#pragma once

#include "kernel/values/DateUtils.h"
#include "tasks/conditions/Condition.h"

#include <optional>
#include <string>

namespace mirelon::tasks {

// Counters of one statistics value each; the game code that does the thing raises the value.

class AllEmployeesDaysHiredCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "AllEmployeesDaysHiredCondition"; }
    std::string StatisticField() const override { return "all_employees_days_hired"; }
    std::string GetTaskText() const override { return {}; }
    std::string GetIcon() const override { return "achievements_staff_time"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

class MoneyCollectedFromStoreCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "MoneyCollectedFromStoreCondition"; }
    std::string StatisticField() const override { return "money_collected_from_store"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "coin_big"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

class ParkExtendedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "ParkExtendedCondition"; }
    std::string StatisticField() const override { return "park_extended"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "icon_extend_park"; }
    // Goes through the virtual GetTaskText, so the tooltip and the task text cannot drift apart.
    std::string GetTooltip() const override { return GetTaskText(); }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// Petting of all animals ("total_pet") or of one species.
class PetAnimalCondition : public StatisticChangedCondition {
public:
    // A template cannot be virtual, so the visitor reaches this version only through the concrete
    // type. A derived class with fields of its own has to call its parent's Visit itself, or the
    // inherited fields are skipped.
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("animal_id", _animalId);
    }
    std::string Type() const override { return "PetAnimalCondition"; }
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    std::string GetAdditionalIcon() const override { return "pet"; }
    // Decided by the lookup at each call, so the same condition type can be a product condition
    // for one record and not for another.
    bool IsProductCondition() const override { return Product() != nullptr; }
    // Focuses the first animal of the current park (of the species when one is set).
    void OnClick() override;

    const std::optional<std::string>& AnimalId() const { return _animalId; }
    void AnimalId(std::optional<std::string> id) { _animalId = std::move(id); }

protected:
    // An absent id and an empty string both mean that no species is set. The has_value test has to
    // come first because the second test dereferences the optional.
    bool HasAnimal() const { return _animalId.has_value() && !_animalId->empty(); }
    const features::VOProduct* Product() const;
    void AddParams(nlohmann::json& params) const override;

private:
    std::optional<std::string> _animalId;
};

// Petting by time: counts "<species>_pet_time" and waits out a cool-down between counts.
class PetAnimalTimeCondition : public PetAnimalCondition, public ui::ITimeWaitCondition {
public:
    template <class V> void Visit(V& v) {
        // Calls the direct parent, which already visits the VOCondition fields and "animal_id".
        // Calling VOCondition::Visit here as well would visit the base fields twice.
        PetAnimalCondition::Visit(v);
        v("time_span_minutes", _cooldownInMinutes);
        v("condition_time", _conditionTimeUpdated);
    }
    std::string Type() const override { return "PetAnimalTimeCondition"; }
    std::string StatisticField() const override;

    float CooldownInMinutes() const override { return _cooldownInMinutes; }
    void CooldownInMinutes(float value) override { _cooldownInMinutes = value; }
    kernel::UtcTime ConditionTimeUpdated() override;
    void ConditionTimeUpdated(kernel::UtcTime value) override { _conditionTimeUpdated = value; }
    bool HasCooldown() override;
    kernel::EpochTime CooldownExpirationTime() override;

private:
    // In minutes and fractional, so 1.5 stands for 90 seconds; 0 until a record or the setter
    // gives a value.
    float _cooldownInMinutes = 0;
    // Empty until a record or the setter supplies a time. The getter returns a plain time, so it
    // has to settle the empty case itself.
    std::optional<kernel::UtcTime> _conditionTimeUpdated;
};

class PhotosSharedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "PhotosSharedCondition"; }
    std::string StatisticField() const override { return "photos_shared"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "icon_photo_mode"; }
    bool IsProductCondition() const override { return false; }
    // Starts photo mode with the controls shown.
    void OnClick() override;
};

class PlantsWateredCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "PlantsWateredCondition"; }
    std::string StatisticField() const override { return "plants_watered"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "water"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// Completing the DNA parts of one product: "<product>_converted".
class ProductCompletedCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("product_id", _productId);
    }
    std::string Type() const override { return "ProductCompletedCondition"; }
    // Empty while the catalogue has no product of the id, so nothing counts.
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    // True even while Product() finds nothing, unlike the pet condition, so callers must not
    // conclude from it that a product is available.
    bool IsProductCondition() const override { return true; }
    void OnClick() override;

    const std::string& ProductId() const { return _productId; }

private:
    // Kept once found; looked up again while not found.
    const features::VOProduct* Product() const;

    // Set only through Visit. Product() keeps its first hit, so the id has to be in place before
    // the first lookup and stay the same afterwards.
    std::string _productId;
    // Not owned: the product has to outlive the condition, because a pointer once found is not
    // refreshed. It is mutable so that the const lookup can store its result.
    mutable const features::VOProduct* _product = nullptr;
};

// Keeps a separate counter for each building type, whereas UpgradesStartedCondition uses one fixed
// key for all its instances.
class UpgradeBuildingTypeFinishedCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("building_type", _buildingType);
    }
    std::string Type() const override { return "UpgradeBuildingTypeFinishedCondition"; }
    // With the building type "shop" the key is "shop_type_upgraded". The record's value goes in
    // unchanged, so its spelling and case have to match the key under which the value is raised.
    std::string StatisticField() const override { return _buildingType + "_type_upgraded"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "quest_upgrades"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

private:
    std::string _buildingType;
};

class UpgradesStartedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "UpgradesStartedCondition"; }
    std::string StatisticField() const override { return "upgrades_started"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "quest_upgrades_big"; }
    // Shows the progress figures, not the task text that ParkExtendedCondition repeats in its
    // tooltip.
    std::string GetTooltip() const override { return GetProgressNumberText(); }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

class WasteCollectedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "WasteCollectedCondition"; }
    std::string StatisticField() const override { return "waste_collected"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "clean"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

} // namespace mirelon::tasks
