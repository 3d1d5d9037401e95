/*
 * Opens the rename popup on a guild called Rangers and follows a new name from typing to the
 * server's answer. Names that are too short are refused in the popup without a request, while an
 * accepted click sends one batch and takes the price at once. The answer then either renames the
 * guild or gives the price back and shows the reason. Time is stepped by hand, which lets the
 * tests look at the error text and its shaking at chosen moments.
 */
#include "social/guild/overview/ChangeGuildNameNotification.h"

#include "../GuildPaidViewRig.h"
#include "content/localisation/Loca.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/Balance.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

// The base class is built first, so the guild and scene it provides exist when the popup is
// opened. The popup is kept as a reference and belongs to the scene, and the window reference
// handed to it is empty.
class RenameRig : public GuildPaidViewRig {
public:
    RenameRig()
        : popup(OpenPopup<ChangeGuildNameNotification>(
              "Prefabs/UI/Notifications/ChangeGuildNameNotification",
              std::make_shared<ChangeGuildNameeNotificationData>(platform::SceneRef<GuildOverviewWindow>{},
                                                                 "title", "text"))) {}
    void Type(const std::string& name) { popup._inputField->SetText(name); }
    std::int64_t Premium() const { return wallet.Balance().BalancePremium(); }
    // Answers the batch sent last by repeating its id, so one must have been sent before: back()
    // needs a non-empty list.
    void Answer(bool success, const json& data) {
        batchService.ReplyJson(
            {{"batch", {{{"action", "setGuildName"}, {"success", success}, {"data", data}}}},
             {"batch_id", batchService.sent.back().batchId},
             {"exception", nullptr}});
        loop.Step(0.02f);
    }

    ChangeGuildNameNotification& popup;
};

TEST(ChangeGuildNameNotificationTest, OkWaitsForANewNameAndShortNamesAreRefusedHere) {
    RenameRig rig;
    EXPECT_EQ(rig.popup._inputField->Text(), "Rangers");
    EXPECT_FALSE(rig.popup._okButton->Interactable()) << "the current name";
    struct Case {
        const char* name;
        bool interactable;
    };
    // The button is off for an empty or unchanged name only. "Ra" leaves it on, because the length
    // is checked at the click.
    for (const Case& c : {Case{"", false}, Case{"Rangers", false}, Case{"Ra", true}, Case{"Raptors", true}}) {
        rig.Type(c.name);
        EXPECT_EQ(rig.popup._okButton->Interactable(), c.interactable) << '"' << c.name << '"';
    }
    rig.Type("Rangers");
    // Called directly, which gets past the disabled button and shows that the handler itself
    // ignores an unchanged name.
    rig.popup.OnOkClick();
    EXPECT_FALSE(rig.popup.ErrorShown()) << "pressing OK on the current name does nothing";

    // Two letters that take two bytes each in UTF-8. They are still refused, so the length is
    // counted in characters and not in bytes.
    rig.Type("\u00c4\u00df");
    rig.popup.OnOkClick();
    EXPECT_TRUE(rig.popup.ErrorShown()) << "two letters, four bytes";
    // A refusal puts the current name back into the field, so a name has to be typed again before
    // each click; otherwise OK would do nothing.
    rig.Type("Ra");
    rig.popup.OnOkClick();
    EXPECT_TRUE(rig.popup.ErrorShown());
    EXPECT_EQ(rig.popup._errorText->Text(), content::Loca::Get("username_too_short"));
    EXPECT_EQ(rig.popup._inputField->Text(), "Rangers") << "the input is reset";
    EXPECT_TRUE(rig.Batch().is_null()) << "nothing was sent";
    rig.loop.Step(ChangeGuildNameNotification::ErrorSeconds + 0.1f);
    rig.loop.Step(0.02f);
    EXPECT_FALSE(rig.popup.ErrorShown()) << "the error goes after a while";
}

// The error shakes its rotation by a degree at most and comes to rest; a second error during the
// shake starts its own from rest, so the text does not stay turned.
TEST(ChangeGuildNameNotificationTest, TheErrorShakesThenComesToRest) {
    RenameRig rig;
    platform::SceneObject& error = rig.popup._errorText->Owner();
    // Gives the largest turn about any axis in degrees. A small negative turn can be reported as
    // nearly 360, so the shorter way round counts: 359 gives min(359, 1) = 1.
    const auto offRest = [&] {
        const platform::Vector3 euler = error.LocalRotation().EulerAngles();
        float most = 0.0f;
        for (float angle : {euler.x, euler.y, euler.z}) {
            most = std::max(most, std::min(std::abs(angle), std::abs(360.0f - angle)));
        }
        return most;
    };
    rig.Type("Ra");
    rig.popup.OnOkClick();
    rig.loop.Step(0.2f);
    EXPECT_GT(offRest(), 0.0f) << "shaking";
    EXPECT_LE(offRest(), 1.01f);

    // Clicked 0.2 s into the first shake, so that the second error arrives while the text is still
    // turned.
    rig.Type("Ra");
    rig.popup.OnOkClick();
    rig.loop.Step(0.3f);
    EXPECT_GT(offRest(), 0.0f) << "shaking again";
    // Together with the 0.3 s already stepped, this goes past the end of the second shake.
    rig.loop.Step(ChangeGuildNameNotification::ErrorShakeSeconds);
    rig.loop.Step(0.02f);
    EXPECT_NEAR(offRest(), 0.0f, 1e-3f) << "at rest";
    EXPECT_TRUE(rig.popup.ErrorShown()) << "the text stays its 4 s";
}

TEST(ChangeGuildNameNotificationTest, ARenameIsPaidOnceAndARefusalGivesThePriceBack) {
    // Each outcome gets a rig of its own, so wallet and guild name start afresh.
    for (const bool accepted : {true, false}) {
        RenameRig rig;
        const std::int64_t before = rig.Premium();
        rig.Type("Raptors");
        rig.popup.OnOkClick();
        const json batch = rig.Batch();
        ASSERT_EQ(batch.size(), 1u) << batch.dump();
        EXPECT_EQ(batch[0]["command_name"], "setGuildName");
        EXPECT_EQ(batch[0]["guild_name"], "Raptors");
        EXPECT_EQ(batch[0]["price_payed"], 20);
        // The price is taken when the request goes out, before any answer. Success must therefore
        // not charge again, and a refusal has to return exactly these 20.
        EXPECT_EQ(rig.Premium(), before - 20);
        rig.Answer(accepted, accepted ? json{{"Result", "success"}} : json{{"reason", "name_taken"}});
        if (accepted) {
            EXPECT_EQ(rig.guilds->Guild()->Name(), "Raptors");
            EXPECT_EQ(rig.Premium(), before - 20);
        } else {
            EXPECT_EQ(rig.guilds->Guild()->Name(), "Rangers");
            EXPECT_EQ(rig.Premium(), before) << "refunded in premium";
            EXPECT_TRUE(rig.popup.ErrorShown());
            // The reason sent by the server serves as the key of the text shown.
            EXPECT_EQ(rig.popup._errorText->Text(), content::Loca::Get("name_taken"));
        }
    }
}

} // namespace
} // namespace mirelon::social::testing
