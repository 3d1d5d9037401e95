/*
 * Tests the rating popup with the offer that triggers it, and the profile popup with its name and
 * gender rules. The rating offer reacts to redeemed tasks and level-ups on the bus, and a
 * submission writes a flag to the shared key-value store that ends further offers. The profile
 * popup sends its changes through the batch manager and waits for a result message on the bus
 * before it stores the gender. PlayerPopupRig supplies the templates, views and store to both; the
 * derived rigs add their services before a popup is shown.
 */
#include "guidance/GuidanceServices.h"
#include "guidance/popups/EditProfileNotification.h"
#include "guidance/popups/GameRatingNotification.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/account/LevelMessages.h"
#include "server/account/SetLoginPasswordResultMessage.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "server/seams/Settings.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/Task.h"
#include "tasks/engine/TaskMessages.h"
#include "ui/testing/PopupRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

struct PlayerPopupRig : ui::testing::PopupRig {
    PlayerPopupRig() {
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<platform::IKeyValueStore>(&store);
    }
    // Shared by the rating offer and its popup: the flag the popup writes here is the one the
    // offer goes by at the next level-up.
    platform::MemoryKeyValueStore store;
};

// --- the rating popup --------------------------------------------------------------------------

class FakePages : public IRatingPages {
public:
    // Both calls write to one list, so a test sees which page was opened and also that no other
    // was.
    void OpenStorePage() override { opened.push_back("store"); }
    void OpenFeedbackPage() override { opened.push_back("feedback"); }
    std::vector<std::string> opened;
};

struct RatingTasks : tasks::ITaskManager {
    // Apart from IsTaskRedeemed, the overrides in this fake do nothing or return empty results.
    std::vector<std::shared_ptr<tasks::Task>> GetTasks(bool) const override { return {}; }
    const std::vector<std::shared_ptr<tasks::VOTaskTemplate>>& GetTaskTemplates() const override {
        return none;
    }
    void AcceptTask(tasks::ITask&) override {}
    void DeclineTask(tasks::ITask&) override {}
    void RemoveTask(const tasks::ITask&) override {}
    void RedeemTask(tasks::ITask&) override {}
    void SetTaskRead(tasks::ITask&) override {}
    bool AddTask(std::shared_ptr<tasks::Task>) override { return false; }
    std::shared_ptr<tasks::Task> AddNewTask(const std::string&, std::vector<tasks::TaskFlag>) override {
        return nullptr;
    }
    std::shared_ptr<const tasks::VOTaskTemplate> GetTemplate(const std::string&) const override {
        return nullptr;
    }
    std::vector<std::shared_ptr<tasks::ITask>> GetRedeemedTaskList() override { return {}; }
    // Answers from the set that RatingRig::Redeem fills, so a later level-up can find out whether
    // the quest is done.
    bool IsTaskRedeemed(const std::string& id) const override { return redeemed.contains(id); }
    bool IsTaskFailed(const std::string&) const override { return false; }
    void RegisterRedeemedTask(tasks::ITask&) override {}
    void ToggleFollowTask(tasks::ITask&, bool) override {}
    std::shared_ptr<tasks::ITask> GetCurrentParkLevelTask() override { return nullptr; }
    std::shared_ptr<tasks::Task> GetParkLevelTask(std::size_t) override { return nullptr; }
    std::shared_ptr<tasks::Task> GetNextParkLevelTask() override { return nullptr; }
    // Stays empty. It exists because GetTaskTemplates returns a reference, which has to refer to
    // something that outlives the call.
    std::vector<std::shared_ptr<tasks::VOTaskTemplate>> none;
    std::set<std::string> redeemed;
};

struct RatingRig : PlayerPopupRig {
    RatingRig() {
        locator.Provide<IRatingPages>(&pages);
        // From here on the offer reacts to messages on the bus, so a test only has to publish
        // them.
        offer = std::make_unique<GameRatingOffer>(bus, kernel::Later<platform::IKeyValueStore>(store),
                                                  kernel::Later<tasks::ITaskManager>(tasks));
    }
    void Redeem(const std::string& templateId) {
        auto task = std::make_shared<tasks::Task>();
        task->TaskTemplateId(templateId);
        // The quest is entered before the message is published, so a handler that asks the task
        // manager already finds it redeemed. Other ids are only announced.
        if (templateId == RatingQuestTemplate) {
            tasks.redeemed.insert(templateId);
        }
        bus.Publish(tasks::TaskRedeemedMessage(sender, task));
        Advance(0.1f);
    }
    void LevelUp() {
        // An empty level template will do, since the offer is made whatever level was reached.
        bus.Publish(server::LevelReachedMessage(sender, server::VOLevelTemplate{}));
        Advance(0.1f);
    }
    GameRatingNotification* Popup() const {
        return dynamic_cast<GameRatingNotification*>(View(GameRatingOffer::PopupType));
    }

    FakePages pages;
    RatingTasks tasks;
    // Declared after the tasks and so destroyed before them, as it holds a reference to them.
    std::unique_ptr<GameRatingOffer> offer;
};

TEST(GameRatingTest, OfferedAfterTheQuestAndAtLaterLevelUpsUntilSubmitted) {
    RatingRig rig;
    // This message is the same one that opens the popup later; what differs is whether the quest
    // has been redeemed.
    rig.LevelUp();
    EXPECT_EQ(rig.Open(), "") << "a level-up before the quest";
    rig.Redeem("quest_other");
    EXPECT_EQ(rig.Open(), "");
    rig.Redeem(RatingQuestTemplate);
    EXPECT_EQ(rig.Open(), "GameRating");
    rig.LevelUp();
    EXPECT_EQ(rig.Open(), "GameRating") << "a second offer while open is a duplicate";
    rig.CloseTop();
    rig.Advance(1.0f);
    rig.LevelUp();
    ASSERT_EQ(rig.Open(), "GameRating") << "closing without a rating keeps the offer";
    rig.Popup()->OnRate(5);
    rig.Popup()->OnSubmit();
    rig.Advance(1.0f);
    // The fallback of 1 makes the check strict: a key that was never written would read as 1 and
    // fail, so the 0 must have been stored.
    EXPECT_EQ(rig.store.GetInt(ShowRatingPopupKey, 1), 0);
    rig.LevelUp();
    EXPECT_EQ(rig.Open(), "") << "never again after a submission";
}

TEST(GameRatingTest, FourOrFiveStarsOpenTheStoreAndOneToThreeTheFeedbackForm) {
    const std::vector<std::pair<int, std::string>> cases{
        {1, "feedback"}, {2, "feedback"}, {3, "feedback"}, {4, "store"}, {5, "store"}};
    for (const auto& [stars, page] : cases) {
        SCOPED_TRACE(stars);
        // A new rig for each rating, because a submission ends the offer for its store.
        RatingRig rig;
        rig.Redeem(RatingQuestTemplate);
        GameRatingNotification* popup = rig.Popup();
        ASSERT_NE(popup, nullptr);
        EXPECT_FALSE(popup->_button->Interactable()) << "disabled before a star is chosen";
        // Until a star is chosen the decoration uses the gray material and the description has the
        // suffix 0.
        EXPECT_EQ(popup->_fancyDecoLeft->Material(), popup->_grayableMat);
        EXPECT_EQ(popup->_desc->Text(), "loca:game_rating_desc_0");
        popup->OnRate(stars);
        EXPECT_TRUE(popup->_button->Interactable());
        EXPECT_EQ(popup->_desc->Text(), "loca:game_rating_desc_" + std::to_string(stars));
        // The star list counts from zero: a rating of 3 fills index 2 and leaves index 3 as an
        // empty slot. At five stars there is no next one, hence the condition below.
        EXPECT_EQ(popup->_stars[static_cast<std::size_t>(stars - 1)]->Sprite(), popup->_star);
        if (stars < 5) {
            EXPECT_EQ(popup->_stars[static_cast<std::size_t>(stars)]->Sprite(), popup->_starSlot);
        }
        // The low effect for one to three stars, the high one above.
        platform::SceneObject& first = popup->_stars[0]->Owner();
        EXPECT_EQ(first.Child(0)->ActiveSelf(), stars <= 3);
        EXPECT_EQ(first.Child(1)->ActiveSelf(), stars > 3);
        // Submitting both opens the page and stores the flag, so a low rating ends the offers just
        // as a high one does.
        popup->OnSubmit();
        EXPECT_EQ(rig.pages.opened, std::vector<std::string>{page});
        EXPECT_EQ(rig.store.GetInt(ShowRatingPopupKey, 1), 0);
    }
}

TEST(GameRatingTest, TheFeedbackAddressTakesOnlyPlainSettings) {
    struct Case {
        std::string page, language, game;
        std::optional<std::string> url;
    };
    // The first row shows the join and that the language is lowered, DE becoming de. Each later
    // row spoils one setting: the scheme, the closing slash, a path in the language, a query in
    // the game name, an empty language. A bad value gives no address at all and is not escaped or
    // repaired.
    const std::vector<Case> cases{
        {"https://support.example/", "DE", "mirelon", "https://support.example/de/app_feedback/mirelon"},
        {"http://support.example/", "de", "mirelon", std::nullopt},
        {"https://support.example", "de", "mirelon", std::nullopt},
        {"https://support.example/", "de/../x", "mirelon", std::nullopt},
        {"https://support.example/", "de", "mirelon?x=1", std::nullopt},
        {"https://support.example/", "", "mirelon", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FeedbackPageUrl(c.page, c.language, c.game), c.url)
            << c.page << " " << c.language << " " << c.game;
    }
}

// --- the profile popup -------------------------------------------------------------------------

class FakeFriendWindow : public IProfileGatedWindow {
public:
    // Counts the calls, so a test can tell one close from several.
    void CloseAsByButton() override { ++closed; }
    int closed = 0;
};

struct ProfileRig : PlayerPopupRig {
    explicit ProfileRig(bool validated)
        : users(json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"},
                     {"username", "oldname"},
                     {"avatar", {{"gender", "male"}}},
                     {"settings", {{"username_validated", validated}}}}) {
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
    }
    // Without a friend window the popup runs on its own. The returned reference is valid only
    // while the popup exists.
    EditProfileNotification& OpenProfile(IProfileGatedWindow* friendWindow = nullptr) {
        Show(EditProfileNotificationData::PopupType,
             std::make_shared<EditProfileNotificationData>(nullptr, friendWindow, "title", "description"));
        Advance(0.1f);
        auto* popup = dynamic_cast<EditProfileNotification*>(View(EditProfileNotificationData::PopupType));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    void Type(EditProfileNotification& popup, const std::string& text) { popup._inputField->SetText(text); }
    // The names of the commands sent since the last call, in order.
    // Each instant batch is answered, so the next one goes out.
    std::vector<std::string> Sent() {
        std::vector<std::string> names;
        // Answering one batch may bring out the next, so the loop runs until none is left. Each
        // batch is copied and erased before it is answered, because the answer can add to the same
        // list.
        while (!service.sent.empty()) {
            const auto batch = service.sent.front();
            service.sent.erase(service.sent.begin());
            for (const json& payload : batch.payloads) {
                names.push_back(
                    payload.at("command_name").get<std::string>() +
                    (payload.contains("login") ? "(" + payload.at("login").get<std::string>() + ")" : ""));
            }
            // Confirms every command of the batch as successful, one value for each payload.
            service.Reply(std::vector<bool>(batch.payloads.size(), true), batch.batchId);
            batches.LazyBatch().Execute();
        }
        return names;
    }
    bool Validated() const { return users.User()->Settings()->UsernameValidated(); }

    testing::FakeUserManager users;
    testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
};

TEST(EditProfileTest, NamesOfOneOrTwoCharactersSendNothingAndLongerOnesSendNameThenGender) {
    struct Case {
        const char* name;
        bool validated;
        std::string input;
        std::vector<std::string> sent;
        bool open;
        bool validatedAfter;
    };
    // With "ab" an error appears and nothing is sent. With "abc" both commands go out, but the
    // popup stays open because no result message is published. An empty input with a validated
    // name skips the name, sends the gender and closes; without a validated name it is refused.
    const std::vector<Case> cases{
        {"two characters", true, "ab", {}, true, true},
        {"three characters", true, "abc", {"setLoginPassword(abc)", "changeAvatar"}, true, true},
        {"empty with a validated name", true, "", {"changeAvatar"}, false, true},
        {"empty while unvalidated", false, "", {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileRig rig(c.validated);
        EditProfileNotification& popup = rig.OpenProfile();
        EXPECT_EQ(popup._inputField->Text(), "oldname");
        rig.Type(popup, c.input);
        popup.OnFemaleClick(); // the visible male button: the choice becomes female
        // The choice is female after this call, the opposite of the handler's name. The next test
        // depends on the same rule.
        popup.OnMaleClick();
        ASSERT_EQ(popup.Gender(), "female");
        // Calls the handler directly and so bypasses the button's disabled state. In the last case
        // the handler itself has to refuse the empty name.
        popup.OnOkClick();
        rig.Advance(0.1f);
        EXPECT_EQ(rig.Sent(), c.sent);
        EXPECT_EQ(rig.Open() == "EditProfile", c.open);
        // The batch answers alone do not change the validated flag; it keeps its starting value in
        // all four cases.
        EXPECT_EQ(rig.Validated(), c.validatedAfter);
        if (c.input == "ab") {
            EXPECT_TRUE(popup._errorText->Owner().ActiveSelf());
            EXPECT_EQ(popup._errorText->Text(), "loca:username_too_short");
            // Goes a tenth of a second past the display time, so the error has to be hidden again
            // by then.
            rig.Advance(EditProfileNotification::ErrorSeconds + 0.1f);
            EXPECT_FALSE(popup._errorText->Owner().ActiveSelf());
        }
        if (c.input.empty() && !c.validated) {
            EXPECT_FALSE(popup._okButton->Interactable()) << "OK stays disabled";
        }
    }
}

TEST(EditProfileTest, ARejectedNameFallsBackAndAnAcceptedOneStoresTheGender) {
    ProfileRig rig(true);
    EditProfileNotification& popup = rig.OpenProfile();
    rig.Type(popup, "taken");
    popup.OnMaleClick();
    popup.OnOkClick();
    // The verdict on the name arrives as a bus message, separate from the batch answer, so the
    // test publishes it by hand.
    rig.bus.Publish(server::SetLoginPasswordResultMessage(rig.sender, false, "username_taken"));
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Open(), "EditProfile");
    EXPECT_EQ(popup._inputField->Text(), "oldname") << "the input falls back to the current name";
    EXPECT_EQ(popup._errorText->Text(), "loca:username_taken");
    // The choice in the popup is already female here, but the user's avatar changes only once the
    // name has been accepted.
    EXPECT_EQ(rig.users.User()->Avatar().value("gender", ""), "male")
        << "the gender is not stored on a refusal";

    rig.Type(popup, "freename");
    // The gender is not chosen again: the popup kept the choice through the refusal, and this
    // attempt stores it.
    popup.OnOkClick();
    rig.bus.Publish(server::SetLoginPasswordResultMessage(rig.sender, true, ""));
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Open(), "");
    EXPECT_EQ(rig.users.User()->Avatar().value("gender", ""), "female");
}

TEST(EditProfileTest, FromTheFriendWindowOkWaitsForAnEditAndClosingWithoutSuccessClosesTheWindow) {
    ProfileRig rig(false);
    FakeFriendWindow friends;
    EditProfileNotification& popup = rig.OpenProfile(&friends);
    // The input already holds the old name, but opened from the friend window with an unvalidated
    // name the popup wants an edit before OK can be pressed.
    EXPECT_FALSE(popup._okButton->Interactable());
    rig.Type(popup, "abc");
    EXPECT_TRUE(popup._okButton->Interactable());
    // Typing is not enough: OK was never pressed and no success arrived, so closing takes the
    // friend window along, exactly once.
    popup.Close();
    rig.Advance(1.0f);
    EXPECT_EQ(friends.closed, 1);
}

} // namespace
} // namespace mirelon::guidance
