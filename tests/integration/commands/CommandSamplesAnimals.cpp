/*
 * Builds commands for animals, enclosures, breeding and employees out of a running client's own
 * state, and lists them by name for the command tests. Each builder looks up its managers afresh
 * when called, picks the first animal, stack, slot or team that fits, and returns null when
 * nothing fits, so building one never forces a state the client lacks. Paid commands pass through
 * the wallet check before any price is computed. The order of the list matters, since some samples
 * rely on what an earlier one did or must run before a later one uses up the same XP.
 */
#include "app/GameClient.h"
#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingViewServices.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureFeedWidget.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/products/ProductManager.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/staff/ContractPricing.h"
#include "features/staff/EmployeeContractCommands.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/EmployeeWorkCommands.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/InitializableService.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/EpochTime.h"
#include "localserver/ServerState.h"
#include "park/employees/EmployeeDataProvider.h"
#include "park/employees/GrantEmployeeXPCommand.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/records/AnimalNeedInfo.h"
#include "park/records/AnimalNeedType.h"
#include "park/records/BreedingRecords.h"
#include "park/records/EmployeeRecords.h"
#include "park/records/VOParkObject.h"
#include "park/records/WarehouseProductInfo.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEmployeeManager.h"
#include "server/wallet/BuyOptionIds.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <chrono>
#include <nlohmann/json.hpp>
#include <optional>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// Returns its own vector, so a caller can loop over it more than once and see the same list. The
// instance manager is dereferenced unchecked, so the client must already have its services
// registered. Callers still test each entry for null.
std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

// A baby; with `youthOver`, only one whose youth has ended (as the baby window then offers growing
// it up).
features::AnimalDataProvider* ABaby(app::GameClient& client, bool youthOver) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* animal = entity != nullptr ? entity->GetModule<features::AnimalDataProvider>() : nullptr;
        // With youthOver false the second test is skipped and the first baby in entity order is
        // taken, whether or not its youth has ended.
        if (animal != nullptr && animal->IsBaby() && (!youthOver || animal->YouthEnded())) {
            return animal;
        }
    }
    return nullptr;
}

// A paid command is offered once the wallet is up: while the client reloads, its price has no
// validator yet and checking it throws.
bool WalletReady(app::GameClient& client) {
    // The cast gives null both when no payment service is registered and when the registered one
    // isn't an InitializableService, and either case counts as not ready.
    const auto* wallet = dynamic_cast<const kernel::InitializableService*>(
        client.Root().Services().GetService<server::IPaymentManager>());
    return wallet != nullptr && wallet->IsInitialized();
}

// Null when the service is missing or is another implementation of the interface, so each caller
// tests the result before using it.
features::EmployeeManager* Employees(app::GameClient& client) {
    return dynamic_cast<features::EmployeeManager*>(
        client.Root().Services().GetService<server::IEmployeeManager>());
}

// Used both for the priced offer and for the days handed to the request. The two must agree, or a
// command would carry the price of one duration and ask for another.
constexpr std::int32_t WeekDays = 7;

// Adds up the XP over the whole work log: entries of 3 and 4 give 7, and an empty log gives 0,
// which the grantEmployeeXP sample treats as nothing to grant.
std::int32_t CollectedXp(const park::VOEmployee& employee) {
    std::int32_t xp = 0;
    for (const park::VOEmployeeWork& work : employee.WorkLog) {
        xp += work.XPCollected;
    }
    return xp;
}

// The week's price of these team templates, as the hire or the extension popup's contract button
// shows it.
std::optional<server::VOPrice> WeekPrice(app::GameClient& client,
                                         const std::vector<const park::VOEmployeeTeamTemplate*>& templates,
                                         bool extend) {
    const auto* constants = client.Root().Services().GetService<kernel::IGameConstants>();
    // No price exists without the constants the discount is read from, without a template to
    // price, or before the wallet is up. Callers take the empty result as a reason to build no
    // command.
    if (constants == nullptr || templates.empty() || !WalletReady(client)) {
        return std::nullopt;
    }
    // The offer's first field is the number of teams, so three templates make an offer for 3 teams
    // over 7 days. The discount is worked out from that same offer, which keeps price and discount
    // on the same team count, duration and extend flag.
    const features::ContractOffer offer{static_cast<std::int32_t>(templates.size()), WeekDays, extend, false};
    return features::ContractPrice(templates, offer, features::ContractDiscountPercent(offer, *constants));
}

// Expects teams without null entries, as HiredTeams returns them, because each one is dereferenced
// to find its template.
std::optional<server::VOPrice> WeekExtensionPrice(app::GameClient& client, features::EmployeeManager& manager,
                                                  const std::vector<park::VOEmployeeTeam*>& teams) {
    std::vector<const park::VOEmployeeTeamTemplate*> templates;
    for (const park::VOEmployeeTeam* team : teams) {
        const park::VOEmployeeTeamTemplate* templ = manager.FindTeamTemplate(team->EmployeesTeamId);
        // One team without a template drops the whole price. Skipping it instead would give a sum
        // for fewer teams than the request then names.
        if (templ == nullptr) {
            return std::nullopt;
        }
        templates.push_back(templ);
    }
    return WeekPrice(client, templates, true);
}

// Keeps the manager's order and leaves out null entries, so callers may dereference every team and
// use front() and back() once they know the list isn't empty.
std::vector<park::VOEmployeeTeam*> HiredTeams(features::EmployeeManager& manager) {
    std::vector<park::VOEmployeeTeam*> teams;
    for (park::VOEmployeeTeam* team : manager.EmployeeTeams()) {
        if (team != nullptr) {
            teams.push_back(team);
        }
    }
    return teams;
}

// The normal bucket for an enclosure whose food is due, priced for its animals as the feeding panel
// prices it when a feeding is committed.
Built FeedingOfADueEnclosure(app::GameClient& client) {
    if (!WalletReady(client)) {
        return nullptr;
    }
    // One list serves both loops below: the outer one looks for the enclosure, the inner one
    // gathers the animals living in it.
    const std::vector<world::GameEntityPtr> entities = Entities(client);
    for (const world::GameEntityPtr& entity : entities) {
        auto* need = entity != nullptr ? entity->GetModule<features::EnclosureFeedModule>() : nullptr;
        // Each lookup depends on the one before, so a non-null enclosure also proves that need and
        // entity are non-null. That is why the next condition tests only the enclosure before it
        // uses need.
        auto* enclosure = need != nullptr ? entity->GetModule<features::EnclosureDataProvider>() : nullptr;
        if (enclosure == nullptr || !need->NeedActive() || !need->DueTime().has_value()) {
            continue;
        }
        std::vector<features::AnimalDataProvider*> animals;
        for (const world::GameEntityPtr& other : entities) {
            auto* animal = other != nullptr ? other->GetModule<features::AnimalDataProvider>() : nullptr;
            // The enclosure's id is wrapped in an optional for the comparison, so an animal that
            // has no enclosure compares unequal and is left out.
            if (animal != nullptr &&
                animal->EnclosureInstanceId() == std::optional<std::string>(enclosure->Id())) {
                animals.push_back(animal);
            }
        }
        // An enclosure without animals gets an empty list here, which avoids calling front() on an
        // empty vector and lets the search go on to the next enclosure. Otherwise the first
        // animal's template supplies the food need for the whole enclosure.
        for (const park::AnimalNeedInfo& info :
             animals.empty() ? std::vector<park::AnimalNeedInfo>{} : animals.front()->Template().NeedsInfo) {
            if (info.NeedType == park::AnimalNeedType::Food) {
                // Index 1 picks the second of the direct bucket prices, computed for the number of
                // animals found: four animals in the enclosure pass 4. The entry is copied, so it
                // doesn't depend on the returned list staying alive.
                const features::BucketPrice bucket =
                    features::DirectBucketPrices(info, static_cast<std::uint32_t>(animals.size()))[1];
                // Price and food come from the same bucket and must stay together. The request
                // owns its price through the unique_ptr, while the enclosure is passed by
                // reference to the entity's module.
                return std::make_shared<features::FeedEnclosureRequest>(
                    std::make_unique<server::VOPrice>(bucket.Price), *enclosure, bucket.Food);
            }
        }
    }
    return nullptr;
}

// A father and a mother of one kind in one enclosure, neither breeding nor a baby, as the start
// breeding choice pairs them; the enclosure's id as the third.
struct Pair {
    // Both pointers refer to modules of the client's entities and own nothing, so a pair is meant
    // to be used at once, while those entities exist. ABreedingPair returns one only with all
    // three fields filled.
    features::AnimalDataProvider* father = nullptr;
    features::AnimalDataProvider* mother = nullptr;
    std::string enclosureId;
};

std::optional<Pair> ABreedingPair(app::GameClient& client, const features::IBreedingManager& breeding,
                                  const kernel::DateUtils& clock) {
    const std::int64_t now = kernel::EpochTime::NOW(clock).ToLong();
    std::vector<features::AnimalDataProvider*> free;
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* animal = entity != nullptr ? entity->GetModule<features::AnimalDataProvider>() : nullptr;
        // An animal whose record still has a completion time is frozen until a tap thaws it; the
        // server breeds neither a frozen animal nor one cooling down from its last breeding.
        const auto& cooldown = animal != nullptr ? animal->GetAnimalData().BreedingCooldown : std::nullopt;
        // Requiring an enclosure id here is what allows the pairing below to dereference it, and
        // it keeps two animals without an enclosure from matching as equals. A cooldown blocks
        // only while it lies after now: with now at 1000, a cooldown of 1000 is over and one of
        // 1001 still holds.
        if (animal != nullptr && animal->EnclosureInstanceId() && !animal->IsBaby() &&
            !breeding.IsAnimalBusy(*animal) && !animal->GetAnimalData().Completion.has_value() &&
            !(cooldown.has_value() && cooldown->ToLong() > now)) {
            free.push_back(animal);
        }
    }
    for (features::AnimalDataProvider* father : free) {
        // Both loops run over the same list, so each two animals are tried in either order and the
        // list needn't be sorted by gender. An animal meeting itself fails the gender tests, as it
        // can't be both male and female.
        for (features::AnimalDataProvider* mother : free) {
            if (father->GetGender() == features::AnimalGender::Male &&
                mother->GetGender() == features::AnimalGender::Female &&
                father->AnimalTemplateId() == mother->AnimalTemplateId() &&
                father->EnclosureInstanceId() == mother->EnclosureInstanceId()) {
                return Pair{father, mother, *father->EnclosureInstanceId()};
            }
        }
    }
    return std::nullopt;
}

} // namespace

// Appends to the caller's list and keeps what is already there. The lambdas capture nothing and
// take all they need from the client they are given, so the same sample can be built against
// different clients.
void AddAnimalsSamples(std::vector<CommandSample>& samples) {
    // The baby's youth ended for the buy option's price, as the animal's menu confirms it.
    samples.push_back({"instantGrowUp", [](app::GameClient& client) -> Built {
                           if (!WalletReady(client)) {
                               return nullptr;
                           }
                           // Any baby will do, as this purchase is what ends the youth; growAnimal
                           // below asks for one whose youth is already over.
                           features::AnimalDataProvider* baby = ABaby(client, false);
                           const auto* payments =
                               client.Root().Services().GetService<server::IPaymentManager>();
                           const std::optional<server::VOPrice> price =
                               payments != nullptr
                                   ? payments->GetBuyOption(server::buyoptions::AnimalGrowUpInstantPrice)
                                   : std::nullopt;
                           if (baby == nullptr || !price) {
                               return nullptr;
                           }
                           // The price is made anew from the buy option's amount and currency
                           // alone, so nothing else the option's price object holds is passed on
                           // explicitly.
                           return std::make_shared<features::InstantGrowUpCommand>(
                               baby->GetAnimalData().InstanceId,
                               server::VOPrice(price->Price(), price->Currency()), 1, *baby);
                       }});
    // A baby whose youth is over (the one grown up at once above) grows up from its baby window.
    samples.push_back({"growAnimal",
                       [](app::GameClient& client) -> Built {
                           features::AnimalDataProvider* baby = ABaby(client, true);
                           return baby != nullptr ? std::make_shared<features::GrowAnimalCommand>(
                                                        baby->GetAnimalData().InstanceId, *baby)
                                                  : nullptr;
                       },
                       // Alone: the babies' youth ended a minute ago.
                       [](localserver::ServerState& state) {
                           // Milliseconds, the unit the subtraction below counts in: 60'000 of
                           // them make the minute.
                           const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                                                std::chrono::system_clock::now().time_since_epoch())
                                                .count();
                           for (nlohmann::json& animal : state.documents["complete_park"]["Animals"]) {
                               // The null default makes an animal without the field fail the
                               // object test, so adults don't gain an adult_time and only records
                               // that already have one are moved into the past.
                               if (animal.value("adult_time", nlohmann::json()).is_object()) {
                                   // MongoDB's extended JSON writes a long as a string under
                                   // $numberLong, hence to_string. With now at 1700000000000 the
                                   // field becomes "1699999940000".
                                   animal["adult_time"] = {{"$numberLong", std::to_string(now - 60'000)}};
                               }
                           }
                       }});
    // A pair put into a free breeding slot from the start-breeding choice.
    samples.push_back({"startBreeding", [](app::GameClient& client) -> Built {
                           const auto services =
                               features::BreedingViewServices::From(&client.Root().Services());
                           features::IBreedingManager* breeding = services.Breeding;
                           park::VOBreedingSlot* slot =
                               breeding != nullptr ? breeding->CheckForAvailabelBreedinSlot() : nullptr;
                           // A non-null slot implies a non-null breeding manager, so both can be
                           // dereferenced in the search. A pair therefore proves that manager,
                           // slot and clock all exist, and the command below uses them without
                           // further tests.
                           const std::optional<Pair> pair =
                               slot != nullptr && WalletReady(client) && services.Clock != nullptr
                                   ? ABreedingPair(client, *breeding, *services.Clock)
                                   : std::nullopt;
                           if (!pair) {
                               return nullptr;
                           }
                           return features::StartBreedingCommand::ForPair(
                               *breeding, *slot, *pair->father, *pair->mother,
                               kernel::MongoId(pair->enclosureId), *services.Clock, services.PremiumBonuses);
                       }});
    // One animal of a warehouse stack set free for XP, as the warehouse's sell popup frees it.
    samples.push_back(
        {"freeAnimal", [](app::GameClient& client) -> Built {
             auto* products = dynamic_cast<features::ProductManager*>(
                 client.Root().Services().GetService<server::IProductManager>());
             if (products == nullptr) {
                 return nullptr;
             }
             for (const auto& stack : products->Stacks()) {
                 // Stacks of other product types are passed over, and the count test skips an
                 // animal stack that is empty, since the command frees one animal from it.
                 const park::WarehouseProductInfo* info = stack != nullptr ? stack->Info() : nullptr;
                 if (info != nullptr && info->Type == park::ProductInfoType::AnimalUserProductInfo &&
                     stack->Count() >= 1) {
                     return std::make_shared<features::FreeAnimalCommand>(*stack, 1, std::nullopt);
                 }
             }
             return nullptr;
         }});
    samples.push_back({"feedEnclosure", FeedingOfADueEnclosure});
    // The first team template for a week into the employee building's free slot, as the hire popup
    // offers it.
    samples.push_back(
        {"hireEmployee", [](app::GameClient& client) -> Built {
             features::EmployeeManager* manager = Employees(client);
             park::VOBuilding* building = manager != nullptr ? manager->EmployeeBuildingRecord() : nullptr;
             // Binding to a const reference keeps a temporary optional alive until the lambda
             // ends, so the reference to its first template stays valid while the price and the
             // request are made.
             const auto& templates = manager != nullptr ? manager->TeamTemplates() : std::nullopt;
             if (building == nullptr || !templates || templates->empty()) {
                 return nullptr;
             }
             const park::VOEmployeeTeamTemplate& templ = templates->front();
             const auto price = WeekPrice(client, {&templ}, false);
             for (const park::VOEmployeeSlot& slot : building->EmployeeSlots) {
                 // The slot must be both unlocked and without a team. The price is tested here
                 // too, so a missing one ends in the null return below instead of being
                 // dereferenced.
                 if (slot.Unlocked && slot.EmployeeTeamId.empty() && price) {
                     return std::make_shared<features::HireEmployeeRequest>(*manager, slot, templ, *price,
                                                                            WeekDays);
                 }
             }
             return nullptr;
         }});
    // The first team's contract, and then every team's, extended by a week.
    samples.push_back({"extendEmployeeContract", [](app::GameClient& client) -> Built {
                           features::EmployeeManager* manager = Employees(client);
                           // A missing manager yields an empty list, so the single test for an
                           // empty list also guards the dereference of the manager in the pricing
                           // call.
                           const std::vector<park::VOEmployeeTeam*> teams =
                               manager != nullptr ? HiredTeams(*manager)
                                                  : std::vector<park::VOEmployeeTeam*>{};
                           const auto price = teams.empty()
                                                  ? std::nullopt
                                                  : WeekExtensionPrice(client, *manager, {teams.front()});
                           // A price exists only if the list had a first team, so this one test
                           // covers the manager, the team and the price.
                           return price ? std::make_shared<features::ExtendEmployeeContractRequest>(
                                              *manager, *teams.front(), *price, WeekDays)
                                        : nullptr;
                       }});
    samples.push_back(
        {"extendAllEmployeeContracts", [](app::GameClient& client) -> Built {
             features::EmployeeManager* manager = Employees(client);
             const std::vector<park::VOEmployeeTeam*> teams =
                 manager != nullptr ? HiredTeams(*manager) : std::vector<park::VOEmployeeTeam*>{};
             // All teams are priced as one offer, so the discount is worked out for the full team
             // count and not team by team. With a single hired team the price equals that of the
             // sample above.
             const auto price = teams.empty() ? std::nullopt : WeekExtensionPrice(client, *manager, teams);
             return price ? std::make_shared<features::ExtendAllEmployeeContractsRequest>(*manager, teams,
                                                                                          *price, WeekDays)
                          : nullptr;
         }});
    // The gardeners' logged work XP, collected from the news page (a team of one: no team page);
    // before the single employee's grant below takes it.
    samples.push_back({"grantEmployeeTypeXP", [](app::GameClient& client) -> Built {
                           features::EmployeeManager* manager = Employees(client);
                           // Only the manager is needed: unlike the single grant below, this one
                           // doesn't look into any work log first, so it is built even when no XP
                           // has been logged.
                           return manager != nullptr ? std::make_shared<features::GrantEmployeeTypeXPCommand>(
                                                           *manager, server::EmployeeType::Gardener,
                                                           server::ScreenPoint{}, false)
                                                     : nullptr;
                       }});
    // An employee's collected work XP, as firing its team first grants it.
    samples.push_back({"grantEmployeeXP", [](app::GameClient& client) -> Built {
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* employee = entity != nullptr
                                                    ? entity->GetModule<park::EmployeeDataProvider>()
                                                    : nullptr;
                               // The first employee with at least 1 XP in the log is taken. If the
                               // grant for the whole type has already emptied the gardeners' logs,
                               // an employee of another type has to supply it.
                               if (employee != nullptr && CollectedXp(employee->Data()) >= 1) {
                                   return std::make_shared<park::GrantEmployeeXPCommand>(*employee);
                               }
                           }
                           return nullptr;
                       }});
    // The last hired team, fired from the employee window (whose XP the window grants first, as
    // the grant above does).
    samples.push_back(
        {"fireEmployee", [](app::GameClient& client) -> Built {
             features::EmployeeManager* manager = Employees(client);
             const std::vector<park::VOEmployeeTeam*> teams =
                 manager != nullptr ? HiredTeams(*manager) : std::vector<park::VOEmployeeTeam*>{};
             // Takes the end of the manager's list, while the single extension above takes its
             // front, so with two or more teams the two samples touch different ones. Standing
             // last, it leaves the teams in place for the samples before it.
             return teams.empty() ? nullptr
                                  : std::make_shared<features::FireEmployeeCommand>(*manager, *teams.back());
         }});
}

} // namespace mirelon::testing
