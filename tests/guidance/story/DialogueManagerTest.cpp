/*
 * Checks how dialogues are loaded, requested and finished, and how characters are read from XML
 * into their repository. The manager asks the remote for its dialogues, the test answers or fails
 * that call by hand, and a stepped frame loop lets the manager's routine see that everything is
 * there. From then on a request becomes a popup message, and a finished dialogue becomes a bus
 * message, a batched command and an id remembered on the user. The fixture records each of these,
 * so a test loads first, acts, and then compares the lists. The character test stands apart and
 * runs the loader's routine on a loop of its own.
 */
#include "content/xml/XmlGraphSerializerFactory.h"
#include "guidance/story/Dialogues.h"
#include "guidance/story/StoryServices.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "server/account/AccountFakes.h"
#include "server/account/IUser.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"
#include "support/RecordingRemote.h"
#include "tasks/seams/StoryMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace mirelon::guidance {
namespace {

using nlohmann::json;

// A braced list of pairs that each begin with a string becomes a JSON object, so the extra brace
// level around the single text line keeps "texts" an array. Empty lists are written as
// json::array() because bare braces would give null. The last record has no id on purpose, and two
// keys have unusual capitals.
const json kDialogues = {{"dialogues",
                          {{{"_id", "dia_one"},
                            {"texts",
                             {{{"_id", "dia_one_1"},
                               {"speaker", 1},
                               {"Animation", 5},
                               {"POSITION", 2},
                               {"skin", "winter"},
                               {"hide_speaker_when_finished", true},
                               {"replace_key", true}}}}},
                           {{"_id", "dia_two"}, {"texts", json::array()}},
                           {{"texts", json::array()}}}}};

// Holds the manager with everything it talks to. Members are declared so that each one exists
// before another takes a reference to it: the bus before the batches, the remote before the
// service, and both before the manager.
class DialogueManagerTest : public ::testing::Test {
protected:
    DialogueManagerTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<server::IBatchManager>(&batches);
        batches.Initialize();
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>(
            [this](const kernel::ShowPopupMessage& m) { popups.push_back(m.Data()); }));
        tokens.push_back(bus.Subscribe<tasks::FinishedDialogueMessage>(
            [this](const tasks::FinishedDialogueMessage& m) { finished.push_back(m.DialogueId()); }));
        // The flag is read at every call rather than copied, so a test can change it between
        // frames.
        manager.SetManifestsLoaded([this] { return manifestsLoaded; });
        // Routines run on the fixture's own host and move on only when the loop is stepped;
        // returning true tells the manager that the routine was started.
        manager.SetRoutineStarter([this](platform::Routine routine) {
            host.Start(std::move(routine));
            return true;
        });
    }

    // The order matters: Initialize makes the request that Reply answers, and one frame then lets
    // the manager become ready. It relies on manifestsLoaded being true, as it is by default.
    void Load() {
        manager.Initialize();
        remote.Reply("getDialogues", kDialogues);
        loop.Step(0.02f);
    }
    // Sends the waiting batch and returns whole payloads in order, so that a test can compare the
    // complete commands. The sent list is cleared, and a second call returns only newer ones.
    json Sent() {
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& batch : batchService.sent) {
            for (const json& payload : batch.payloads) {
                all.push_back(payload);
            }
        }
        batchService.sent.clear();
        return all;
    }

    testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    testing::RecordingRemote remote;
    DialogueService service{remote};
    CharacterRepository repository;
    // This user has already finished "dia_old", which shows that finished ids come from the
    // account as well as from this session.
    testing::FakeUserManager users{
        json{{"_id", "5f1a2b3c4d5e6f7a8b9c0d1e"}, {"dialogues_finished", {"dia_old"}}}};
    DialogueManager manager{bus, repository, service, kernel::Later<server::IUserManager>(users)};
    platform::FrameLoop loop;
    platform::RoutineHost host{loop};
    bool manifestsLoaded = true;
    // Shared pointers keep the popup data alive after the message that carried it is gone.
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    std::vector<std::string> finished;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

TEST_F(DialogueManagerTest, ReadyOnlyOnceTheDialoguesAndTheManifestsAreBoth) {
    repository.Add(1, CharacterDefinition{1, "Advisor", {}, {}, {}});
    manifestsLoaded = false;
    testing::LogCapture log;
    manager.Initialize();
    EXPECT_EQ(remote.Params("getDialogues"), (std::vector<json>{json::array({""})}));
    remote.Reply("getDialogues", kDialogues);
    // The reply is in, but the manifests are not, so this frame must not make the manager ready.
    // The next one does, with nothing changed but the flag.
    loop.Step(0.02f);
    EXPECT_FALSE(manager.IsInitialized()) << "the manifests are still loading";
    manifestsLoaded = true;
    loop.Step(0.02f);
    ASSERT_TRUE(manager.IsInitialized());
    ASSERT_EQ(manager.Characters().size(), 1u);
    EXPECT_EQ(manager.Characters()[0].Name, "Advisor");

    // Three records were sent and two remain. "dia_two" has no text lines and is still kept; only
    // a missing id drops a record, and that is logged.
    ASSERT_EQ(manager.DialoguesConfig().size(), 2u) << "the record without an id is left out";
    EXPECT_TRUE(log.Contains("a dialogue is not read")) << log.Text();
    const VOText& line = manager.DialoguesConfig()[0]->Texts.at(0);
    EXPECT_EQ(line.ID, "dia_one_1");
    EXPECT_EQ(line.Character, 1);
    // The reply spells these keys "Animation" and "POSITION".
    EXPECT_EQ(line.Animation, 5) << "undeclared keys match in any case";
    EXPECT_EQ(line.Position, 2);
    EXPECT_EQ(line.Skin, "winter");
    EXPECT_TRUE(line.HideSpeakerAfterwards);
    EXPECT_TRUE(line.ReplaceKey);
}

TEST_F(DialogueManagerTest, RequestsAreRefusedForUnknownDialoguesAndForTheOneOnScreen) {
    Load();
    struct Case {
        const char* id;
        const char* onScreen;
        bool queued;
        const char* logLine;
    };
    // An unknown id is refused, and so is the id now on screen. "dia_one" is accepted while
    // "dia_two" is showing, so a dialogue on screen blocks only itself.
    const std::vector<Case> cases{
        {"dia_missing", nullptr, false, "dialogue with id dia_missing not found in config!"},
        {"dia_one", "dia_one", false, "dialogue with id dia_one already played!!"},
        {"dia_one", "dia_two", true, "dialogue dia_one requested"},
        {"dia_two", nullptr, true, "dialogue dia_two requested"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, since the count below must cover this request alone.
        popups.clear();
        if (c.onScreen != nullptr) {
            manager.DialogueShown(c.onScreen);
        }
        testing::LogCapture log;
        EXPECT_EQ(manager.EnqueueDialogueNotification(c.id, "task_9"), c.queued) << c.id;
        EXPECT_TRUE(log.Contains(c.logLine)) << log.Text();
        ASSERT_EQ(popups.size(), c.queued ? 1u : 0u) << c.id;
        if (c.queued) {
            // The message carries the base type, so the cast also proves that the popup holds
            // dialogue data; it gives null for any other kind.
            const auto* data = dynamic_cast<const DialogueNotificationData*>(popups[0].get());
            ASSERT_NE(data, nullptr);
            EXPECT_EQ(data->Dialogue->Id, c.id);
            EXPECT_EQ(data->Dialogue->TaskId, "task_9");
            EXPECT_EQ(data->Priority, -10);
            EXPECT_FALSE(data->AllowOverlayClose);
        }
        // Takes the dialogue off the screen again, or the next case would start with it still
        // showing.
        if (c.onScreen != nullptr) {
            manager.DialogueHidden(c.onScreen);
        }
    }
}

// The message and the command go out on each call, so two calls give two of both, while the user's
// list gains the id once.
TEST_F(DialogueManagerTest, FinishingTwiceReportsTwiceAndRemembersTheIdOnce) {
    Load();
    const auto dialogue = manager.GetDialogue("dia_one");
    ASSERT_NE(dialogue, nullptr);
    EXPECT_FALSE(manager.HasFinishedDialogue("dia_one"));
    EXPECT_TRUE(manager.HasFinishedDialogue("dia_old"));
    manager.FinishDialogue(dialogue);
    manager.FinishDialogue(dialogue);
    // A null dialogue is ignored: the lists below show only the two real calls.
    manager.FinishDialogue(nullptr);
    EXPECT_EQ(finished, (std::vector<std::string>{"dia_one", "dia_one"}));
    EXPECT_EQ(Sent(), (json{{{"command_name", "dialogueFinished"}, {"dialogue_id", "dia_one"}},
                            {{"command_name", "dialogueFinished"}, {"dialogue_id", "dia_one"}}}));
    EXPECT_EQ(users.User()->FinishedDialogueIds(), (std::vector<std::string>{"dia_old", "dia_one"}));
    EXPECT_TRUE(manager.HasFinishedDialogue("dia_one"));
}

TEST_F(DialogueManagerTest, AFailedLoadIsRetriedThenStartsWithoutDialogues) {
    testing::LogCapture log;
    manager.Initialize();
    // Fails as many attempts as the manager allows. It must still be unready before each failure,
    // so only the last one makes it give up and go on without dialogues.
    for (int i = 0; i < DialogueManager::MaxLoadAttempts; ++i) {
        EXPECT_FALSE(manager.IsInitialized());
        remote.Fail("getDialogues", "offline");
    }
    loop.Step(0.02f);
    EXPECT_TRUE(manager.IsInitialized()) << "the loading never hangs on the dialogues";
    EXPECT_TRUE(manager.DialoguesConfig().empty());
    EXPECT_TRUE(log.Contains("while calling getDialogues\noffline")) << log.Text();
    // With an empty configuration every id is unknown, so requests are refused just like a missing
    // dialogue.
    EXPECT_FALSE(manager.EnqueueDialogueNotification("dia_one", {}));
}

// Parses the text into a node with the given root name. The factory is gone when this returns, so
// the serializer it made has to stand without it.
content::GraphNode Node(const char* root, const std::string& xml) {
    content::XmlGraphSerializerFactory factory;
    return content::GraphNode(factory.CreateSerializer(root, xml));
}

TEST(CharacterLoaderTest, CharactersLoadOnePerFrameWithWhiteForAColourThatDoesNotParse) {
    CharacterRepository repository;
    // No manifest loader is supplied, because the test hands the parsed node straight to Load.
    CharacterLoader loader(repository, kernel::Later<content::IManifestLoader>());
    platform::FrameLoop loop;
    platform::RoutineHost host(loop);
    bool called = false;
    testing::LogCapture log;
    host.Start(loader.Load(
        Node("characters", R"(<characters>
        <character id="1" name="Advisor" color="#FF8000">
          <animations><animation id="1" name="happy"/><animation id="x" name="broken"/></animations>
          <skins><skin id="3" name="winter"/></skins>
        </character>
        <character id="2" name="Ranger" color="not a colour"/>
        <character id="3" name="Guide" color="red"/>
        <character name="Nobody"/>
        <character id="1" name="Advisor2" color="#000"/>
      </characters>)"),
        [&] { called = true; }, true));
    // Start already runs the routine up to its first wait, so one character is present before any
    // frame is stepped.
    EXPECT_EQ(repository.GetKeys().size(), 1u) << "one character per frame";
    // Five character elements at one per frame, the first already read, leave room to spare in six
    // steps.
    for (int i = 0; i < 6; ++i) {
        loop.Step(0.02f);
    }
    ASSERT_TRUE(called);
    // Five elements give three keys: the one without an id is skipped and the second id 1
    // overwrites the first.
    ASSERT_EQ(repository.GetKeys(), (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(repository.GetEntry(1).Name, "Advisor2") << "a repeated id replaces the entry";
    // "not a colour" falls back to opaque white, while "red" below is understood as a colour name.
    EXPECT_EQ(repository.GetEntry(2).Color, (platform::HtmlColor{1, 1, 1, 1}));
    EXPECT_EQ(repository.GetEntry(3).Color, (platform::HtmlColor{1, 0, 0, 1}));
    EXPECT_TRUE(log.Contains("ADD characters to repo"));
    EXPECT_TRUE(log.Contains("a character is not read")) << log.Text();

    // Read directly, because entry 1 in the repository now belongs to "Advisor2", which has no
    // animations or skins to check.
    const CharacterDefinition first =
        ReadCharacter(*Node("character", R"(<character id="1" name="A" color="#FF8000">
        <animations><animation id="1" name="happy"/><animation id="x" name="broken"/></animations>
        <skins><skin id="3" name="winter"/></skins></character>)"));
    // The green part of #FF8000 is hexadecimal 80, which is 128 of 255, or about 0.502.
    EXPECT_FLOAT_EQ(first.Color.g, 128.0f / 255.0f);
    ASSERT_EQ(first.Animations.size(), 1u) << "an animation without an integer id is skipped";
    EXPECT_EQ(first.Animations[0].Name, "happy");
    ASSERT_EQ(first.Skins.size(), 1u);
    EXPECT_EQ(first.Skins[0].Id, 3);
}

} // namespace
} // namespace mirelon::guidance
