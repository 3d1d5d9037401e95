#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/RpcDispatcher.h"
#include "park/simulation/SimulationMessages.h"
#include "park/spawning/ParkMessages.h"
#include "platform/scene/SceneObject.h"
#include "social/news/NewsWindow.h"
#include "support/ClientFixture.h"
#include "ui/windows/Navigator.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::social {
namespace {

// The news window at start-up, against the local server: the client fixture holds the fixture
// player's news back, and each case gives one kind of it back.
class NewsAtStartTest : public testing::ClientFixture {
protected:
    NewsAtStartTest() {
        pace.frame = 0.1f;
        pace.pause = std::chrono::microseconds(200);
        pace.limit = std::chrono::seconds(60);
    }

    void Start() {
        navigator = ui::Navigator::Instance(StartClient().Graph());
        tokens.push_back(
            Bus().Subscribe<kernel::LoadingScreenHiddenMessage>([this](const auto&) { hidden = true; }));
        tokens.push_back(Bus().Subscribe<park::SimTickMessage>([this](const auto&) { ++ticks; }));
    }

    // Runs the client until the park is shown and the first simulation answer has come.
    void RunToThePark() {
        Start();
        ASSERT_TRUE(StepUntil([&] { return hidden && ticks >= 1; }));
    }

    NewsWindow* OpenNews() const {
        for (platform::SceneObject* child : navigator->Owner().Children()) {
            if (auto* window = child->GetComponent<NewsWindow>();
                window != nullptr && child->ActiveInHierarchy()) {
                return window;
            }
        }
        return nullptr;
    }

    ui::Navigator* navigator = nullptr;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool hidden = false;
    int ticks = 0;
};

bool Shows(const NewsWindow& window, NewsType type) {
    const auto& pages = window.Pages();
    return std::any_of(pages.begin(), pages.end(), [type](const VONews& page) { return page.Type == type; });
}

TEST_F(NewsAtStartTest, NothingToTellOpensNothing) {
    RunToThePark();
    // A few more simulation answers: the start-up has had every chance to open it.
    ASSERT_TRUE(StepUntil([&] { return ticks >= 3; }));
    EXPECT_EQ(OpenNews(), nullptr);
}

TEST_F(NewsAtStartTest, AFinishedBreedingOpensTheDigestOnItsPage) {
    server.Rpc().WithState([](localserver::ServerState& state) {
        for (nlohmann::json& building : state.documents["complete_park"]["Buildings"]) {
            if (building.contains("breeding_slots")) {
                for (nlohmann::json& slot : building["breeding_slots"]) {
                    if (slot.contains("current_breeding") && slot["current_breeding"].is_object()) {
                        slot["current_breeding"]["breeding_time"] = 1'700'000'000;
                    }
                }
            }
        }
        state.NoteFixturePark();
    });
    // The start-up phases end once the park has been asked for, not when it has come, so the
    // news check sees the breeding only if the park came first. The chest templates, which the
    // last phase waits for, are held back until the park is there.
    localserver::ScriptedReply held;
    held.stallSeconds = 15;
    server.Rpc().Script("user", "getTreasureChestTemplates", held);
    Start();
    bool parked = false;
    tokens.push_back(Bus().Subscribe<park::ParkMessage>([&](const auto&) { parked = true; }));
    ASSERT_TRUE(StepUntil([&] { return parked; }));
    server.Rpc().Interrupt();
    ASSERT_TRUE(StepUntil([&] { return hidden && ticks >= 1; }));
    ASSERT_TRUE(StepUntil([&] { return OpenNews() != nullptr; })) << "the done breeding is news";
    const NewsWindow* news = OpenNews();
    ASSERT_FALSE(news->Pages().empty());
    EXPECT_EQ(news->Pages().front().Type, NewsType::Dialog);
    EXPECT_TRUE(Shows(*news, NewsType::Breeding));
    EXPECT_FALSE(Shows(*news, NewsType::Friends));
    EXPECT_FALSE(Shows(*news, NewsType::Lottery));
}

TEST_F(NewsAtStartTest, HeartsForAFriendChestOpenTheDigestOnTheFriendsPage) {
    server.Rpc().WithState([](localserver::ServerState& state) {
        state.documents["player"]["balance"]["balance_friend_point"] = 25;
    });
    RunToThePark();
    ASSERT_TRUE(StepUntil([&] { return OpenNews() != nullptr; })) << "25 hearts buy two friend chests";
    const NewsWindow* news = OpenNews();
    EXPECT_TRUE(Shows(*news, NewsType::Friends));
    EXPECT_FALSE(Shows(*news, NewsType::Breeding));
    EXPECT_FALSE(Shows(*news, NewsType::Lottery));
}

} // namespace
} // namespace mirelon::social
