/*
 * Sets up what the friend visit tests share: a visited park whose cells are opened area by area, a
 * friend list answered from prepared JSON, a wallet and a command batch, joined by one message
 * bus. The constructor fills the wallet and the list, so a test goes on with Area and Game and
 * then calls the game's own init. Results are read from records: popups and effects caught on the
 * bus, sounds noted by the fake, and commands that Sent flushes and returns.
 */
#pragma once

#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "movement/PathGroups.h"
#include "movement/blockers/PathRig.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/ISoundManager.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/wallet/Balance.h"
#include "server/wallet/PaymentManager.h"
#include "server/wallet/VOBuyOption.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordedStatistics.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ITemplateNameProviderModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <chrono>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::social::visit_testing {

// As long as the ids FriendJson makes by repeating one letter 24 times, so the letter 'a' must not
// be used for a friend: it would be the player's own id.
inline constexpr const char* Me = "aaaaaaaaaaaaaaaaaaaaaaaa";
// Seconds since the Unix epoch, 64,000 seconds into their UTC day. A help dated kNow - 60
// therefore falls on the same day.
inline constexpr std::int64_t kNow = 1'900'000'000;

// Numbers and strings live in separate maps, and each Has method looks into its own, so a key set
// in strings is unknown to HasConstant.
class Constants : public kernel::IGameConstants {
public:
    // A key that is not in the map throws std::out_of_range, so a test that needs a further number
    // has to add it to values.
    float GetNumber(std::string_view key) const override { return values.at(std::string(key)); }
    const std::string& GetString(std::string_view key) const override {
        const auto found = strings.find(std::string(key));
        // A reference is returned, so a missing key is answered with the _empty member, which
        // outlives the call, and not with a temporary.
        return found != strings.end() ? found->second : _empty;
    }
    bool HasConstant(std::string_view key) const override { return values.contains(std::string(key)); }
    bool HasStringConstant(std::string_view key) const override { return strings.contains(std::string(key)); }
    std::map<std::string, float> values{{"friend_help_xp_base", 10}, {"friend_help_xp_increase", 2.5f}};
    std::map<std::string, std::string> strings;

private:
    std::string _empty;
};

struct Sounds : server::ISoundManager {
    void PlaySound(const std::string& name, server::SoundType) override { played.push_back(name); }
    std::vector<std::string> played;
};

// A park entity of a kind ("paths", "enclosures") with an optional enclosure type.
struct KindModule : world::GameEntityModule,
                    world::ITemplateNameProviderModule,
                    world::IEnclosureDataProvider {
    KindModule(std::string kind, std::string enclosureType)
        : _kind(std::move(kind)), _enclosureType(std::move(enclosureType)) {}
    std::string TemplateName() const override { return _kind; }
    // The same string gives the template name and the entity type, so an area of kind "paths" is
    // found under both.
    world::GameEntityType GameEntityType() const override { return world::GameEntityType::FromString(_kind); }
    std::string EnclosureType() const override { return _enclosureType; }
    std::string _kind;
    std::string _enclosureType;
};

// Builds one friend entry with both sides of the relation: theirs is the friend's state, mine the
// player's. Without helped the player's side has no job_done_date at all, which is how the list
// shows a friend not helped yet.
inline nlohmann::json FriendJson(char id, int mine, int theirs,
                                 std::optional<std::int64_t> helped = std::nullopt) {
    nlohmann::json own = {{"user_id", Me}, {"State", mine}};
    if (helped) {
        own["job_done_date"] = *helped;
    }
    // nlohmann reads a brace list as an object only if each element is a pair that starts with a
    // string. The two sides in Friends are objects themselves, so they become an array.
    return {{"_id", std::string(24, id)},
            {"login", std::string(1, id)},
            {"relation",
             {{"_id", std::string("r") + id},
              {"Friends", {{{"user_id", std::string(24, id)}, {"State", theirs}}, own}}}}};
}

// A visited park with a real path network, the friend manager with a list (b and d accepted and
// not helped today, c helped today, e an invitation), the wallet and the command batch.
struct FriendVisitRig {
    FriendVisitRig() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<server::IStatistics>(&statistics);
        locator.Provide<server::IBalanceProvider>(&wallet);
        locator.Provide<server::IPaymentManager>(&wallet);
        locator.Provide<IFriendManager>(&manager);
        // The services are in the locator before the batch manager and the wallet are initialised,
        // so either can find them there.
        batches.Initialize();
        wallet.Initialize();
        wallet.OnUserDataReceived(server::Balance(100, 40, 0, 12, 0, 0));
        // Prices for the two paid ways to finish, 10 and 3 premium. They are handed to the wallet
        // before any game is created.
        const auto options = converter.DeserializeObject<std::vector<server::VOBuyOption>>(
            R"([{"_id": "complete_friend_jobs", "price": {"price": 10, "Currency": "premium"}},
                {"_id": "complete_all_friend_jobs", "price": {"price": 3, "Currency": "premium"}}])");
        wallet.OnBuyOptionsReceived(*options);
        // The request has to be made before Reply, which answers it. After that Listed() can find
        // the four friends.
        manager.GetFriends(16, 0);
        remote.Reply("getFriends", {{"data",
                                     {FriendJson('b', 3, 3), FriendJson('c', 3, 3, kNow - 60),
                                      FriendJson('d', 3, 3), FriendJson('e', 0, 3)}}});
        parks.showVisited = true;
        // These two subscriptions come last, so the records begin after the setup and hold nothing
        // from it.
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Type()); }));
        tokens.push_back(bus.Subscribe<server::ParticleEffectMessage>(
            [this](const server::ParticleEffectMessage& m) { effects.push_back(m.Effect.EffectName); }));
    }

    // The struct takes plain pointers to the rig's members, so a game must not be used after the
    // rig is gone. gameTweens is copied as it is now; setting it later does not reach games that
    // already exist.
    MiniGameServices Services() {
        MiniGameServices services;
        services.Bus = &bus;
        services.Instances = &parks;
        services.Payment = &wallet;
        services.Sound = &sounds;
        services.Routines = &routines;
        services.Tweens = gameTweens;
        services.Help.Friends = &manager;
        services.Help.Wallet = &wallet;
        services.Help.Constants = &constants;
        services.Help.Users = &users;
        services.Help.Payment = &wallet;
        return services;
    }

    // A game panel of type G on its own object, with the rig's services and a listed friend.
    template <class G> G& Game(char friendId = 'b') {
        platform::SceneObject& panel = graph.CreateObject("Game");
        G& game = panel.AddComponent<G>();
        // Services and friend are set here, but MiniGameInit is left to the test, because the
        // areas must be open before objects are placed.
        game.SetServices(Services());
        game.Friend = Listed(friendId);
        return game;
    }

    // Open cells of the visited park's network in the rectangle, under an entity of the kind.
    world::GameEntityPtr Area(const std::string& kind, std::int32_t x, std::int32_t y, std::int32_t w,
                              std::int32_t h, movement::PathGroups group,
                              const std::string& enclosureType = "") {
        auto entity = world::GameEntity::Create();
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // The cell set is relative to the position: x 40, y 40, w 3, h 1 covers the cells 40 to 42
        // in row 40. This comes before OccupiedCells() is read below.
        spatial->Init(static_cast<float>(x), static_cast<float>(y), world::CellSet(0, 0, w, h));
        entity->AddModule(std::make_shared<KindModule>(kind, enclosureType));
        parks.visited->EntityManager().AddEntity(entity, false);
        // The area needs both steps: the entity tells what kind of ground it is, and the network
        // makes its cells accessible for the group.
        parks.Network(false).SetAccessibleCells(&spatial->OccupiedCells(), group);
        return entity;
    }

    // The result is dereferenced without a check, so the id must be one of the letters b to e from
    // the constructor's list.
    VOFriend Listed(char id) { return *manager.GetFriendWithId(kernel::MongoId(std::string(24, id))); }
    std::int64_t Points() const { return wallet.Balance().GetBalance(server::Currency::Friend_point); }
    // The commands sent since the last look.
    nlohmann::json Sent() {
        // The time is moved on by hand so that the batch manager sends what it has gathered. seen
        // holds the number of batches at the last look; if it has not grown, the answer is an
        // empty array, otherwise the payloads of the newest batch.
        batches.TimedUpdate(3.0f, false);
        if (batchService.sent.size() == seen) {
            return nlohmann::json::array();
        }
        seen = batchService.sent.size();
        return batchService.sent.back().payloads;
    }
    // Reads through Sent(), so it uses up the batch: a call to either method right after it finds
    // nothing new.
    std::vector<std::string> CommandNames() {
        std::vector<std::string> names;
        for (const auto& entry : Sent()) {
            names.push_back(entry.value("command_name", ""));
        }
        return names;
    }

    // The order of these members matters: each is built after those it takes in its initialiser,
    // such as the bus and batchService before batches, or the loop before routines and graph, and
    // is destroyed before them.
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::RecordingRemote remote;
    server::StandardJsonConverter converter;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    server::PaymentManager wallet{nullptr, bus, nullptr};
    testing::RecordedStatistics statistics;
    testing::FakeUserManager users;
    Constants constants;
    // Time stands still at kNow, so whether a friend was helped today does not depend on when the
    // test runs.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    FriendService service{remote};
    FriendManager manager{service, bus, &clock};
    testing::PathParks parks{bus};
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    platform::SceneGraph graph{loop};
    Sounds sounds;
    // Null unless a derived rig sets it, as the one for the drag games does.
    platform::TweenManager* gameTweens = nullptr;
    std::vector<std::string> popups;
    std::vector<std::string> effects;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::size_t seen = 0;
};

} // namespace mirelon::social::visit_testing
