/*
 * Declares the task conditions about animals: defrosted, kept in the park, cared for, bred and
 * freed. Those built on StatisticChangedCondition name a statistic through StatisticField() and
 * are recounted when a message reports a change of it. Those built on BaseInParkCondition supply
 * hooks that pick which park entities count. The Visit templates hand the data fields to a visitor
 * under their JSON names, and a missing optional field widens the condition to any species or
 * need.
 */
#pragma once

#include "features/products/ProductCategory.h"
#include "park/records/AnimalNeedType.h"
#include "platform/json/EnumNames.h"
#include "tasks/conditions/Condition.h"
#include "tasks/conditions/InParkCondition.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace mirelon::tasks {

// The texts for these values stand in the EnumNames specialisation at the end of the file, so a
// new member needs an entry there too.
enum class AnimalAgeType : std::int32_t { Adult = 0, Baby = 1, Both = 2 };

// Finished frozen-animal blocks ("frozen_finished").
class AnimalDefrostedCondition : public StatisticChangedCondition {
public:
    std::string Type() const override { return "AnimalDefrostedCondition"; }
    std::string StatisticField() const override { return "frozen_finished"; }
    std::string GetTaskText() const override { return Text("task_defrost_animal"); }
    std::string GetIcon() const override { return "ice_block"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;
};

// Animals in the own park, of one species and of at least a level when those are set.
class AnimalInParkCondition : public BaseInParkCondition {
public:
    template <class V> void Visit(V& v) {
        // This Visit hides the inherited one, so without this call the common condition fields
        // would not reach the visitor.
        VOCondition::Visit(v);
        v("object_id", _objectId);
        v("level", _level);
    }
    std::string Type() const override { return "AnimalInParkCondition"; }
    std::int32_t Level() const { return _level; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return Product() != nullptr; }
    void OnClick() override;

protected:
    bool CheckEntityMatch(const world::GameEntity& entity) const override;
    const world::GameEntityType* CountedKind() const override;
    // The pointer refers to this object's own string, so it must not be kept beyond the condition
    // or a change of _objectId. Null means no single species is asked for.
    const std::string* CountedTemplateId() const override { return HasSpecies() ? &*_objectId : nullptr; }

private:
    // An empty id in the data is treated like a missing one.
    bool HasSpecies() const { return _objectId.has_value() && !_objectId->empty(); }
    const features::VOProduct* Product() const;

    std::optional<std::string> _objectId;
    std::int32_t _level = 0;
};

// Fulfilled animal needs, of any or one need and any or one species.
class AnimalNeedFulfilledCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("animal_id", _animalId);
        v("need", _need);
    }
    std::string Type() const override { return "AnimalNeedFulfilledCondition"; }
    // Recounted only on "animal_need_complete", which follows the need keys.
    std::string StatisticField() const override { return "animal_need_complete"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    // Replaces the inherited count, which would read just the one value stored under
    // StatisticField() and so could not tell species or needs apart.
    std::int32_t CalcProgress() const override;

private:
    bool HasAnimal() const { return _animalId.has_value() && !_animalId->empty(); }

    std::optional<std::string> _animalId;
    // No value stands for any need.
    std::optional<park::AnimalNeedType> _need;
};

class AnimalsBredCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("animal_id", _animalId);
    }
    std::string Type() const override { return "AnimalsBredCondition"; }
    std::string StatisticField() const override {
        // For an _animalId of "rex" this gives "rex_bred"; without a species it gives the overall
        // counter. The same key both filters the change messages and is read for the count.
        return HasAnimal() ? *_animalId + "_bred" : "animals_bred";
    }
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    bool IsProductCondition() const override { return Product() != nullptr; }
    void OnClick() override;

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    bool HasAnimal() const { return _animalId.has_value() && !_animalId->empty(); }
    const features::VOProduct* Product() const;

    std::optional<std::string> _animalId;
};

class AnimalsFreedCondition : public StatisticChangedCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("animal_id", _animalId);
        v("animal_age_type", _ageType);
    }
    std::string Type() const override { return "AnimalsFreedCondition"; }
    std::string StatisticField() const override;
    std::string GetTaskText() const override;
    std::string GetIcon() const override;
    std::string GetAdditionalIcon() const override { return "icon_free"; }
    bool IsProductCondition() const override { return true; }
    // Focuses the first animal of the species in the current park.
    void OnClick() override;

private:
    const features::VOProduct* Product() const;

    std::string _animalId;
    // Stays Adult unless the visitor sets another age.
    AnimalAgeType _ageType = AnimalAgeType::Adult;
};

// Species ever bred: the statistics keys ending in "_bred", whatever their values.
class AnimalSpeciesBredCondition : public VOTaskCondition {
public:
    std::string Type() const override { return "AnimalSpeciesBredCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "icon_breeding"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    // The count spans many statistics keys, while StatisticChangedCondition follows a single one,
    // so this class sets itself up and counts on its own.
    void Init() override;
    std::int32_t CalcProgress() const override;
};

// Distinct species in the own park, of one rarity when set.
class AnimalSpeciesInParkCondition : public BaseInParkCondition {
public:
    template <class V> void Visit(V& v) {
        VOCondition::Visit(v);
        v("rarity", _rarity);
    }
    std::string Type() const override { return "AnimalSpeciesInParkCondition"; }
    std::string GetTaskText() const override;
    std::string GetIcon() const override { return "quest_dinos"; }
    bool IsProductCondition() const override { return false; }
    void OnClick() override;

protected:
    std::int32_t CalcProgress() const override;
    // A removed animal may leave others of its species behind, so a distinct count cannot simply
    // drop by one here.
    void OnEntityRemoving(const world::EntityRemovingMessage& message) override;
    // Accepts a species not yet counted, and remembers it.
    bool CheckEntityMatch(const world::GameEntity& entity) const override;
    const world::GameEntityType* CountedKind() const override;

private:
    features::ProductRarity _rarity = features::ProductRarity::None;
    // None until the first count.
    mutable std::optional<std::set<std::string>> _species;
};

} // namespace mirelon::tasks

// A specialisation has to be declared in a namespace that encloses the primary template, hence its
// place outside mirelon::tasks. Changing a text here changes which data values match.
template <> struct mirelon::platform::json::EnumNames<mirelon::tasks::AnimalAgeType> {
    using N = mirelon::tasks::AnimalAgeType;
    static constexpr EnumMember<N> Members[] = {{N::Adult, "Adult"}, {N::Baby, "Baby"}, {N::Both, "Both"}};
};
