/*
 * Drives the on-screen logger in a scene graph built anew for each test and checks what it stores,
 * filters, hears and draws. LoggerRig hands entries straight to HandleLog, so they are stored even
 * while the logger is not listening to the engine log; the listening test writes through EngineLog
 * instead. The filter can be set by code or typed into the drawn text field, and either way it
 * narrows the entries shown without removing stored ones.
 */
#include "kernel/debug/OnScreenLogger.h"

#include "platform/gui/ImmediateGui.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Screen.h"

#include <deque>
#include <gtest/gtest.h>
#include <string>

namespace mirelon::kernel {
namespace {

struct LoggerRig {
    // The graph is built on the loop and the logger lives in the graph, so the three members must
    // stay in this order.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    OnScreenLogger& logger = graph.CreateObject("Logger").AddComponent<OnScreenLogger>();

    // The echo switch is static and outlives the rig, so the destructor turns it back on for
    // whatever runs next.
    LoggerRig() { platform::EngineLog::SetEchoToStderr(false); }
    ~LoggerRig() { platform::EngineLog::SetEchoToStderr(true); }
    void Log(const std::string& text) { logger.HandleLog(text, "", platform::LogType::Log); }
};

TEST(OnScreenLoggerTest, FilterPiecesShowMatchingEntriesAndClearingShowsEachEntryOnce) {
    LoggerRig rig;
    rig.Log("Init done");
    rig.Log("RPC call sent");
    rig.Log("frame");
    rig.logger.HandleLog("boom", "at Park.Tick", platform::LogType::Exception);

    // Commas split the filter into pieces, and an entry is shown when one piece occurs in it with
    // the same case, so "init" finds nothing in "Init done". The comma ending "frame," leaves an
    // empty piece that matches every entry, which gives the same result as the empty filter.
    struct Case {
        const char* filter;
        std::deque<std::string> shown;
    } cases[] = {
        {"Init,RPC", {"[Log] : Init done", "[Log] : RPC call sent"}},
        {"init", {}},
        {"frame,",
         {"[Log] : Init done", "[Log] : RPC call sent", "[Log] : frame", "[Exception] : boom\nat Park.Tick"}},
        {"",
         {"[Log] : Init done", "[Log] : RPC call sent", "[Log] : frame", "[Exception] : boom\nat Park.Tick"}},
    };
    for (const Case& c : cases) {
        rig.logger.Filter(c.filter);
        EXPECT_EQ(rig.logger.FilteredQueue(), c.shown) << '"' << c.filter << '"';
    }

    rig.logger.Filter("RPC");
    rig.Log("RPC reply");
    rig.Log("other");
    EXPECT_EQ(rig.logger.FilteredQueue(),
              (std::deque<std::string>{"[Log] : RPC call sent", "[Log] : RPC reply"}));
    // The four first entries plus two logged under the "RPC" filter make six: "other" was hidden
    // but still stored.
    rig.logger.Filter("");
    EXPECT_EQ(rig.logger.FilteredQueue().size(), 6u) << "each entry once";
    // The first line takes 18 characters with its line break and "[Log] : RPC" takes 11, together
    // 29.
    EXPECT_EQ(rig.logger.ShownText().substr(0, 29), "[Log] : Init done\n[Log] : RPC");
}

TEST(OnScreenLoggerTest, KeepsTheLatest2000Entries) {
    LoggerRig rig;
    rig.logger.Filter("entry");
    // Counting from 0 to 2000 logs one entry more than fits, so only "entry 0" drops out.
    for (int i = 0; i < 2001; ++i) {
        rig.Log("entry " + std::to_string(i));
    }
    ASSERT_EQ(rig.logger.LogQueue().size(), 2000u);
    EXPECT_EQ(rig.logger.LogQueue().front(), "[Log] : entry 1");
    EXPECT_EQ(rig.logger.FilteredQueue().size(), 2000u);
}

TEST(OnScreenLoggerTest, ListensToTheEngineLogOnlyWhileEnabledAndActive) {
    LoggerRig rig;
    platform::EngineLog::Info("before");
    rig.logger.SetLoggingActive(true);
    platform::EngineLog::Warning("while active");
    rig.logger.SetEnabled(false);
    platform::EngineLog::Info("while disabled");
    // Enabling again is enough to resume listening; SetLoggingActive(true) is still in force from
    // before.
    rig.logger.SetEnabled(true);
    platform::EngineLog::Error("again");
    EXPECT_EQ(rig.logger.LogQueue(),
              (std::deque<std::string>{"[Warning] : while active", "[Error] : again"}));
}

TEST(OnScreenLoggerTest, DrawsItsWindowWhileEnabledAndTheFilterFieldFiltersTheShownEntries) {
    LoggerRig rig;
    rig.graph.Extension<platform::Screen>().SetSize({1000.0f, 800.0f});
    auto& gui = rig.graph.Extension<platform::ImmediateGui>();
    rig.Log("Init done");
    rig.Log("RPC sent");

    const platform::GuiPass& pass = gui.RunPass();
    ASSERT_TRUE(pass.Balanced);
    const platform::GuiCommand* window = pass.Find(platform::GuiCommandKind::Window, "On Screen Logger");
    ASSERT_NE(window, nullptr) << "drawn while logging is off too";
    EXPECT_EQ(window->Id, 0);
    EXPECT_FLOAT_EQ(window->Rect.width, 600.0f);
    EXPECT_FLOAT_EQ(window->Rect.height, 800.0f);
    const platform::GuiCommand* field = pass.Find(platform::GuiCommandKind::TextField, "");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->MaxLength, 25);
    EXPECT_FLOAT_EQ(field->Rect.width, 580.0f);
    const platform::GuiCommand* label =
        pass.Find(platform::GuiCommandKind::Label, "[Log] : Init done\n[Log] : RPC sent");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->Depth, 2) << "in the scroll view of the window";
    EXPECT_TRUE(pass.Find(platform::GuiCommandKind::BeginScrollView, "")->AlwaysShowVertical);

    gui.Type(field->Id, "RPC");
    // The typed text reaches the logger only when a pass draws the field, so a pass must run
    // before the filter is read.
    gui.RunPass();
    EXPECT_EQ(rig.logger.Filter(), "RPC");
    EXPECT_NE(gui.RunPass().Find(platform::GuiCommandKind::Label, "[Log] : RPC sent"), nullptr);

    rig.logger.SetEnabled(false);
    EXPECT_TRUE(gui.RunPass().Commands.empty());
}

} // namespace
} // namespace mirelon::kernel
