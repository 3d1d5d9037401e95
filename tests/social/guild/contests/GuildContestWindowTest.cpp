/*
 * Opens the contest windows and popups from their templates and checks what a player would see.
 * The usual path is to open a view, compare the requests it sent, answer them through the remote,
 * step one frame and read texts and active flags. The donation tests put a real product manager in
 * place of the fake catalogue, and it must be set before the guild manager is started. Their
 * removals therefore change that manager's stock, while returns still go to the rig's journal.
 */
#include "features/products/ProductManager.h"
#include "features/products/ProductService.h"
#include "kernel/values/MongoIdGenerator.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "server/commands/ExecutionBatchResult.h"
#include "social/guild/contests/GuildContestCommands.h"
#include "social/guild/contests/GuildContestPopupData.h"
#include "social/guild/contests/GuildContestViewRig.h"
#include "social/guild/contests/GuildContestViews.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <map>
#include <string>

namespace mirelon::social::testing {
namespace {

class GuildContestWindowTest : public ::testing::Test, public ContestWindowRig {
protected:
    // The rig base is complete by now, so a test body begins with the window open and its request
    // still unanswered.
    GuildContestWindowTest() { Open("Prefabs/UI/Windows/GuildContestWindow"); }
};

TEST_F(GuildContestWindowTest, OpensWaitingAndShowsTheGuildsContestWithItsTime) {
    // Start sets its mark before the window is instantiated, so this is what the window itself
    // asked for.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getCurrentContests"}));
    EXPECT_TRUE(Shown("Waiting"));
    remote.Reply("getCurrentContests", json::array({Contest("5f1a2b3c4d5e6f7a8b9c3a01", kNow + 3600)}));
    // One frame lets the window show the answer before it is read.
    loop.Step(0.02f);
    EXPECT_FALSE(Shown("Waiting"));
    EXPECT_FALSE(Shown("Empty"));
    GuildContestViewModel* row = Row();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->_donateButton->Interactable());
    EXPECT_NE(row->_timerText->Text(), "guild_contest_time_over_text");

    // The clock now stands exactly on the end date: 3600 seconds left have become 0, and 0 already
    // counts as over. Tick is called directly to refresh the row without running the loop.
    now = kNow + 3600;
    row->Tick();
    EXPECT_FALSE(row->_donateButton->Interactable()) << "no seconds left";
    EXPECT_EQ(row->_timerText->Text(), "guild_contest_time_over_text");
}

TEST_F(GuildContestWindowTest, AGuildWithoutContestSeesTheEmptyText) {
    remote.Reply("getCurrentContests", json::array());
    loop.Step(0.02f);
    EXPECT_FALSE(Shown("Waiting"));
    EXPECT_TRUE(Shown("Empty"));
    // Null because no row holds a contest.
    EXPECT_EQ(Row(), nullptr);
}

// Two contests open to guilds; tests make A the guild's own where one is running, and B remains
// the other.
constexpr const char* A = "5f1a2b3c4d5e6f7a8b9c3a01";
constexpr const char* B = "5f1a2b3c4d5e6f7a8b9c3a02";

class GuildContestParticipationWindowTest : public ::testing::Test, public ContestWindowRig {
protected:
    // Every image of the row in the grey material (and at least one image).
    static bool Greyed(GuildContestParticipationViewModel& row) {
        const auto images = row.Owner().GetComponentsInChildren<platform::Image>(true);
        // Starts false for a row without images, which could otherwise pass as grey.
        bool all = !images.empty();
        for (const platform::Image* image : images) {
            all = all && image->Material() == "grayable";
        }
        // A mixture fails the test here, since the returned false alone would look like a row that
        // is not grey.
        EXPECT_TRUE(all || std::none_of(images.begin(), images.end(),
                                        [](const platform::Image* i) { return !i->Material().empty(); }))
            << "a row is grey all over or not at all";
        return all;
    }
    // The rows' looks once both lists have arrived: participate shown, greyed, participating.
    std::map<std::string, std::vector<bool>> Rows(const char* role, const json& current) {
        // The role goes in before the window exists, as it is part of the guild data answered in
        // Start.
        Open("Prefabs/UI/Windows/GuildContestParticipationWindow", role);
        EXPECT_EQ(Sent(), (std::vector<std::string>{"getAllActiveContests", "getCurrentContests"}));
        // One list alone cannot tell which rows to grey, so the window has to go on waiting until
        // the guild's own contests have arrived too.
        remote.Reply("getAllActiveContests", json::array({Contest(A, kNow + 99), Contest(B, kNow + 99)}));
        EXPECT_TRUE(root->FindChild("Waiting")->ActiveSelf()) << "until both lists are in";
        remote.Reply("getCurrentContests", current);
        loop.Step(0.02f);
        EXPECT_FALSE(root->FindChild("Waiting")->ActiveSelf());
        // Keyed by contest id, so the tests do not depend on the order of the rows.
        std::map<std::string, std::vector<bool>> rows;
        for (auto* row : root->GetComponentsInChildren<GuildContestParticipationViewModel>()) {
            // Rows that hold no contest are left out, as reading their id would go through a null
            // pointer.
            if (row->Contest() != nullptr) {
                rows[row->Contest()->Id().ToString()] = {row->_participateButton->ActiveSelf(), Greyed(*row),
                                                         row->_participatingMarker->ActiveSelf()};
            }
        }
        return rows;
    }
};

TEST_F(GuildContestParticipationWindowTest, ALeadWithoutAContestMayEnterAny) {
    const auto rows = Rows("Lead", json::array());
    EXPECT_EQ(rows.at(A), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(rows.at(B), (std::vector<bool>{true, false, false}));
}

TEST_F(GuildContestParticipationWindowTest, AMemberMayNot) {
    const auto rows = Rows("Member", json::array());
    // A member loses the button but the row is not greyed: grey is for a guild that is already in
    // another contest.
    EXPECT_EQ(rows.at(A), (std::vector<bool>{false, false, false}));
}

TEST_F(GuildContestParticipationWindowTest, AGuildInAContestGreysTheOthers) {
    const auto rows = Rows("Lead", json::array({Contest(A, kNow + 99)}));
    // The running contest carries the marker and the other one goes grey; neither offers the
    // button, even to a lead.
    EXPECT_EQ(rows.at(A), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(rows.at(B), (std::vector<bool>{false, true, false}));
}

// The reward popup: guild points by the template's tiers, hidden for an unknown template.
TEST_F(GuildContestWindowTest, TheRewardPopupShowsThePointsOfTheRanksTier) {
    platform::SceneObject* popupRoot =
        graph.Instantiate("Prefabs/UI/Notifications/GuildContestRewardsNotification");
    // Activated and stepped once before it gets data, so the popup is ready when SetData fills it.
    popupRoot->SetActive(true);
    loop.Step(0.02f);
    auto* popup = popupRoot->GetComponent<GuildContestRewardsNotification>();
    struct Case {
        const char* templateId;
        bool points;
    };
    // Rank 1 of contest_dna_hunt lies in the rig's tier 1 to 1 with 500 points. The second id has
    // no template, hence no points to show.
    for (const Case& c : {Case{"contest_dna_hunt", true}, Case{"contest_unknown", false}}) {
        VOGuildContestReward reward;
        reward.TemplateId = kernel::MongoId(c.templateId);
        reward.Rank = 1;
        reward.RewardAction = json{{"type", "GrantBalanceAction"}, {"amount", 100}};
        popup->SetData(std::make_shared<GuildContestRewardsNotificationData>(reward));
        EXPECT_EQ(popup->_pointsRow->ActiveSelf(), c.points) << c.templateId;
        if (c.points) {
            EXPECT_EQ(popup->_pointsText->Text(), "500");
        }
    }
    // Two calls to SetData, two actions: the unknown template hides the points but still shows the
    // reward.
    EXPECT_EQ(actions.made.size(), 2u) << "an action for the cell";
    EXPECT_EQ(actions.made[0]->executions, 0) << "shown, not run again";
}

// The donation popup over a catalogue whose raptors (and raptor babies) build the same object.
class DonationPopupTest : public ::testing::Test, public ContestWindowRig {
protected:
    DonationPopupTest() {
        // Has to come before Open, because Start binds the contest manager to whatever `catalogue`
        // points at.
        catalogue = &products;
        // Guild only, without a window; the tests open the popup themselves or run the command
        // directly.
        Open(nullptr);
        locator.Provide<server::IProductManager>(&products);
        products.Initialize();
        // Adult and baby share this object id, which ties both to the contest's raptor. Hay has no
        // construction info and so must not turn up as something to donate.
        const json raptor = {{"object_id", "raptor"}};
        remote.Reply("getProducts",
                     {{"templates",
                       json::array({{{"_id", "product_animal_raptor"},
                                     {"construction_info", raptor},
                                     {"shop_info", {{"price", {{"price", 800}}}}}},
                                    {{"_id", "product_animal_raptor_baby"}, {"construction_info", raptor}},
                                    {{"_id", "hay"}}})}});
    }
    // The rows once the popup shows the warehouse: per row name, what it shows.
    std::map<std::string, std::string> Rows(const json& warehouse) {
        // Replaces the stock, so Rows can be called twice in one test. The parameter hides the
        // rig's `warehouse` here.
        products.RefreshWarehouseProducts(warehouse);
        auto* popup = OpenPopup<GuildContestDonationNotification>(
            "Prefabs/UI/Notifications/GuildContestDonationNotification",
            std::make_shared<GuildContestDonationNotificationData>(
                ReadGuildContests({Contest(A, kNow + 99)}).front()));
        std::map<std::string, std::string> rows;
        for (auto* row : popup->Owner().GetComponentsInChildren<GuildContestDonationViewModel>()) {
            // Counts active objects whose name begins with "Entry"; rfind from position 0 matches
            // at the start of the name or not at all.
            if (!row->Owner().ActiveSelf() || row->Owner().Name().rfind("Entry", 0) != 0) {
                continue;
            }
            auto shown = [](platform::SceneObject* o) { return o != nullptr && o->ActiveSelf(); };
            // A shop row is described by that word, another row by its count text such as "3x".
            // The marks added below apply where the animal part is shown, building for instance
            // "1x pager level 4 baby animal".
            std::string look = shown(row->_shopPart) ? "shop" : row->_countText->Text();
            if (shown(row->_animalPart)) {
                look += shown(&row->_pager->Owner()) ? " pager" : " empty";
                if (shown(&row->_levelText->Owner())) {
                    look += " level " + row->_levelText->Text();
                }
                look += shown(row->_babyMarker) ? " baby" : "";
                look += shown(row->_animalView) ? " animal" : "";
            }
            rows[row->Owner().Name()] = look;
        }
        return rows;
    }

    // Declared with the service above the product manager, which takes both when it is built.
    kernel::MongoIdGenerator ids{[] { return kNow * 1000; }, "device"};
    features::ProductService productService{remote};
    features::ProductManager products{productService, bus, nullptr, &ids};
};

// A stack with animal info shows its level, babies their mark; a player without a raptor sees
// the shop row and an empty placeholder.
TEST_F(DonationPopupTest, WarehouseRowsShowTheirAnimalsMarks) {
    const json warehouse = json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c5a01"},
          {"product_id", "product_animal_raptor_baby"},
          {"count", 1},
          {"info", {{"is_baby", true}, {"level", 4}}}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c5a02"}, {"product_id", "product_animal_raptor"}, {"count", 3}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c5a03"},
          {"product_id", "product_animal_raptor"},
          {"count", 2},
          {"info", {{"level", 7}}}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c5a04"}, {"product_id", "hay"}, {"count", 9}}});
    // The shop row comes first, then the raptor stacks in the order given. The stack of 3 has no
    // info and thus neither level nor animal view, and the hay is missing.
    EXPECT_EQ(Rows(warehouse), (std::map<std::string, std::string>{{"Entry0", "shop"},
                                                                   {"Entry1", "1x pager level 4 baby animal"},
                                                                   {"Entry2", "3x pager"},
                                                                   {"Entry3", "2x pager level 7 animal"}}));
    // With nothing to donate one placeholder row remains, showing a count of 0 and no pager.
    EXPECT_EQ(Rows(json::array()),
              (std::map<std::string, std::string>{{"Entry0", "shop"}, {"Entry1", "0x empty"}}));
}

// Refused, the donated animals come back as what they were: a levelled baby as that baby.
TEST_F(DonationPopupTest, ARefusedDonationPutsEachStacksAnimalsBack) {
    products.RefreshWarehouseProducts(json::array(
        {{{"_id", "5f1a2b3c4d5e6f7a8b9c5a01"},
          {"product_id", "product_animal_raptor_baby"},
          {"count", 1},
          {"info", {{"is_baby", true}, {"level", 4}}}},
         {{"_id", "5f1a2b3c4d5e6f7a8b9c5a02"}, {"product_id", "product_animal_raptor"}, {"count", 3}}}));
    // Amounts are keyed by stack id, not product id, which is how the baby and the adults stay
    // apart: 1 from the first stack, 2 from the second.
    auto command = std::make_shared<DonateToContestCommand>(
        Contests(), ReadGuildContests({Contest(A, kNow + 99)}).front(),
        std::map<std::string, std::int32_t>{{"5f1a2b3c4d5e6f7a8b9c5a01", 1}, {"5f1a2b3c4d5e6f7a8b9c5a02", 2}},
        server::VOPrice(800, server::Currency::Default), 0);
    command->Execute();
    // 3 adults less the 2 donated; the baby is a product of its own and does not count here.
    EXPECT_EQ(products.GetProductCount(kernel::MongoId("product_animal_raptor")), 1);
    // In place before the failure, so that what is logged during it is captured.
    LogCapture log;
    // The refusal is handed to the command directly, without a batch being sent.
    command->ActionFailed(server::ExecutionBatchResult("donateToContest", false, {{"message", "no"}}));
    // One entry per stack, the level coming from the baby's info. There are no "remove" entries
    // because the removal went to `products`, and this journal belongs to the fake that takes the
    // returns.
    EXPECT_EQ(warehouse.journal, (std::vector<std::string>{"return product_animal_raptor_baby 1 level 4",
                                                           "return product_animal_raptor 2"}));
}

} // namespace
} // namespace mirelon::social::testing
