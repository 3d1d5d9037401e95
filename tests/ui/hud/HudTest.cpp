/*
 * Checks the HUD's parts against small fake services: the manager that swaps whole HUDs with the
 * park on screen, the counter badges, and the menu, lock and pet controls. The fixture puts the
 * fakes into a locator, and tests write the fakes' data directly. That changes nothing on screen
 * by itself; a bus message, a refresh or a new enable makes a view read the data again. Views
 * built by hand are created on inactive objects, given their references and then activated, so
 * that enabling finds them complete.
 */
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/MessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/Instance.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "park/spawning/ParkMessages.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/seams/IUnlockManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/IdleParkManager.h"
#include "support/LogCapture.h"
#include "support/UiFixture.h"
#include "ui/UiViews.h"
#include "ui/hud/CounterBadges.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/HudSeams.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/UnlockMessages.h"
#include "world/entities/SilentEntityManager.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using server::UnlockFeature;

// Holds the unlocked features as a plain set, which most tests assign directly. Such a change
// sends no message, so a view learns of it at its next refresh.
class Unlocks : public server::IUnlockManager {
public:
    bool IsFeatureUnlocked(server::UnlockFeature feature) const override {
        return unlocked.count(feature) > 0;
    }
    // True just when the feature was still locked; unlocking it a second time changes nothing and
    // returns false.
    bool UnlockFeature(server::UnlockFeature feature) override { return unlocked.insert(feature).second; }
    void LockFeature(server::UnlockFeature feature) override { unlocked.erase(feature); }
    std::set<server::UnlockFeature> unlocked;
};

struct Achievements : IAchievementLevels {
    std::vector<AchievementLevelState> CurrentAchievementLevelStates() const override { return levels; }
    std::vector<AchievementLevelState> levels;
};
struct Boosters : IUserBoosters {
    std::vector<BoosterState> GetCurrentUserBooster() const override { return boosters; }
    std::vector<BoosterState> boosters;
};
// An empty optional means that there is no friend list yet, which differs from a list with nobody
// in it: the first lets message senders through unfiltered, the second filters them all out.
struct FriendSource : IFriendList {
    std::optional<std::vector<FriendEntry>> Friends() const override { return friends; }
    std::int32_t GetFriendChestCount() const override { return chests; }
    std::optional<std::vector<FriendEntry>> friends;
    std::int32_t chests = 0;
};
struct Warehouse : IWarehouseStacks {
    std::vector<WarehouseStackState> GetWarehouseProducts() const override { return stacks; }
    std::vector<WarehouseStackState> stacks;
};
struct FriendHud : platform::Component, IFriendHud {
    // A null friend is written down as "none", so a call without a friend still leaves a mark that
    // a test can check.
    void SetFriend(std::shared_ptr<const server::IVisitedFriend> f) override {
        friendId = f != nullptr ? f->VisitedUserId() : "none";
    }
    std::string friendId;
};
struct Visited : server::IVisitedFriend {
    std::string VisitedUserId() const override { return "user42"; }
};
struct FeedWidget : platform::Component, IFeedWidget {
    bool IsVisible() const override { return visible; }
    bool visible = false;
};
// Never has a current mode; it just collects the stops it is asked for, so a test can check both
// their number and their kind.
struct Input : kernel::IInputManager {
    kernel::IInputMode* GetCurrentInputMode() override { return nullptr; }
    void StopInputMode(kernel::InputModeStop stop) override { stops.push_back(stop); }
    std::vector<kernel::InputModeStop> stops;
};

// The current park with a template of the given type; nothing else of the instance is used.
class TypedParkManager : public mirelon::testing::IdleParkManager {
public:
    // Points into this object, so it stays valid as long as the manager does, and a test can
    // change the park type in place.
    const park::VOParkTemplate* Template() const override { return &park; }
    park::VOParkTemplate park;
};
struct NoPaths : park::IPathNetwork {
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};
class OneInstance : public park::IInstanceManager {
public:
    // The raw pointer has to be taken before the move, which leaves the local manager empty. The
    // instance owns the manager from then on, so parkManager is good for as long as the instance
    // lives.
    explicit OneInstance(kernel::IMessageBus& bus) {
        auto manager = std::make_unique<TypedParkManager>();
        parkManager = manager.get();
        instance = std::make_unique<park::Instance>(std::make_unique<world::SilentEntityManager>(bus),
                                                    std::move(manager), std::make_unique<NoPaths>(), true,
                                                    park::InstanceType::Own);
    }
    park::Instance& Own() const override { return *instance; }
    park::Instance* Friend() const override { return nullptr; }
    // Own and current are the same instance here, so badges that look up the park type see
    // whatever a test sets through parkManager.
    park::Instance& Current() const override { return *instance; }
    bool IsOwn() const override { return true; }
    bool Switching() const override { return false; }
    world::IEntityManager* CurrentEntityManager() const override { return nullptr; }

    TypedParkManager* parkManager = nullptr;
    std::unique_ptr<park::Instance> instance;
};

class HudTest : public ::testing::Test {
protected:
    HudTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IUnlockManager>(&unlocks);
        locator.Provide<IAchievementLevels>(&achievements);
        locator.Provide<IUserBoosters>(&boosters);
        locator.Provide<IFriendList>(&friends);
        locator.Provide<IWarehouseStacks>(&warehouse);
        locator.Provide<park::IInstanceManager>(&instances);
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<kernel::IInputManager>(&input);
        // Makes the component classes known by name, which the JSON templates below need in order
        // to create a HUDManager, a PetWidget or a Button.
        platform::RegisterUiComponents(screen.graph.Components());
        RegisterUiViews(screen.graph.Components());
    }

    // A badge view on an active object, with its badge object and label below it.
    template <class Badge> Badge& MakeBadge(bool parts = false) {
        platform::SceneObject& object = screen.graph.CreateObject("Badge");
        // Kept inactive until the counter object and label are set, since activating the object
        // enables the badge, which may touch both.
        object.SetActive(false);
        auto& badge = object.AddComponent<Badge>();
        platform::SceneObject& counter = screen.graph.CreateObject("Counter", &object);
        badge.CounterGameObject = &counter;
        badge.CounterText = &counter.AddComponent<platform::TextLabel>();
        // Parts exists on the warehouse badge alone, so the assignment must be compiled for that
        // type only. For other badges the argument has no effect.
        if constexpr (std::is_same_v<Badge, NewWarehouseProductsCounterWidget>) {
            badge.Parts = parts;
        }
        object.SetActive(true);
        return badge;
    }
    // "hidden" or the label's number.
    static std::string Shown(const CounterWidget& badge) {
        return badge.CounterGameObject->ActiveSelf() ? badge.CounterText->Text() : "hidden";
    }
    // A null value sends a reply that carries no friend news at all, which is not the same as news
    // with zero counts.
    void Simulation(const nlohmann::json& friendNews) {
        auto reply = std::make_shared<park::ParkSimulationResponse>();
        if (!friendNews.is_null()) {
            reply->FriendNews(friendNews);
        }
        bus.Publish(park::ParkBackendSimulationMessage(sender, reply, nullptr));
    }

    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    Unlocks unlocks;
    Achievements achievements;
    Boosters boosters;
    FriendSource friends;
    Warehouse warehouse;
    // Built from the bus, as the tween manager below is built from the screen's loop, so both of
    // those members have to be declared earlier.
    OneInstance instances{bus};
    platform::TweenManager tweens{screen.loop};
    Input input;
};

// HUD manager

struct HudRig {
    // These pointers are borrowed from the scene graph and are valid only while the instantiated
    // HUD exists.
    HUDManager* manager = nullptr;
    platform::SceneObject* main = nullptr;
    platform::SceneObject* friendHud = nullptr;
    platform::SceneObject* applicant = nullptr;
    platform::SceneObject* guild = nullptr;
    FriendHud* friendView = nullptr;

    // Which HUDs are active, as "main friend applicant guild" letters.
    std::string Active() const {
        std::string shown;
        // The letters come in a fixed order and are collected rather than stopped at the first
        // hit, so two HUDs left on together would read "MF" and fail a comparison with "M".
        for (auto [object, letter] :
             {std::pair{main, 'M'}, {friendHud, 'F'}, {applicant, 'A'}, {guild, 'G'}}) {
            if (object->ActiveSelf()) {
                shown += letter;
            }
        }
        return shown.empty() ? "none" : shown;
    }
};

// Every HUD starts visible, so the arrangement after creation is the manager's own doing.
HudRig MakeHud(platform::SceneGraph& graph) {
    // This view is a class of the test itself, so the fixture's registration does not cover it. It
    // has to be known before the template is instantiated.
    platform::RegisterComponent<FriendHud>(graph.Components(), "FriendHud");
    graph.AddTemplate("HUD", R"({"components": [{"class": "HUDManager", "fields": {
        "_hudMainPark": "Main", "_hudFriendPark": "Friend", "_hudApplicantPark": "Applicant",
        "_hudGuildMemberPark": "Guild"}}],
      "children": [{"name": "Main"}, {"name": "Friend", "components": [{"class": "FriendHud"}]},
                   {"name": "Applicant"}, {"name": "Guild"}]})");
    HudRig rig;
    platform::SceneObject& root = *graph.Instantiate("HUD");
    rig.manager = root.GetComponent<HUDManager>();
    // The objects are read from the manager's own fields, so the rig also depends on the
    // template's names having been resolved to the right children.
    rig.main = rig.manager->_hudMainPark;
    rig.friendHud = rig.manager->_hudFriendPark;
    rig.applicant = rig.manager->_hudApplicantPark;
    rig.guild = rig.manager->_hudGuildMemberPark;
    rig.friendView = rig.friendHud->GetComponent<FriendHud>();
    return rig;
}

TEST_F(HudTest, TheHudFollowsTheInstanceTypeOfTheParkOnScreen) {
    struct Case {
        std::int32_t instanceType;
        std::string active;
    };
    // Types 1 to 3 have a HUD of their own. For 0, 7 and -1 nothing is shown, not even the main
    // HUD.
    const Case cases[] = {{1, "F"}, {2, "A"}, {3, "G"}, {0, "none"}, {7, "none"}, {-1, "none"}};
    HudRig hud = MakeHud(screen.graph);
    EXPECT_EQ(hud.Active(), "M");
    EXPECT_EQ(HUDManager::Instance(screen.graph), hud.manager);
    for (const Case& c : cases) {
        bus.Publish(server::SwitchToOtherUserParkMessage(sender, "user42", c.instanceType, nullptr,
                                                         std::make_shared<Visited>()));
        EXPECT_EQ(hud.Active(), c.active) << "instance type " << c.instanceType;
        // Going home after each visit starts the next case from the main HUD and checks the way
        // back from that type as well.
        bus.Publish(content::SwitchToOwnParkMessage(sender, nullptr));
        EXPECT_EQ(hud.Active(), "M") << "back from instance type " << c.instanceType;
    }
    EXPECT_EQ(hud.friendView->friendId, "user42");
    // A friend visit without a friend record hands the HUD none.
    bus.Publish(server::SwitchToOtherUserParkMessage(sender, "user42", 1));
    EXPECT_EQ(hud.friendView->friendId, "none");
}

TEST_F(HudTest, DisabledManagerIgnoresSwitchesAndDeInitialisationEndsTheInstance) {
    HudRig hud = MakeHud(screen.graph);
    // Switched off, on and off again, so a subscription left behind by an earlier enable would
    // still react to the message below.
    hud.manager->Owner().SetActive(false);
    hud.manager->Owner().SetActive(true);
    hud.manager->Owner().SetActive(false);
    bus.Publish(server::SwitchToOtherUserParkMessage(sender, "user42", 1));
    EXPECT_TRUE(hud.main->ActiveSelf());
    EXPECT_FALSE(hud.friendHud->ActiveSelf());

    hud.manager->Owner().SetActive(true);
    // Leaves the guild HUD showing when the manager is disabled, so the main HUD seen afterwards
    // can only come from the de-initialisation.
    bus.Publish(server::SwitchToOtherUserParkMessage(sender, "user42", 3));
    hud.manager->Owner().SetActive(false);
    // The de-initialisation is heard while disabled too, and only once after several enables.
    bus.Publish(kernel::DeInitializeApplicationMessage(sender));
    EXPECT_EQ(hud.Active(), "M");
    EXPECT_EQ(HUDManager::Instance(screen.graph), nullptr);
}

TEST_F(HudTest, FeedWidgetCountsOnlyWhenItExistsAndIsVisible) {
    HudRig hud = MakeHud(screen.graph);
    EXPECT_FALSE(hud.manager->FeedWidgetActive());
    platform::SceneObject& feed = screen.graph.CreateObject("Feed");
    auto& widget = feed.AddComponent<FeedWidget>();
    // Being assigned is not enough: the widget starts out invisible and does not count until its
    // flag is set.
    hud.manager->_feedWidget = &feed;
    EXPECT_FALSE(hud.manager->FeedWidgetActive());
    widget.visible = true;
    EXPECT_TRUE(hud.manager->FeedWidgetActive());
}

// Badges

TEST_F(HudTest, AchievementBadgeCountsAlmostFulfilledFirstConditionsOnceUnlocked) {
    // The first flags are true, false, true and, in the last level, absent, which gives 2. The
    // second level has a true flag too, but not in first place.
    achievements.levels = {{{true}}, {{false, true}}, {{true, false}}, {{}}};
    auto& badge = MakeBadge<AchievementsCounterWidget>();
    bus.Publish(kernel::AchievementsChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "hidden") << "locked feature";

    // The levels are the same as before, so the number that now appears is due to the unlock
    // alone.
    unlocks.unlocked = {UnlockFeature::achievements};
    bus.Publish(kernel::AchievementsChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "2");

    achievements.levels = {{{false}}};
    bus.Publish(kernel::AchievementsChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "hidden");
}

TEST_F(HudTest, BoosterBadgeSkipsOpenedRedeemedAndFriendBoosters) {
    // The first and the last entry count. The friend booster is left out by its id, and the two in
    // between by one flag each, which leaves 2.
    boosters.boosters = {{"booster_gold", false, false},
                         {"booster_friend", false, false},
                         {"booster_gold", true, false},
                         {"booster_gold", false, true},
                         {"booster_silver", false, false}};
    auto& badge = MakeBadge<BoosterCounterWidget>();
    bus.Publish(kernel::BoosterChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "hidden") << "locked feature";
    unlocks.unlocked = {UnlockFeature::booster};
    bus.Publish(kernel::BoosterChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "2");

    // The feature is unlocked and a booster is present, but the only one is a friend booster, so
    // the count is 0 and the badge hides.
    boosters.boosters = {{"booster_friend", false, false}};
    bus.Publish(kernel::BoosterChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "hidden");
}

TEST_F(HudTest, BadgeOfAnInactiveViewHidesAndDisabledBadgesStopListening) {
    unlocks.unlocked = {UnlockFeature::booster};
    boosters.boosters = {{"booster_gold", false, false}};
    auto& badge = MakeBadge<BoosterCounterWidget>();
    bus.Publish(kernel::BoosterChangedMessage(sender));
    ASSERT_EQ(Shown(badge), "1");

    boosters.boosters.clear();
    badge.Owner().SetActive(false);
    bus.Publish(kernel::BoosterChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "1") << "a disabled badge is not refreshed";
    // Called by hand, because the disabled badge no longer hears the bus.
    badge.Refresh();
    EXPECT_EQ(Shown(badge), "hidden") << "an inactive view hides its badge";
}

TEST_F(HudTest, FriendNewsCountsMessagesOfListedFriendsInvitesAndChests) {
    struct Case {
        std::string name;
        std::optional<std::vector<FriendEntry>> friends;
        nlohmann::json news;
        std::int32_t chests;
        std::string shown;
    };
    const nlohmann::json news = {{"current_invites", 2}, {"friends_with_messages", {"a1", "b2", "c3"}}};
    // The news holds 2 invites and 3 senders, so 5 without a list. Of the listed friends a1 and c3
    // have written, which gives 2 + 2 = 4; zz is listed without a message and adds nothing. With
    // an empty list the 2 invites remain. The last case also shows that null is accepted in place
    // of a list of senders.
    const Case cases[] = {
        {"no friend list: every listed id", std::nullopt, news, 0, "5"},
        {"loaded list: only listed friends", std::vector<FriendEntry>{{"a1"}, {"c3"}, {"zz"}}, news, 0, "4"},
        {"empty list: no messages", std::vector<FriendEntry>{}, news, 0, "2"},
        {"chests add", std::nullopt, nlohmann::json{{"current_invites", 0}}, 3, "3"},
        {"nothing", std::nullopt, nlohmann::json{{"current_invites", 0}, {"friends_with_messages", nullptr}},
         0, "hidden"},
    };
    for (const Case& c : cases) {
        friends.friends = c.friends;
        friends.chests = c.chests;
        // A new badge for each case starts its counts at zero. It is destroyed at the end of the
        // round, so earlier badges do not pile up as listeners.
        auto& badge = MakeBadge<FriendnewsCounterWidget>();
        Simulation(c.news);
        EXPECT_EQ(Shown(badge), c.shown) << c.name;
        screen.graph.DestroyImmediate(badge.Owner());
    }
}

// The badge adds up invites, messages and chests, and each message below changes one of the three.
// It starts at 1 invite + 1 message = 2.
TEST_F(HudTest, FriendNewsFollowsTheFriendListAndReadConversations) {
    auto& badge = MakeBadge<FriendnewsCounterWidget>();
    Simulation({{"current_invites", 1}, {"friends_with_messages", {"a1"}}});
    EXPECT_EQ(Shown(badge), "2");

    friends.friends = std::vector<FriendEntry>{
        {"x", FriendState::InvitedBy}, {"y", FriendState::Invited}, {"z", FriendState::InvitedBy}};
    bus.Publish(kernel::FriendListRefreshMessage(sender));
    // Counts the InvitedBy entries x and z but not y, and replaces the earlier 1. The message
    // count stays at 1, so the badge shows 2 + 1 = 3.
    EXPECT_EQ(badge.CounterFriendInvites(), 2);
    EXPECT_EQ(Shown(badge), "3");

    // Each of these takes one message off. The second finds 0 and must leave it there, or the
    // badge would show one less than the 2 invites.
    bus.Publish(kernel::SetFriendMessageCountMessage(sender));
    bus.Publish(kernel::SetFriendMessageCountMessage(sender));
    EXPECT_EQ(badge.CounterMessages(), 0) << "never below 0";
    EXPECT_EQ(Shown(badge), "2");

    friends.chests = 4;
    // The booster message also makes this badge read the chests again: 2 invites + 0 messages + 4
    // chests = 6.
    bus.Publish(kernel::BoosterChangedMessage(sender));
    EXPECT_EQ(Shown(badge), "6");

    // Each enable starts the counts over.
    badge.Owner().SetActive(false);
    badge.Owner().SetActive(true);
    EXPECT_EQ(badge.CounterFriendInvites(), 0);
    // The chests are still there because they are read from the friend source, while invites and
    // messages are counted in the badge itself.
    EXPECT_EQ(Shown(badge), "4");
}

TEST_F(HudTest, UnreadableOrMissingFriendNewsKeepsTheCounts) {
    auto& badge = MakeBadge<FriendnewsCounterWidget>();
    // News without a list of senders is valid and counts as no messages, which leaves the 3
    // invites.
    Simulation({{"current_invites", 3}});
    ASSERT_EQ(Shown(badge), "3");
    mirelon::testing::LogCapture log;
    // Text where a number belongs: the whole update is dropped with a log entry and the last good
    // count stays.
    Simulation({{"current_invites", "many"}});
    EXPECT_EQ(Shown(badge), "3");
    EXPECT_TRUE(log.Contains("Unreadable friend news")) << log.Text();
    // A reply without friend news is no reset either, so the 3 remains.
    Simulation(nullptr);
    EXPECT_EQ(Shown(badge), "3");
}

TEST_F(HudTest, WarehouseBadgesSplitNewStacksIntoDnaPartsAndItems) {
    using park::ParkType;
    instances.parkManager->park.Type(ParkType::jurassic);
    // In the jurassic park the first two items count, giving 2, as does the first DNA part, giving
    // 1. Stacks are counted, not the amounts in them: the items' 1 + 2 pieces would otherwise read
    // "3".
    warehouse.stacks = {
        {1, true, false, {}},                   // item, every park
        {2, true, false, {ParkType::jurassic}}, // item, this park
        {1, true, false, {ParkType::main}},     // item, another park
        {0, true, false, {}},                   // item, none left
        {1, false, false, {}},                  // item, not new
        {1, true, true, {}},                    // DNA part
        {5, true, true, {ParkType::main}},      // DNA part, another park
    };
    auto& items = MakeBadge<NewWarehouseProductsCounterWidget>(false);
    auto& parts = MakeBadge<NewWarehouseProductsCounterWidget>(true);
    bus.Publish(kernel::NewWarehouseProductsMessage(sender));
    EXPECT_EQ(Shown(items), "2");
    EXPECT_EQ(Shown(parts), "1");

    instances.parkManager->park.Type(ParkType::main);
    // Changing the type is silent, so this message triggers the recount. In the main park the item
    // and the part reserved for it come in and the jurassic item drops out: 2 items and 2 parts.
    bus.Publish(park::ParkMessage(sender, nullptr));
    EXPECT_EQ(Shown(items), "2");
    EXPECT_EQ(Shown(parts), "2");

    warehouse.stacks.clear();
    bus.Publish(kernel::WarehouseProductsChangedMessage(sender));
    EXPECT_EQ(Shown(items), "hidden");
    EXPECT_EQ(Shown(parts), "hidden");
}

// Menu

TEST_F(HudTest, ToggleMenuAlternatesAndFollowsEveryToggleMessage) {
    platform::SceneObject& object = screen.graph.CreateObject("Menu");
    // Inactive until the animator is assigned, so the menu is complete when it is enabled.
    object.SetActive(false);
    auto& animator = object.AddComponent<platform::Animator>();
    auto& menu = object.AddComponent<MenuDropdown>();
    menu._menuAnimator = &animator;
    object.SetActive(true);
    std::vector<kernel::MenuAction> published;
    auto token = bus.Subscribe<kernel::ToggleMenuMessage>(
        [&](const kernel::ToggleMenuMessage& m) { published.push_back(m.Action); });

    // The menu counts as closed at first, so the first toggle opens it and the second closes it.
    menu.ToggleMenu();
    menu.ToggleMenu();
    EXPECT_EQ(published, (std::vector{kernel::MenuAction::Open, kernel::MenuAction::Close}));
    // Both triggers can be checked together because no frame is stepped in between.
    EXPECT_TRUE(animator.IsTriggerSet("Open"));
    EXPECT_TRUE(animator.IsTriggerSet("Close"));

    // Another panel opens the menu: the next toggle closes it.
    bus.Publish(kernel::ToggleMenuMessage(sender, kernel::MenuAction::Open));
    // Drops the Open that the test itself has just published, which the subscription recorded as
    // well.
    published.clear();
    menu.ToggleMenu();
    EXPECT_EQ(published, (std::vector{kernel::MenuAction::Close}));

    object.SetActive(false);
    published.clear();
    menu.ToggleMenu();
    EXPECT_TRUE(published.empty()) << "an inactive menu does not toggle";
}

TEST_F(HudTest, MenuButtonLockFollowsItsFeatureAndAClickBouncesIt) {
    platform::SceneObject& object = screen.graph.CreateObject("ShopButton");
    object.SetActive(false);
    object.AddComponent<platform::Button>();
    auto& view = object.AddComponent<MenuButtonViewModel>();
    platform::SceneObject& lock = screen.graph.CreateObject("Lock", &object);
    view._lockImage = &lock.AddComponent<platform::Image>();
    view.UnlockFeature = UnlockFeature::shop;
    object.SetActive(true);

    // At setup the lock follows the unlock manager, which holds no features yet, so it shows.
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_TRUE(lock.ActiveSelf());
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::sell));
    EXPECT_TRUE(lock.ActiveSelf()) << "another feature";
    // The message alone takes the lock away; the fake manager still has nothing unlocked at this
    // point.
    bus.Publish(ui::UnlockedNewFeatureMessage(sender, UnlockFeature::shop));
    EXPECT_FALSE(lock.ActiveSelf());
    unlocks.unlocked = {UnlockFeature::shop};
    bus.Publish(ui::SetupFeaturesMessage(sender));
    EXPECT_FALSE(lock.ActiveSelf());

    // The bounce has three parts of 0.08 seconds. After the first y is 1.15, after the second x is
    // 1.1 with y back at 1, and after the third x is 1 again. The extra 0.01 seconds makes sure
    // that rounding does not leave the end just out of reach.
    object.GetComponent<platform::Button>()->OnClick().Invoke();
    screen.loop.Step(0.08f);
    EXPECT_NEAR(object.LocalScale().y, 1.15f, 1e-3f);
    screen.loop.Step(0.08f);
    EXPECT_NEAR(object.LocalScale().x, 1.1f, 1e-3f);
    EXPECT_NEAR(object.LocalScale().y, 1.0f, 1e-3f);
    screen.loop.Step(0.08f);
    screen.loop.Step(0.01f);
    EXPECT_NEAR(object.LocalScale().x, 1.0f, 1e-3f);
}

TEST_F(HudTest, PetWidgetSwapsTheHudForItsCloseButton) {
    // The fields name the children Bar and Close, which become an object and a Button. Close
    // starts inactive, so seeing it active later is the widget's doing.
    screen.graph.AddTemplate("Pet", R"({"components": [{"class": "PetWidget", "fields": {
        "_hideOnShow": ["Bar"], "_closeButton": "Close"}}],
      "children": [{"name": "Bar"}, {"name": "Close", "active": false, "components": [{"class": "Button"}]}]})");
    PetWidget& widget = *screen.graph.Instantiate("Pet")->GetComponent<PetWidget>();
    platform::SceneObject& bar = *widget._hideOnShow.front();
    platform::SceneObject& close = widget._closeButton->Owner();

    bus.Publish(kernel::TogglePetInterfaceMessage(sender, true));
    EXPECT_FALSE(bar.ActiveSelf());
    EXPECT_TRUE(close.ActiveSelf());
    // The click undoes both changes by itself, with no second message from the test.
    widget._closeButton->OnClick().Invoke();
    EXPECT_TRUE(bar.ActiveSelf());
    EXPECT_FALSE(close.ActiveSelf());
    // Closing also has to end the input mode, exactly once and as a cancel.
    EXPECT_EQ(input.stops, (std::vector{kernel::InputModeStop::Cancel}));
}

} // namespace
} // namespace mirelon::ui
