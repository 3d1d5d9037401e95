/*
 * Moves the player between the own park and other parks by publishing bus messages, on a rig whose
 * server answers are supplied by hand. A visit goes in two stages, first up to the request and
 * then through the reply, so a test can look at the state in between. Subscriptions write short
 * entries into a journal, which makes the order of window, switch and loading screen messages
 * comparable. The own instance survives a visit, whereas a foreign park, or an own park left for
 * another own one, is disposed.
 */
#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "park/ParkRig.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/spawning/ParkMessages.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "world/entities/IEntityManager.h"

#include <gtest/gtest.h>

namespace mirelon::park {
namespace {

using testing::SmallPark;

// The own park loaded, with a journal of what the switches publish.
class InstanceSwitchTest : public ::testing::Test {
protected:
    // Start-up sends the request, so the reply comes after it, and 20 steps let the park load.
    // Subscribing last keeps messages from the loading out of the journal.
    InstanceSwitchTest() {
        rig.StartUp();
        rig.remote.Reply("changeParkOfUser", {{"park", SmallPark()}, {"new_park", SmallPark()}});
        rig.Step(20);
        tokens.push_back(rig.bus.Subscribe<ParkSwitchedMessage>([this](const ParkSwitchedMessage& m) {
            journal.push_back(std::string("switched") + (m.IsOwn() ? " own" : " foreign"));
        }));
        tokens.push_back(rig.bus.Subscribe<kernel::HideLoadingScreenMessage>(
            [this](const auto&) { journal.push_back("hide loading screen"); }));
        tokens.push_back(rig.bus.Subscribe<kernel::CloseCurrentWindowMessage>(
            [this](const auto&) { journal.push_back("close windows"); }));
        tokens.push_back(rig.bus.Subscribe<kernel::Navigate>(
            [this](const kernel::Navigate& m) { journal.push_back("open " + m.WindowType); }));
    }

    // Leaves the switch half done: the request has gone out, and Switching stays true until
    // AnswerVisit or a failure arrives. The message carries the type as a plain number, hence the
    // cast.
    void Visit(const std::string& userId, InstanceType type = InstanceType::Friend) {
        rig.bus.Publish(
            server::SwitchToOtherUserParkMessage(sender, userId, static_cast<std::int32_t>(type)));
        rig.Step(40); // the switch's half second
    }
    // Names no park, which means going back to the own instance that was kept. No server reply is
    // needed, so stepping past the delay completes the return.
    void ReturnHome() {
        rig.bus.Publish(content::SwitchToOwnParkMessage(sender, {}));
        rig.Step(40);
    }
    // Has to follow Visit, because it answers the request that Visit leaves open; the steps
    // afterwards let the foreign park be built.
    void AnswerVisit() {
        rig.remote.Reply("getCompleteParkOfUser", {{"Park", SmallPark()}});
        rig.Step(20);
    }

    testing::ParkRig rig;
    kernel::MessageSender sender{this};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::string> journal;
};

TEST_F(InstanceSwitchTest, AVisitAndTheReturnKeepTheOwnEntitiesAndDisposeTheForeignPark) {
    // The address is remembered to show later that this very instance comes back, not a rebuilt
    // one with equal contents.
    Instance* own = &rig.instances->Own();
    const world::EntitySequence ownEntities = own->EntityManager().GetEntities();
    // SmallPark is expected to produce three entities, and the foreign park below is checked
    // against the same number.
    ASSERT_EQ(ownEntities.size(), 3u);

    Visit("friend-1");
    EXPECT_TRUE(rig.instances->Switching());
    EXPECT_EQ(rig.remote.Params("getCompleteParkOfUser").at(0), nlohmann::json({"friend-1"}));
    AnswerVisit();
    ASSERT_NE(rig.instances->Friend(), nullptr);
    EXPECT_FALSE(rig.instances->IsOwn());
    EXPECT_EQ(rig.instances->Friend()->EntityManager().GetEntities().size(), 3u);
    // Read after the visit is complete, so the increase below belongs to the return alone.
    const int disposalsBefore = rig.networks.disposals;

    ReturnHome();
    EXPECT_EQ(rig.networks.disposals, disposalsBefore + 1) << "the foreign park's grid";
    EXPECT_EQ(&rig.instances->Own(), own);
    EXPECT_TRUE(rig.instances->IsOwn());
    EXPECT_EQ(rig.instances->Friend(), nullptr);
    EXPECT_EQ(own->EntityManager().GetEntities(), ownEntities);
    EXPECT_FALSE(rig.instances->Switching());
    // The full order matters: windows close before the switch is announced, and the loading screen
    // is hidden after it. The friend window opens last, so it appears in the finished park.
    EXPECT_EQ(journal, (std::vector<std::string>{"close windows", "switched foreign", "hide loading screen",
                                                 "close windows", "switched own", "hide loading screen",
                                                 "open FriendWindow"}));
}

TEST_F(InstanceSwitchTest, AVisitFromOneForeignParkToAnotherDisposesTheFirst) {
    Visit("friend-1");
    AnswerVisit();
    Instance* first = rig.instances->Friend();
    ASSERT_NE(first, nullptr);
    // Taken while the first park still exists. After the second visit the test goes through these
    // entities and no longer touches `first`.
    const world::EntitySequence firstEntities = first->EntityManager().GetEntities();
    const int disposalsBefore = rig.networks.disposals;

    Visit("friend-2");
    AnswerVisit();
    EXPECT_EQ(rig.networks.disposals, disposalsBefore + 1);
    // Guards front() below, which is undefined on an empty sequence.
    ASSERT_FALSE(firstEntities.empty());
    EXPECT_TRUE(firstEntities.front()->Disposed()) << "the first foreign park's entities are gone";
    EXPECT_EQ(rig.remote.Params("getCompleteParkOfUser").back(), nlohmann::json({"friend-2"}));
}

TEST_F(InstanceSwitchTest, AFailedVisitEndsTheSwitchBackInTheOwnPark) {
    Visit("nobody");
    // Fails the pending request in place of answering it; the switch has to end without a foreign
    // instance.
    rig.remote.Fail("getCompleteParkOfUser", "no player nobody");
    rig.Step(5);
    EXPECT_FALSE(rig.instances->Switching());
    EXPECT_TRUE(rig.instances->IsOwn());
    EXPECT_EQ(rig.instances->Friend(), nullptr);
    // No "switched" entry, since the own park was not left, yet the loading screen must still be
    // hidden or the player would stay behind it.
    EXPECT_EQ(journal, (std::vector<std::string>{"close windows", "hide loading screen"}));

    Visit("friend-1"); // a later switch is not blocked
    AnswerVisit();
    EXPECT_FALSE(rig.instances->IsOwn());
}

TEST_F(InstanceSwitchTest, ASecondRequestDuringASwitchOnlyClosesTheWindows) {
    rig.bus.Publish(server::SwitchToOtherUserParkMessage(sender, "friend-1", 1));
    // Published without a step in between, so it arrives while the first switch is still waiting
    // out its delay. It closes the windows again but adds no second server request.
    rig.bus.Publish(server::SwitchToOtherUserParkMessage(sender, "friend-2", 1));
    rig.Step(40);
    EXPECT_EQ(rig.remote.Params("getCompleteParkOfUser").size(), 1u);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "close windows"), 2);
}

TEST_F(InstanceSwitchTest, ReturningFromEachKindOfForeignParkReopensItsWindow) {
    const std::pair<InstanceType, const char*> cases[] = {
        {InstanceType::Friend, "open FriendWindow"},
        {InstanceType::Applicant, "open GuildInvitesWindow"},
        {InstanceType::GuildMember, "open GuildMemberWindow"}};
    // The type given at the visit has to be remembered until the return, where it picks the
    // window.
    for (const auto& [type, window] : cases) {
        // Each round must start with an empty journal, so that the last entry belongs to its own
        // return.
        journal.clear();
        Visit("someone", type);
        AnswerVisit();
        ReturnHome();
        ASSERT_FALSE(journal.empty());
        EXPECT_EQ(journal.back(), window);
    }
}

TEST_F(InstanceSwitchTest, SwitchingToAnotherOwnParkMakesANewOwnInstanceThatIsFetched) {
    Instance* before = &rig.instances->Own();
    // Collected before the switch, because `before` must not be used once its park is disposed;
    // afterwards it serves as an address to compare with.
    const world::EntitySequence oldEntities = before->EntityManager().GetEntities();
    // The third argument names another own park, which makes this a change of park and not a
    // return home.
    rig.bus.Publish(content::SwitchToOwnParkMessage(sender, {}, std::string("park_jurassic")));
    rig.Step(40);
    EXPECT_NE(&rig.instances->Own(), before);
    ASSERT_FALSE(oldEntities.empty());
    EXPECT_TRUE(oldEntities.front()->Disposed()) << "the park left is disposed";
    EXPECT_EQ(rig.host.scenes.back(), "ZooJurassic");
    // The request goes out before any reply is prepared, so its parameters can be checked first:
    // the park being left and the one wanted.
    ASSERT_EQ(rig.remote.Params("changeToUnlockedParkOfUser").size(), 1u)
        << "a park the player has no record of";
    EXPECT_EQ(rig.remote.Params("changeToUnlockedParkOfUser")[0],
              nlohmann::json({"", "park_main", "park_jurassic"}));
    // The reply carries both parks; the new instance is expected to fill with the three entities
    // of the unlocked one.
    rig.remote.Reply("changeToUnlockedParkOfUser",
                     {{"park_current", SmallPark()}, {"park_unlocked", SmallPark("park_jurassic", "6")}});
    rig.Step(20);
    EXPECT_EQ(rig.instances->Own().EntityManager().GetEntities().size(), 3u);
    EXPECT_EQ(journal, (std::vector<std::string>{"close windows", "switched own", "hide loading screen"}))
        << "no window reopens after a switch between own parks";
    // The park data has to follow the instance, so the current record must now be the new park's.
    EXPECT_EQ(rig.park.VoParkHolder().GetCurrentVoPark()->TemplateId(), "park_jurassic");
}

} // namespace
} // namespace mirelon::park
