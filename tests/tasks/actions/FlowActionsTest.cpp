/*
 * Checks that the actions steering the player's flow reach the right service or send the right
 * message, at the right moment. The fixture puts small recording services into the locator; a test
 * reads an action from JSON, executes it and compares what the services and its own bus
 * subscriptions collected. Accepting a task and opening a tip wait for the frame loop, so those
 * tests look once before and once after loop.Step. The other actions are expected to have taken
 * effect when Execute returns.
 */
#include "tasks/actions/FlowActions.h"

#include "kernel/messages/WindowMessages.h"
#include "kernel/services/MessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/camera/CameraMessages.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "support/FakeServiceLocator.h"
#include "tasks/actions/ActionReader.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/account/IHelpNotification.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::tasks {
namespace {

using json = nlohmann::json;

// Tasks by template; a "generated" template counts as no task of it.
class Tasks : public ITaskCreation {
public:
    std::optional<kernel::MongoId> AddTask(const std::string& templateId) override {
        created.push_back(templateId);
        // The id ends in the number of tasks created so far, so the third creation of a test gives
        // an id ending in c3.
        return kernel::MongoId("5f00000000000000000000c" + std::to_string(created.size()));
    }
    // Answers from the list AddTask fills, which is how a second create-and-accept finds the task
    // of the first.
    bool HasTaskOfTemplate(const std::string& templateId) const override {
        return std::find(created.begin(), created.end(), templateId) != created.end();
    }
    void AcceptAndFollow(const kernel::MongoId& taskId) override { accepted.push_back(taskId.ToString()); }
    std::vector<std::string> created;
    std::vector<std::string> accepted;
};

class Tips : public ui::IHelpNotification {
public:
    void Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) override {
        // Writes the flags as words behind the id: "tip_grounds animated" means animated and not
        // forced open.
        shown.push_back(tipId + (animatePopup ? " animated" : "") + (forceOpen ? " forced" : ""));
    }
    std::vector<std::string> shown;
};

class Dialogues : public IDialogueManager {
public:
    // Reports each dialogue as not yet finished, so none is held back for having been played.
    bool HasFinishedDialogue(const std::string&) const override { return false; }
    void QueueDialogue(const std::string& id) override { queued.push_back(id); }
    std::vector<std::string> queued;
};

class FlowActionsTest : public ::testing::Test {
protected:
    FlowActionsTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<platform::RoutineHost>(&host);
        locator.Provide<ITaskCreation>(&tasks);
        locator.Provide<ui::IHelpNotification>(&tips);
        locator.Provide<IDialogueManager>(&dialogues);
        locator.Provide<server::IUserManager>(&users);
        locator.Provide<kernel::DateUtils>(&clock);
        locator.Provide<server::IAttributionService>(&attribution);
    }
    // A failed expectation names the record but does not stop the test; the null pointer is still
    // returned.
    std::unique_ptr<VOAction> Read(const json& record) {
        auto action = ReadAction(record);
        EXPECT_NE(action, nullptr) << record.dump();
        return action;
    }

    server::GlobalActionParams globals;
    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    Tasks tasks;
    Tips tips;
    Dialogues dialogues;
    testing::FakeUserManager users;
    testing::TutorialAttribution attribution;
    // Always gives the same moment, the one the quest action must report as client_time.
    kernel::DateUtils clock{[] { return kernel::UtcTime(std::chrono::seconds(1'700'000'000)); },
                            [] { return kernel::TimeSpan{}; }};
};

// A plain creation makes a task each time; the accepting one makes it once, accepts it a frame
// later and the second time reports the template.
TEST_F(FlowActionsTest, TaskCreationTwiceMakesTwoTasksButCreateAndAcceptOnlyOne) {
    auto create = Read({{"type", "CreateTaskAction"}, {"task_template_id", "build_pen"}});
    create->Execute(globals);
    // Keeps a copy, because the next Execute makes the same action report the id of its new task.
    const json first = create->GetParams();
    create->Execute(globals);
    EXPECT_EQ(tasks.created, (std::vector<std::string>{"build_pen", "build_pen"}));
    EXPECT_NE(create->GetParams()["instance_id"], first["instance_id"]);
    EXPECT_TRUE(tasks.accepted.empty());

    // Subscribed after the plain creations, so the count covers the accepting action alone.
    int chainChanges = 0;
    auto chain = bus.Subscribe<ParkLevelTaskChangedMessage>(
        [&](const ParkLevelTaskChangedMessage&) { ++chainChanges; });
    auto accept = Read({{"type", "CreateTaskAndAcceptAction"}, {"task_template_id", "feed_rex"}});
    accept->Execute(globals);
    // The two plain creations used up c1 and c2, so this task is c3. Its id is known before the
    // task is accepted.
    EXPECT_EQ(accept->GetParams()["instance_id"], "5f00000000000000000000c3") << "valid at once";
    EXPECT_TRUE(tasks.accepted.empty()) << "accepted at the end of the frame";
    loop.Step(0.02f);
    EXPECT_EQ(tasks.accepted, std::vector<std::string>{"5f00000000000000000000c3"});
    EXPECT_EQ(chainChanges, 1) << "the park-level views hear of the chain after the accept";
    // The service now has a task of feed_rex, so nothing is created: the count stays at 3, and
    // instance_id carries the template's id instead of a task's.
    accept->Execute(globals);
    EXPECT_EQ(tasks.created.size(), 3u);
    EXPECT_EQ(accept->GetParams()["instance_id"], "feed_rex");
}

TEST_F(FlowActionsTest, ACutsceneClosesTheWindowsThenStarts) {
    // One list for three kinds of message, as separate lists could not show which came first.
    std::vector<std::string> order;
    auto reopen = bus.Subscribe<kernel::ReopenWindowMessage>([&](const kernel::ReopenWindowMessage& m) {
        order.push_back(std::string("reopen ") + (m.OnlyResetSubToken() ? "reset" : "full"));
    });
    auto close =
        bus.Subscribe<kernel::CloseCurrentWindowMessage>([&](const kernel::CloseCurrentWindowMessage& m) {
            order.push_back(std::string("close ") + (m.Reusable() ? "reusable" : "all"));
        });
    auto start = bus.Subscribe<park::StartCutsceneMessage>(
        [&](const park::StartCutsceneMessage& m) { order.push_back("start " + m.CutsceneId); });
    Read({{"type", "StartCutsceneAction"}, {"cutscene_name", "intro"}})->Execute(globals);
    // The reopen message must only reset its token and the close must be the non-reusable kind,
    // both before the cutscene starts.
    EXPECT_EQ(order, (std::vector<std::string>{"reopen reset", "close all", "start intro"}));
}

TEST_F(FlowActionsTest, TheTipOpensOneFrameLaterAndTheDialogueIsQueued) {
    auto tip = Read({{"type", "ShowHelpNotificationAction"}, {"mongo_id", "tip_grounds"}});
    tip->Execute(globals);
    // The action is gone before the frame ends, so the delayed step must not rely on it still
    // being there.
    tip.reset();
    EXPECT_TRUE(tips.shown.empty());
    loop.Step(0.02f);
    EXPECT_EQ(tips.shown, std::vector<std::string>{"tip_grounds animated"});

    auto dialogue = Read({{"type", "PlayDialogueAction"}, {"dialogue_id", "advisor_hello"}});
    dialogue->Execute(globals);
    // No frame step is needed here: the dialogue is queued during Execute.
    EXPECT_EQ(dialogues.queued, std::vector<std::string>{"advisor_hello"});
    EXPECT_EQ(dialogue->GetParams(), (json{{"dialogue_id", "advisor_hello"}}));
}

TEST_F(FlowActionsTest, CameraZoomTutorialAndQuestTime) {
    std::vector<float> zooms;
    auto zoom = bus.Subscribe<presentation::ZoomCameraMessage>([&](const presentation::ZoomCameraMessage& m) {
        EXPECT_EQ(m.Type, presentation::ZoomType::FIXEDVALUE);
        EXPECT_TRUE(m.SetLastZoom);
        zooms.push_back(m.NewZoomValue);
    });
    Read({{"type", "ZoomCameraAction"}, {"zoom_factor", 0.4}})->Execute(globals);
    // The number is a double in the JSON. Narrowed to float it must equal 0.4f exactly, as vectors
    // are compared without tolerance.
    EXPECT_EQ(zooms, std::vector<float>{0.4f});

    // The smaller argument gives the larger offset: 1.0 at 0.5, but only 0.02 at 1.0.
    EXPECT_FLOAT_EQ(MoveCameraAction::VerticalOffset(1.0f), 0.02f);
    EXPECT_FLOAT_EQ(MoveCameraAction::VerticalOffset(0.5f), 1.0f);

    Read({{"type", "TutorialFinishedAction"}})->Execute(globals);
    EXPECT_TRUE(users.User()->TutorialFinished());
    EXPECT_EQ(attribution.tutorials, 1) << "the attribution hears of the tutorial's end";

    // The parameters are read without executing the action, so the time cannot depend on Execute
    // having run.
    EXPECT_EQ(Read({{"type", "EndPmaQuestAction"}})->GetParams()["client_time"], 1'700'000'000);
}

} // namespace
} // namespace mirelon::tasks
