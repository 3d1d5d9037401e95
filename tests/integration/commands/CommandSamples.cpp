/*
 * Builds a table of named recipes, each turning a running client into one server command, and
 * prepares the server state those commands run against. The helpers search the client's own park
 * and managers for something a command can act on, and a null result travels up through them to
 * mean that there is nothing to build from. Build() puts the samples written here and those of the
 * Add functions into one vector, whose order is the order of a run, and CommandSamples() keeps
 * that vector for the life of the process. A recipe looks at the client only when its build
 * function is called, so its result depends on what earlier commands have left there.
 * PrepareSamplePlayer() works on the server's state alone and needs no client.
 */
#include "integration/commands/CommandSamples.h"

#include "app/GameClient.h"
#include "boosters/BoosterCommands.h"
#include "boosters/BoosterManager.h"
#include "boosters/BoosterRecords.h"
#include "boosters/lottery/LotteryCommands.h"
#include "boosters/lottery/LotteryManager.h"
#include "boosters/offers/SpecialOfferCommands.h"
#include "boosters/offers/SpecialOffersManager.h"
#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingViewServices.h"
#include "features/buildings/money/CollectMoneyCommand.h"
#include "features/buildings/money/CollectTicketOfficeCommand.h"
#include "features/buildings/money/StoreModule.h"
#include "features/buildings/money/TicketOfficeModule.h"
#include "features/buildings/waste/WasteModule.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/products/BuyItemCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "guidance/story/Cutscenes.h"
#include "guidance/story/Dialogues.h"
#include "input/settings/SettingsCommands.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/values/MongoIdGenerator.h"
#include "localserver/ServerState.h"
#include "park/buildings/BuildingDataProvider.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/ConstructionModule.h"
#include "park/construction/FinishConstructionCommand.h"
#include "park/decorations/DecorationDataProvider.h"
#include "park/decorations/WaterPlantCommand.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/BreedingRecords.h"
#include "park/records/VOParkObject.h"
#include "server/account/BackendNotifications.h"
#include "server/account/FetchUserEventsCommand.h"
#include "server/account/IUserManager.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/ILotteryManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/wallet/ExchangeDiamondsCommand.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildCreationCommands.h"
#include "social/guild/IGuildManager.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskCommands.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// The fixture park's grass enclosure with four animals.
constexpr const char* Pen = "000000005f00000000000079";

// The list comes back by value, so a caller's range-for walks its own list and keeps it alive
// until the loop ends. The instance manager must already be registered with the client's services,
// as the lookup is used without a null check.
std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

// Takes the first match in the entity manager's order, whichever object that is. The result is a
// bare pointer into an entity and doesn't keep that entity alive, so use it at once and don't
// store it.
template <class Module> Module* First(app::GameClient& client) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        // A null entry in the list and an entity without this module both end as null here, and
        // the search simply moves on.
        if (auto* module = entity != nullptr ? entity->GetModule<Module>() : nullptr) {
            return module;
        }
    }
    return nullptr;
}

// Finds the pen by its id and not by its place in the list, so other enclosures may come before
// it. It returns the whole entity rather than the provider so that OfThePen can ask it for a
// different module.
world::GameEntityPtr ThePen(app::GameClient& client) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* enclosure = entity != nullptr ? entity->GetModule<features::EnclosureDataProvider>() : nullptr;
        if (enclosure != nullptr && enclosure->Id() == Pen) {
            return entity;
        }
    }
    return nullptr;
}

// Null stands both for a park without the pen and for a pen without this module, so callers need a
// single check. The entity handle held here ends with the function; the returned pointer relies on
// the park still holding the pen.
template <class Module> Module* OfThePen(app::GameClient& client) {
    const world::GameEntityPtr pen = ThePen(client);
    return pen != nullptr ? pen->GetModule<Module>() : nullptr;
}

// An animal of the pen that no breeding slot holds, as the animal's menu offers it.
features::AnimalDataProvider* AnAnimalOfThePen(app::GameClient& client) {
    // The breeding manager is optional here: without one, no animal counts as busy and the first
    // animal of the pen is taken.
    const auto* breeding = client.Root().Services().GetService<features::IBreedingManager>();
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* animal = entity != nullptr ? entity->GetModule<features::AnimalDataProvider>() : nullptr;
        // The enclosure id is optional, and comparing it with a filled optional makes an animal
        // without an enclosure unequal, so it is passed over with no separate check. The busy
        // question comes last and is put only for animals of the pen.
        if (animal != nullptr && animal->EnclosureInstanceId() == std::optional<std::string>(Pen) &&
            (breeding == nullptr || !breeding->IsAnimalBusy(*animal))) {
            return animal;
        }
    }
    return nullptr;
}

// Unlike AnAnimalOfThePen, this looks neither at the enclosure nor at the breeding slots: the
// first baby anywhere in the park is taken.
features::AnimalDataProvider* ABaby(app::GameClient& client) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* animal = entity != nullptr ? entity->GetModule<features::AnimalDataProvider>() : nullptr;
        if (animal != nullptr && animal->IsBaby()) {
            return animal;
        }
    }
    return nullptr;
}

// An enclosure whose need is due, as its need panel offers the need only then; one whose need has
// never had a time is left out, as the server takes only a need whose time has passed.
template <class Need> features::EnclosureDataProvider* ADueEnclosure(app::GameClient& client) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        auto* need = entity != nullptr ? entity->GetModule<Need>() : nullptr;
        if (need != nullptr && need->NeedActive() && need->DueTime().has_value()) {
            // The need and the enclosure's data are modules of the same entity. The search ends at
            // the first due need, so if that entity had no enclosure data the result would be null
            // even with another due enclosure further on.
            return entity->GetModule<features::EnclosureDataProvider>();
        }
    }
    return nullptr;
}

// A paid hurry of a due need, as the need panel offers it only while the need is up.
template <class T, class Need> CommandSample HurryingADueNeed(const std::string& name) {
    // T is made from the need module itself and not from its enclosure, which is why this searches
    // on its own instead of calling ADueEnclosure. The test for a due need is the same in both;
    // change them together, or the free and the paid command of one need would be offered under
    // different conditions.
    return {name, [](app::GameClient& client) -> Built {
                for (const world::GameEntityPtr& entity : Entities(client)) {
                    auto* need = entity != nullptr ? entity->GetModule<Need>() : nullptr;
                    if (need != nullptr && need->NeedActive() && need->DueTime().has_value()) {
                        return std::make_shared<T>(*need);
                    }
                }
                return nullptr;
            }};
}

template <class T, class Need> CommandSample ForADueNeed(const std::string& name) {
    // Need only decides which enclosure is chosen; T receives the enclosure. For "cleanEnclosure",
    // an enclosure with a due EnclosureCareModule is looked for and EnclosureCareCommand is built
    // from its data provider. With no such need due at that moment the sample is null, though a
    // later call may find one.
    return {name, [](app::GameClient& client) -> Built {
                features::EnclosureDataProvider* enclosure = ADueEnclosure<Need>(client);
                return enclosure != nullptr ? std::make_shared<T>(*enclosure) : nullptr;
            }};
}

// The first object whose kind's command (made by `make`) goes under `name`: the update and the
// removal commands take their names from the kind of object.
Built OfKind(app::GameClient& client, const std::string& name,
             const std::function<Built(park::ParkObjectDataProvider&)>& make) {
    for (const world::GameEntityPtr& entity : Entities(client)) {
        // The entity's data may be of a kind that is no park object, or be null; the cast gives
        // null for both and the entity is skipped.
        auto* provider =
            entity != nullptr ? dynamic_cast<park::ParkObjectDataProvider*>(entity->Data()) : nullptr;
        if (provider == nullptr) {
            continue;
        }
        // The name is known only once the command exists, so one is made for each object until a
        // name fits, and the others are dropped unsent. Asked for "updateAnimal", the loop
        // discards a command that calls itself "updateBuilding" and goes on. `make` therefore runs
        // on objects that are not wanted and may return null for them.
        Built command = make(*provider);
        if (command != nullptr && command->CommandName() == name) {
            return command;
        }
    }
    return nullptr;
}

// The first construction whose command (made by `make`) goes under `name` and whose check passes:
// the name follows the kind of object, and only a running construction can be finished.
template <class T> CommandSample ForAConstruction(const std::string& name) {
    // The name is captured by value because this function receives it by reference, and the
    // closure lives on in the table long after the call.
    return {name, [name](app::GameClient& client) -> Built {
                for (const world::GameEntityPtr& entity : Entities(client)) {
                    auto* module =
                        entity != nullptr ? entity->GetModule<park::ConstructionModule>() : nullptr;
                    if (module == nullptr) {
                        continue;
                    }
                    auto command = std::make_shared<T>(*module);
                    // The name is compared first, so only commands of the wanted kind are checked.
                    // For "finishBuilding", a construction named "finishEnclosure" falls out at
                    // the name, and a building's construction that fails its check falls out after
                    // it; both times the search goes on to the next entity.
                    if (command->CommandName() == name && command->Validate().Ok()) {
                        return command;
                    }
                }
                return nullptr;
            }};
}

// The command of the chest the chest's manager holds (the park may hold more chest buildings),
// made by `make` as the manager makes it, when its check passes (paying to reset the timer needs a
// chest that is not ready, as the fixture's is).
CommandSample
ForTheChest(const std::string& name,
            const std::function<Built(boosters::LotteryManager&, park::BuildingDataProvider&)>& make) {
    // `make` is copied into the closure, since the reference passed in may be to a temporary that
    // is gone by the time the sample is built.
    return {name, [make](app::GameClient& client) -> Built {
                // The chest's building is asked of the concrete manager, so the service is cast
                // down from its interface. A missing service and another implementation both give
                // null and lead to no sample.
                auto* manager = dynamic_cast<boosters::LotteryManager*>(
                    client.Root().Services().GetService<server::ILotteryManager>());
                park::BuildingDataProvider* building =
                    manager != nullptr ? manager->GetLotteryBuildingData() : nullptr;
                if (building == nullptr) {
                    return nullptr;
                }
                Built command = make(*manager, *building);
                // The command is used without a null check, so `make` must return one for each
                // manager and building it is given. In OfKind, by contrast, a maker may answer
                // null.
                return command->Validate().Ok() ? command : nullptr;
            }};
}

// Differs from Removal only in the command the provider is asked for; OfKind does the search and
// the matching by name for both.
CommandSample Update(const std::string& name) {
    return {name, [name](app::GameClient& client) {
                return OfKind(client, name,
                              [](park::ParkObjectDataProvider& p) { return p.UpdateEntityCommand(); });
            }};
}

CommandSample Removal(const std::string& name) {
    return {name, [name](app::GameClient& client) {
                return OfKind(client, name, [](park::ParkObjectDataProvider& p) {
                    return p.RemoveEntityCommand({}, std::nullopt);
                });
            }};
}

// A task of the player in this state, as the task window shows it.
std::shared_ptr<tasks::ITask> ATask(app::GameClient& client, tasks::TaskState state) {
    // Without a task manager the sample is null, just as when no task is in the wanted state.
    const auto* manager = client.Root().Services().GetService<tasks::ITaskManager>();
    if (manager == nullptr) {
        return nullptr;
    }
    // The first task in the manager's order wins. It is returned as a shared pointer, so the
    // caller has a share in the task and isn't tied to the manager's list.
    for (const std::shared_ptr<tasks::Task>& task : manager->GetTasks(true)) {
        if (task != nullptr && task->State() == state) {
            return task;
        }
    }
    return nullptr;
}

template <class T> CommandSample ForATask(const std::string& name, tasks::TaskState state) {
    return {name, [state](app::GameClient& client) -> Built {
                std::shared_ptr<tasks::ITask> task = ATask(client, state);
                // The null test is evaluated before the move, and the local share then passes into
                // the command, which is the last use of `task` here.
                return task != nullptr ? std::make_shared<T>(std::move(task)) : nullptr;
            }};
}

// Tied to the pen and blind to the state of the module: unlike HurryingADueNeed, it asks neither
// whether a need is active nor when it is due. "accelerateFeeding" is thus built from the pen's
// feed module whenever the pen has one.
template <class T, class Module> CommandSample WithPenModule(const std::string& name) {
    return {name, [](app::GameClient& client) -> Built {
                Module* module = OfThePen<Module>(client);
                return module != nullptr ? std::make_shared<T>(*module) : nullptr;
            }};
}

std::vector<CommandSample> Build() {
    // The entries in braces give only a name and a build function, so `ready` stays empty and
    // `clientMayGoFirst` stays false for them. A sample that needs either must set it explicitly.
    // Names should stay unique over the whole table, as CommandSampleNamed returns the first
    // match.
    std::vector<CommandSample> samples{
        ForADueNeed<features::EnclosureCareCommand, features::EnclosureCareModule>("cleanEnclosure"),
        ForADueNeed<features::EnclosurePlayCommand, features::EnclosurePlayModule>("playWithAnimals"),
        HurryingADueNeed<features::AccelerateEnclosureCareRequest, features::EnclosureCareModule>(
            "accelerateCleaning"),
        HurryingADueNeed<features::AccelerateEnclosurePlayRequest, features::EnclosurePlayModule>(
            "acceleratePlaying"),
        WithPenModule<features::AccelerateEnclosureFeedRequest, features::EnclosureFeedModule>(
            "accelerateFeeding"),
        {"petAnimal",
         [](app::GameClient& client) -> Built {
             features::AnimalDataProvider* animal = AnAnimalOfThePen(client);
             return animal != nullptr ? std::make_shared<features::PetAnimalCommand>(*animal, false)
                                      : nullptr;
         }},
        {"transgenderAnimal",
         [](app::GameClient& client) -> Built {
             // The same search as for "petAnimal", so both samples get the same animal as long as
             // it stays in the pen and out of the breeding slots in between.
             features::AnimalDataProvider* animal = AnAnimalOfThePen(client);
             return animal != nullptr ? std::make_shared<features::TransgenderAnimalCommand>(*animal)
                                      : nullptr;
         }},
        {"collectMoneyFromStore",
         [](app::GameClient& client) -> Built {
             auto* store = First<features::StoreModule>(client);
             return store != nullptr ? std::make_shared<features::CollectMoneyCommand>(*store) : nullptr;
         }},
        {"waterPlant",
         [](app::GameClient& client) -> Built {
             auto* plant = First<park::DecorationDataProvider>(client);
             return plant != nullptr ? std::make_shared<park::WaterPlantCommand>(*plant) : nullptr;
         }},
        ForATask<tasks::SetTaskReadCommand>("setTaskRead", tasks::TaskState::Started),
        ForATask<tasks::ToggleFollowTaskCommand>("toggleFollowTask", tasks::TaskState::Started),
        // The next locked slot for its price at the player's level, as the breeding window's unlock
        // button sends it.
        {"unlockBreedingSlot",
         [](app::GameClient& client) -> Built {
             const auto services = features::BreedingViewServices::From(&client.Root().Services());
             // `locked` can be non-null only when the breeding service is there, so the check on
             // it below also covers the later use of *services.Breeding.
             const park::VOBreedingSlotTemplate* locked =
                 services.Breeding != nullptr ? services.Breeding->GetFirstLockedSlot() : nullptr;
             if (locked == nullptr || services.Constants == nullptr || services.Ids == nullptr) {
                 return nullptr;
             }
             // The price is optional; a slot without one for this player's level gives no sample.
             const auto price = locked->GetLevelAdjustetPrice(services.PlayerLevel(), *services.Constants);
             if (!price) {
                 return nullptr;
             }
             // The slot's own id is created on the client before the command is sent, while its
             // template id is the locked slot's. The same template id also goes to the command as
             // a separate argument, so the two must agree.
             park::VOBreedingSlot slot;
             slot.TemplateId = locked->Id;
             slot.BreedingSlotID = services.Ids->CreateNew();
             return std::make_shared<features::UnlockBreedingSlotCommand>(*services.Breeding, slot,
                                                                          locked->Id, *price, 1);
         }},
        {"getCurrentOffers",
         [](app::GameClient& client) -> Built {
             // The command takes the concrete manager, while the services know it by its
             // interface; any other implementation casts to null and gives no sample.
             auto* manager = dynamic_cast<boosters::SpecialOffersManager*>(
                 client.Root().Services().GetService<boosters::ISpecialOffersManager>());
             return manager != nullptr ? std::make_shared<boosters::GetCurrentSpecialOffersCommand>(*manager)
                                       : nullptr;
         }},
        {"saveSettings",
         [](app::GameClient& client) -> Built {
             auto* settings = client.Root().Services().GetService<server::ISettingsManager>();
             return settings != nullptr && settings->Settings() != nullptr
                        ? std::make_shared<input::SaveSettingsCommand>(settings->Settings(), nullptr)
                        : nullptr;
         }},
        // The guild's lead renames it for premium, as the guild's name popup offers it; the price
        // comes with the buy options, a little after the start (the popup refuses until then too).
        {"setGuildName",
         [](app::GameClient& client) -> Built {
             auto* manager = client.Root().Services().GetService<social::IGuildManager>();
             const auto* payments = client.Root().Services().GetService<server::IPaymentManager>();
             if (manager == nullptr || payments == nullptr || manager->Guild() == nullptr) {
                 return nullptr;
             }
             // The request's constructor can throw std::runtime_error, which is turned into null
             // here, the usual sign for nothing to build from. A caller may build the sample again
             // later, as nothing is remembered from the failed try. Other kinds of exceptions
             // still pass through.
             try {
                 return std::make_shared<social::ChangeGuildNameRequest>(*manager, "Fern Keepers", *payments,
                                                                         [](bool, const std::string&) {});
             } catch (const std::runtime_error&) {
                 return nullptr;
             }
         }},
        // A booster of the shop at its price for the player's level, as the booster window buys it.
        {"buyBooster",
         [](app::GameClient& client) -> Built {
             auto* manager = dynamic_cast<boosters::BoosterManager*>(
                 client.Root().Services().GetService<server::IBoosterManager>());
             if (manager == nullptr) {
                 return nullptr;
             }
             // The first template that passes both tests is bought: it must have a price at the
             // player's level and must not be the friend booster, which is skipped even when it
             // has a price. If the shop offers only that one, the result is null.
             for (const boosters::VOBoosterTemplate& booster : manager->GetCurrentBoosterTemplates()) {
                 const auto price = boosters::GetLevelAdjustedPrice(booster, manager->PlayerLevel());
                 if (booster.TemplateID != boosters::FriendBoosterTemplateId && price) {
                     return std::make_shared<boosters::BuyBoosterCommand>(booster.TemplateID, *price, 1,
                                                                          *manager);
                 }
             }
             return nullptr;
         }},
        // A booster key bought from the shop into the warehouse, as the booster window's "more keys"
        // buys it.
        {"buyItem",
         [](app::GameClient& client) -> Built {
             auto* products = dynamic_cast<features::ProductManager*>(
                 client.Root().Services().GetService<server::IProductManager>());
             auto* warehouse = client.Root().Services().GetService<features::IPurchaseWarehouse>();
             // The key is looked up among the manager's products rather than made up here, so the
             // price sent is the one that product carries.
             const features::VOProduct* key =
                 products != nullptr ? products->FindProduct(boosters::BoosterManager::PRODUCT_ID_BOOSTER_KEY)
                                     : nullptr;
             return key != nullptr ? std::make_shared<features::BuyItemCommand>(
                                         *key, key->ShopPrice(), 1, nullptr, std::nullopt, true, warehouse)
                                   : nullptr;
         }},
        // The ticket office's till, collected without the video bonus.
        {"collectTicketOffice",
         [](app::GameClient& client) -> Built {
             for (const world::GameEntityPtr& entity : Entities(client)) {
                 auto* office =
                     entity != nullptr ? entity->GetModule<features::TicketOfficeModule>() : nullptr;
                 // `entity` can be used here without a check of its own, because `office` is
                 // non-null only if the entity was.
                 auto* building =
                     office != nullptr ? entity->GetModule<park::BuildingDataProvider>() : nullptr;
                 // The office module alone isn't enough: the building's data must also carry
                 // ticket office information, or the search goes on to the next entity.
                 if (building != nullptr && building->Data().TicketOfficeInfo) {
                     return std::make_shared<features::CollectTicketOfficeCommand>(*building, nullptr, false);
                 }
             }
             return nullptr;
         }},
        // The pen's baby kept young for premium, as its youth popup offers it.
        {"extendBabyTime",
         [](app::GameClient& client) -> Built {
             // The constants are needed to work out the price, so without them there is no sample
             // even when the park has a baby. The price is calculated anew at each build.
             const auto* constants = client.Root().Services().GetService<kernel::IGameConstants>();
             features::AnimalDataProvider* baby = ABaby(client);
             return baby != nullptr && constants != nullptr
                        ? std::make_shared<features::ExtendBabyTimeCommand>(
                              *baby, features::ExtendBabyTimeCommand::CalcPrice(*baby, *constants), 1)
                        : nullptr;
         }},
        {"changeAvatar",
         [](app::GameClient&) -> Built { return std::make_shared<input::ChangeAvatarCommand>("female"); }},
        {"setLoginPassword",
         [](app::GameClient&) -> Built {
             return std::make_shared<input::SetLoginPasswordCommand>("Rex_Keeper");
         }},
        {"openBooster",
         [](app::GameClient& client) -> Built {
             auto* manager = dynamic_cast<boosters::BoosterManager*>(
                 client.Root().Services().GetService<server::IBoosterManager>());
             if (manager == nullptr) {
                 return nullptr;
             }
             // Building this sample changes the client, since the booster is marked as opened
             // before the command is even sent. With two unopened boosters in the list, the first
             // build takes one, the second build takes the other and a third returns null. Build
             // it only when the command will really be used.
             for (const std::shared_ptr<boosters::VOBooster>& booster : manager->GetCurrentUserBoosters()) {
                 if (booster != nullptr && !booster->Opened) {
                     // The booster window marks it opened as it sends.
                     booster->Opened = true;
                     return std::make_shared<boosters::OpenBoosterCommand>(booster, *manager);
                 }
             }
             return nullptr;
         }},
        // The fixture's first-start story: the welcome dialogue and the new dinosaur's cutscene come
        // after the intro.
        {"dialogueFinished",
         [](app::GameClient& client) -> Built {
             return std::make_shared<guidance::DialogueFinishedCommand>(
                 "dialogue_welcome", client.Root().Services().GetService<server::IUserManager>());
         }},
        {"cutsceneFinished",
         [](app::GameClient&) -> Built {
             return std::make_shared<guidance::CutsceneFinishedCommand>("a_new_dino");
         }},
        {"collectWaste",
         [](app::GameClient& client) -> Built {
             auto* waste = First<features::WasteModule>(client);
             return waste != nullptr ? std::make_shared<features::CollectWasteCommand>(*waste) : nullptr;
         }},
        {"getNotifications",
         [](app::GameClient&) -> Built { return std::make_shared<server::GetNotificationsCommand>(); }},
        {"fetchUserEvents",
         [](app::GameClient&) -> Built {
             // The callback ignores the events it is given; the sample is about the request, not
             // about what is done with the answer.
             return std::make_shared<server::FetchUserEventsCommand>([](const nlohmann::json&) {});
         }},
        ForTheChest("resetChestTimer",
                    [](boosters::LotteryManager& manager, park::BuildingDataProvider& building) -> Built {
                        return std::make_shared<boosters::ResetChestTimerCommand>(
                            manager, building, manager.GetAcceleratePriceObject());
                    }),
        {"exchangeDiamonds",
         [](app::GameClient&) -> Built { return std::make_shared<server::ExchangeDiamondsCommand>(1); }},
    };
    // These functions all receive the same vector, and the order of the calls decides the order of
    // a run. Moving one can take away an object, or change a state, that a later sample looks for
    // when it is built.
    AddStoreSamples(samples);
    AddAccountSamples(samples);
    AddSocialSamples(samples);
    AddRestSamples(samples);
    // Before the animals' samples, whose last one fires a team.
    AddBuildingSamples(samples);
    AddAnimalsSamples(samples);
    // Update takes a std::string, so each closure holds its own copy of the name and doesn't
    // depend on the loop variable.
    for (const char* name : {"updateGround", "updateBuilding", "updateDecoration", "updateEnclosure",
                             "updateEnclosureDeco", "updateEnclosureObject", "updateAnimal"}) {
        samples.push_back(Update(name));
    }
    // One command class serves all three names, because ForAConstruction compares the name each
    // built command reports for its object.
    for (const char* name : {"finishAnimal", "finishBuilding", "finishEnclosure"}) {
        samples.push_back(ForAConstruction<park::FinishConstructionCommand>(name));
    }
    for (const char* name : {"accelerateBuilding", "accelerateEnclosure"}) {
        samples.push_back(ForAConstruction<park::AccelerateConstructionRequest>(name));
    }
    AddModesSamples(samples);
    AddParkSamples(samples);
    // The removals close the table so that other samples still find their objects. Among them
    // "removeEnclosure" is last: decorations, objects and animals inside enclosures are looked for
    // while the enclosures still stand.
    for (const char* name : {"removeDecoration", "removeEnclosureDeco", "removeEnclosureObject",
                             "collectAnimalFromEnclosure", "removeBuilding", "removeEnclosure"}) {
        samples.push_back(Removal(name));
    }
    return samples;
}

} // namespace

const std::vector<CommandSample>& CommandSamples() {
    // Built once, on the first call, and never changed afterwards, so references and pointers into
    // the table stay valid until the program ends. The samples written here capture names, states
    // and makers but no client, which lets one table serve several clients in turn.
    static const std::vector<CommandSample> samples = Build();
    return samples;
}

void PrepareSamplePlayer(localserver::ServerState& state) {
    // Sets the premium balance rather than adding to it, so whatever the wallet held before is
    // replaced.
    state.documents["player"]["balance"]["balance_premium"] = 5000;
    // The area functions work on one state in turn, so a later one sees what an earlier one wrote,
    // including the premium set above. SampleHomecoming isn't among them; a run that wants it must
    // call it itself.
    PrepareStoreSamplePlayer(state);
    PrepareSocialSamplePlayer(state);
    PrepareAccountSamples(state);
    PrepareParkSamples(state);
    PrepareBuildingSamples(state);
    PrepareModesSamples(state);
    PrepareRestSamples(state);
}

// Returns a pointer into the static table, which the caller must not delete and may keep. An
// unknown name gives null, and the comparison is exact, including upper and lower case.
const CommandSample* CommandSampleNamed(const std::string& name) {
    const auto& samples = CommandSamples();
    const auto found =
        std::find_if(samples.begin(), samples.end(), [&](const CommandSample& s) { return s.name == name; });
    return found != samples.end() ? &*found : nullptr;
}

} // namespace mirelon::testing
