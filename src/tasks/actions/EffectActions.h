#pragma once

#include "park/construction/ConstructionSeams.h"
#include "park/records/AnimalNeedType.h"
#include "tasks/actions/Action.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
}

namespace mirelon::tasks {

// Makes one animal need due in every enclosure of the current park. Play is due only where the
// first animal is the one species that plays on command; elsewhere it is reset for that animal.
class ActivateNeedAction : public VOAction {
public:
    static constexpr const char* PlayingSpecies = "animal_procompsognathus";

    template <class V> void Visit(V& v) { v("animal_need_type", AnimalNeedTyp); }
    std::string TypeName() const override { return "ActivateNeedAction"; }
    void Execute(server::GlobalActionParams&) override;

    park::AnimalNeedType AnimalNeedTyp = park::AnimalNeedType::Care;
};

// Turns an adult animal of the template back into a baby. It binds itself to the first such
// animal of the own park on its first run and changes the same one on every later run.
class ChangeToBabyAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("animal_id", AnimalTemplateId); }
    std::string TypeName() const override { return "ChangeToBabyAction"; }
    void Execute(server::GlobalActionParams&) override;

    std::string AnimalTemplateId;
    std::shared_ptr<world::GameEntity> Animal() const { return _animal.lock(); }

protected:
    void AddParams(nlohmann::json& params) const override;

private:
    std::weak_ptr<world::GameEntity> _animal;
    std::string _animalRecordId;
};

// Sets the player's park level, also below the level held now.
class IncreaseZooLevelAction : public VOAction {
public:
    template <class V> void Visit(V& v) { v("new_zoo_level", NewZooLevel); }
    std::string TypeName() const override { return "IncreaseZooLevelAction"; }
    void Execute(server::GlobalActionParams&) override;
    ActionSortValue Sort() const { return ActionSortValue::Balance; }

    std::int32_t NewZooLevel = 0;
};

// The payout of a bought piggy bank: runs its tier's actions, each with fresh parameters, and marks
// the piggy bank collected; a tier without actions only marks it.
class OpenPiggyBankAction : public VOAction {
public:
    template <class V> void Visit(V& v) {
        v("event_id", EventId);
        v("collected_coins", CollectedCoins);
        v("tier", Tier);
    }
    std::string TypeName() const override { return "OpenPiggyBankAction"; }
    void Execute(server::GlobalActionParams&) override;
    // The tier's actions as read from "tier"."actions"; an unreadable one is left out.
    std::vector<std::unique_ptr<VOAction>> TierActions() const;

    std::string EventId;
    std::int32_t CollectedCoins = 0;
    nlohmann::json Tier = nlohmann::json::object();
};

// Guild effects, applied by the server alone.
class IncreaseMaxMembersAction : public VOGuildAction {
public:
    template <class V> void Visit(V& v) { v("amount", Amount); }
    std::string TypeName() const override { return "IncreaseMaxMembersAction"; }
    std::int32_t Amount = 0;
};

class StartGuildEventAction : public VOGuildAction {
public:
    template <class V> void Visit(V& v) { v("event_id", EventId); }
    std::string TypeName() const override { return "StartGuildEventAction"; }
    std::string EventId;
};

class UnlockStickersAction : public VOGuildAction {
public:
    template <class V> void Visit(V& v) { v("pack_id", PackId); }
    std::string TypeName() const override { return "UnlockStickersAction"; }
    std::string PackId;
};

// The construction's baby action for a hatched animal.
class ChangeToBabyActions : public park::IChangeToBabyActionFactory {
public:
    std::shared_ptr<server::IAction> CreateChangeToBabyAction(const std::string& animalTemplateId) override;
};

} // namespace mirelon::tasks
