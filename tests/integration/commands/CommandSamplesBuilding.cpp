// Samples of the breeding building's slot commands, the staff's hires and jobs, an event
// decoration's drop and the bulldozer's move, each built from the fixture park as the client's
// window, pin or manager builds it, and the server state they want.

#include "app/GameClient.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingViewServices.h"
#include "features/buildings/waste/IWasteManager.h"
#include "features/buildings/waste/WasteBinModule.h"
#include "features/buildings/waste/WasteModule.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/EnclosureObjectNeedKinds.h"
#include "features/enclosures/EnclosureObjectNeedModule.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/StaffVouchers.h"
#include "features/staff/ZookeeperWorkCommands.h"
#include "guidance/events/EventDecorations.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/InitializableService.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "localserver/ParkStore.h"
#include "localserver/ServerState.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/decorations/EmployeeWaterPlantCommand.h"
#include "park/employees/EmployeeSeams.h"
#include "park/employees/EmployeeWasteCommands.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/placement/RemoveEntityCommands.h"
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/IEventManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <chrono>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;
using json = nlohmann::json;

// The fixture's first breeding building, whose slots the client's breeding manager holds.
constexpr const char* BreedingBuilding = "000000005f00000000000090";
// A T. rex pair of one enclosure breeding in the slot added below (premium fodder is priced for
// its species), and a stego bull cooling down after a breeding.
constexpr const char* RexFather = "000000005f0000000000017a";
constexpr const char* RexMother = "000000005f0000000000018c";
constexpr const char* RexPen = "000000005f00000000000088";
constexpr const char* CoolingStego = "900395";
// Enclosures whose care need a zookeeper meets: their objects hold no XP (which would hold the
// need back) and their water holes, which would meet the need themselves, have run dry. Several,
// as the keeper's own rounds meet some before the sample comes.
constexpr const char* UntendedPens[] = {"000000005f0000000000008a", "900135", "000000005f00000000000085",
                                        "000000005f00000000000082"};
constexpr const char* Gardener = "employee_gardener";
constexpr const char* Garbageman = "employee_garbageman";
constexpr const char* Zookeeper = "employee_zookeeper";
// The first employee building and the two slots added to it: one holding a team of keepers, one
// free for a voucher (the fixture's free slot is the paid hire's).
constexpr const char* EmployeeBuilding = "building_employee";
constexpr const char* KeepersSlot = "employee_slot_4";
constexpr const char* VoucherSlot = "employee_slot_5";

std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

template <class Module> Module* FirstThat(app::GameClient& client, const std::function<bool(Module&)>& fits) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* module = entity != nullptr ? entity->GetModule<Module>() : nullptr;
        if (module != nullptr && fits(*module)) {
            return module;
        }
    }
    return nullptr;
}

// A paid command is offered once the wallet is up: while the client reloads, its price has no
// validator yet and checking it throws.
bool WalletReady(app::GameClient& client) {
    const auto* wallet = dynamic_cast<const kernel::InitializableService*>(
        client.Root().Services().GetService<server::IPaymentManager>());
    return wallet != nullptr && wallet->IsInitialized();
}

// The breeding window's prices come with the buy options, a little after the start.
bool PricesKnown(app::GameClient& client, const features::BreedingViewServices& services) {
    return WalletReady(client) && services.Breeding != nullptr && services.Payments != nullptr &&
           services.Clock != nullptr && services.Payments->GetBuyOption(park::SlotSkipBuyOption).has_value();
}

// The first slot of the breeding building that `fits`, with the services the window prices with.
park::VOBreedingSlot* ASlot(app::GameClient& client, const features::BreedingViewServices& services,
                            const std::function<bool(const park::VOBreedingSlot&)>& fits) {
    if (!PricesKnown(client, services)) {
        return nullptr;
    }
    for (park::VOBreedingSlot& slot : services.Breeding->GetCurrentBreedingSlots()) {
        if (fits(slot)) {
            return &slot;
        }
    }
    return nullptr;
}

// A slot whose breeding runs for a while yet, as the slot's detail panel offers to pay for or
// feed it.
bool BreedsOn(const park::VOBreedingSlot& slot, const kernel::DateUtils& clock) {
    return slot.CurrentBreeding && !slot.WaitingToFinish &&
           slot.CurrentBreeding->BreedingTime.GetRemainingSeconds(clock) > 60;
}

features::EmployeeManager* Employees(app::GameClient& client) {
    return dynamic_cast<features::EmployeeManager*>(
        client.Root().Services().GetService<server::IEmployeeManager>());
}

// A spawned employee of that template, as its walk hands its record to the job it does.
park::VOEmployee* AnEmployee(app::GameClient& client, const std::string& templateId) {
    features::EmployeeManager* manager = Employees(client);
    if (manager == nullptr) {
        return nullptr;
    }
    for (park::VOEmployee* employee : manager->GetEmployees()) {
        if (employee->TemplateId() == templateId && !employee->EmployeeTeamId.empty()) {
            return employee;
        }
    }
    return nullptr;
}

// The last module of the park that `fits`: the player's samples take the first ones.
template <class Module> Module* LastThat(app::GameClient& client, const std::function<bool(Module&)>& fits) {
    Module* last = nullptr;
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* module = entity != nullptr ? entity->GetModule<Module>() : nullptr;
        if (module != nullptr && fits(*module)) {
            last = module;
        }
    }
    return last;
}

// An item of waste on the paths. The sweepers keep few lying about, so when none lies there, a
// visitor drops one on a path tile, as the manager drops a visitor's litter.
world::GameEntity* AWasteItem(app::GameClient& client) {
    if (auto* waste = FirstThat<features::WasteModule>(client, [](features::WasteModule&) { return true; })) {
        return waste->Owner();
    }
    auto* manager = client.Root().Services().GetService<features::IWasteManager>();
    world::IEntityManager& own =
        client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
    for (const world::GameEntityPtr& path : own.GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
        if (manager != nullptr && path != nullptr && path->Spatial() != nullptr) {
            if (world::GameEntityPtr dropped = manager->DropWaste(path->Spatial()->GetCell())) {
                return dropped.get();
            }
        }
    }
    return nullptr;
}

// A stored product placed from its warehouse stack, as the placement mode commits it.
Built PlacedFromTheWarehouse(app::GameClient& client, const std::string& productId) {
    const std::optional<SetDownObject> placed = SetDownFromTheWarehouse(client, productId);
    return placed ? placed->data->CreateEntityCommand(*placed->product, placed->stack) : nullptr;
}

// An enclosure object in an enclosure, of the kind a zookeeper's care round handles.
bool InAnEnclosure(const features::EnclosureObjectNeedModule& object) {
    return object.DataProviderModule().EnclosureEntity() != nullptr;
}

bool SameId(const json& id, const std::string& text) {
    return localserver::ParkStore::IdText(id) == text;
}

json* Record(json& list, const std::string& id) {
    for (json& record : list) {
        if (record.is_object() && record.contains("_id") && SameId(record["_id"], id)) {
            return &record;
        }
    }
    return nullptr;
}

} // namespace

void PrepareBuildingSamples(localserver::ServerState& state) {
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
    const std::int64_t later = now + 6 * 3600;
    nlohmann::json& park = state.documents["complete_park"];
    // Two more slots in the breeding building beside the fixture's done and free ones (the third
    // template stays locked, to be bought): one breeding for hours yet, one cleaning for hours.
    for (json& prototype : state.documents["game_prototypes"]["buildings"]) {
        if (prototype.value("_id", "") == "building_breeding") {
            for (const char* id : {"breeding_slot_3", "breeding_slot_4"}) {
                prototype["breeding_slots"].push_back(
                    {{"_id", id}, {"min_level", 1}, {"initially_unlocked", true}});
            }
        }
    }
    if (json* building = Record(park["Buildings"], BreedingBuilding)) {
        // The fixture's running breeding is done, to be collected.
        for (json& slot : (*building)["breeding_slots"]) {
            if (slot["current_breeding"].is_object()) {
                slot["current_breeding"]["breeding_time"] = now - 60;
            }
        }
        (*building)["breeding_slots"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c1003"},
                                                 {"template_id", "breeding_slot_3"},
                                                 {"current_breeding",
                                                  {{"breeding_time", later},
                                                   {"enclosure_id", RexPen},
                                                   {"female_id", RexMother},
                                                   {"male_id", RexFather},
                                                   {"breeding_info", now},
                                                   {"variant_random", 17},
                                                   {"default_fodder_used", false},
                                                   {"used_premium_fodder_amount", 0},
                                                   {"baby_amount", 1},
                                                   {"bonus_chance", 0}}},
                                                 {"cleaning_time", nullptr}});
        (*building)["breeding_slots"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c1004"},
                                                 {"template_id", "breeding_slot_4"},
                                                 {"current_breeding", nullptr},
                                                 {"cleaning_time", later}});
    }
    json& animals = park["Animals"];
    if (json* father = Record(animals, RexFather)) {
        (*father)["gender"] = "male";
    }
    if (json* stego = Record(animals, CoolingStego)) {
        (*stego)["breeding_cooldown"] = later;
    }
    for (json& object : park["enclosure_objects"]) {
        const json pen = object.value("enclosure_instance_id", json());
        if (std::any_of(std::begin(UntendedPens), std::end(UntendedPens),
                        [&pen](const char* id) { return SameId(pen, id); })) {
            object["Xp"] = 0;
            if (SameId(object.value("enclosure_object_id", json()), "enclosure_object_water")) {
                object["Charges"] = 0;
            }
        }
    }
    // A team of keepers in a slot of its own, and a free slot for a voucher's hire.
    for (json& prototype : state.documents["game_prototypes"]["buildings"]) {
        if (prototype.value("_id", "") == EmployeeBuilding) {
            for (const char* id : {KeepersSlot, VoucherSlot}) {
                prototype["employee_slots"].push_back(
                    {{"slot_id", id}, {"min_level", 1}, {"initially_unlocked", true}});
            }
        }
    }
    for (json& building : park["Buildings"]) {
        if (SameId(building.value("building_id", json()), EmployeeBuilding)) {
            building["employee_slots"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c1005"},
                                                  {"employee_team_id", "5f1a2b3c4d5e6f7a8b9c1007"},
                                                  {"unlocked", true},
                                                  {"template_id", KeepersSlot}});
            building["employee_slots"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c1006"},
                                                  {"employee_team_id", nullptr},
                                                  {"unlocked", true},
                                                  {"template_id", VoucherSlot}});
            break;
        }
    }
    park["employee_teams"].push_back({{"_id", "5f1a2b3c4d5e6f7a8b9c1007"},
                                      {"contract_time", later + 30 * 24 * 3600},
                                      {"employees", json::array({{{"_id", "5f1a2b3c4d5e6f7a8b9c1008"},
                                                                  {"employee_id", Zookeeper},
                                                                  {"work_log", json::array()}}})},
                                      {"employee_team_id", "team_keepers"},
                                      {"expired", false}});
}

void AddBuildingSamples(std::vector<CommandSample>& samples) {
    // A gardeners' voucher from the warehouse hires them into the free slot, as the hire popup's
    // voucher button does.
    samples.push_back({"hireFreeEmployee", [](app::GameClient& client) -> Built {
                           features::EmployeeManager* manager = Employees(client);
                           auto* products = dynamic_cast<features::ProductManager*>(
                               client.Root().Services().GetService<server::IProductManager>());
                           park::VOBuilding* building =
                               manager != nullptr ? manager->EmployeeBuildingRecord() : nullptr;
                           const park::VOEmployeeTeamTemplate* templ =
                               manager != nullptr ? manager->FindTeamTemplate("team_gardeners") : nullptr;
                           if (building == nullptr || products == nullptr || templ == nullptr) {
                               return nullptr;
                           }
                           const std::vector<features::StaffVoucher> vouchers =
                               features::TeamVouchers(*products, templ->Id);
                           for (auto slot = building->EmployeeSlots.rbegin();
                                slot != building->EmployeeSlots.rend(); ++slot) {
                               if (slot->Unlocked && slot->EmployeeTeamId.empty() && !vouchers.empty()) {
                                   return std::make_shared<features::HireFreeEmployeeCommand>(
                                       *manager, *slot, *templ, vouchers.front(), products);
                               }
                           }
                           return nullptr;
                       }});
    // A zookeeper's care round at an enclosure: a due need met, an object run dry refilled, an
    // object's stored XP collected (the last XP of the park: the player's sample takes the first).
    samples.push_back({"employeeSatisfyAnimalNeed", [](app::GameClient& client) -> Built {
                           park::VOEmployee* keeper = AnEmployee(client, Zookeeper);
                           auto* logs = client.Root().Services().GetService<park::IOfflineEmployees>();
                           if (keeper == nullptr || logs == nullptr) {
                               return nullptr;
                           }
                           // A care or play need: the player's feeding sample wants the due food.
                           const std::vector<world::GameEntityPtr> entities = Entities(client);
                           for (auto entity = entities.rbegin(); entity != entities.rend(); ++entity) {
                               if (*entity == nullptr) {
                                   continue;
                               }
                               for (features::EnclosureNeedModule* need :
                                    (*entity)->GetModules<features::EnclosureNeedModule>()) {
                                   if (need == nullptr || need->NeedType() == park::AnimalNeedType::Food ||
                                       !need->NeedActive() || !need->DueTime().has_value()) {
                                       continue;
                                   }
                                   auto command =
                                       std::make_shared<features::SatisfyAnimalNeedEmployeeWorkLogCommand>(
                                           *need, *keeper, *logs);
                                   if (command->Validate().Ok()) {
                                       return command;
                                   }
                               }
                           }
                           return nullptr;
                       }});
    samples.push_back(
        {"employeeRechargeEnclousreObject", [](app::GameClient& client) -> Built {
             park::VOEmployee* keeper = AnEmployee(client, Zookeeper);
             auto* object = FirstThat<features::EnclosureObjectNeedModule>(
                 client, [](features::EnclosureObjectNeedModule& o) {
                     return InAnEnclosure(o) && o.Charges() == 0 &&
                            dynamic_cast<features::EnclosureObjectFoodModule*>(&o) == nullptr;
                 });
             features::EnclosureDataProvider* enclosure =
                 object != nullptr ? object->DataProviderModule()
                                         .EnclosureEntity()
                                         ->GetModule<features::EnclosureDataProvider>()
                                   : nullptr;
             return keeper != nullptr && enclosure != nullptr
                        ? std::make_shared<features::RechargeEnclosureObjectNeedModuleWorkLogCommand>(
                              *object, *enclosure, *keeper)
                        : nullptr;
         }});
    samples.push_back(
        {"zookeeperCollectXp", [](app::GameClient& client) -> Built {
             auto& services = client.Root().Services();
             park::VOEmployee* keeper = AnEmployee(client, Zookeeper);
             auto* logs = services.GetService<park::IOfflineEmployees>();
             auto* object = LastThat<features::EnclosureObjectNeedModule>(
                 client,
                 [](features::EnclosureObjectNeedModule& o) { return InAnEnclosure(o) && o.Xp() >= 1; });
             if (keeper == nullptr || logs == nullptr || object == nullptr) {
                 return nullptr;
             }
             const std::vector<features::AnimalDataProvider*> animals = object->Animals();
             return std::make_shared<features::ZookeeperCollectXpWorkLogCommand>(
                 *object, *keeper, animals.empty() ? nullptr : animals.front(), *logs,
                 features::ZookeeperXpServices{services.GetService<features::INeedXpBonuses>(),
                                               services.GetService<kernel::IGameConstants>(),
                                               services.GetService<kernel::ILoca>(),
                                               services.GetService<park::IPremiumAccountBonusManager>()});
         }});
    // The detail panel of a breeding slot: premium fodder (any number of portions, unlike the
    // normal one) and then the breeding ended for premium.
    samples.push_back(
        {"useBreedingFodder", [](app::GameClient& client) -> Built {
             const auto services = features::BreedingViewServices::From(&client.Root().Services());
             park::VOBreedingSlot* slot = ASlot(client, services, [&](const park::VOBreedingSlot& s) {
                 return BreedsOn(s, *services.Clock);
             });
             features::AnimalDataProvider* father =
                 slot != nullptr ? services.Breeding->FindOwnAnimal(slot->CurrentBreeding->MaleID) : nullptr;
             if (father == nullptr) {
                 return nullptr;
             }
             const auto cap = static_cast<std::int64_t>(
                 services.Constant(features::UseBreedingFodderCommand::MaxPremiumPriceConstant));
             const server::VOPrice price = features::UseBreedingFodderCommand::PremiumFodderPrice(
                 father->Template(), slot->CurrentBreeding->UsedPremiumFodderAmount, cap,
                 services.Events != nullptr ? services.Events->BreedingFodderDiscountPercent()
                                            : std::nullopt);
             return std::make_shared<features::UseBreedingFodderCommand>(*services.Breeding, *slot, true,
                                                                         price, 1);
         }});
    samples.push_back({"accelerateBreeding", [](app::GameClient& client) -> Built {
                           const auto services =
                               features::BreedingViewServices::From(&client.Root().Services());
                           park::VOBreedingSlot* slot =
                               ASlot(client, services, [&](const park::VOBreedingSlot& s) {
                                   return BreedsOn(s, *services.Clock);
                               });
                           return slot != nullptr ? std::make_shared<features::AccelerateBreedingCommand>(
                                                        *services.Breeding, *slot,
                                                        features::AccelerateBreedingCommand::CalcPrice(
                                                            *slot, *services.Payments, *services.Clock),
                                                        1)
                                                  : nullptr;
                       }});
    // A done breeding collected, as the building's pin sends it through the manager.
    samples.push_back(
        {"breedingFinished", [](app::GameClient& client) -> Built {
             const auto services = features::BreedingViewServices::From(&client.Root().Services());
             park::VOBreedingSlot* slot =
                 services.Breeding != nullptr ? services.Breeding->GetNextDoneSlot() : nullptr;
             return slot != nullptr && !slot->WaitingToFinish
                        ? std::make_shared<features::BreedingFinishedCommand>(*services.Breeding, *slot)
                        : nullptr;
         }});
    // A slot's cleaning skipped for its price, as the slot's skip button confirms it.
    samples.push_back(
        {"accelerateBreedingSlotCleaning", [](app::GameClient& client) -> Built {
             const auto services = features::BreedingViewServices::From(&client.Root().Services());
             park::VOBreedingSlot* slot = ASlot(client, services, [&](const park::VOBreedingSlot& s) {
                 return !s.CurrentBreeding && s.IsInCooldown(*services.Clock);
             });
             return slot != nullptr ? std::make_shared<features::AccelerateBreedingSlotCleaningCommand>(
                                          *services.Breeding, *slot,
                                          slot->GetSkipCooldownPrice(*services.Payments, *services.Clock), 1)
                                    : nullptr;
         }});
    // An animal's breeding cooldown skipped from the start-breeding choice.
    samples.push_back(
        {"refreshAnimal", [](app::GameClient& client) -> Built {
             const auto services = features::BreedingViewServices::From(&client.Root().Services());
             if (!PricesKnown(client, services)) {
                 return nullptr;
             }
             auto* animal =
                 FirstThat<features::AnimalDataProvider>(client, [&](features::AnimalDataProvider& a) {
                     const auto& cooldown = a.GetAnimalData().BreedingCooldown;
                     return cooldown.has_value() && cooldown->GetRemainingSeconds(*services.Clock) > 60;
                 });
             return animal != nullptr ? std::make_shared<features::RefresheAnimalCommand>(
                                            *animal,
                                            animal->GetAnimalData().GetSkipCooldownPrice(*services.Payments,
                                                                                         *services.Clock),
                                            1)
                                      : nullptr;
         }});
    // An event decoration's ready drop, as its collect pin sends it.
    samples.push_back({"collectEventDeco", [](app::GameClient& client) -> Built {
                           auto& services = client.Root().Services();
                           const auto* clock = services.GetService<kernel::DateUtils>();
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* event = entity != nullptr
                                                 ? entity->GetModule<guidance::EventDecorationModule>()
                                                 : nullptr;
                               auto* decoration = event != nullptr
                                                      ? entity->GetModule<park::DecorationDataProvider>()
                                                      : nullptr;
                               if (decoration != nullptr && clock != nullptr &&
                                   event->RelatedEvent() != nullptr && event->DropReady()) {
                                   return std::make_shared<guidance::CollectEventDecorationCommand>(
                                       *decoration, event->RelatedEvent(),
                                       services.GetService<server::IBalanceProvider>(), *clock);
                               }
                           }
                           return nullptr;
                       }});
    // The bulldozer's move mode with one decoration marked, set down on its own cells, for its fuel;
    // the first decoration, as the removal of a selection takes the last.
    samples.push_back({"moveMultiple", [](app::GameClient& client) -> Built {
                           if (!WalletReady(client)) {
                               return nullptr;
                           }
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               if (entity != nullptr && entity->HasModule<world::IDecorationDataProvider>()) {
                                   auto command = std::make_shared<park::MoveMultipleCommand>(
                                       world::EntitySequence{entity}, world::Cell::GetCell(0, 0));
                                   return command->ValidatePrice(false) ? command : nullptr;
                               }
                           }
                           return nullptr;
                       }});
    // Stored objects from the warehouse set down in the park: a bench, a shop, a stego among its
    // kind.
    for (const auto& [name, product] : std::vector<std::pair<const char*, const char*>>{
             {"createDecoration", "product_deco_bench"},
             {"createBuilding", "product_building_store"},
             {"createAnimalInEnclosure", "product_animal_stego"}}) {
        samples.push_back({name, [product = std::string(product)](app::GameClient& client) {
                               return PlacedFromTheWarehouse(client, product);
                           }});
    }
    // The staff's jobs, as the employee's walk ends at one: a gardener at a thirsty plant, a garbage
    // man at an item of waste and at a bin holding some.
    samples.push_back({"employeeWaterPlant", [](app::GameClient& client) -> Built {
                           park::VOEmployee* gardener = AnEmployee(client, Gardener);
                           auto* plant = FirstThat<park::DecorationDataProvider>(
                               client, [](park::DecorationDataProvider& p) { return p.NeedsWater(); });
                           return gardener != nullptr && plant != nullptr
                                      ? std::make_shared<park::EmployeeWaterPlantCommand>(*plant, *gardener)
                                      : nullptr;
                       }});
    samples.push_back({"employeeCollectWaste", [](app::GameClient& client) -> Built {
                           auto& services = client.Root().Services();
                           park::VOEmployee* garbageman = AnEmployee(client, Garbageman);
                           world::GameEntity* waste = garbageman != nullptr ? AWasteItem(client) : nullptr;
                           auto* collection = services.GetService<park::IWasteCollection>();
                           return garbageman != nullptr && waste != nullptr && collection != nullptr
                                      ? std::make_shared<park::EmployeeCollectWasteCommand>(
                                            *waste, *garbageman, *collection,
                                            services.GetService<kernel::IGameConstants>())
                                      : nullptr;
                       }});
    samples.push_back({"employeeCollectWasteBin", [](app::GameClient& client) -> Built {
                           park::VOEmployee* garbageman = AnEmployee(client, Garbageman);
                           auto* bin =
                               FirstThat<features::WasteBinModule>(client, [](features::WasteBinModule& b) {
                                   return b.CurrentWaste() >= 1 && b.CurrentWaste() <= b.WasteCap();
                               });
                           return garbageman != nullptr && bin != nullptr
                                      ? std::make_shared<park::EmployeeCollectWasteBinCommand>(
                                            bin->Building().Data(), *garbageman,
                                            client.Root().Services().GetService<kernel::IGameConstants>())
                                      : nullptr;
                       }});
}

} // namespace mirelon::testing
