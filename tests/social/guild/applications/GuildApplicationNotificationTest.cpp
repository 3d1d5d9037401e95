/*
 * Follows an application to a guild from the search tile through the info popup to the request
 * sent to the server. ApplyRig prepares a player without a guild and the limits for the message,
 * and builds popups straight from their templates with the data they would be given. Messages on
 * the bus are recorded, so a test can see which popup or window was asked for, and the recording
 * remote shows when a request really went out. A last test swaps in constants that throw, to show
 * the popup working without its limits.
 */
#include "social/guild/applications/GuildApplicationNotification.h"

#include "../GuildViewRig.h"
#include "kernel/messages/WindowMessages.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"
#include "server/transport/StandardJsonConverter.h"
#include "social/guild/overview/GuildInfoNotification.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <string_view>

namespace mirelon::social {
namespace {

using nlohmann::json;
using testing::GuildViewRig;

// Written as 24 hex digits, the text form of a MongoId, and compared in that form later.
constexpr const char* FernKeepers = "5f1a2b3c4d5e6f7a8b9c1a02";

// The same object is read as a GuildInfoResult and as a GuildSuggestionResult, so it must carry
// the fields of both. With room for 10, a count of 4 leaves places free.
json Info(bool searching, int members) {
    return {{"_id", FernKeepers},     {"name", "Fern <b>Keepers</b>"},
            {"max_members", 10},      {"current_members", members},
            {"language_code", "EN"},  {"current_level", 3},
            {"searching", searching}, {"description", ""},
            {"lead_name", "Fernanda"}};
}

// A player in no guild, with the limits of the application message.
struct ApplyRig : GuildViewRig {
    // Window types in the order of the navigations, so back() is the latest one.
    std::vector<std::string> windows;
    int closeAllWindows = 0;
    kernel::MessageSubscriptionToken navigations = bus.Subscribe<kernel::Navigate>(
        [this](const kernel::Navigate& m) { windows.push_back(m.WindowType); });
    kernel::MessageSubscriptionToken closes = bus.Subscribe<kernel::CloseCurrentWindowMessage>(
        [this](const kernel::CloseCurrentWindowMessage&) { ++closeAllWindows; });

    // The limits are set before Start and before any popup is built. The null answer to getGuild
    // then settles that the player has no guild.
    ApplyRig() {
        RegisterGuildInfoViews(graph.Components());
        constants.numbers = {{"min_chars_guild_application", 10},
                             {"max_chars_guild_application", 200},
                             {"max_guild_invites", 3}};
        Start();
        remote.Reply("getGuild", nullptr);
    }
    // Builds the popup under root and opens it. The data goes in before Open, because the opening
    // already works from it: the info popup requests its guild at that point. The template must
    // carry a P component.
    template <class P> P& Show(const std::string& type, std::shared_ptr<kernel::INotificationData> data) {
        platform::SceneObject* made = graph.Instantiate("Prefabs/UI/Notifications/" + type, &root);
        if (made == nullptr) {
            throw std::logic_error("no template for " + type);
        }
        auto* popup = made->GetComponent<P>();
        popup->SetData(std::move(data));
        popup->Open();
        return *popup;
    }
    // The info takes the path of a server answer, dumped to text and parsed by the converter, so
    // the popup works on a value read from JSON.
    GuildApplicationNotification& ShowApplication() {
        auto info = server::StandardJsonConverter().DeserializeObject<GuildInfoResult>(Info(true, 4).dump());
        return Show<GuildApplicationNotification>(
            "GuildApplicationNotification",
            std::make_shared<GuildApplicationNotificationData>(
                *info, kernel::NotificationConfig(GuildApplicationNotificationData::PopupType, {}),
                "header_application", ""));
    }
};

// Each step hands its data to the next through the recorded popup message, so the chain is tested
// without a popup layer that would open them.
TEST(GuildApplicationTest, FromTheSearchTileThroughTheInfoPopupToTheApplication) {
    ApplyRig rig;
    auto& tile = rig.graph.CreateObject("Tile", &rig.root).AddComponent<GuildSuggestionViewModel>();
    tile.Guild(
        server::StandardJsonConverter().DeserializeObject<GuildSuggestionResult>(Info(true, 4).dump()));
    tile.ShowGuildInfo();
    ASSERT_EQ(rig.popups.back().type, "GuildInfoNotification");
    EXPECT_EQ(rig.Count("getGuildInfo"), 0u) << "the popup asks, not the tile";

    // The popup is opened with the very data the tile published, not with a fresh copy, which
    // proves that the tile passed on enough to request the guild by id.
    auto& info = rig.Show<GuildInfoNotification>("GuildInfoNotification", rig.popups.back().data);
    ASSERT_EQ(rig.remote.Params("getGuildInfo").back(), json::array({FernKeepers}));
    rig.remote.Reply("getGuildInfo", Info(true, 4));
    ASSERT_TRUE(info._sendInviteButton->Owner().ActiveSelf()) << "a searching guild with room";

    info.ApplyForGuild();
    EXPECT_FALSE(info.IsOpen());
    ASSERT_EQ(rig.popups.back().type, "GuildApplicationNotification");
    // The cast yields null if the popup was published with another data type, which the next check
    // reports.
    const auto application =
        std::dynamic_pointer_cast<GuildApplicationNotificationData>(rig.popups.back().data);
    ASSERT_NE(application, nullptr) << "the application popup gets the guild";
    EXPECT_EQ(application->Guild.Id.ToString(), FernKeepers);
    EXPECT_EQ(application->Title, "header_application");
}

// Expected texts are bare localisation keys. The minimum is 10 and the field's limit 200, both
// from the constants set in ApplyRig.
TEST(GuildApplicationTest, TheMessageLosesItsLeadingSpacesAndNeedsTheMinimumToBeSent) {
    ApplyRig rig;
    GuildApplicationNotification& popup = rig.ShowApplication();
    ASSERT_NE(popup._messageField, nullptr);
    EXPECT_EQ(popup._messageField->CharacterLimit(), 200);
    EXPECT_FALSE(popup._sendButton->Interactable());
    EXPECT_EQ(popup._description->Text(), "guild_application_notification_description");

    // For one typed text: what the field keeps, whether sending is possible and what the counter
    // shows.
    struct Case {
        const char* typed;
        const char* kept;
        bool sendable;
        const char* counter;
    };
    // Leading spaces go before the length is judged: "   four" keeps 4 characters, under the
    // minimum of 10, so the counter turns to its coloured form. "  we feed raptors  " keeps 17,
    // counting the two trailing spaces, which stay in the field while the player types.
    for (const Case& c :
         {Case{"     ", "", false, "<color=#FE3957>guild_notification_application_characters_min"},
          Case{"   four", "four", false, "<color=#FE3957>guild_notification_application_characters_min"},
          Case{"  we feed raptors  ", "we feed raptors  ", true,
               "guild_notification_application_characters"}}) {
        popup._messageField->SetText(c.typed);
        EXPECT_EQ(popup._messageField->Text(), c.kept) << c.typed;
        EXPECT_EQ(popup._sendButton->Interactable(), c.sendable) << c.typed;
        EXPECT_EQ(popup._counter->Text(), c.counter) << c.typed;
    }
}

// Covers the end of the path: the popup closes, a confirmation is asked for, and only the yes
// sends the request.
TEST(GuildApplicationTest, SendingAsksFirstThenAppliesWithTheTrimmedMessageAndOpensThePlayersWindow) {
    ApplyRig rig;
    GuildApplicationNotification& popup = rig.ShowApplication();
    // Trailing spaces stay in the field but not in the request: 18 characters here become the 15
    // of "we feed raptors" in createInvite.
    popup._messageField->SetText("we feed raptors   ");
    popup.SendApplication();
    EXPECT_FALSE(popup.IsOpen());
    ASSERT_EQ(rig.popups.back().data->Title, "guild_notification_application_send_confirm_title");
    EXPECT_EQ(rig.Count("createInvite"), 0u) << "nothing before the player says yes";

    // Press acts on the last recorded popup, which is still the confirmation after a no, so the
    // same one can be answered again with yes.
    rig.Press(1); // no
    EXPECT_EQ(rig.Count("createInvite"), 0u);
    rig.Press(0); // yes
    EXPECT_EQ(rig.closeAllWindows, 1);
    EXPECT_EQ(rig.remote.Params("createInvite").back(), json::array({FernKeepers, "we feed raptors"}));
    ASSERT_FALSE(rig.windows.empty());
    EXPECT_EQ(rig.windows.back(), "GuildApplicantInvitesWindow");
}

// The game's constants throw for a key their table lacks.
class StrictConstants : public kernel::IGameConstants {
public:
    float GetNumber(std::string_view key) const override {
        throw std::out_of_range("Game Constant not found " + std::string(key));
    }
    const std::string& GetString(std::string_view key) const override {
        throw std::out_of_range("Game Constant not found " + std::string(key));
    }
    // Agrees with the getters: code that asks first gets a no and never reaches the throw.
    bool HasConstant(std::string_view) const override { return false; }
    bool HasStringConstant(std::string_view) const override { return false; }
};

// A missing limit must not stop the popup from opening; it only takes away the check that belongs
// to it.
TEST(GuildApplicationTest, WithoutItsLimitsThePopupStillOpensAndTakesAMessage) {
    ApplyRig rig;
    StrictConstants strict;
    // Provided after the rig's own constants and before the popup is built, so the popup meets the
    // throwing table from its first lookup.
    rig.locator.Provide<kernel::IGameConstants>(&strict);
    GuildApplicationNotification* popup = nullptr;
    // A pointer takes the result out of the macro, since a reference would have to be bound where
    // it is declared.
    ASSERT_NO_THROW(popup = &rig.ShowApplication());
    EXPECT_FALSE(popup->_sendButton->Interactable()) << "the opening ran to its end";
    // "ferns" has 5 characters, fewer than the 10 of the rig's usual table, and still becomes
    // sendable because no minimum is known. The leading spaces are removed all the same.
    popup->_messageField->SetText("   ferns");
    EXPECT_EQ(popup->_messageField->Text(), "ferns");
    EXPECT_TRUE(popup->_sendButton->Interactable()) << "the server checks what the client cannot";
}

} // namespace
} // namespace mirelon::social
