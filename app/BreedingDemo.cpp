/*
 * Runs the breeding path as a state machine that the frame loop polls. The constructor subscribes
 * Tick; Tick fetches the services afresh, applies the time limit and runs the current step, which
 * acts or waits and then picks the next one, mostly through Go. What is carried between frames is
 * the step, its start time, the step to take after a collection and the slot's id; slot pointers
 * and commands live within a single call. Failures that end the path go through Stop, which leads
 * to Done.
 */
#include "BreedingDemo.h"

#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/instances/IInstanceManager.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/loop/FrameLoop.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"

namespace mirelon::app {

namespace {

// Wrapped in std::string at each use, because two character pointers cannot be joined with +.
constexpr const char* Tag = "[BreedingDemo] ";

// An adult of that gender who may breed now: no youth, no cooldown, not a parent already.
features::AnimalDataProvider* Parent(const features::EnclosureContainerModule& enclosure,
                                     features::AnimalGender gender,
                                     const features::IBreedingManager& breeding,
                                     const kernel::DateUtils& clock) {
    // The first match in the enclosure's own order wins; null entities and those without an animal
    // module are passed over.
    for (const world::GameEntityPtr& entity : enclosure.ContainedEntities()) {
        auto* animal = entity ? entity->GetModule<features::AnimalDataProvider>() : nullptr;
        if (animal != nullptr && !animal->IsBaby() && animal->GetGender() == gender &&
            !animal->GetAnimalData().IsCoolingDown(clock) && !animal->GetAnimalData().Completion &&
            !breeding.IsAnimalBusy(*animal)) {
            return animal;
        }
    }
    return nullptr;
}

} // namespace

BreedingDemo::BreedingDemo(platform::FrameLoop& loop, std::function<kernel::ServiceManager*()> services)
    : _loop(loop), _services(std::move(services)) {
    platform::EngineLog::Info(std::string(Tag) + "waiting for the own park");
    // The callback holds a bare this. _update is the last member and so the first destroyed,
    // before the state that Tick reads.
    _update = _loop.OnUpdate([this](float) { Tick(); });
}

// Resets the start time together with the step, so the new step gets its full time limit.
void BreedingDemo::Go(Step next) {
    _step = next;
    _stepStart = _loop.GameTime();
}

// Changes the state but does not leave the caller, which has to return by itself. From the next
// frame on Tick does nothing.
void BreedingDemo::Stop(const std::string& why) {
    platform::EngineLog::Warning(std::string(Tag) + why);
    Go(Step::Done);
}

void BreedingDemo::Tick() {
    if (_step == Step::Done) {
        return;
    }
    kernel::ServiceManager* services = _services();
    auto* breeding = services != nullptr ? services->GetService<features::IBreedingManager>() : nullptr;
    auto* instances = services != nullptr ? services->GetService<park::IInstanceManager>() : nullptr;
    // Also covers Collect and StartPair, which fetch the services again within the same tick and
    // use the breeding and instance managers without a null test. Missing services are no failure
    // here: the step is tried again next frame.
    if (breeding == nullptr || instances == nullptr) {
        return;
    }
    // Tested before the step runs. A step entered at 12 s of game time still runs at 72 s and is
    // stopped on the first frame past that. Waiting for the park is exempt, so a slow start does
    // not end the path.
    if (_step != Step::WaitForPark && _loop.GameTime() - _stepStart > StepTimeout) {
        Stop("no answer in time; the path ends");
        return;
    }
    switch (_step) {
    case Step::WaitForPark: {
        // A manager that does not implement IInitializable counts as ready; one that does must
        // report itself initialized.
        const auto* initializable = dynamic_cast<const kernel::IInitializable*>(breeding);
        if ((initializable != nullptr && !initializable->IsInitialized()) || instances->Switching() ||
            instances->CurrentEntityManager() == nullptr || !instances->IsOwn() ||
            breeding->BreedingBuildingEntity() == nullptr || breeding->GetCurrentBreedingSlots().empty()) {
            return;
        }
        platform::EngineLog::Info(std::string(Tag) + "own park shown: " +
                                  std::to_string(breeding->GetCurrentBreedingSlots().size()) + " slots, " +
                                  std::to_string(breeding->DoneSlotCount()) + " done");
        Go(Step::CollectDone);
        return;
    }
    case Step::CollectDone:
        // Collect sets the next step itself when it returns true, so Go is needed only on false.
        // Finding nothing is normal here, while in CollectStarted it ends the path.
        if (!Collect(Step::Start)) {
            Go(Step::Start);
        }
        return;
    case Step::WaitCollect:
    case Step::WaitFinal: {
        const features::IBreedingManager& manager = *breeding;
        park::VOBreedingSlot* slot = const_cast<features::IBreedingManager&>(manager).GetSlotById(_slot);
        // The outcome is read from the slot: the wait is over once WaitingToFinish is cleared or
        // the slot is gone.
        if (slot == nullptr || !slot->WaitingToFinish) {
            // True only with a slot at hand, so the CleaningTime read below never meets a null
            // pointer. A slot without a cleaning time is logged as 0.
            const bool collected = slot != nullptr && !slot->CurrentBreeding;
            platform::EngineLog::Info(
                std::string(Tag) + "slot " + _slot.ToString() +
                (collected ? " collected; cleaning until " +
                                 std::to_string(slot->CleaningTime ? slot->CleaningTime->ToLong() : 0)
                           : " not collected"));
            if (_step == Step::WaitFinal) {
                platform::EngineLog::Info(std::string(Tag) + "done");
            }
            // An outcome of "not collected" does not stop the path; it goes on to the same next
            // step.
            Go(_step == Step::WaitFinal ? Step::Done : _afterCollect);
        }
        return;
    }
    case Step::Start:
        StartPair();
        return;
    case Step::Accelerate: {
        // Looked up again by id, because the breeding was started in an earlier frame and no
        // pointer was kept.
        park::VOBreedingSlot* slot = breeding->GetSlotById(_slot);
        auto* payment = services->GetService<server::IPaymentManager>();
        const auto* clock = services->GetService<kernel::DateUtils>();
        if (slot == nullptr || !slot->CurrentBreeding || payment == nullptr || clock == nullptr) {
            Stop("the started breeding is gone");
            return;
        }
        // Worked out once and handed to the command, so the logged amount is the one the command
        // carries.
        const server::VOPrice price = features::AccelerateBreedingCommand::CalcPrice(*slot, *payment, *clock);
        platform::EngineLog::Info(std::string(Tag) + "accelerating slot " + _slot.ToString() + " for " +
                                  std::to_string(price.Price()) + " premium");
        auto command = std::make_shared<features::AccelerateBreedingCommand>(*breeding, *slot, price, 1);
        payment->ExecuteRequest(*command);
        // The payment's result is not read here. If no slot is done by the next tick,
        // CollectStarted stops the path.
        Go(Step::CollectStarted);
        return;
    }
    case Step::CollectStarted:
        if (!Collect(Step::Done)) {
            Stop("the accelerated breeding is not done");
        } else {
            // Collect has just set WaitCollect and its start time. Replacing the step alone keeps
            // that time and makes the wait end with the "done" line.
            _step = Step::WaitFinal;
        }
        return;
    case Step::Done:
        return;
    }
}

// Asks the manager to finish the next done slot and enters WaitCollect. With no such slot it
// returns false and leaves the step, _slot and _afterCollect as they were.
bool BreedingDemo::Collect(Step after) {
    kernel::ServiceManager* services = _services();
    auto* breeding = services->GetService<features::IBreedingManager>();
    park::VOBreedingSlot* slot = breeding->GetNextDoneSlot();
    if (slot == nullptr) {
        platform::EngineLog::Info(std::string(Tag) + "no done breeding to collect");
        return false;
    }
    _slot = slot->BreedingSlotID;
    platform::EngineLog::Info(std::string(Tag) + "collecting slot " + _slot.ToString());
    breeding->FinishBreeding(*slot);
    _afterCollect = after;
    Go(Step::WaitCollect);
    return true;
}

// Decides within one tick: it ends in Accelerate when a breeding was started and in Done
// otherwise.
void BreedingDemo::StartPair() {
    kernel::ServiceManager* services = _services();
    auto* breeding = services->GetService<features::IBreedingManager>();
    auto* instances = services->GetService<park::IInstanceManager>();
    auto* payment = services->GetService<server::IPaymentManager>();
    const auto* clock = services->GetService<kernel::DateUtils>();
    park::VOBreedingSlot* slot = breeding->CheckForAvailabelBreedinSlot();
    if (slot == nullptr || payment == nullptr || clock == nullptr) {
        Stop("no free breeding slot");
        return;
    }
    for (const world::GameEntityPtr& entity :
         instances->Own().EntityManager().GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES())) {
        auto* enclosure = entity ? entity->GetModule<features::EnclosureContainerModule>() : nullptr;
        if (enclosure == nullptr) {
            continue;
        }
        const kernel::MongoId id(enclosure->DataProvider().Id());
        if (breeding->IsEnclosureBusyByMongoId(id) || !breeding->CheckIfEnclosureIsBreedable(enclosure)) {
            continue;
        }
        // Both parents must come from this one enclosure; if either is missing the search moves on
        // to the next, and the first enclosure with a pair is used.
        features::AnimalDataProvider* father =
            Parent(*enclosure, features::AnimalGender::Male, *breeding, *clock);
        features::AnimalDataProvider* mother =
            Parent(*enclosure, features::AnimalGender::Female, *breeding, *clock);
        if (father == nullptr || mother == nullptr) {
            continue;
        }
        _slot = slot->BreedingSlotID;
        auto command = features::StartBreedingCommand::ForPair(
            *breeding, *slot, *father, *mother, id, *clock,
            services->GetService<park::IPremiumAccountBonusManager>());
        platform::EngineLog::Info(std::string(Tag) + "starting a breeding of " + father->AnimalTemplateId() +
                                  " in enclosure " + id.ToString() + ", slot " + _slot.ToString());
        payment->ExecuteRequest(*command);
        // The result is read back from the slot right after the request: a CurrentBreeding there
        // means the start went through.
        if (breeding->GetSlotById(_slot) == nullptr || !breeding->GetSlotById(_slot)->CurrentBreeding) {
            Stop("the wallet refused the start");
            return;
        }
        Go(Step::Accelerate);
        return;
    }
    // Reached only when no enclosure gave a pair, since a found pair returns from inside the loop.
    Stop("no enclosure of the own park may breed now");
}

} // namespace mirelon::app
