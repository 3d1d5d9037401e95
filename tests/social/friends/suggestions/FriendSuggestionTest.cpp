/*
 * Drives the friend suggestion popup and the avatar item as objects built from their UI templates,
 * with server answers played in by hand through a recording remote. The popup fixture provides the
 * services, registers the components, instantiates the template, hands it data and opens it, so a
 * popup test starts with one suggestion request already recorded. The tests then answer requests
 * by method name and read labels, visibility and the popups published on the bus. The avatar test
 * builds its own scene and uses small counting fakes for the settings and the profile.
 */
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"
#include "social/friends/FriendManager.h"
#include "social/friends/FriendService.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/avatar/AvatarViewModel.h"
#include "social/friends/suggestions/FriendSuggestionNotification.h"
#include "support/FakeServiceLocator.h"
#include "support/RecordingRemote.h"
#include "ui/UiViews.h"
#include "ui/binding/BubblingAction.h"
#include "ui/widgets/ToolTip.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace mirelon::social {
namespace {

using nlohmann::json;

// The id repeats one character 24 times, so players differ in id as long as their characters
// differ. Level 3 is what the item's level label is later expected to show.
json Player(char id, std::string login) {
    return {{"_id", std::string(24, id)},
            {"login", std::move(login)},
            {"current_level", 3},
            {"avatar_id", "avatar_02"}};
}

// The suggestion popup from its template over the real friend manager.
class FriendSuggestionTest : public ::testing::Test {
protected:
    // Services and component types are in place before the template is instantiated, because its
    // components are looked up by type right afterwards. Data is set before the popup opens, and
    // setting it is what sends the first suggestion request.
    FriendSuggestionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<IFriendManager>(&friends);
        locator.Provide<platform::TweenManager>(&tweens);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterFriendViews(graph.Components());
        // The cast gives null for popups that carry another kind of data, and those are left out
        // of the record.
        popups = bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            if (auto data = std::dynamic_pointer_cast<kernel::StandardNotificationData>(m.Data())) {
                shown.push_back(data);
            }
        });
        root = graph.Instantiate("Prefabs/UI/Notifications/FriendSuggestionNotification");
        root->SetActive(true);
        // One frame of 0.02 s passes before the data arrives and another after opening, so
        // frame-driven work has run when a test body starts.
        loop.Step(0.02f);
        popup = root->GetComponent<FriendSuggestionNotification>();
        popup->SetData(std::make_shared<kernel::StandardNotificationData>(
            kernel::NotificationConfig("FriendSuggestionNotification", {}), "t", "", true, "", 0, false));
        popup->Open();
        loop.Step(0.02f);
    }
    // Items without a suggestion are skipped, so the result counts filled items and not item
    // objects in the container. The pointers are borrowed from the scene.
    std::vector<FriendSuggestionViewModel*> ShownItems(platform::SceneObject* list) const {
        std::vector<FriendSuggestionViewModel*> items;
        for (auto* item : list->GetComponentsInChildren<FriendSuggestionViewModel>()) {
            if (item->Suggestion()) {
                items.push_back(item);
            }
        }
        return items;
    }

    // Members are built in this order and destroyed in reverse, so the order matters: the service
    // needs the remote, the manager needs the service and the bus, and tweens and graph need the
    // loop. The subscription token comes last and therefore goes before the vector its handler
    // fills and before the bus.
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::RecordingRemote remote;
    FriendService service{remote};
    FriendManager friends{service, bus, nullptr};
    platform::FrameLoop loop;
    platform::TweenManager tweens{loop};
    platform::SceneGraph graph{loop};
    platform::SceneObject* root = nullptr;
    FriendSuggestionNotification* popup = nullptr;
    std::vector<std::shared_ptr<kernel::StandardNotificationData>> shown;
    kernel::MessageSubscriptionToken popups;
};

TEST_F(FriendSuggestionTest, SuggestionsFillTheListAndAnEmptyAnswerKeepsItWithTheNoSuggestionsText) {
    ASSERT_EQ(remote.Params("getFriendSuggestions").size(), 1u) << "asked when the data arrives";
    remote.Reply("getFriendSuggestions",
                 json::array({Player('a', "Tenchars10"), Player('b', "Elevenchars")}));
    loop.Step(0.02f);
    std::vector<FriendSuggestionViewModel*> items = ShownItems(popup->_suggestionContainer);
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0]->_name->Text(), "Tenchars10");
    EXPECT_EQ(items[0]->Owner().GetComponent<ui::ToolTip>(), nullptr) << "a whole name gets no tool tip";
    // The name has 11 characters and is cut to its first 8 plus three dots, while the 10 of the
    // other name still fit. The whole name moves to the tool tip.
    EXPECT_EQ(items[1]->_name->Text(), "Elevench...");
    ASSERT_NE(items[1]->Owner().GetComponent<ui::ToolTip>(), nullptr);
    EXPECT_EQ(items[1]->Owner().GetComponent<ui::ToolTip>()->_locaKeyText, "Elevenchars");
    EXPECT_EQ(items[0]->_level->Text(), "level_label_short 3");
    EXPECT_FALSE(popup->_noSuggestionsFoundText->Owner().ActiveSelf());

    // This request goes through the manager and not through the popup, yet the popup reacts to the
    // answer.
    friends.GetFriendSuggestions();
    remote.Reply("getFriendSuggestions", json::array());
    EXPECT_TRUE(popup->_noSuggestionsFoundText->Owner().ActiveSelf());
    EXPECT_EQ(ShownItems(popup->_suggestionContainer).size(), 2u) << "the old items stay";
}

TEST_F(FriendSuggestionTest, ASearchSendsTheTextUnchangedAndShowsItsResultsOrTheNoResultsText) {
    popup->_inputField->SetText("");
    popup->OnSearchClicked();
    EXPECT_TRUE(remote.Params("searchInvite").empty()) << "an empty input sends nothing";
    // Two spaces are not an empty input: they are sent as typed, without trimming, unlike a
    // message in the messages panel.
    popup->_inputField->SetText("  ");
    popup->OnSearchClicked();
    EXPECT_EQ(remote.Params("searchInvite"), std::vector<json>{json::array({"  "})});
    remote.Reply("searchInvite", json::array());
    EXPECT_TRUE(popup->SearchShown());
    EXPECT_TRUE(popup->_noSearchResultsText->Owner().ActiveSelf());
    // The text for no results is still up from the empty answer, so this search also shows that a
    // filled answer takes it down again.
    popup->_inputField->SetText("Fern");
    popup->OnSearchClicked();
    remote.Reply("searchInvite", json::array({Player('f', "Fern")}));
    EXPECT_FALSE(popup->_noSearchResultsText->Owner().ActiveSelf());
    popup->OnCloseSearchSuggestions();
    EXPECT_FALSE(popup->SearchShown());
}

TEST_F(FriendSuggestionTest, AnInviteClosesThePopupOnTheAnswerAndAnErrorWordNamesItsText) {
    struct Case {
        const char* answer;
        std::size_t errorPopups;
    };
    for (const Case& c : {Case{"ok", 0}, Case{"limit", 1}}) {
        SCOPED_TRACE(c.answer);
        shown.clear();
        // Dropping the requests of the constructor and of the previous round lets the counts below
        // cover this round alone.
        remote.sent.clear();
        popup->SetData(std::make_shared<kernel::StandardNotificationData>(
            kernel::NotificationConfig("FriendSuggestionNotification", {}), "t", "", true, "", 0, false));
        // The answer in the previous round closed the popup, so it gets fresh data and is opened
        // again.
        popup->Open();
        VOFriendSuggestion suggestion;
        suggestion.Id = kernel::MongoId(std::string(24, 'c'));
        popup->OnSuggestionClick(suggestion);
        EXPECT_EQ(remote.Params("createInvite"),
                  std::vector<json>{json::array({std::string(24, 'c'), "id"})});
        EXPECT_TRUE(popup->IsOpen()) << "the popup waits for the answer";
        remote.Reply("createInvite", c.answer);
        EXPECT_FALSE(popup->IsOpen());
        // A fatal check, since the lines below index the first recorded popup.
        ASSERT_EQ(shown.size(), c.errorPopups);
        if (c.errorPopups > 0) {
            // The answer word is appended to the key, so "limit" gives
            // popup_friend_invite_error_description_limit.
            EXPECT_EQ(shown[0]->Text, std::string("popup_friend_invite_error_description_") + c.answer);
            EXPECT_EQ(shown[0]->ImageName, "attention");
            // One request comes from setting the data in this round, the second follows the
            // refusal.
            EXPECT_EQ(remote.Params("getFriendSuggestions").size(), 2u) << "asked again after a refusal";
        }
    }
}

// --- the avatar item ----------------------------------------------------------------------------------

class Avatar : public server::IProduct {
public:
    // The skin is the value the test expects back both as the sprite name and as the saved avatar
    // id.
    explicit Avatar(std::string skin) : _skin(std::move(skin)) {}
    const kernel::MongoId& Id() const override { return _id; }
    std::string Skin() const override { return _skin; }
    std::uint32_t MinLevel() const override { return 0; }
    std::string LocalizedName() const override { return _skin; }
    std::uint32_t IncludeCategory() const override { return 0; }
    std::uint32_t ShopCategory() const override { return 0; }
    std::uint32_t ShopSubCategory() const override { return 0; }
    bool IsNew() const override { return false; }
    void IsNew(bool) override {}
    bool HasConvertibleInfo() const override { return false; }

private:
    kernel::MongoId _id;
    std::string _skin;
};

class SettingsManager : public server::ISettingsManager {
public:
    std::shared_ptr<server::Settings> Settings() const override { return settings; }
    void Settings(std::shared_ptr<server::Settings> value) override { settings = std::move(value); }
    // Counts saves apart from the plain setter, so a test can tell a save from a mere assignment.
    void SaveSettings(std::shared_ptr<server::Settings> value) override {
        settings = std::move(value);
        ++saved;
    }
    std::shared_ptr<server::Settings> settings = std::make_shared<server::Settings>();
    int saved = 0;
};

class Profile : public IAvatarProfile {
public:
    void OnAvatarChosen() override { ++chosen; }
    int chosen = 0;
};

TEST(AvatarViewModelTest, ATapOnAnotherAvatarSavesOnceAndMovesTheHighlightATapOnTheCurrentSendsNothing) {
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    locator.Provide<kernel::IMessageBus>(&bus);
    SettingsManager settings;
    settings.settings->AvatarId(std::string("avatar_01"));
    mirelon::testing::FakeUserManager users;
    // The fake user gets the same settings pointer as the manager, so both start with avatar_01 as
    // the current avatar.
    users.User()->Settings(settings.settings);
    locator.Provide<server::ISettingsManager>(&settings);
    locator.Provide<server::IUserManager>(&users);
    platform::FrameLoop loop;
    platform::SceneGraph graph(loop);
    platform::RegisterUiComponents(graph.Components());
    ui::RegisterUiViews(graph.Components());
    RegisterFriendViews(graph.Components());
    Avatar first("avatar_01");
    Avatar second("avatar_02");
    Profile profile;
    graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
    std::vector<AvatarViewModel*> items;
    for (Avatar* avatar : {&first, &second}) {
        platform::SceneObject* object = graph.Instantiate("Prefabs/UI/Settings/AvatarItem");
        ASSERT_NE(object, nullptr);
        auto* item = object->GetComponent<AvatarViewModel>();
        ASSERT_NE(item, nullptr);
        // The profile is set before the product, so the item knows whom to tell about a choice by
        // the time it can be tapped.
        item->ProfileViewModel = &profile;
        loop.Step(0.02f);
        item->Product(avatar);
        items.push_back(item);
    }
    ASSERT_NE(items[1]->_avatarImage, nullptr);
    EXPECT_EQ(items[1]->_avatarImage->Sprite(), "avatar_02");
    EXPECT_TRUE(items[0]->Highlighted());
    EXPECT_FALSE(items[1]->Highlighted());

    // The tap reaches the item through its action.
    platform::PointerEventData tap;
    items[1]->Owner().GetComponent<ui::BubblingAction>()->OnPointerClick(tap);
    EXPECT_EQ(settings.saved, 1);
    EXPECT_EQ(settings.settings->AvatarId(), std::optional<std::string>("avatar_02"));
    EXPECT_EQ(profile.chosen, 1) << "the profile keeps its page and redraws";
    // The fake profile just counts and redraws nothing, so the untapped item is refreshed by hand
    // before its highlight is read.
    items[0]->Refresh();
    EXPECT_FALSE(items[0]->Highlighted());
    EXPECT_TRUE(items[1]->Highlighted());

    // By now avatar_02 is the current avatar, so the same item that saved before must leave the
    // count at 1.
    items[1]->OnClick();
    EXPECT_EQ(settings.saved, 1) << "the current avatar sends nothing";
}

} // namespace
} // namespace mirelon::social
