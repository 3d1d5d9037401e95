#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/UiRegistry.h"
#include "social/guild/contests/GuildContestRig.h"
#include "social/guild/contests/GuildContestViews.h"
#include "ui/UiViews.h"

#include <gtest/gtest.h>

namespace mirelon::social::testing {
namespace {

// The contest window from its template over the real contest manager.
class GuildContestWindowTest : public ::testing::Test, public GuildContestRig {
protected:
    GuildContestWindowTest() {
        Start();
        locator.Provide<IGuildManager>(guilds.get());
        locator.Provide<platform::TweenManager>(&tweens);
        graph.SetTemplateFolder(std::string(MIRELON_DATA_DIR) + "/ui");
        platform::RegisterUiComponents(graph.Components());
        ui::RegisterUiViews(graph.Components());
        RegisterGuildContestViews(graph.Components());
        root = graph.Instantiate("Prefabs/UI/Windows/GuildContestWindow");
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

} // namespace
} // namespace mirelon::social::testing
