// Samples of the news, the calendar, the gifts and rewards that come with a park simulation, the
// guild's founding and donations, and the frozen animal's paid finish, built from the running
// client as its popups, windows and pins build them.

#include "app/GameClient.h"
#include "features/products/ProductManager.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/services/InitializableService.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ServerState.h"
#include "park/construction/AccelerateConstructionRequest.h"
#include "park/construction/ConstructionModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/loop/FrameLoop.h"
#include "server/seams/IProductManager.h"
#include "server/wallet/IPaymentManager.h"
#include "social/guild/GuildDonationManager.h"
#include "social/guild/GuildDonationRecords.h"
#include "social/guild/GuildManager.h"
#include "social/guild/IGuildManager.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestManager.h"
#include "social/guild/contests/GuildContestRecords.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;

// A frozen raptor of the fixture whose ice is given hours yet to melt.
constexpr const char* FrozenRaptor = "000000005f00000000000175";

std::vector<world::GameEntityPtr> Entities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager().GetEntities();
}

bool WalletReady(app::GameClient& client) {
    const auto* wallet = dynamic_cast<const kernel::InitializableService*>(
        client.Root().Services().GetService<server::IPaymentManager>());
    return wallet != nullptr && wallet->IsInitialized();
}

// Steps the client, with the loopback exchange going on between frames, until done holds or the
// frames have run out: what a window asks the server for comes a few frames after it opens.
bool StepUntil(app::GameClient& client, const std::function<bool()>& done, int frames = 600) {
    for (int frame = 0; frame < frames && !done(); ++frame) {
        client.Loop().Step(1.0f / 30.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return done();
}

social::GuildManager* Guilds(app::GameClient& client) {
    return dynamic_cast<social::GuildManager*>(client.Root().Services().GetService<social::IGuildManager>());
}

// The fixture guild's project the lead starts from the donation window: stickers for premium.
constexpr const char* StickerProject = "donation_stickers_1";
// The running contest the lead enters the guild in from the contest window.
constexpr const char* RaptorContest = "5f1a2b3c4d5e6f7a8b9c3a01";

std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

void PrepareRestSamples(localserver::ServerState& state) {
    for (nlohmann::json& animal : state.documents["complete_park"]["Animals"]) {
        if (animal.is_object() &&
            animal.value("_id", nlohmann::json()).dump().find(FrozenRaptor) != std::string::npos) {
            animal["completion_time"] = UnixNow() + 3 * 3600;
        }
    }
}

void AddRestSamples(std::vector<CommandSample>& samples) {
    // One premium to the sticker project, as the donation window gives it; the window asks for the
    // guild's projects when it opens, and the lead starts the project there when none runs.
    samples.push_back(
        {"donate", [](app::GameClient& client) -> Built {
             social::GuildManager* guilds = Guilds(client);
             if (guilds == nullptr || guilds->Guild() == nullptr || guilds->UserMember() == nullptr ||
                 !WalletReady(client)) {
                 return nullptr;
             }
             auto& donations = dynamic_cast<social::GuildDonationManager&>(guilds->GetDonationManager());
             const social::VOGuildDonationTemplate* project = donations.GetDonationTemplate(StickerProject);
             if (project == nullptr) {
                 return nullptr;
             }
             donations.ShowWindow();
             donations.RefreshDonations();
             StepUntil(client, [&] { return donations.GetActiveDonations().has_value(); });
             if (donations.GetActiveDonationForTemplate(*project) == nullptr) {
                 donations.StartDonation(*project);
                 StepUntil(client,
                           [&] { return donations.GetActiveDonationForTemplate(*project) != nullptr; });
             }
             const social::VOGuildDonation* running = donations.GetActiveDonationForTemplate(*project);
             return running != nullptr && running->Donated < project->Price
                        ? std::make_shared<social::DonateRequest>(donations, *running,
                                                                  server::VOPrice(1, project->Currency))
                        : nullptr;
         }});
    // One raptor bought into the running contest, as the contest's donation popup buys it; the lead
    // enters the guild from the contest window first.
    samples.push_back({"donateToContest", [](app::GameClient& client) -> Built {
                           social::GuildManager* guilds = Guilds(client);
                           auto* products = dynamic_cast<features::ProductManager*>(
                               client.Root().Services().GetService<server::IProductManager>());
                           if (guilds == nullptr || guilds->Guild() == nullptr || products == nullptr ||
                               !WalletReady(client)) {
                               return nullptr;
                           }
                           auto& contests =
                               dynamic_cast<social::GuildContestManager&>(guilds->GetContestManager());
                           const auto running = [&]() -> std::shared_ptr<social::IGuildContest> {
                               for (const auto& contest : contests.ActiveGuildContests()) {
                                   if (contest != nullptr && contest->Id().ToString() == RaptorContest) {
                                       return contest;
                                   }
                               }
                               return nullptr;
                           };
                           if (running() == nullptr) {
                               contests.ParticipateInContest(RaptorContest);
                               StepUntil(client, [&] { return running() != nullptr; });
                           }
                           const std::shared_ptr<social::IGuildContest> contest = running();
                           const auto* animal = dynamic_cast<const social::AnimalContest*>(contest.get());
                           const features::VOProduct* product =
                               animal != nullptr ? products->FindProduct(animal->ProductId()) : nullptr;
                           return product != nullptr
                                      ? std::make_shared<social::DonateToContestCommand>(
                                            contests, contest, std::map<std::string, std::int32_t>{},
                                            product->ShopPrice(), 1)
                                      : nullptr;
                       }});
    samples.push_back({"accelerateAnimal", [](app::GameClient& client) -> Built {
                           if (!WalletReady(client)) {
                               return nullptr;
                           }
                           for (const world::GameEntityPtr& entity : Entities(client)) {
                               auto* module = entity != nullptr
                                                  ? entity->GetModule<park::ConstructionModule>()
                                                  : nullptr;
                               if (module == nullptr || module->CommandName() != "Animal") {
                                   continue;
                               }
                               auto command = std::make_shared<park::AccelerateConstructionRequest>(*module);
                               if (command->Validate().Ok()) {
                                   return command;
                               }
                           }
                           return nullptr;
                       }});
}

} // namespace mirelon::testing
