// Samples of the park's own commands (waste bins, enclosure objects and troughs, upgrades, video
// accelerations, path links, the bulldozer, the simulation report), each built from the fixture
// park as the client's handler builds it, and the server state some of them want.

#include "app/GameClient.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureNeedSeams.h"
#include "features/enclosures/EnclosureObjectCommands.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "localserver/ServerState.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/buildings/UpgradeCommands.h"
#include "park/construction/AccelerateConstructionCommand.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/IVideoAdsManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/offline/UpdateParkSimulationCommand.h"
#include "park/paths/PathConnectionChangedCommand.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/VOParkObject.h"
#include "park/simulation/ParkSimulator.h"
#include "server/util/VideoProof.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <thread>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

// The first module of the park that `fits`.
template <class Module>
Module* FirstThat(app::GameClient& client, const std::function<bool(const Module&)>& fits) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* module = entity != nullptr ? entity->GetModule<Module>() : nullptr;
        if (module != nullptr && fits(*module)) {
            return module;
        }
    }
    return nullptr;
}

// An object with a charge left whose enclosure's need is due, as the enclosure offers its due need
// to its objects; the use's own check (the first animal has that need) picks among them.
Built AnObjectUse(app::GameClient& client) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* object = entity != nullptr ? entity->GetModule<features::EnclosureObjectNeedModule>() : nullptr;
        const std::shared_ptr<world::GameEntity> enclosure =
            object != nullptr && object->Charges() >= 1 ? object->DataProviderModule().EnclosureEntity()
                                                        : nullptr;
        if (enclosure == nullptr) {
            continue;
        }
        for (features::IEnclosureNeed* need : enclosure->GetModules<features::IEnclosureNeed>()) {
            if (need == nullptr || !object->MayHandleNeed(need->NeedType()) || !need->HasNeed()) {
                continue;
            }
            auto command = std::make_shared<features::EnclosureObjectUsedCommand>(*need, *object);
            if (command->Validate().Ok()) {
                return command;
            }
        }
    }
    return nullptr;
}

// The first building whose upgrade command (made by `make`, null when the building offers none)
// passes its check.
Built ForABuilding(app::GameClient& client,
                   const std::function<Built(park::BuildingDataProvider&, const kernel::DateUtils&)>& make) {
    const auto* clock = client.Root().Services().GetService<kernel::DateUtils>();
    if (clock == nullptr) {
        return nullptr;
    }
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* building = entity != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
        Built command = building != nullptr ? make(*building, *clock) : nullptr;
        if (command != nullptr && command->Validate().Ok()) {
            return command;
        }
    }
    return nullptr;
}

// The park's decorations, as the bulldozer marks them.
world::EntitySequence Decorations(app::GameClient& client) {
    world::EntitySequence decorations;
    for (const world::GameEntityPtr& entity : Entities(client)) {
        if (entity != nullptr && entity->HasModule<world::IDecorationDataProvider>()) {
            decorations.push_back(entity);
        }
    }
    return decorations;
}

// A watched bonus video taking time off a running construction, as its accelerate popup sends it;
// the name follows the kind of object.
CommandSample ForAVideoAcceleration(const std::string& name) {
    return {
        name, [name](app::GameClient& client) -> Built {
            auto& services = client.Root().Services();
            auto* videos = services.GetService<park::IVideoAdsManager>();
            const auto* proof = services.GetService<server::VideoProof>();
            const auto* clock = services.GetService<kernel::DateUtils>();
            const auto* constants = services.GetService<kernel::IGameConstants>();
            if (videos == nullptr || proof == nullptr || clock == nullptr || constants == nullptr ||
                !constants->HasConstant(kernel::constkeys::BonusVideoAdAccelerationTimeMinutes)) {
                return nullptr;
            }
            const float minutes =
                constants->GetNumber(kernel::constkeys::BonusVideoAdAccelerationTimeMinutes);
            // A proof is the second its video ended and the server takes each second once: no
            // player watches two videos within a second, a run over the samples may. The
            // command reads the clock as it goes, which may be a second after this.
            static std::int64_t lastProof = 0;
            for (int wait = 0; wait < 30 && kernel::EpochTime::NOW(*clock).ToLong() <= lastProof; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            lastProof = kernel::EpochTime::NOW(*clock).ToLong() + 1;
            for (const world::GameEntityPtr& entity : Entities(client)) {
                auto* module = entity != nullptr ? entity->GetModule<park::ConstructionModule>() : nullptr;
                if (module == nullptr || module->RemainingSeconds() <= 0) {
                    continue;
                }
                auto command = std::make_shared<park::AccelerateConstructionCommand>(*module, *videos, *proof,
                                                                                     *clock, minutes);
                if (command->CommandName() == name && command->Validate().Ok()) {
                    return command;
                }
            }
            return nullptr;
        }};
}

} // namespace

void PrepareParkSamples(localserver::ServerState& state) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    nlohmann::json& park = state.documents["complete_park"];
    // The fixture's running upgrades name no stage of their buildings; a server sends its own: one
    // whose time is up (to finish) and one with hours left (to pay to its end), on built buildings.
    const auto runUpgrade = [&park](const std::string& buildingId, std::int64_t completion) {
        for (nlohmann::json& building : park["Buildings"]) {
            if (building.value("building_id", "") == buildingId && building["Upgrades"].empty() &&
                building.value("completion_time", nlohmann::json()).is_null()) {
                building["Upgrades"].push_back({{"upgrade_id", buildingId + "_upgrade_1"},
                                                {"completion_time", completion},
                                                {"Finished", false}});
                return;
            }
        }
    };
    runUpgrade("building_breeding", now - 60);
    runUpgrade("building_information", now + 6 * 3600);
    // A second enclosure with its play need up, for the paid hurry after the free play: the pen's
    // objects hold no XP (which holds a need back) and its toys have run out (they would meet it).
    for (nlohmann::json& object : park["enclosure_objects"]) {
        const nlohmann::json pen = object.value("enclosure_instance_id", nlohmann::json());
        if (pen == "000000005f00000000000079" ||
            pen == nlohmann::json{{"$oid", "000000005f00000000000079"}}) {
            object["Xp"] = 0;
            object["Charges"] = 0;
        }
    }
    // The fixture's sites are all past their time; a paid finish and a video take time off only
    // sites with time left: the last two sites of each kind get hours left (the first ones stay to
    // be finished).
    for (const char* list : {"Buildings", "Enclosures"}) {
        nlohmann::json& records = park[list];
        int running = 0;
        for (auto record = records.rbegin(); record != records.rend() && running < 2; ++record) {
            if (!record->value("completion_time", nlohmann::json()).is_null()) {
                (*record)["completion_time"] = now + 6 * 3600;
                ++running;
            }
        }
    }
}

void AddParkSamples(std::vector<CommandSample>& samples) {
    // A visitor drops its waste into a bin with room left; the bin's pin empties one holding some.
    samples.push_back({"addWasteToBin", [](app::GameClient& client) -> Built {
                           auto* bin = FirstThat<features::WasteBinModule>(
                               client, [](const features::WasteBinModule& b) { return b.HasSpace(); });
                           return bin != nullptr
                                      ? std::make_shared<features::AddWasteToBinCommand>(*bin, nullptr, 1)
                                      : nullptr;
                       }});
    samples.push_back(
        {"collectWasteBin", [](app::GameClient& client) -> Built {
             auto* bin = FirstThat<features::WasteBinModule>(
                 client, [](const features::WasteBinModule& b) { return b.CurrentWaste() >= 1; });
             return bin != nullptr ? std::make_shared<features::CollectWasteBinCommand>(*bin) : nullptr;
         }});
    samples.push_back(
        {"collectEnclosureObjectXp", [](app::GameClient& client) -> Built {
             auto* object = FirstThat<features::EnclosureObjectNeedModule>(
                 client, [](const features::EnclosureObjectNeedModule& o) { return o.Xp() > 0; });
             return object != nullptr ? std::make_shared<features::CollectEnclosureObjectXpCommand>(*object)
                                      : nullptr;
         }});
    // The recharge popup of an object that is no trough (a trough is charged with food), at the
    // object's charge price.
    samples.push_back({"chargeEnclosureObject", [](app::GameClient& client) -> Built {
                           auto* object = FirstThat<features::EnclosureObjectNeedModule>(
                               client, [](const features::EnclosureObjectNeedModule& o) {
                                   return dynamic_cast<const features::EnclosureObjectFoodModule*>(&o) ==
                                          nullptr;
                               });
                           return object != nullptr
                                      ? std::make_shared<features::ChargeEnclosureObjectRequest>(
                                            object->DataProviderModule().Template().ChargePrice, *object)
                                      : nullptr;
                       }});
    // An empty trough filled by dragging the feeding panel's normal bucket on it, at the bucket's
    // price for the first animal's food.
    samples.push_back(
        {"chargeFeedingTrough", [](app::GameClient& client) -> Built {
             const auto* constants = client.Root().Services().GetService<kernel::IGameConstants>();
             for (const world::GameEntityPtr& entity : Entities(client)) {
                 auto* trough =
                     entity != nullptr ? entity->GetModule<features::EnclosureObjectFoodModule>() : nullptr;
                 const std::optional<park::AnimalNeedInfo> food =
                     trough != nullptr && trough->Charges() == 0
                         ? trough->FirstAnimalNeed(park::AnimalNeedType::Food)
                         : std::nullopt;
                 if (!food) {
                     continue;
                 }
                 const features::BucketPrice normal = features::TroughBucketPrices(*food, constants)[1];
                 return std::make_shared<features::ChargeEnclosureObjectFoodRequest>(
                     normal.Price, *trough, static_cast<park::FoodType>(normal.Food),
                     trough->Animals().front()->AnimalTemplateId());
             }
             return nullptr;
         }});
    samples.push_back({"enclosureObjectUsed", AnObjectUse});
    // The building's upgrade pins: the next stage offered, the running one paid to its end, the
    // one whose time is up finished.
    samples.push_back(
        {"startUpgrade", [](app::GameClient& client) {
             return ForABuilding(
                 client, [](park::BuildingDataProvider& building, const kernel::DateUtils& clock) -> Built {
                     const park::VOUpgradeTemplate* next = building.GetNextPossibleUpgrade();
                     return next != nullptr ? std::make_shared<park::StartUpgradeRequest>(
                                                  building, *next, building.GetUpgradePrice(*next),
                                                  park::BuildingDataProvider::TargetType, clock)
                                            : nullptr;
                 });
         }});
    samples.push_back(
        {"buyAccelerateUpgrade", [](app::GameClient& client) {
             const auto* payments = client.Root().Services().GetService<server::IPaymentManager>();
             const std::optional<server::VOPrice> base =
                 payments != nullptr
                     ? payments->GetBuyOption(park::BuildingDataProvider::AccelerationBuyOption)
                     : std::nullopt;
             if (!base) {
                 return Built();
             }
             return ForABuilding(
                 client,
                 [&base](park::BuildingDataProvider& building, const kernel::DateUtils& clock) -> Built {
                     const std::int64_t hours = building.AccelerationHours();
                     if (hours == 0) {
                         return nullptr;
                     }
                     const server::VOPrice price(static_cast<std::uint32_t>(hours * base->Price()),
                                                 base->Currency());
                     return std::make_shared<park::AccelerateUpgradeRequest>(
                         price, building, park::BuildingDataProvider::TargetType, clock);
                 });
         }});
    samples.push_back(
        {"finishUpgrade", [](app::GameClient& client) {
             return ForABuilding(
                 client, [](park::BuildingDataProvider& building, const kernel::DateUtils& clock) -> Built {
                     park::VOUpgrade* running = building.GetCurrentUpgrade();
                     return running != nullptr && running->CompletionTime.has_value() &&
                                    running->CompletionTime->GetRemainingSeconds(clock) <= 0
                                ? std::make_shared<park::FinishUpgradeCommand>(
                                      building, *running, park::BuildingDataProvider::TargetType)
                                : nullptr;
                 });
         }});
    samples.push_back(ForAVideoAcceleration("accelerateBuildingConstructionTime"));
    samples.push_back(ForAVideoAcceleration("accelerateEnclosureConstructionTime"));
    // The park's tick reports its state.
    samples.push_back({"updateParkSimulation", [](app::GameClient& client) -> Built {
                           auto* simulator = client.Root().Services().GetService<park::ParkSimulator>();
                           return simulator != nullptr && simulator->MainParkState() != nullptr
                                      ? std::make_shared<park::UpdateParkSimulationCommand>(
                                            simulator->MainParkState())
                                      : nullptr;
                       }});
    // A building whose link to the entrance flips, as its entrance module reports it.
    samples.push_back({"pathConnectionChanged", [](app::GameClient& client) -> Built {
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* building = entity != nullptr
                                                    ? entity->GetModule<park::BuildingDataProvider>()
                                                    : nullptr;
                               if (building != nullptr) {
                                   park::VOBuilding& data = building->Data();
                                   return std::make_shared<park::PathConnectionChangedCommand>(
                                       data, !data.ConnectedToEntrance(), entity);
                               }
                           }
                           return nullptr;
                       }});
    // The bulldozer's selection of one decoration taken away: the last decoration, so that the
    // samples that want a decoration keep theirs.
    samples.push_back({"removeMultiple", [](app::GameClient& client) -> Built {
                           const world::EntitySequence decorations = Decorations(client);
                           return !decorations.empty() ? std::make_shared<park::RemoveMultipleCommand>(
                                                             world::EntitySequence{decorations.back()})
                                                       : nullptr;
                       }});
    // The bulldozer takes a path tile away: last, as it takes an object from the park.
    samples.push_back({"removeGround", [](app::GameClient& client) -> Built {
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* provider =
                                   entity != nullptr
                                       ? dynamic_cast<park::ParkObjectDataProvider*>(entity->Data())
                                       : nullptr;
                               Built command = provider != nullptr
                                                   ? provider->RemoveEntityCommand({}, std::nullopt)
                                                   : nullptr;
                               if (command != nullptr && command->CommandName() == "removeGround") {
                                   return command;
                               }
                           }
                           return nullptr;
                       }});
}

} // namespace mirelon::testing
