#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "social/guild/contests/GuildContestPopupData.h"
#include "social/guild/contests/GuildContestRig.h"
#include "social/guild/contests/GuildContestViews.h"
#include "ui/UiViews.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

// A contest window from its template over the real contest manager.
class ContestWindowRig : public GuildContestRig {
public:
    void Open(const char* prefab, const char* role = "Lead") {
        Start(true, role);
        locator.Provide<IGuildManager>(guilds.get());
        locator.Provide<platform::TweenManager>(&tweens);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterGuildContestViews(graph.Components());
        root = graph.Instantiate(prefab);
        root->SetActive(true);
        loop.Step(0.02f);
    }
    GuildContestViewModel* Row() const {
        for (auto* row : root->GetComponentsInChildren<GuildContestViewModel>()) {
            if (row->Contest() != nullptr) {
                return row;
            }
        }
        return nullptr;
    }
    bool Shown(const char* path) const {
        const platform::SceneObject* object = root->FindChild(path);
        return object != nullptr && object->ActiveInHierarchy();
    }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    platform::SceneObject* root = nullptr;
};

class GuildContestWindowTest : public ::testing::Test, public ContestWindowRig {
protected:
    GuildContestWindowTest() { Open("Prefabs/UI/Windows/GuildContestWindow"); }
};

TEST_F(GuildContestWindowTest, OpensWaitingAndShowsTheGuildsContestWithItsTime) {
    EXPECT_EQ(Sent(), (std::vector<std::string>{"getCurrentContests"}));
    EXPECT_TRUE(Shown("Waiting"));
    remote.Reply("getCurrentContests", json::array({Contest("5f1a2b3c4d5e6f7a8b9c3a01", kNow + 3600)}));
    loop.Step(0.02f);
    EXPECT_FALSE(Shown("Waiting"));
    EXPECT_FALSE(Shown("Empty"));
    GuildContestViewModel* row = Row();
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->_donateButton->Interactable());
    EXPECT_NE(row->_timerText->Text(), "guild_contest_time_over_text");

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
    EXPECT_EQ(Row(), nullptr);
}

constexpr const char* A = "5f1a2b3c4d5e6f7a8b9c3a01";
constexpr const char* B = "5f1a2b3c4d5e6f7a8b9c3a02";

class GuildContestParticipationWindowTest : public ::testing::Test, public ContestWindowRig {
protected:
    // The rows' looks once both lists have arrived: participate shown, greyed, participating.
    std::map<std::string, std::vector<bool>> Rows(const char* role, const json& current) {
        Open("Prefabs/UI/Windows/GuildContestParticipationWindow", role);
        EXPECT_EQ(Sent(), (std::vector<std::string>{"getAllActiveContests", "getCurrentContests"}));
        remote.Reply("getAllActiveContests", json::array({Contest(A, kNow + 99), Contest(B, kNow + 99)}));
        EXPECT_TRUE(root->FindChild("Waiting")->ActiveSelf()) << "until both lists are in";
        remote.Reply("getCurrentContests", current);
        loop.Step(0.02f);
        EXPECT_FALSE(root->FindChild("Waiting")->ActiveSelf());
        std::map<std::string, std::vector<bool>> rows;
        for (auto* row : root->GetComponentsInChildren<GuildContestParticipationViewModel>()) {
            if (row->Contest() != nullptr) {
                rows[row->Contest()->Id().ToString()] = {row->_participateButton->ActiveSelf(),
                                                         row->_greyOverlay->ActiveSelf(),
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
    EXPECT_EQ(rows.at(A), (std::vector<bool>{false, false, false}));
}

TEST_F(GuildContestParticipationWindowTest, AGuildInAContestGreysTheOthers) {
    const auto rows = Rows("Lead", json::array({Contest(A, kNow + 99)}));
    EXPECT_EQ(rows.at(A), (std::vector<bool>{false, false, true}));
    EXPECT_EQ(rows.at(B), (std::vector<bool>{false, true, false}));
}

// The reward popup: guild points by the template's tiers, hidden for an unknown template.
TEST_F(GuildContestWindowTest, TheRewardPopupShowsThePointsOfTheRanksTier) {
    platform::SceneObject* popupRoot =
        graph.Instantiate("Prefabs/UI/Notifications/GuildContestRewardsNotification");
    popupRoot->SetActive(true);
    loop.Step(0.02f);
    auto* popup = popupRoot->GetComponent<GuildContestRewardsNotification>();
    struct Case {
        const char* templateId;
        bool points;
    };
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
    EXPECT_EQ(actions.made.size(), 2u) << "an action for the cell";
    EXPECT_EQ(actions.made[0]->executions, 0) << "shown, not run again";
}

} // namespace
} // namespace mirelon::social::testing
