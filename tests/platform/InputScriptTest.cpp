/*
 * Tests the input script in two halves: ParseScriptLine, which turns one line into a command,
 * nothing or an error text, and InputScriptPlayer, which plays a loaded script frame by frame. The
 * player tests go through PlayerRig, where Feed puts input in and a real FrameLoop step lets a
 * subscriber write down what the input stage saw. Hooks stand in for the game: they locate
 * targets, report changes and collect log and warning lines. A test loads a script, runs a number
 * of 0.1 s frames and compares the recorded frames and messages, so frame indices carry most of
 * the meaning.
 */
#include "platform/input/InputScript.h"

#include "platform/core/Subscription.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace platform = mirelon::platform;
using platform::ScriptCommand;
using platform::ScriptTarget;

namespace {

TEST(InputScriptParse, ReadsEveryCommandAndItsTarget) {
    struct Case {
        const char* line;
        ScriptCommand::Kind kind;
        ScriptTarget::Kind target;
        float x, y;
        float amount;
        int frames;
    };
    // Left-out numbers show up here as defaults: a longpress without a duration gets 1.5, and a
    // drag or pinch without a count gets 10 frames. The word "to" between the two ends of a drag
    // is optional. Commands without a target expect a Screen target at 0, 0.
    const Case cases[] = {
        {"tap 100 200", ScriptCommand::Kind::Tap, ScriptTarget::Kind::Screen, 100, 200, 0, 0},
        {"  tap cell 12 -3  ", ScriptCommand::Kind::Tap, ScriptTarget::Kind::Cell, 12, -3, 0, 0},
        {"longpress cell 4 5", ScriptCommand::Kind::LongPress, ScriptTarget::Kind::Cell, 4, 5, 1.5f, 0},
        {"longpress 10 20 2.5", ScriptCommand::Kind::LongPress, ScriptTarget::Kind::Screen, 10, 20, 2.5f, 0},
        {"drag 1 2 to 30 40 5", ScriptCommand::Kind::Drag, ScriptTarget::Kind::Screen, 1, 2, 0, 5},
        {"drag cell 1 2 cell 3 4", ScriptCommand::Kind::Drag, ScriptTarget::Kind::Cell, 1, 2, 0, 10},
        {"pinch 500 600 2", ScriptCommand::Kind::Pinch, ScriptTarget::Kind::Screen, 500, 600, 2, 10},
        {"back", ScriptCommand::Kind::Back, ScriptTarget::Kind::Screen, 0, 0, 0, 0},
        {"close all", ScriptCommand::Kind::CloseAll, ScriptTarget::Kind::Screen, 0, 0, 0, 0},
        {"pause", ScriptCommand::Kind::Pause, ScriptTarget::Kind::Screen, 0, 0, 0, 0},
        {"resume", ScriptCommand::Kind::Resume, ScriptTarget::Kind::Screen, 0, 0, 0, 0},
        {"key return", ScriptCommand::Kind::Key, ScriptTarget::Kind::Screen, 0, 0, 0, 0},
        {"wait 7", ScriptCommand::Kind::WaitFrames, ScriptTarget::Kind::Screen, 0, 0, 0, 7},
        {"wait 3 frames", ScriptCommand::Kind::WaitFrames, ScriptTarget::Kind::Screen, 0, 0, 0, 3},
        {"wait 1.5s", ScriptCommand::Kind::WaitSeconds, ScriptTarget::Kind::Screen, 0, 0, 1.5f, 0},
        {"wait 2 seconds", ScriptCommand::Kind::WaitSeconds, ScriptTarget::Kind::Screen, 0, 0, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The 9 is an arbitrary line number; it has to come back in command.line, since later
        // messages name the line by it.
        const auto parsed = platform::ParseScriptLine(c.line, 9);
        // Must be an ASSERT: std::get on the next line would throw if the parser had returned an
        // error text.
        ASSERT_TRUE(std::holds_alternative<ScriptCommand>(parsed));
        const auto& command = std::get<ScriptCommand>(parsed);
        EXPECT_EQ(command.kind, c.kind);
        EXPECT_EQ(command.line, 9);
        EXPECT_EQ(command.at.kind, c.target);
        EXPECT_FLOAT_EQ(command.at.point.x, c.x);
        EXPECT_FLOAT_EQ(command.at.point.y, c.y);
        EXPECT_FLOAT_EQ(command.amount, c.amount);
        EXPECT_EQ(command.frames, c.frames);
    }
    // The table only looks at the first target, so the far end of a drag is checked here.
    const auto drag = std::get<ScriptCommand>(platform::ParseScriptLine("drag cell 1 2 cell 3 4", 1));
    EXPECT_EQ(drag.to.kind, ScriptTarget::Kind::Cell);
    EXPECT_FLOAT_EQ(drag.to.point.x, 3);
    const auto object = std::get<ScriptCommand>(platform::ParseScriptLine("tap @UIRoot/HUD/Button", 1));
    EXPECT_EQ(object.at.kind, ScriptTarget::Kind::Object);
    EXPECT_EQ(object.at.object, "UIRoot/HUD/Button");
    // The id starts with a digit but has to stay text, with its zeros intact.
    const auto entity =
        std::get<ScriptCommand>(platform::ParseScriptLine("tap entity 5f0000000000000000000078", 1));
    EXPECT_EQ(entity.at.kind, ScriptTarget::Kind::Entity);
    EXPECT_EQ(entity.at.object, "5f0000000000000000000078");
    const auto pin =
        std::get<ScriptCommand>(platform::ParseScriptLine("drag pin e1 NeedPinCare to cell 3 4", 1));
    EXPECT_EQ(pin.at.kind, ScriptTarget::Kind::Pin);
    EXPECT_EQ(pin.at.object, "e1");
    EXPECT_EQ(pin.at.pinType, "NeedPinCare");
    EXPECT_EQ(pin.to.kind, ScriptTarget::Kind::Cell) << "the pin's type does not swallow what follows";
    // A snapshot path is the rest of the line, spaces included, so it needs no quotes.
    const auto snapshot = std::get<ScriptCommand>(platform::ParseScriptLine("snapshot out dir/a b.png", 1));
    EXPECT_EQ(snapshot.path, "out dir/a b.png");
}

// The parser has three outcomes: monostate for a line with nothing to do, a string for a refusal,
// and a command. A skipped line must not look like an error, or comments in a script would raise
// warnings.
TEST(InputScriptParse, SkipsBlankAndCommentLinesAndRefusesBadOnes) {
    for (const char* skipped : {"", "   ", "# tap 1 2", "\t# note"}) {
        EXPECT_TRUE(std::holds_alternative<std::monostate>(platform::ParseScriptLine(skipped, 1))) << skipped;
    }
    // Many of these sit just beside a valid line. Cells must be whole numbers, so "cell 1.5 2"
    // fails; "wait 1.5" fails because a bare number counts frames, while "wait 1.5s" is fine. Zero
    // durations, steps and pinch factors are refused, as are words left over after a complete
    // command, and a wait can also be too long.
    const char* refused[] = {"jump 1 2",
                             "tap",
                             "tap 1",
                             "tap one two",
                             "tap cell 1.5 2",
                             "tap 1 2 3",
                             "longpress 1 2 0",
                             "drag 1 2",
                             "drag 1 2 3 4 0",
                             "pinch 1 2",
                             "pinch 1 2 0",
                             "wait",
                             "wait -1",
                             "wait 1.5",
                             "wait 2 hours",
                             "snapshot",
                             "back now",
                             "wait 99999999",
                             "tap entity",
                             "tap pin e1",
                             "close",
                             "close windows",
                             "type",
                             "type   ",
                             "key",
                             "key escape",
                             "key return now"};
    for (const char* line : refused) {
        const auto parsed = platform::ParseScriptLine(line, 4);
        ASSERT_TRUE(std::holds_alternative<std::string>(parsed)) << line;
        EXPECT_FALSE(std::get<std::string>(parsed).empty()) << line;
    }
}

// The player against a real frame loop and input: what each frame's input stage sees.
struct PlayerRig {
    // Member order matters. The graph, the subscription and the player are all built from the
    // loop, and the lambdas use the vectors and counters, so these have to be declared first.
    // Destruction runs in reverse, which removes the player and the subscription before anything
    // they refer to.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::Input& input = graph.Extension<platform::Input>();
    std::vector<std::string> seen; // per frame: the touches and the back key as the input stage saw them
    std::vector<std::string> logged;
    std::vector<std::string> warned;
    std::vector<std::string> changes;   // handed out by takeChanges
    platform::Vector2 entityAt{50, 50}; // where an entity target is now
    int popups = 0;                     // shown; each back key closes one
    bool passwordFocused = false;       // what typingIsSecret answers
    // Runs once in the input stage of each step and adds exactly one entry to seen, so seen[i] is
    // frame i counted from the first Run. Parts of a frame are joined by spaces, as in
    // "0:began@340,300 1:began@460,300".
    platform::Subscription watch = loop.OnStage(platform::FrameStage::Input, [this] {
        std::string frame;
        for (int i = 0; i < input.TouchCount(); ++i) {
            const platform::Touch* t = input.GetTouch(i);
            // Indexed by the numeric value of the touch phase, so the names must keep the order of
            // that enum.
            const char* phase[] = {"began", "moved", "still", "ended", "cancelled"};
            // Positions are cut to whole pixels, which keeps the expected strings free of
            // decimals.
            frame += std::to_string(t->fingerId) + ":" + phase[static_cast<int>(t->phase)] + "@" +
                     std::to_string(static_cast<int>(t->position.x)) + "," +
                     std::to_string(static_cast<int>(t->position.y)) + " ";
        }
        if (input.GetKeyUp(platform::KeyCode::Escape)) {
            frame += "back-up ";
        }
        // The popup closes on the key's release, not on its press, and one release takes away one
        // popup at most.
        if (input.GetKeyUp(platform::KeyCode::Escape) && popups > 0) {
            --popups;
        }
        if (!input.InputString().empty()) {
            frame += "typed:" + input.InputString() + " ";
        }
        if (input.GetKeyDown(platform::KeyCode::Return)) {
            frame += "return-down ";
        }
        if (input.GetKeyDown(platform::KeyCode::Backspace)) {
            frame += "backspace-down ";
        }
        // An idle frame is recorded as "-" so that the indices stay in step with the frames. The
        // empty check also keeps size() - 1 from wrapping around; otherwise the cut removes the
        // trailing space.
        seen.push_back(frame.empty() ? "-" : frame.substr(0, frame.size() - 1));
    });
    // The 800x600 given here is the screen that points are checked against, and the refusal text
    // quotes it. Hooks() runs during this initialisation, so it may only rely on members declared
    // above.
    platform::InputScriptPlayer player{input, loop, {800, 600}, Hooks()};

    platform::ScriptHooks Hooks() {
        platform::ScriptHooks hooks;
        // Answers with a position or with the reason why there is none; that reason ends up in the
        // "refused" warning. Target kinds other than Entity and Cell fall through to the "no
        // object" text.
        hooks.locate = [this](const ScriptTarget& target) -> std::variant<platform::Vector2, std::string> {
            if (target.kind == ScriptTarget::Kind::Entity) {
                return entityAt;
            }
            if (target.kind == ScriptTarget::Kind::Cell) {
                if (target.point.x < 0) {
                    return std::string("cell off the map");
                }
                // A cell is 10 pixels wide here, so "cell 3 4" lands at 30,40.
                return platform::Vector2{target.point.x * 10, target.point.y * 10};
            }
            return std::string("no object '" + target.object + "'");
        };
        hooks.describeHit = [](platform::Vector2 p) { return "thing at " + std::to_string(int(p.x)); };
        // Hands the changes over and forgets them, so that a change is reported for one script
        // line and not again for the next.
        hooks.takeChanges = [this] {
            std::string all;
            for (const auto& c : changes) {
                all += c;
            }
            changes.clear();
            return all;
        };
        hooks.anythingOpen = [this] { return popups > 0; };
        hooks.typingIsSecret = [this] { return passwordFocused; };
        hooks.log = [this](const std::string& line) { logged.push_back(line); };
        hooks.warn = [this](const std::string& line) { warned.push_back(line); };
        return hooks;
    }

    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            // Feed has to come before Step: the input it injects is then seen by the input stage
            // of the same frame. The other way round, each entry in seen would come a frame later.
            player.Feed();
            loop.Step(0.1f);
        }
    }
};

TEST(InputScriptPlayer, PlaysATapAsAFingerDownThenUpAndLogsWhatItHitAndOpened) {
    PlayerRig rig;
    std::istringstream script("tap cell 3 4\nwait 1\n");
    rig.player.Load(script);
    rig.Run(1);
    rig.changes.push_back("opened window W"); // as if the press opened it
    rig.Run(3);
    EXPECT_EQ(rig.seen[0], "0:began@30,40");
    EXPECT_EQ(rig.seen[1], "0:ended@30,40");
    EXPECT_EQ(rig.seen[2], "-");
    ASSERT_EQ(rig.logged.size(), 2u);
    EXPECT_EQ(rig.logged[0], "[Input] line 1: tap cell 3 4 -> hit thing at 30; opened window W");
    EXPECT_EQ(rig.logged[1], "[Input] line 2: wait 1; nothing opened or closed");
    EXPECT_TRUE(rig.player.Finished());
}

TEST(InputScriptPlayer, BackKeyIsReleasedInTheFrameAfterItsPress) {
    PlayerRig rig;
    std::istringstream script("back\n");
    rig.player.Load(script);
    rig.Run(3);
    // The press falls in frame 0 but the rig only records releases of this key, hence the "-"
    // before "back-up".
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"-", "back-up", "-"}));
}

TEST(InputScriptPlayer, CloseAllPressesBackASecondApartUntilNoneIsLeft) {
    PlayerRig rig;
    rig.popups = 3;
    std::istringstream script("close all\nclose all\nback\n");
    rig.player.Load(script);
    // Forty frames are 4 s of game time, enough for three backs a second apart, the second line
    // that finds nothing open, and the plain back.
    rig.Run(40); // frames of 0.1 s
    // Frame numbers of the releases; at 0.1 s a frame, a gap of 10 is one second.
    std::vector<std::size_t> backs;
    for (std::size_t i = 0; i < rig.seen.size(); ++i) {
        if (rig.seen[i] == "back-up") {
            backs.push_back(i);
        }
    }
    // Three for the popups, none for the second line (nothing left), one for the plain back.
    ASSERT_EQ(backs.size(), 4u);
    EXPECT_GE(backs[1] - backs[0], 10u) << "a game second between two looks";
    EXPECT_GE(backs[2] - backs[1], 10u);
    EXPECT_EQ(rig.popups, 0);
    ASSERT_GE(rig.logged.size(), 2u);
    EXPECT_EQ(rig.logged[0], "[Input] line 1: close all (3 backs); nothing opened or closed");
    EXPECT_EQ(rig.logged[1], "[Input] line 2: close all (0 backs); nothing opened or closed");
}

TEST(InputScriptPlayer, CloseAllStopsAfterItsLimitAndSaysAPopupIsStillOpen) {
    PlayerRig rig;
    // Far more popups than the limit, so only the limit can end the command.
    rig.popups = 1000;
    std::istringstream script("close all\n");
    rig.player.Load(script);
    // 40 s of game time, which leaves room for 20 backs a second apart.
    rig.Run(400);
    EXPECT_EQ(rig.popups, 1000 - platform::InputScriptPlayer::MaxCloseBacks);
    ASSERT_EQ(rig.logged.size(), 1u);
    // The 20 is written out, so this text has to change together with MaxCloseBacks.
    EXPECT_EQ(rig.logged[0],
              "[Input] line 1: close all (20 backs), something is still open; nothing opened or closed");
}

TEST(InputScriptPlayer, TypedTextReachesOneFrameAsItStands) {
    PlayerRig rig;
    std::istringstream script("type  WELCOME 2 you\nwait 1\n");
    rig.player.Load(script);
    rig.Run(3);
    // Both spaces after "type" are dropped, but the case and the inner spaces stay. The whole text
    // arrives in a single frame, not one character per frame.
    EXPECT_EQ(rig.seen, (std::vector<std::string>{"typed:WELCOME 2 you", "-", "-"}));
}

// A focused field acts on the key's press: each key line is down for exactly one frame.
TEST(InputScriptPlayer, KeyLinesPressOnceAndReleaseInTheNextFrame) {
    PlayerRig rig;
    std::istringstream script("type ab\nkey backspace\nkey return\n");
    rig.player.Load(script);
    rig.Run(7);
    // Each line takes two frames here, one that acts and one that shows nothing: the text in frame
    // 0, backspace in 2 and return in 4. A key held into the next frame would still show a single
    // "down", as GetKeyDown reports just the press.
    EXPECT_EQ(rig.seen,
              (std::vector<std::string>{"typed:ab", "-", "backspace-down", "-", "return-down", "-", "-"}));
    ASSERT_EQ(rig.logged.size(), 3u);
    EXPECT_EQ(rig.logged[2], "[Input] line 3: key return; nothing opened or closed");
}

// Text typed into a password field reaches the field but never the log; other text is logged.
TEST(InputScriptPlayer, TypedPasswordIsDeliveredButMaskedInTheLog) {
    // The same text is typed in both cases; only the answer of typingIsSecret differs. The mask is
    // four asterisks for twelve characters, so it does not give away the length.
    const struct {
        bool password;
        const char* logged;
    } cases[] = {
        {true, "[Input] line 1: type ****; nothing opened or closed"},
        {false, "[Input] line 1: type raptor-run-2; nothing opened or closed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password ? "password field" : "standard field");
        PlayerRig rig;
        rig.passwordFocused = c.password;
        std::istringstream script("type raptor-run-2\n");
        rig.player.Load(script);
        rig.Run(3);
        EXPECT_EQ(rig.seen[0], "typed:raptor-run-2");
        EXPECT_EQ(rig.logged, (std::vector<std::string>{c.logged}));
    }
}

TEST(InputScriptPlayer, DragMovesTheFingerInEvenStepsAndPinchSpreadsTwoFingers) {
    PlayerRig rig;
    std::istringstream script("drag 100 100 to 200 300 2\npinch 400 300 2\n");
    rig.player.Load(script);
    // Nine frames cover the whole drag (down, two moves, up) and the first five of the pinch,
    // which is still under way when the test ends.
    rig.Run(9);
    EXPECT_EQ(rig.seen[0], "0:began@100,100");
    // Halfway after one of two steps: 100 + 100/2 = 150 across and 100 + 200/2 = 200 down the
    // script's second axis. The release gets a frame of its own at the end point.
    EXPECT_EQ(rig.seen[1], "0:moved@150,200");
    EXPECT_EQ(rig.seen[2], "0:moved@200,300");
    EXPECT_EQ(rig.seen[3], "0:ended@200,300");
    // The pinch, in ten steps from 60 px either side of the point to 120.
    EXPECT_EQ(rig.seen[4], "0:began@340,300 1:began@460,300");
    // The factor 2 takes each finger from 60 to 120 px off the centre, 6 px a step: 400 - 66 = 334
    // and 400 + 66 = 466.
    EXPECT_EQ(rig.seen[5], "0:moved@334,300 1:moved@466,300");
}

TEST(InputScriptPlayer, RefusesBadAndMisaimedLinesWithTheirNumberAndGoesOn) {
    PlayerRig rig;
    std::istringstream script("tap 1\n"
                              "tap 900 10\n"         // outside the 800x600 screen
                              "tap cell -1 0\n"      // off the map
                              "tap @Closed/Button\n" // not shown
                              "longpress 10 10 0.2\n");
    rig.player.Load(script);
    ASSERT_EQ(rig.warned.size(), 1u); // the parse refusal comes at once
    EXPECT_NE(rig.warned[0].find("line 1 refused"), std::string::npos);
    // Targets are only resolved when their line is played, so the other three refusals need frames
    // to run, unlike the syntax error that Load reports.
    rig.Run(5);
    ASSERT_EQ(rig.warned.size(), 4u);
    EXPECT_NE(rig.warned[1].find("line 2 refused"), std::string::npos);
    EXPECT_NE(rig.warned[1].find("outside the 800x600 screen"), std::string::npos);
    EXPECT_NE(rig.warned[2].find("line 3 refused: cell off the map"), std::string::npos);
    EXPECT_NE(rig.warned[3].find("line 4 refused: no object 'Closed/Button'"), std::string::npos);
    // Nothing of the refused lines reached the input: the long press is the first touch.
    EXPECT_EQ(rig.seen[0], "0:began@10,10");
    // 0.2 s is two frames of 0.1 s: the finger lands in frame 0, rests in frame 1 and lifts in
    // frame 2. As the press starts in frame 0, the refused lines before it used up no frames.
    EXPECT_EQ(rig.seen[1], "0:still@10,10");
    EXPECT_EQ(rig.seen[2], "0:ended@10,10");
    // Counts both sorts: one line refused by the parser and three refused for their target.
    EXPECT_EQ(rig.player.RefusedLines(), 4);
    ASSERT_EQ(rig.logged.size(), 1u);
    EXPECT_NE(rig.logged[0].find("line 5: longpress"), std::string::npos);
}

TEST(InputScriptPlayer, ATapOnAnEntityFollowsItWhileTheFingerIsDown) {
    PlayerRig rig;
    std::istringstream script("tap entity a1\n");
    rig.player.Load(script);
    rig.Run(1);
    // The move falls between press and release. The release at 53,50 shows that the entity is
    // located again after the finger came down; a position kept from the press would give 50,50.
    rig.entityAt = {53, 50}; // it walked on during the press
    rig.Run(2);
    ASSERT_GE(rig.seen.size(), 2u);
    EXPECT_EQ(rig.seen[0], "0:began@50,50");
    EXPECT_EQ(rig.seen[1], "0:ended@53,50");
}

TEST(InputScriptPlayer, ADragOntoAnEntityEndsWhereItHasWalkedTo) {
    PlayerRig rig;
    std::istringstream script("drag 10 10 to entity a1 2\n");
    rig.player.Load(script);
    rig.Run(1);
    rig.entityAt = {90, 50}; // it walked on after the finger came down
    rig.Run(3);
    ASSERT_GE(rig.seen.size(), 4u);
    EXPECT_EQ(rig.seen[0], "0:began@10,10");
    // Halfway from 10,10 to the entity's new place at 90,50. Aiming at the old place, 50,50, would
    // have given 30,30.
    EXPECT_EQ(rig.seen[1], "0:moved@50,30");
    EXPECT_EQ(rig.seen[2], "0:moved@90,50");
    EXPECT_EQ(rig.seen[3], "0:ended@90,50");
}

TEST(InputScriptPlayer, WaitsInGameSecondsAndWarnsOfLinesTheRunDidNotReach) {
    PlayerRig rig;
    std::istringstream script("wait 0.5s\ntap 1 1\n");
    rig.player.Load(script);
    rig.Run(6); // the wait ends in the sixth frame, after 0.5 s of game time; its line follows it
    EXPECT_TRUE(rig.logged.empty());
    rig.Run(1);
    ASSERT_EQ(rig.logged.size(), 1u);
    EXPECT_NE(rig.logged[0].find("line 1: wait 0.5s"), std::string::npos);
    rig.player.End();
    ASSERT_EQ(rig.warned.size(), 1u);
    EXPECT_NE(rig.warned[0].find("before line 2; 1 line(s) not played"), std::string::npos);
}

// A pause line sends the app to the background and a resume brings it back; in between only
// frame waits are played (game time stands still), and a script that ends paused is resumed.
TEST(InputScriptPlayer, PauseAndResumeReachTheAppAndNothingWaitsForGameTimeInBetween) {
    PlayerRig rig;
    std::vector<bool> pauses;
    // Pausing works only once this callback is set; it gets true for a pause and false for a
    // resume.
    rig.player.SetPauseApp([&pauses](bool paused) { pauses.push_back(paused); });
    std::istringstream script("pause\nwait 2s\ntap 1 1\nwait 2 frames\nresume\npause\n");
    rig.player.Load(script);
    rig.Run(8);
    EXPECT_EQ(pauses, (std::vector<bool>{true, false, true, false}));
    EXPECT_FALSE(rig.player.AppPaused());
    ASSERT_EQ(rig.warned.size(), 3u);
    EXPECT_NE(rig.warned[0].find("line 2 refused: the app is paused"), std::string::npos);
    EXPECT_NE(rig.warned[1].find("line 3 refused: the app is paused"), std::string::npos);
    EXPECT_EQ(rig.warned[2], "[Input] the script ended with the app paused: resumed");
    ASSERT_GE(rig.logged.size(), 3u);
    EXPECT_EQ(rig.logged[0], "[Input] line 1: pause; nothing opened or closed");

    // A second rig without the callback: its pause line is refused with a warning.
    PlayerRig bare;
    std::istringstream line("pause\n");
    bare.player.Load(line);
    bare.Run(2);
    ASSERT_EQ(bare.warned.size(), 1u);
    EXPECT_NE(bare.warned[0].find("refused: nothing here can pause the app"), std::string::npos);
}

} // namespace
