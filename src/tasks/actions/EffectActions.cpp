/*
 * Carries out the actions that change the park or the player's record directly: needs made due, an
 * animal made young again, the park level, a piggy bank's payout. Each Execute looks its services
 * up at the time of the run and, when a needed one is missing, logs a warning and stops. Need
 * changes take two steps, the new due time at once and the simulation update at the end of the
 * frame. The baby action also keeps state between calls, as its parameters report the animal that
 * Execute changed.
 */
#include "tasks/actions/EffectActions.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/popularity/IPopularityManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/conditions/ConditionServices.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

#include <memory>
#include <vector>

namespace mirelon::tasks {

namespace {

// The need modules of that type among the enclosures, looked up again after a wait, so that an
// enclosure removed meanwhile is skipped.
void UpdateNeeds(const std::vector<std::weak_ptr<world::GameEntity>>& enclosures, park::AnimalNeedType type) {
    for (const std::weak_ptr<world::GameEntity>& held : enclosures) {
        // The locked pointer keeps the enclosure alive while its modules are updated; it is
        // released before the next one is looked at.
        const world::GameEntityPtr enclosure = held.lock();
        if (enclosure == nullptr) {
            continue;
        }
        for (features::EnclosureNeedModule* need : enclosure->GetModules<features::EnclosureNeedModule>()) {
            if (need->NeedType() == type) {
                need->UpdateSimulation();
            }
        }
    }
}

// The list is taken by value because the routine outlives the Execute that starts it. A reference
// would point at a local vector already gone when the routine resumes.
platform::Routine UpdateNeedsAtFrameEnd(std::vector<std::weak_ptr<world::GameEntity>> enclosures,
                                        park::AnimalNeedType type) {
    co_await platform::EndOfFrame();
    UpdateNeeds(enclosures, type);
}

} // namespace

// Goes through the enclosures of the current park, which need not be the player's own, and sets
// every need module of the wanted type. Enclosures with at least one such module are collected for
// the later simulation update.
void ActivateNeedAction::Execute(server::GlobalActionParams&) {
    auto* instances = Service<park::IInstanceManager>();
    const auto* clock = Service<kernel::DateUtils>();
    if (instances == nullptr || clock == nullptr) {
        platform::EngineLog::Warning("[Actions] no park or clock to make a need due in");
        return;
    }
    // Read once, so that all enclosures get the same due time.
    const kernel::EpochTime now = kernel::EpochTime::NOW(*clock);
    std::vector<std::weak_ptr<world::GameEntity>> changed;
    for (const world::GameEntityPtr& enclosure :
         instances->Current().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        const auto* container = enclosure->GetModule<features::EnclosureContainerModule>();
        bool touched = false;
        for (features::EnclosureNeedModule* need : enclosure->GetModules<features::EnclosureNeedModule>()) {
            if (need->NeedType() != AnimalNeedTyp) {
                continue;
            }
            // Play depends on the first contained animal alone. If it is of PlayingSpecies the
            // need becomes due now; if it is another species the need is reset for that animal. An
            // enclosure without animals, or without a container module, keeps its need as it was.
            if (AnimalNeedTyp == park::AnimalNeedType::Play) {
                const std::vector<features::AnimalDataProvider*> animals =
                    container != nullptr ? container->GetContainedModules<features::AnimalDataProvider>()
                                         : std::vector<features::AnimalDataProvider*>{};
                if (!animals.empty()) {
                    if (animals.front()->AnimalTemplateId() == PlayingSpecies) {
                        need->SetNeed(now);
                    } else {
                        need->ResetNeed(animals.front());
                    }
                }
            } else {
                need->SetNeed(now);
            }
            // Set for every module of the type, even where Play changed nothing, so such an
            // enclosure is still updated at the end of the frame.
            touched = true;
        }
        if (touched) {
            // Added once per enclosure, however many of its modules matched, since UpdateNeeds
            // goes through all of them itself.
            changed.push_back(enclosure);
        }
    }
    // The raised need lets the enclosure's objects serve it at once, and each use is a command of
    // its own: run at the end of the frame, those commands follow the one that carries this action
    // (the server makes the need due only when that one arrives, and refuses a use before it).
    if (!StartActionRoutine(UpdateNeedsAtFrameEnd(changed, AnimalNeedTyp))) {
        // When no routine could be started, the update runs at once instead of being lost. The
        // routine received a copy of the list, so changed is still complete here.
        UpdateNeeds(changed, AnimalNeedTyp);
    }
}

// Uses the animal bound by an earlier run while it still exists. Otherwise it takes the first
// animal of the template in the own park and binds to that, so a run after the bound animal is
// gone moves on to another one.
void ChangeToBabyAction::Execute(server::GlobalActionParams&) {
    std::shared_ptr<world::GameEntity> animal = _animal.lock();
    if (animal == nullptr) {
        if (auto* instances = Service<park::IInstanceManager>()) {
            for (const world::GameEntityPtr& candidate :
                 instances->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ANIMALS())) {
                const auto* data = candidate->GetModule<features::AnimalDataProvider>();
                if (data != nullptr && data->AnimalTemplateId() == AnimalTemplateId) {
                    animal = candidate;
                    break;
                }
            }
        }
        _animal = animal;
    }
    auto* data = animal != nullptr ? animal->GetModule<features::AnimalDataProvider>() : nullptr;
    const auto* clock = Service<kernel::DateUtils>();
    if (data == nullptr || clock == nullptr) {
        platform::EngineLog::Warning("[Actions] no animal " + AnimalTemplateId +
                                     " in the own park to make a baby");
        return;
    }
    auto* popularity = Service<park::IPopularityManager>();
    if (popularity != nullptr) {
        // The animal's popularity is taken out before its record changes and added again
        // afterwards. Changing the record first would make the removal work on the baby's data
        // instead of the adult's that was counted.
        popularity->RemovePopularityForEntity(*animal);
    }
    park::VOAnimal& record = data->GetAnimalData();
    record.AdultRewardGranted = false;
    // The new growing-up time comes from the template's GrowDuration and the clock, so the animal
    // goes through its whole growth again.
    record.AdultTime = kernel::EpochTime::FromDelta(data->Template().GrowDuration, *clock);
    _animalRecordId = record.InstanceId.ToString();
    if (popularity != nullptr) {
        popularity->AddPopularityOfEntity(*animal);
    }
}

// Execute has to run first, as it stores the record id. Before a successful run the key is present
// with a null value.
void ChangeToBabyAction::AddParams(nlohmann::json& params) const {
    params["animal_mongo"] = _animalRecordId.empty() ? nlohmann::json() : nlohmann::json(_animalRecordId);
}

void IncreaseZooLevelAction::Execute(server::GlobalActionParams&) {
    auto* users = Service<server::IUserManager>();
    server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr) {
        platform::EngineLog::Warning("[Actions] no player record to set the park level " +
                                     std::to_string(NewZooLevel) + " in");
        return;
    }
    user->ParkLevel(NewZooLevel);
}

std::vector<std::unique_ptr<VOAction>> OpenPiggyBankAction::TierActions() const {
    std::vector<std::unique_ptr<VOAction>> actions;
    // The end iterator stands for both a tier that is no object and one without "actions", so a
    // single test below covers the two. Calling find by key is meant for objects only.
    const auto list = Tier.is_object() ? Tier.find("actions") : Tier.end();
    if (list == Tier.end() || !list->is_array()) {
        return actions;
    }
    for (const auto& record : *list) {
        // An unreadable record is dropped here, unlike in ReadActions, where it leaves a
        // placeholder. A record of unknown type still counts: a good record, a bare number and an
        // unknown type give two actions.
        if (auto action = ReadAction(record)) {
            actions.push_back(std::move(action));
        }
    }
    return actions;
}

void OpenPiggyBankAction::Execute(server::GlobalActionParams&) {
    for (const auto& action : TierActions()) {
        // New parameters for each action, so nothing one action writes into them reaches the next.
        server::GlobalActionParams fresh;
        action->Execute(fresh);
    }
    auto* users = Service<server::IUserManager>();
    server::IUser* user = users != nullptr ? users->User() : nullptr;
    if (user == nullptr) {
        platform::EngineLog::Warning("[Actions] no player record to mark the piggy bank of " + EventId +
                                     " collected");
        return;
    }
    // bank is a local copy; the flag reaches the player's record only through the setter call that
    // writes it back.
    server::PiggyBank bank = user->PiggyBank();
    bank.Collected(true);
    user->PiggyBank(bank);
}

std::shared_ptr<server::IAction>
ChangeToBabyActions::CreateChangeToBabyAction(const std::string& animalTemplateId) {
    auto action = std::make_shared<ChangeToBabyAction>();
    action->AnimalTemplateId = animalTemplateId;
    return action;
}

} // namespace mirelon::tasks
