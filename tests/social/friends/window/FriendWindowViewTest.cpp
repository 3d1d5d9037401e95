/*
 * Runs the friend window, built from its template, over the friend and booster managers, with a
 * recording remote in place of the server. A test usually plays in a friend list, opens the
 * window, then acts through buttons, bus messages or new server answers and reads the slots and
 * panels. The clock stands still while frames are stepped by hand, so day-based rules and
 * animations give the same result on each run. The fixture records park visits and standard
 * popups. A derived fixture adds one neighbour with park facts for the detail and messages panels.
 */
#include "boosters/BoosterFixture.h"
#include "guidance/achievements/IAchievementManager.h"
#include "guidance/popups/EditProfileNotification.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/values/DateUtils.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/IUser.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "server/wallet/Balance.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendMessages.h"
#include "social/friends/FriendService.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/window/FriendPanels.h"
#include "social/friends/window/FriendViewModel.h"
#include "ui/UiViews.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"

#include <chrono>
#include <cmath>
#include <gtest/gtest.h>

namespace mirelon::social {
namespace {

using nlohmann::json;

constexpr const char* Me = "5f1a2b3c4d5e6f7a8b9c0d1e";
// The time in seconds that the fixture's clock returns. Dates in the test data are set relative to
// it where today matters.
constexpr std::int64_t kNow = 1'900'000'000;

// Builds the server's form of a friend from the two relation states. In these tests 3 on both
// sides is an accepted friendship, 0 on one side an open invitation and 4 on the own side an ended
// one, which alone gets a Deleted time. The own side is the second entry, and tests that patch the
// json rely on that index. The relation id ends in the same letter but is a different id from the
// friend's.
json Friend(char id, int mine, int theirs, std::int64_t created, std::string login = "") {
    return {
        {"_id", std::string(24, id)},
        {"login", login.empty() ? std::string(1, id) : login},
        {"avatar_id", std::string("avatar_") + id},
        {"relation",
         {{"_id", std::string(23, 'f') + id},
          {"Created", created},
          {"Deleted", mine == 4 ? json(created) : json()},
          {"Friends",
           {{{"user_id", std::string(24, id)}, {"State", theirs}}, {{"user_id", Me}, {"State", mine}}}}}}};
}

// The friend window from its template over the real friend and booster managers.
class FriendWindowViewTest : public boosters::testing::BoosterFixture {
protected:
    FriendWindowViewTest() {
        // The heart cap for helping; the cap tests set a balance of exactly 20 to reach it.
        constants.values["friend_points_cap"] = 20;
        locator.Provide<platform::TweenManager>(&tweens);
        locator.Provide<boosters::BoosterManager>(&manager);
        locator.Provide<features::ProductManager>(&products);
        locator.Provide<IFriendManager>(&friends);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterFriendViews(graph.Components());
        Start();
        // A validated name: the profile popup of an unvalidated one has its own test.
        users->User()->Settings()->UsernameValidated(true);
        // Starting a visit publishes a message, so recording the user ids shows both whether a
        // visit began and to whom.
        switches = bus.Subscribe<server::SwitchToOtherUserParkMessage>(
            [this](const server::SwitchToOtherUserParkMessage& m) { visits.push_back(m.UserId()); });
        popupData = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data())) {
                standard.push_back(std::move(data));
            }
        });
    }

    // Sends the request and answers it at once, so the list takes the same way into the manager as
    // a server answer. Called before opening it gives the window its friends; called while the
    // window is open it acts as a refresh.
    void List(const std::vector<json>& friendsList) {
        friends.GetFriends(16, 0);
        remote.Reply("getFriends", {{"data", json(friendsList)}});
    }
    // The action is set while the window has yet to be activated, so it is there when the window
    // starts. The window opened last becomes the root that the slot helper searches.
    FriendWindow& Open(std::shared_ptr<FriendWindowAction> action = nullptr) {
        root = graph.Instantiate("Prefabs/UI/Windows/FriendWindow");
        EXPECT_NE(root, nullptr);
        FriendWindow& window = *root->GetComponent<FriendWindow>();
        window.SetWindowAction(action);
        root->SetActive(true);
        Step(0.1f);
        return window;
    }
    // Rounding to the nearest frame keeps a float product just below a whole number from losing a
    // frame: 0.3 s becomes 15 frames of 0.02 s.
    void Step(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds * 50.0f)); i < n; ++i) {
            loop.Step(0.02f);
        }
    }
    // Drops slots without a friend value. A padding entry without a relation still has one, which
    // is why an empty face can turn up in the result.
    std::vector<FriendViewModel*> Slots() const {
        std::vector<FriendViewModel*> slots;
        for (auto* slot : root->GetComponentsInChildren<FriendViewModel>()) {
            if (slot->Friend().has_value()) {
                slots.push_back(slot);
            }
        }
        return slots;
    }

    // The loop is declared before the tweens and the graph that take it, and the friend service
    // before its manager. Reordering these members would hand out references to objects not yet
    // built.
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(kNow)); },
                            [] { return kernel::TimeSpan{}; }};
    FriendService friendService{remote};
    FriendManager friends{friendService,
                          bus,
                          &clock,
                          {},
                          {},
                          kernel::Later<server::IUserManager>(locator),
                          kernel::Later<server::IBalanceProvider>(wallet),
                          kernel::Later<server::IBoosterManager>(manager),
                          kernel::Later<kernel::IGameConstants>(constants)};
    platform::SceneObject* root = nullptr;
    std::vector<std::string> visits;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> standard;
    // Declared after the vectors their handlers write to, so the tokens are destroyed first.
    kernel::MessageSubscriptionToken switches, popupData;
};

TEST_F(FriendWindowViewTest, OpensOnSixteenSortedSlotsTheFirstFriendsDetailAndAskedCounts) {
    List({Friend('d', 4, 3, 1), Friend('s', 3, 0, 5), Friend('b', 3, 3, 9), Friend('r', 0, 3, 3),
          Friend('e', 3, 3, 2), Friend('c', 3, 3, 9)});
    remote.sent.clear();
    FriendWindow& window = Open();
    // One letter per friend and an underscore per padding entry. Accepted friends lead by creation
    // time: e at 2, then b and c, both at 9, in the order they were listed. The invitation
    // received (r), the one sent (s) and the ended friendship (d) follow, and ten padding entries
    // fill up to sixteen.
    std::string order;
    for (const VOFriend& f : window.Shown()) {
        order += f.Relation ? f.Login : "_";
    }
    EXPECT_EQ(order, "ebcrsd__________");
    // Invitations and the ended friendship are asked about too, while the ten padding entries are
    // not.
    EXPECT_EQ(remote.Params("getMessageCount").size(), 6u) << "one count request per friend";
    EXPECT_TRUE(window.DetailShown());
    EXPECT_FALSE(window.HelpShown());
    ASSERT_TRUE(window._detailPanel->Friend().has_value());
    EXPECT_EQ(window._detailPanel->Friend()->Login, "e");
    const std::vector<FriendViewModel*> slots = Slots();
    ASSERT_GE(slots.size(), 6u);
    using F = FriendViewModel::Face;
    std::vector<F> faces;
    // Seven faces are the six friends and the first padding slot.
    for (std::size_t i = 0; i < 7 && i < slots.size(); ++i) {
        faces.push_back(slots[i]->ShownFace());
    }
    EXPECT_EQ(faces, (std::vector<F>{F::Accepted, F::Accepted, F::Accepted, F::InvitedBy, F::Invited,
                                     F::Deleted, F::Empty}));
}

// While the name is not validated every opening asks for the profile popup with the window, which
// that popup closes when it is dismissed unvalidated; a validated name opens the window alone.
TEST_F(FriendWindowViewTest, AnUnvalidatedNameAsksForTheProfilePopupWithTheWindow) {
    std::vector<std::shared_ptr<guidance::EditProfileNotificationData>> asked;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>([&asked](const kernel::ShowPopupMessage& m) {
        if (auto data = std::dynamic_pointer_cast<guidance::EditProfileNotificationData>(m.Data())) {
            asked.push_back(std::move(data));
        }
    });
    users->User()->Settings()->UsernameValidated(false);
    FriendWindow& window = Open();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0]->FriendWindowData, static_cast<guidance::IProfileGatedWindow*>(&window));
    EXPECT_EQ(asked[0]->ProfileViewData, nullptr);

    // The second window is opened with a validated name, so the number of requests stays where the
    // first opening left it.
    users->User()->Settings()->UsernameValidated(true);
    Open();
    EXPECT_EQ(asked.size(), 1u);
}

// No friend list was answered, so the manager has none. The window still fills sixteen places, but
// has nobody to ask message counts for.
TEST_F(FriendWindowViewTest, WithoutAListTheHelpPanelAndSixteenEmptySlotsShow) {
    remote.sent.clear();
    FriendWindow& window = Open();
    EXPECT_EQ(window.Shown().size(), 16u);
    EXPECT_TRUE(window.HelpShown());
    EXPECT_TRUE(remote.Params("getMessageCount").empty());
}

TEST_F(FriendWindowViewTest, TheMessagesPanelSurvivesARefreshUntilTheFriendshipEnds) {
    List({Friend('a', 3, 3, 1), Friend('b', 3, 3, 2)});
    // A copy, because the later answers replace the manager's list while this friend is still
    // needed.
    VOFriend b = friends.Friends()->at(1);
    FriendWindow& window = Open(std::make_shared<FriendWindowAction>(FriendActionType::Message, b));
    EXPECT_TRUE(window.MessagesShown());
    // The same answer again is a plain refresh and must not take the user out of the conversation.
    List({Friend('a', 3, 3, 1), Friend('b', 3, 3, 2)});
    EXPECT_TRUE(window.MessagesShown());
    // Now the own side of b is 4, so the panel's friend counts as ended and the choice falls to a,
    // the first accepted one.
    List({Friend('a', 3, 3, 1), Friend('b', 4, 3, 2)});
    EXPECT_FALSE(window.MessagesShown());
    EXPECT_TRUE(window.DetailShown()) << "the first accepted friend's details take over";
}

TEST_F(FriendWindowViewTest, TheChestAreaFollowsHeartsAndOpeningWithTwelveHeartsBuysOneChestFirst) {
    // The fourth value is the number of hearts. Nine leave one missing up to ten, which is the "1"
    // the tool tip shows.
    wallet.balance = server::Balance(0, 0, 0, 9, 0, 0);
    List({Friend('a', 3, 3, 1)});
    FriendWindow& window = Open();
    EXPECT_EQ(window._openChestOrHelpAllText->Text(), "friend_window_button_help_all");
    EXPECT_EQ(window._chestToolTip->ManualReplacements, (std::vector<std::string>{"value", "1"}));
    EXPECT_FLOAT_EQ(window._helpProgressBar->CurrentAmount(), 9);
    EXPECT_TRUE(window._openChestOrHelpAllButton->Interactable());
    platform::SceneObject& chest = window._chestButton->Owner();
    Step(0.3f);
    EXPECT_EQ(chest.LocalScale(), platform::Vector3::One()) << "no chest to open: the chest keeps still";

    // The balance is what the window displays and funds is what the purchase draws on, so both are
    // raised to 12. Buying takes 10 and leaves 2.
    wallet.balance = server::Balance(0, 0, 0, 12, 0, 0);
    wallet.funds = 12;
    // Twelve hearts without a held chest count as one chest to open, hence the (1) in the caption.
    window.RefreshChestArea(12);
    EXPECT_EQ(window._openChestOrHelpAllText->Text(), "friend_window_button_open_chest (1)");
    EXPECT_TRUE(window._shine->ActiveSelf());
    Step(0.3f);
    EXPECT_NE(chest.LocalScale(), platform::Vector3::One()) << "a ready chest punches";
    // Much longer than the first look, so an animation that played once and came to rest would
    // fail here.
    Step(2.0f);
    EXPECT_NE(chest.LocalScale(), platform::Vector3::One()) << "and goes on, loop after loop";
    // The same button that offered help at nine hearts now opens the chest.
    window._openChestOrHelpAllButton->OnClick().Invoke();
    // The scale may be caught in the middle of a punch. The check is that it no longer changes,
    // not that it is back at one.
    const platform::Vector3 stopped = chest.LocalScale();
    Step(0.3f);
    EXPECT_EQ(chest.LocalScale(), stopped) << "opening stops the chest";
    EXPECT_EQ(wallet.funds, 2) << "ten hearts buy the chest";
    ASSERT_EQ(manager.GetAvailableFriendBoosters().size(), 1u);
    ASSERT_FALSE(navigations.empty());
    EXPECT_EQ(navigations.back(), "BoosterWindow");
    // The last window action has to be a booster one, and it must name the chest just bought, so
    // the booster window opens on that chest.
    auto* action = dynamic_cast<boosters::BoosterWindowAction*>(lastAction.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Booster, manager.GetAvailableFriendBoosters().front());
    // The purchase leaves in a batch, so time is moved on before the sent commands are counted.
    batches.TimedUpdate(3.0f, false);
    const std::vector<json> sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].at("command_name"), "buyBooster");
    // With the chest held, opening again opens it without buying.
    window.OpenChest();
    batches.TimedUpdate(3.0f, false);
    EXPECT_EQ(Sent().size(), 1u);
    EXPECT_EQ(wallet.funds, 2);
}

// Friend a was helped a minute ago and i is merely invited. The invitation must not keep the
// button usable, although that friend was not helped either.
TEST_F(FriendWindowViewTest, HelpAllIsUnusableOnceEveryAcceptedFriendWasHelpedToday) {
    json helped = Friend('a', 3, 3, 1);
    // Index 1 is the own side of the relation, where the helper puts the user, so this records
    // help given by the user.
    helped["relation"]["Friends"][1]["job_done_date"] = kNow - 60;
    List({helped, Friend('i', 3, 0, 2)});
    FriendWindow& window = Open();
    EXPECT_EQ(window._openChestOrHelpAllText->Text(), "friend_window_button_help_all");
    EXPECT_FALSE(window._openChestOrHelpAllButton->Interactable());
}

TEST_F(FriendWindowViewTest, SlotNamesAreShortenedByFaceAndOnlyNotAcceptedCutNamesGetTheToolTip) {
    List({Friend('a', 3, 3, 1)});
    Open();
    // One slot is used for all the cases, so each case also checks that nothing of the friend
    // before it remains.
    FriendViewModel& slot = *Slots().front();
    struct Case {
        int mine, theirs;
        std::string login;
        std::string shown;
        std::string toolTip;
    };
    // The limit depends on the face. An accepted name of 10 characters is cut to 7 plus dots, an
    // invited one of 10 stays whole and one of 11 is cut to 8 plus dots, and an ended one is still
    // whole at 15. The fourth case expects an empty tool tip right after the third has set one, so
    // the slot has to clear it.
    const Case cases[] = {
        {3, 3, "Ninechars", "Ninechars", ""},
        {3, 3, "Tenchars10", "Tenchar...", ""},
        {3, 0, "Elevenchars", "Elevench...", "Elevenchars"},
        {3, 0, "Tenchars10", "Tenchars10", ""},
        {4, 3, "Fifteen-chars15", "Fifteen-chars15", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.login);
        VOFriend f = platform::json::Read<VOFriend>(Friend('a', c.mine, c.theirs, 1, c.login));
        slot.Friend(f);
        platform::TextLabel* name = c.mine == 4     ? slot._deletedName
                                    : c.theirs == 0 ? slot._invitedName
                                                    : slot._acceptedName;
        EXPECT_EQ(name->Text(), c.shown);
        // The tool tip text of an accepted slot is not pinned down here; it just must not be the
        // login.
        if (c.mine == 3 && c.theirs == 3) {
            EXPECT_NE(slot._toolTip->_locaKeyText, c.login)
                << "an accepted slot never shows the name tool tip";
        } else {
            EXPECT_EQ(slot._toolTip->_locaKeyText, c.toolTip);
        }
    }
    // An ended friendship shows the day after its end.
    VOFriend ended = platform::json::Read<VOFriend>(Friend('a', 4, 3, 1'899'072'000)); // 2030-03-07 00:00 UTC
    slot.Friend(ended);
    // Searches for the date alone, so the words around it are free to change. A failure prints the
    // whole text.
    EXPECT_NE(slot._deletedText->Text().find("3/8/2030"), std::string::npos) << slot._deletedText->Text();
}

TEST_F(FriendWindowViewTest, TheBadgeFollowsCountsAndAReusedSlotKeepsOneSubscription) {
    List({Friend('a', 3, 3, 1), Friend('b', 3, 3, 2)});
    Open();
    FriendViewModel& slot = *Slots().front();
    // Counts are handed to the manager directly, and the slot hears of them through its
    // subscription.
    friends.OnFriendMessageCount(VOFriendMessageCount{kernel::MongoId(std::string(24, 'a')), 3});
    EXPECT_TRUE(slot.HasUnreadMessages());
    EXPECT_EQ(slot._acceptedMessageNumberText->Text(), "3");
    // Both friends' counts pass the same subscription, so the slot has to compare the id before it
    // takes a number.
    friends.OnFriendMessageCount(VOFriendMessageCount{kernel::MongoId(std::string(24, 'b')), 5});
    EXPECT_EQ(slot._acceptedMessageNumberText->Text(), "3") << "another friend's count changes nothing";
    platform::SceneObject& icon = slot._acceptedMessageState->Owner();
    Step(0.3f);
    EXPECT_GT(icon.LocalScale().y, 1.05f) << "an unread message makes the icon call";
    // A count of zero hides the badge instead of showing a 0.
    friends.OnFriendMessageCount(VOFriendMessageCount{kernel::MongoId(std::string(24, 'a')), 0});
    EXPECT_FALSE(slot.HasUnreadMessages());
    EXPECT_FALSE(slot._acceptedMessageNumberImage->Owner().ActiveSelf());
    Step(0.2f);
    EXPECT_NEAR(icon.LocalScale().y, 1.0f, 1e-4f) << "read, it eases back straight";
    // A quaternion and its negative are the same rotation, so the absolute value of w is compared;
    // 1 means no turn is left.
    EXPECT_NEAR(std::abs(icon.LocalRotation().w), 1.0f, 1e-4f);

    // The slot moves to the other friend and back. If it did not drop the old subscription when
    // its friend changes, they would pile up with each reuse.
    slot.Friend(friends.Friends()->at(1));
    slot.Friend(friends.Friends()->at(0));
    EXPECT_EQ(slot.CountSubscriptions(), 1);
}

TEST_F(FriendWindowViewTest, HelpingAtTheHeartCapAsksFirstAndTheVisitStartsFromThatPopup) {
    List({Friend('a', 3, 3, 1)});
    Open();
    FriendViewModel& slot = *Slots().front();
    wallet.balance = server::Balance(0, 0, 0, 20, 0, 0);
    // Popups from opening the window are forgotten, so the first entry below is the one that
    // helping causes.
    standard.clear();
    slot.OnHelpClick();
    EXPECT_TRUE(visits.empty());
    ASSERT_EQ(standard.size(), 1u);
    EXPECT_EQ(standard[0]->Title, "popup_friends_points_full_title");
    ASSERT_EQ(standard[0]->Config.NotificationButtons.size(), 1u);
    // A stand-alone notification that counts its closings, passed to the button handler in place
    // of the open popup.
    struct Popup : kernel::INotification {
        void Close() override { ++closed; }
        int closed = 0;
    } popup;
    // Pressing the popup's single button both starts the visit and closes the popup.
    standard[0]->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(visits, std::vector<std::string>{std::string(24, 'a')});
    EXPECT_EQ(popup.closed, 1);

    // Three hearts are below the cap of 20. The visits add up over the test, so the second one
    // makes two.
    wallet.balance = server::Balance(0, 0, 0, 3, 0, 0);
    slot.OnHelpClick();
    EXPECT_EQ(visits.size(), 2u) << "below the cap the visit starts at once";
}

// --- the detail and messages panels -----------------------------------------------------------------

class Achievements : public guidance::IAchievementManager {
public:
    using Levels = std::vector<guidance::AchievementLevelPtr>;
    // The total that the detail panel shows behind the slash, as in 12/40.
    std::int32_t AchievementCount() const override { return 40; }
    bool GooglePlayAuthenticated() const override { return false; }
    const std::vector<std::shared_ptr<guidance::VOAchievement>>& AchievementTemplates() const override {
        return _templates;
    }
    const Levels& CurrentAchievementLevels() const override { return _levels; }
    const Levels& FinishedAchievementLevels() const override { return _levels; }
    void GetAllAchievementTemplates() override {}
    void ShowAchievementNotification(const guidance::AchievementLevelPtr&) override {}
    std::string GetAchievementLevelImage(const guidance::VOAchievementLevel&) const override { return ""; }
    std::string GetAchievementLevelMaterial(const guidance::VOAchievementLevel&) const override { return ""; }
    std::string GetAchievementTypeImage(const guidance::VOAchievementLevel&) const override { return ""; }
    std::string GetAchievementType(const guidance::VOAchievementLevel&) const override { return ""; }
    std::int32_t GetAchievementLevel(const guidance::VOAchievementLevel&) const override { return 0; }
    void GooglePlayAuthenticate() override {}
    void OpenGooglePlayAchievementUi() override {}
    std::string GetGoogleAchievementId(const guidance::VOAchievementLevel&) const override { return ""; }
    void ProgressGoogleAchievement(const std::string&, double) override {}

private:
    std::vector<std::shared_ptr<guidance::VOAchievement>> _templates;
    Levels _levels;
};

class FriendPanelsTest : public FriendWindowViewTest {
protected:
    // Runs after the base constructor, so these services and the list are in place before a test
    // opens the window. The user gets the id that the json helper writes as the own side of the
    // relation.
    FriendPanelsTest() {
        locator.Provide<server::IUserManager>(&me);
        locator.Provide<guidance::IAchievementManager>(&achievements);
        // The name has 12 characters, long enough to be cut in the detail panel and just short
        // enough to stay whole in the messages panel. The facts below are all different numbers,
        // so two labels that were swapped would show.
        json neighbour = Friend('n', 3, 3, 1, "Twelve-chars");
        neighbour.update({{"extension_count", 4},
                          {"distinct_animals", 6},
                          {"level_10_animals", 1},
                          {"user_achievement_count", 12},
                          {"animal_babies", 5},
                          {"zoo_level", 7},
                          {"current_level", 9}});
        List({neighbour});
    }
    // Needs a list that is not empty, since it opens the conversation with the first friend. The
    // window owns the returned panel.
    FriendMessagesViewModel& Messages(FriendWindow& window) {
        window.OpenFriendMessagesView(friends.Friends()->front());
        return *window._messagesPanel;
    }
    mirelon::testing::FakeUserManager me{json{{"_id", Me}}};
    Achievements achievements;
};

TEST_F(FriendPanelsTest, TheDetailPanelShowsTheParkFactsAndAShortenedName) {
    FriendWindow& window = Open();
    FriendDetailViewModel& detail = *window._detailPanel;
    ASSERT_TRUE(detail.Friend().has_value());
    EXPECT_EQ(detail._name->Text(), "Twelve-cha...") << "cut from 11 characters on in the detail panel";
    EXPECT_EQ(detail._countAchievements->Text(), "12/40");
    EXPECT_EQ(detail._countExtensions->Text(), "4");
    EXPECT_EQ(detail._countDistinctAnimals->Text(), "6");
    EXPECT_EQ(detail._countMaxLvlAnimals->Text(), "1");
    EXPECT_EQ(detail._countBabies->Text(), "5");
    EXPECT_EQ(detail._countLevel->Text(), "7");
    EXPECT_EQ(detail._level->Text(), "friend_window_details_level 9");
    // Helping from the details does not ask at the heart cap.
    wallet.balance = server::Balance(0, 0, 0, 20, 0, 0);
    detail.OnHelpClick();
    EXPECT_EQ(visits, std::vector<std::string>{std::string(24, 'n')});
    detail.OnMessagesClick();
    EXPECT_TRUE(window.MessagesShown());
    EXPECT_EQ(window._messagesPanel->_name->Text(), "Twelve-chars") << "whole up to 12 in the messages panel";
}

TEST_F(FriendPanelsTest, SendingTrimsTheTextSendsNothingForSpacesAndEmptiesTheInput) {
    FriendWindow& window = Open();
    FriendMessagesViewModel& panel = Messages(window);
    struct Case {
        const char* typed;
        std::vector<json> sent;
    };
    // A message is addressed by the id of the relation and not by the friend's user id.
    const std::string relation = friends.Friends()->front().Relation->Id();
    for (const Case& c : {Case{"    ", {}}, Case{"  hi there  ", {json::array({relation, "hi there"})}}}) {
        SCOPED_TRACE(c.typed);
        remote.sent.clear();
        panel._inputField->SetText(c.typed);
        panel.OnSendMessage();
        EXPECT_EQ(remote.Params("sendMessage"), c.sent);
        // The input is emptied in both cases, also when nothing but spaces was typed and nothing
        // was sent.
        EXPECT_EQ(panel._inputField->Text(), "");
    }
}

TEST_F(FriendPanelsTest, AFailedStatusShowsItsTextForFourSecondsAndASecondErrorReplacesIt) {
    FriendWindow& window = Open();
    FriendMessagesViewModel& panel = Messages(window);
    // Opening the conversation may have asked for messages already, so the record is emptied
    // before the statuses arrive.
    remote.sent.clear();
    bus.Publish(SendFriendMessageMessage(std::make_shared<int>(0), 7));
    EXPECT_TRUE(panel._errorText->Owner().ActiveSelf());
    EXPECT_EQ(panel._errorText->Text(), "friend_message_response_error_double_message");
    Step(2.0f);
    bus.Publish(SendFriendMessageMessage(std::make_shared<int>(0), 9));
    EXPECT_EQ(panel._errorText->Text(), "friend_message_response_error_default");
    // That makes 4.1 s since the first error but 2.1 s since the second. The second one changes
    // the text without starting the four seconds anew.
    Step(2.1f);
    EXPECT_FALSE(panel._errorText->Owner().ActiveSelf()) << "the line hides 4 s after the first error";
    // Status 0 has no text of its own and falls back to the default, as 9 did. It counts as a
    // failure, so no messages are read back, while status 1 does trigger the read.
    bus.Publish(SendFriendMessageMessage(std::make_shared<int>(0), 0));
    EXPECT_EQ(panel._errorText->Text(), "friend_message_response_error_default");
    EXPECT_TRUE(remote.Params("getMessages").empty());
    bus.Publish(SendFriendMessageMessage(std::make_shared<int>(0), 1));
    EXPECT_EQ(remote.Params("getMessages").size(), 1u) << "a sent message is read back";
}

TEST_F(FriendPanelsTest, OwnAndOtherMessagesGetTheirBubblesAndMarkupStaysText) {
    FriendWindow& window = Open();
    FriendMessagesViewModel& panel = Messages(window);
    VOFriendMessage mine{kernel::MongoId(Me), kernel::EpochTime(std::int64_t{kNow}), "hello"};
    VOFriendMessage theirs{kernel::MongoId(std::string(24, 'n')), kernel::EpochTime(std::int64_t{kNow}),
                           "<color=red>hi</color>"};
    bus.Publish(FriendMessagesMessage(std::make_shared<int>(0), {mine, theirs}));
    const std::vector<FriendMessageViewModel*> items = panel.Items();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_TRUE(items[0]->IsOwn());
    EXPECT_EQ(items[0]->_background->Sprite(), "message_bubble_a");
    EXPECT_FALSE(items[1]->IsOwn());
    EXPECT_EQ(items[1]->_background->Sprite(), "message_bubble_b");
    // The tag must not reach the label in the form it was typed, where a label that reads markup
    // would take it for formatting.
    EXPECT_EQ(items[1]->_content->Text().find("<color"), std::string::npos) << items[1]->_content->Text();
    // One item and not three: an answer stands for the whole conversation and is not added to what
    // is shown.
    bus.Publish(FriendMessagesMessage(std::make_shared<int>(0), {theirs}));
    EXPECT_EQ(panel.Items().size(), 1u) << "a new answer replaces the items";
    // Closing leads back to the detail panel and drops the items, so no old conversation is left
    // in the panel.
    panel.CloseMessageView();
    EXPECT_TRUE(window.DetailShown());
    EXPECT_TRUE(panel.Items().empty());
}

} // namespace
} // namespace mirelon::social
