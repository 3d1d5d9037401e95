/*
 * Plays whole dialogues through the popup and checks what the player sees and what the server is
 * told. DialogueRig runs a real DialogueManager over a recorded remote, answers getDialogues with
 * the lines a test passes in and queues that dialogue, so a test starts with the popup open and
 * typing. The tests step time with Advance, tap or skip, and read the popup's state directly. An
 * ending shows up twice: as an id in finished, from the bus message, and as a batch command, which
 * Sent flushes and returns.
 */
#include "guidance/story/DialogueNotification.h"

#include "guidance/GuidanceServices.h"
#include "guidance/story/Dialogues.h"
#include "guidance/story/StoryServices.h"
#include "platform/anim/Animator.h"
#include "platform/anim/SkeletonFigure.h"
#include "server/account/AccountFakes.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/seams/StoryMessages.h"
#include "ui/testing/PopupRig.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using nlohmann::json;

// Without a text table a line shows its key, so the keys are the texts.
const std::string kShort = "Hello there.";
// Long enough for at least three laid-out lines, which the first test asserts: the bubble has to
// reach its two-line height while there is still text left to type.
const std::string kLong = "This line of the ranger is long enough to wrap in the bubble: it goes on over a "
                          "second line and then some more words until it needs a third line as well.";

// The text doubles as the line's _id, which is why the tests can compare CurrentLine()->ID with
// it. Position 1 puts the speaker on the left and 2 on the right.
json Line(const std::string& text, int speaker, int animation, int position, bool hide = false) {
    return {{"_id", text},
            {"speaker", speaker},
            {"animation", animation},
            {"position", position},
            {"hide_speaker_when_finished", hide}};
}

// The popup from its template in data/ui, over a dialogue manager with two characters.
struct DialogueRig : ui::testing::PopupRig {
    // The order matters: templates, views and services are in place before Initialize, and
    // Initialize runs before the reply that answers getDialogues. The subscriptions precede the
    // enqueue so that no message of the dialogue is missed.
    explicit DialogueRig(const json& lines) {
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        RegisterGuidanceViews(graph.Components());
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<tasks::IDialogueManager>(&dialogues);
        batches.Initialize();
        repository.Add(1, CharacterDefinition{1, "Advisor", {1, 0.5f, 0, 1}, {}, {}});
        repository.Add(2, CharacterDefinition{2, "Ranger", {0, 1, 0, 1}, {}, {}});
        dialogues.SetRoutineStarter([](platform::Routine) { return false; });
        dialogues.Initialize();
        remote.Reply("getDialogues", {{"dialogues", {{{"_id", "dia"}, {"texts", lines}}}}});
        tokens.push_back(bus.Subscribe<tasks::FinishedDialogueMessage>(
            [this](const tasks::FinishedDialogueMessage& m) { finished.push_back(m.DialogueId()); }));
        tokens.push_back(bus.Subscribe<ui::StartHighlightMessage>([this](const auto&) { ++pointerStarts; }));
        tokens.push_back(bus.Subscribe<ui::EndHighlightMessage>([this](const auto&) { ++pointerEnds; }));
        EXPECT_TRUE(dialogues.EnqueueDialogueNotification("dia", {}));
        Advance(0.45f); // the late start: 0.4 s after showing
    }
    DialogueNotification& Popup() const {
        auto* popup = dynamic_cast<DialogueNotification*>(View("DialogueNotification"));
        EXPECT_NE(popup, nullptr);
        return *popup;
    }
    // Takes the first child that has the name and is active, so an inactive figure under the same
    // holder is passed over. Null when there is none, hence the ASSERT_NE in the test before use.
    platform::SkeletonFigure* Figure(platform::SceneObject* holder, const std::string& name) const {
        for (platform::SceneObject* child : holder->Children()) {
            if (child->Name() == name && child->ActiveSelf()) {
                return child->GetComponent<platform::SkeletonFigure>();
            }
        }
        return nullptr;
    }
    std::string Bubble() const { return Popup()._bubbleAnimator->CurrentStateName(); }
    // Executes the lazy batch first, since commands wait in it until then, and empties the sent
    // list afterwards, so a call returns just what came in since the last one.
    std::vector<std::string> Sent() {
        batches.LazyBatch().Execute();
        std::vector<std::string> texts;
        for (const auto& batch : batchService.sent) {
            texts.insert(texts.end(), batch.texts.begin(), batch.texts.end());
        }
        batchService.sent.clear();
        return texts;
    }

    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    testing::RecordingRemote remote;
    DialogueService service{remote};
    CharacterRepository repository;
    testing::FakeUserManager users;
    DialogueManager dialogues{bus, repository, service, kernel::Later<server::IUserManager>(users)};
    std::vector<std::string> finished;
    int pointerStarts = 0;
    int pointerEnds = 0;
};

// Line by line: the advisor on the left, the ranger on the right with hide_speaker_when_finished
// set, then the advisor again. So both a change of side and a speaker leaving are crossed before
// the skip.
TEST(DialogueNotificationTest, LeftThenRightWithATapWhileTypingAHiddenSpeakerAndASkip) {
    DialogueRig rig(json{Line(kShort, 1, 1, 1), Line(kLong, 2, 5, 2, true), Line(kShort, 1, 2, 1)});
    DialogueNotification& popup = rig.Popup();
    ASSERT_NE(popup.CurrentLine(), nullptr);
    EXPECT_EQ(popup.CurrentLine()->ID, kShort);
    EXPECT_TRUE(popup.Typing());
    // The rig stops 0.05 s after the late start, time for one typing step. The 12 characters of
    // kShort take six such steps, which fit inside the 0.5 s that follow.
    EXPECT_EQ(popup.VisibleCharacters(), 2) << "two characters a step, one step a frame";
    rig.Advance(0.5f);
    EXPECT_FALSE(popup.Typing());
    EXPECT_EQ(popup.VisibleCharacters(), static_cast<int>(kShort.size()));
    EXPECT_EQ(popup._textField->Text(), kShort);
    EXPECT_EQ(rig.Bubble(), DialogueNotification::IdleLeft);
    EXPECT_EQ(popup.BubbleHeight(), 200.0f);
    EXPECT_EQ(popup._imageBubble->GetColor(), (platform::HtmlColor{1, 0.5f, 0, 1})) << "the speaker's colour";
    platform::SkeletonFigure* advisor = rig.Figure(popup._characterLeft, "Advisor");
    ASSERT_NE(advisor, nullptr);
    EXPECT_EQ(advisor->CurrentAnimation(), "happy");
    EXPECT_FALSE(advisor->Mirrored());

    // 5 s untouched after a complete line: the pointer shows on the arrow.
    rig.Advance(5.1f);
    EXPECT_EQ(rig.pointerStarts, 1);
    EXPECT_EQ(popup.VisibleCharacters(), static_cast<int>(kShort.size()));

    // The side changes: the bubble closes first, the line types only once it has.
    popup.OnClickDialogue();
    EXPECT_EQ(rig.pointerEnds, 1) << "the tap removes the pointer";
    EXPECT_EQ(popup.CurrentLine()->ID, kLong);
    EXPECT_FALSE(popup.Typing());
    rig.Advance(0.05f);
    EXPECT_EQ(rig.Bubble(), DialogueNotification::CloseLeft);
    // This tap lands in the closing animation and must not count: otherwise the ranger's line
    // would be passed over, but kLong is still current further down.
    popup.OnClickDialogue();
    rig.Advance(0.35f);
    EXPECT_TRUE(popup.Typing()) << "the close animation's end starts the right line";
    platform::SkeletonFigure* ranger = rig.Figure(popup._characterRight, "Ranger");
    ASSERT_NE(ranger, nullptr);
    EXPECT_TRUE(ranger->Mirrored());
    EXPECT_EQ(ranger->CurrentAnimation(), "surprised");
    EXPECT_EQ(popup._imageBubble->GetColor(), (platform::HtmlColor{0, 1, 0, 1}));

    // The bubble grows with the second line while it types.
    const int lines = popup.LaidOutLines();
    // The full text is laid out from the start of typing, so the count is already final with just
    // a few characters visible and can serve for the height check after the tap.
    ASSERT_GE(lines, 3) << "the fixture text must wrap";
    // Capped at 200 frames of 0.05 s, 10 s in all, so a bubble that fails to grow fails the next
    // check instead of looping forever. The loop stops at the first frame that reaches 269, the
    // height for two lines.
    for (int frame = 0; frame < 200 && popup.BubbleHeight() < 269.0f; ++frame) {
        rig.Advance(0.05f);
    }
    EXPECT_EQ(popup.BubbleHeight(), 269.0f);
    EXPECT_TRUE(popup.Typing());
    rig.Advance(0.3f);
    ASSERT_EQ(rig.Bubble(), DialogueNotification::IdleRight);

    // A tap while it types completes the line without going on.
    popup.OnClickDialogue();
    EXPECT_FALSE(popup.Typing());
    EXPECT_EQ(popup.CurrentLine()->ID, kLong);
    EXPECT_EQ(popup.VisibleCharacters(), static_cast<int>(kLong.size()));
    EXPECT_EQ(popup.BubbleHeight(), DialogueNotification::BubbleHeightFor(lines));
    EXPECT_TRUE(rig.finished.empty());

    // The next tap lets the ranger leave before the advisor's last line.
    rig.Advance(0.2f);
    popup.OnClickDialogue();
    EXPECT_EQ(popup.CurrentLine()->ID, kShort);
    // No time has passed since the tap, so the ranger's holder is out of the way in the same call
    // that makes the advisor's line current.
    EXPECT_GE(popup._characterRight->LocalPosition().x, 1000.0f) << "slid out to the right";

    popup._skipButton->OnClick().Invoke();
    EXPECT_EQ(rig.finished, (std::vector<std::string>{"dia"}));
    EXPECT_EQ(rig.Sent(),
              (std::vector<std::string>{R"({"command_name":"dialogueFinished","dialogue_id":"dia"})"}));
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(popup.BubbleHeight(), 200.0f);
    EXPECT_FALSE(popup._imageBubble->Owner().ActiveSelf());
    EXPECT_FALSE(rig.dialogues.EnqueueDialogueNotification("nope", {}));
    EXPECT_TRUE(rig.dialogues.EnqueueDialogueNotification("dia", {}))
        << "closed, the dialogue may play again";
}

// Character 7 is not in the rig's repository, which holds 1 and 2. Its line goes, and the
// remaining two need one tap to move on and one to finish.
TEST(DialogueNotificationTest, AnUnknownSpeakerIsDroppedAndTheLastTapFinishesOnce) {
    // Created before the rig, whose constructor already queues the dialogue and so produces the
    // message about the missing character.
    testing::LogCapture log;
    DialogueRig rig(json{Line("nobody speaks", 7, 1, 1), Line(kShort, 1, 1, 1), Line(kShort, 1, 1, 1)});
    DialogueNotification& popup = rig.Popup();
    EXPECT_TRUE(log.Contains("no character 7 found for text nobody speaks!")) << log.Text();
    ASSERT_NE(popup.CurrentLine(), nullptr);
    EXPECT_EQ(popup.CurrentLine()->ID, kShort);
    rig.Advance(1.0f);
    const float x = popup._characterLeft->LocalPosition().x;
    popup.OnClickDialogue();
    EXPECT_EQ(popup._characterLeft->LocalPosition().x, x) << "the same speaker on the same side stays put";
    EXPECT_TRUE(rig.finished.empty());
    rig.Advance(1.0f);
    popup.OnClickDialogue();
    EXPECT_EQ(rig.finished, (std::vector<std::string>{"dia"}));
    EXPECT_FALSE(popup.IsOpen());
    EXPECT_EQ(rig.Sent().size(), 1u);
}

} // namespace
} // namespace mirelon::guidance
