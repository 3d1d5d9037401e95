/*
 * Sends cutscene requests over the message bus to a real CutscenesManager and checks what it
 * plays, hides, restores and reports. A request waits while a popup or window is open, then
 * becomes an object built from a JSON template whose timeline calls the cutscene's methods at set
 * times. The test supplies what a player would: the end of the dialogue first, then the tap on the
 * ice block, without which the timeline stays paused. Results are collected in two places, the
 * finished messages on the bus and the commands sent to the batch service. Each rig is built
 * afresh, so no queue or camera state passes between them.
 */
#include "guidance/story/Cutscenes.h"

#include "guidance/story/Dialogues.h"
#include "kernel/seams/INavigator.h"
#include "park/decorations/CutsceneMessages.h"
#include "park/decorations/DecorationSeams.h"
#include "platform/anim/Timeline.h"
#include "platform/scene/Camera.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/LogCapture.h"
#include "tasks/seams/StoryMessages.h"
#include "tasks/seams/StorySeams.h"
#include "ui/popups/PopupMessages.h"
#include "ui/testing/UiRig.h"
#include "ui/windows/StartHighlightMessage.h"

#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using json = nlohmann::json;

// Records the requested dialogue ids and shows nothing, so a dialogue ends only when a test
// publishes FinishedDialogueMessage or the closing of its popup.
class FakeDialogues : public tasks::IDialogueManager {
public:
    bool HasFinishedDialogue(const std::string&) const override { return false; }
    void QueueDialogue(const std::string& id) override { queued.push_back(id); }
    std::vector<std::string> queued;
};

// Only open ever changes; the other answers are fixed. Setting it publishes nothing, so the
// manager notices a closed window only by asking again on a later frame.
struct Windows : kernel::INavigator {
    bool IsAnyWindowOpen() const override { return open; }
    std::optional<std::string> CurrentBaseWindowType() const override { return std::nullopt; }
    bool IsWindowOpen(std::string_view) const override { return false; }
    bool IsWindowOfTypeInQueue(const std::string&) const override { return false; }
    bool open = false;
};

// A cutscene: hides the interface at 0.1 s, plays its dialogue at 0.5 s (pausing), hands the
// camera back at 2 s and removes itself at 2.1 s.
const char* kCutscene = R"({"components": [
    {"class": "TimelinePlayer", "fields": {"duration": 2.2, "cameraTrack": true, "signals": [
        {"time": 0.1, "method": "OnHideObjects"}, {"time": 0.5, "method": "PlayDialogue"},
        {"time": 2.0, "method": "ResetCamera"}, {"time": 2.1, "method": "OnCutsceneFinished"}]}},
    {"class": "CutsceneComponent", "fields": {"_virtualCamera": "VirtualCamera", "_iceBlock": "IceBlock",
        "_timeline": {"object": "", "class": "TimelinePlayer"}}}],
  "children": [{"name": "VirtualCamera"}, {"name": "IceBlock"}]})";

// The same with the ice block drawn on the interface.
const char* kUiIceCutscene = R"({"components": [
    {"class": "TimelinePlayer", "fields": {"duration": 2.2, "signals": [{"time": 0.5, "method": "PlayDialogue"}]}},
    {"class": "CutsceneComponent", "fields": {"_iceBlock": "IceBlock",
        "_timeline": {"object": "", "class": "TimelinePlayer"}}}],
  "children": [{"name": "IceBlock", "components": [{"class": "RectTransform"}]}]})";

// Members are built before the constructor body runs, in the order they are declared. The service
// therefore stands before the batch manager that takes its address, and each scene object before
// the component added to it.
struct CutsceneRig : ui::testing::UiRig {
    CutsceneRig() {
        // The templates name their components by class string, so the classes are registered
        // before a request can build one.
        RegisterCutsceneViews(graph.Components());
        // Templates are stored under the folder plus the id, while requests carry the bare id.
        graph.AddTemplate(std::string(CutscenesManager::CutsceneFolder) + "new_dino", kCutscene);
        graph.AddTemplate(std::string(CutscenesManager::CutsceneFolder) + "ui_ice", kUiIceCutscene);
        graph.AddTemplate(std::string(CutscenesManager::CutsceneFolder) + "second", kCutscene);
        // The manager component already exists here, because it is a member. These services have
        // to be in place before the first request or frame, not before the manager is added.
        locator.Provide<tasks::IDialogueManager>(&dialogues);
        locator.Provide<kernel::INavigator>(&windows);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        camera.SetMain(true);
        // The park camera as the player left it: zoomed, turned and clipped its own way.
        cameraObject.SetLocalPosition({1.0f, 2.0f, -12.0f});
        cameraObject.SetLocalRotation(platform::Quaternion::Euler(10.0f, 0.0f, 0.0f));
        camera.SetFieldOfView(35.0f);
        camera.SetNearClipPlane(0.5f);
        camera.SetFarClipPlane(300.0f);
        // "no_template" is listed as known but has no template above, which gives the tests an id
        // that passes the list and still cannot be built.
        manager._knownCutscenes = {"new_dino", "second", "no_template", "ui_ice"};
        // The HUD object stands for the whole interface: its active flag shows whether the
        // cutscene has hidden or restored it.
        manager._objectsToHide = {&hud};
        // The token is held next to the list that the callback fills, and is declared after it, so
        // it is destroyed first.
        tokens.push_back(bus.Subscribe<park::CutsceneFinishedMessage>(
            [this](const park::CutsceneFinishedMessage& m) { finished.push_back(m.CutsceneId); }));
    }
    // Only publishes the request. Tests advance the time afterwards before they expect the
    // cutscene to be playing.
    void Request(const std::string& id) { bus.Publish(park::StartCutsceneMessage(sender, id)); }
    // Plays the current cutscene through: its dialogue ends and the ice block is tapped.
    void PlayThrough() {
        // 0.6 s takes a cutscene that has just begun past its 0.5 s signal, where the dialogue is
        // queued and the timeline pauses.
        Advance(0.6f);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_NE(manager.CurrentCutscene(), nullptr);
        bus.Publish(
            tasks::FinishedDialogueMessage(sender, "dialogue_" + manager.CurrentCutscene()->CutsceneId));
        // The tap has to follow the end of the dialogue; an earlier one is ignored and the
        // timeline would stay paused.
        manager.CurrentCutscene()->OnIceblockClicked();
        // The timeline stopped at about 0.5 s and its last signal is at 2.1 s, so some 1.6 s
        // remain and 2 s covers them.
        Advance(2.0f);
    }
    // Executes the lazy batch first so that waiting commands reach the fake service, then returns
    // the cutscene ids in sending order. Every payload must be a cutsceneFinished command.
    std::vector<std::string> Sent() {
        batches.LazyBatch().Execute();
        std::vector<std::string> ids;
        for (const auto& batch : service.sent) {
            for (const json& payload : batch.payloads) {
                EXPECT_EQ(payload.at("command_name"), "cutsceneFinished");
                ids.push_back(payload.at("cutscene_id"));
            }
        }
        // Cleared so that the next call returns only what was sent after this one.
        service.sent.clear();
        return ids;
    }

    FakeDialogues dialogues;
    Windows windows;
    mirelon::testing::FakeBatchService service;
    server::BatchManager batches{bus, &service};
    platform::SceneObject& cameraObject = graph.CreateObject("Main Camera");
    platform::Camera& camera = cameraObject.AddComponent<platform::Camera>();
    platform::SceneObject& hud = graph.CreateObject("HUD");
    platform::SceneObject& root = graph.CreateObject("Cutscenes");
    CutscenesManager& manager = root.AddComponent<CutscenesManager>();
    std::vector<std::string> finished;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    kernel::MessageSender sender{this};
};

TEST(CutscenesTest, ARequestBehindAPopupStartsAfterItClosesAndIsReportedOnce) {
    CutsceneRig rig;
    rig.bus.Publish(ui::PopupOpenedMessage(rig.sender, "NewsNotification"));
    rig.Request("new_dino");
    rig.Advance(0.5f);
    // True although nothing has played yet: a queued cutscene already counts as finished for
    // conditions, while the server report waits for the real end.
    EXPECT_TRUE(rig.manager.IsCutsceneFinished("new_dino")) << "finished for the conditions at the request";
    EXPECT_FALSE(rig.manager.IsCutscenePlaying());
    EXPECT_EQ(rig.manager.QueuedCount(), 1u);
    EXPECT_TRUE(rig.Sent().empty()) << "nothing is reported before it played";

    rig.bus.Publish(ui::PopupClosedMessage(rig.sender, "NewsNotification"));
    rig.Advance(0.05f);
    ASSERT_TRUE(rig.manager.IsCutscenePlaying());
    rig.Advance(0.2f);
    EXPECT_FALSE(rig.hud.ActiveSelf()) << "the interface hides";
    rig.Advance(0.4f);
    EXPECT_EQ(rig.dialogues.queued, std::vector<std::string>{"dialogue_new_dino"});
    EXPECT_TRUE(rig.manager.CurrentCutscene()->_timeline->Paused()) << "the dialogue pauses the timeline";

    rig.bus.Publish(tasks::FinishedDialogueMessage(rig.sender, "dialogue_new_dino"));
    rig.manager.CurrentCutscene()->OnIceblockClicked();
    // The ice block in this template has no components, so there is no animation to wait for
    // before the timeline resumes.
    EXPECT_FALSE(rig.manager.CurrentCutscene()->_timeline->Paused())
        << "nothing to animate: it resumes at once";
    rig.Advance(2.0f);
    EXPECT_FALSE(rig.manager.IsCutscenePlaying());
    EXPECT_TRUE(rig.hud.ActiveSelf());
    EXPECT_EQ(rig.finished, std::vector<std::string>{"new_dino"});
    EXPECT_EQ(rig.Sent(), std::vector<std::string>{"new_dino"});

    // The park camera afterwards: the pose and zoom it had when the cutscene began.
    const platform::Vector3 position = rig.cameraObject.LocalPosition();
    EXPECT_FLOAT_EQ(position.x, 1.0f);
    EXPECT_FLOAT_EQ(position.y, 2.0f);
    EXPECT_FLOAT_EQ(position.z, -12.0f);
    // The angle is converted to a quaternion and back, which loses a little precision, hence the
    // wider tolerance than for the position.
    EXPECT_NEAR(rig.cameraObject.LocalRotation().EulerAngles().x, 10.0f, 1e-3f);
    EXPECT_FLOAT_EQ(rig.camera.FieldOfView(), 35.0f);
    EXPECT_FLOAT_EQ(rig.camera.NearClipPlane(), 0.5f);
    EXPECT_FLOAT_EQ(rig.camera.FarClipPlane(), 300.0f);
}

// Here an open window holds the requests back instead of a popup, and they must play in the order
// they were made.
TEST(CutscenesTest, TwoBlockedRequestsPlayOneAfterTheOther) {
    CutsceneRig rig;
    rig.windows.open = true;
    rig.Request("new_dino");
    rig.Request("second");
    rig.Advance(0.1f);
    EXPECT_EQ(rig.manager.QueuedCount(), 2u);
    rig.windows.open = false;
    rig.Advance(0.05f);
    ASSERT_EQ(rig.manager.CurrentCutscene()->CutsceneId, "new_dino");
    // The count covers waiting requests only; the one now playing has left the queue.
    EXPECT_EQ(rig.manager.QueuedCount(), 1u) << "the second waits for the first";
    rig.PlayThrough();
    // The second may already have begun during the last part of PlayThrough. Its exact start does
    // not matter, since it pauses at its own dialogue until the next PlayThrough ends it.
    rig.Advance(0.1f);
    ASSERT_NE(rig.manager.CurrentCutscene(), nullptr);
    EXPECT_EQ(rig.manager.CurrentCutscene()->CutsceneId, "second");
    rig.PlayThrough();
    EXPECT_EQ(rig.finished, (std::vector<std::string>{"new_dino", "second"}));
    EXPECT_EQ(rig.Sent(), (std::vector<std::string>{"new_dino", "second"}));
}

TEST(CutscenesTest, NamesWithoutATemplateEndAtOnceAndLeaveTheManagerIdle) {
    // The four ids fail in different ways: known but without a template, not known at all, and two
    // that wrap a valid id in path parts. The wrapped ones must not lead to the real template.
    for (const std::string id : {"no_template", "unknown", "../new_dino", "Prefabs/Cutscenes/new_dino"}) {
        SCOPED_TRACE(id);
        CutsceneRig rig;
        mirelon::testing::LogCapture log;
        rig.Request(id);
        rig.Advance(0.1f);
        EXPECT_FALSE(rig.manager.IsCutscenePlaying());
        EXPECT_EQ(rig.finished, std::vector<std::string>{id}) << "what waits for it is released";
        EXPECT_TRUE(rig.Sent().empty());
        // A valid request afterwards shows that the failed one did not leave the manager busy.
        rig.Request("new_dino");
        rig.Advance(0.05f);
        EXPECT_TRUE(rig.manager.IsCutscenePlaying()) << "the next request plays";
    }
}

TEST(CutscenesTest, TheIceBlockAnswersOnlyAfterTheDialogueAndOnlyOnce) {
    CutsceneRig rig;
    rig.Request("new_dino");
    rig.Advance(0.6f);
    CutsceneComponent* cutscene = rig.manager.CurrentCutscene();
    ASSERT_NE(cutscene, nullptr);
    cutscene->OnIceblockClicked();
    EXPECT_FALSE(cutscene->IceblockClicked()) << "before the dialogue ended";
    EXPECT_TRUE(cutscene->_timeline->Paused());
    rig.bus.Publish(tasks::FinishedDialogueMessage(rig.sender, "dialogue_new_dino"));
    cutscene->OnIceblockClicked();
    EXPECT_TRUE(cutscene->IceblockClicked());
    // The first tap resumed the timeline, so it is paused again by hand. If the second tap had any
    // effect it would resume it, and the check below would fail.
    cutscene->_timeline->Pause();
    cutscene->OnIceblockClicked();
    EXPECT_TRUE(cutscene->_timeline->Paused()) << "a second tap does nothing";
}

// The back key closes the cutscene's dialogue without finishing it: the closing counts as the
// dialogue's end, so the ice block answers and the cutscene can finish. A dialogue popup closed
// before the cutscene asked for its own changes nothing.
TEST(CutscenesTest, ADialogueClosedUnfinishedLetsTheIceBlockAnswer) {
    CutsceneRig rig;
    rig.Request("new_dino");
    // 0.2 s is before the 0.5 s signal, so the cutscene is playing but has not yet queued its
    // dialogue.
    rig.Advance(0.2f);
    CutsceneComponent* cutscene = rig.manager.CurrentCutscene();
    ASSERT_NE(cutscene, nullptr);
    rig.bus.Publish(ui::PopupClosedMessage(rig.sender, DialogueNotificationData::PopupType));
    EXPECT_FALSE(cutscene->DialogueFinished()) << "its dialogue was not asked for yet";

    rig.Advance(0.4f);
    ASSERT_EQ(rig.dialogues.queued, std::vector<std::string>{"dialogue_new_dino"});
    // The popup type is compared as well: even while the cutscene waits for its dialogue, the
    // closing of a different popup does not end it.
    rig.bus.Publish(ui::PopupClosedMessage(rig.sender, "NewsNotification"));
    EXPECT_FALSE(cutscene->DialogueFinished()) << "another popup";
    rig.bus.Publish(ui::PopupClosedMessage(rig.sender, DialogueNotificationData::PopupType));
    EXPECT_TRUE(cutscene->DialogueFinished());
    cutscene->OnIceblockClicked();
    EXPECT_TRUE(cutscene->IceblockClicked());
    EXPECT_FALSE(cutscene->_timeline->Paused()) << "nothing to animate: the timeline goes on";
    rig.Advance(2.0f);
    EXPECT_EQ(rig.finished, std::vector<std::string>{"new_dino"});
}

// Five seconds after the dialogue the pointer shows on an untapped ice block, as an interface
// element only when the block is drawn on the interface; a tapped block gets none.
TEST(CutscenesTest, ThePointerFindsTheIceBlockWhereItIsDrawn) {
    // For a tapped block pointers is 0, and onUi is then not looked at.
    struct Case {
        const char* cutscene;
        bool tap;
        int pointers;
        bool onUi;
    };
    // The two templates differ for this test in the RectTransform on the ice block of "ui_ice",
    // which is what makes the expected pointer an interface one.
    const Case cases[] = {
        {"new_dino", false, 1, false}, {"ui_ice", false, 1, true}, {"new_dino", true, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cutscene) + (c.tap ? " tapped" : ""));
        CutsceneRig rig;
        std::vector<bool> pointers;
        auto token = rig.bus.Subscribe<ui::StartHighlightMessage>(
            [&](const ui::StartHighlightMessage& m) { pointers.push_back(m.IsOnUi()); });
        rig.Request(c.cutscene);
        rig.Advance(0.6f);
        ASSERT_NE(rig.manager.CurrentCutscene(), nullptr);
        // The id is not that of the cutscene's own dialogue, and the end still counts: the pointer
        // is expected all the same.
        rig.bus.Publish(tasks::FinishedDialogueMessage(rig.sender, "any"));
        if (c.tap) {
            rig.manager.CurrentCutscene()->OnIceblockClicked();
        }
        // Time is counted from the end of the dialogue: 4.8 s is just short of the 5 s delay, and
        // the next 0.4 s reaches 5.2 s. A tapped cutscene needs only about 1.6 s more, so it is
        // over well before.
        rig.Advance(4.8f);
        EXPECT_TRUE(pointers.empty()) << "not before 5 s";
        rig.Advance(0.4f);
        ASSERT_EQ(pointers.size(), static_cast<std::size_t>(c.pointers));
        // Calling front on an empty vector is undefined, so the tapped case has to skip this
        // check.
        if (c.pointers > 0) {
            EXPECT_EQ(pointers.front(), c.onUi);
        }
    }
}

} // namespace
} // namespace mirelon::guidance
