/*
 * Checks what a tap leads to when its handler throws. Each row of the table gives a handler and
 * the expected outcome, and the fixture prepares a constants table with a single text entry, a
 * started log handler and recorders for popups and terminations. The tap goes through
 * ExecuteEvents to a real button, so the exception takes the path it would take in the game.
 * Refusals must end in a popup and leave the button working; other exceptions must end in a
 * termination request.
 */
#include "kernel/messages/ErrorNotificationData.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/TerminateGameMessage.h"
#include "kernel/services/GameConstants.h"
#include "kernel/services/LogHandler.h"
#include "kernel/services/Logger.h"
#include "kernel/services/MessageBus.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectables.h"
#include "support/FakeServiceLocator.h"
#include "support/LogCapture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::testing {
namespace {

// Keeps the callback so that the fixture can deliver the table itself, directly after Initialize.
struct TableSource : kernel::IGameConstantsSource {
    std::pair<platform::Subscription, platform::Subscription>
    AttachGameConstantsTable(std::function<void(const kernel::GetGameConstantsTableResponse&)> onComplete,
                             std::function<void(const kernel::WebError&)>) override {
        complete = std::move(onComplete);
        return {};
    }
    void GetGameConstantsTable() override {}
    std::function<void(const kernel::GetGameConstantsTableResponse&)> complete;
};

// What a tap's handler meets, and whether the game must end for it.
struct HandlerFailure {
    // Also becomes part of the test's name, so it must be unique within the table.
    const char* name;
    std::function<void()> handler;
    bool refused;         // a refusal with the popup; otherwise an exception that ends the game
    const char* popupHas; // for a refusal: a part of the popup's text
};

// GoogleTest finds this by argument lookup and prints the name in its messages; otherwise it would
// print the struct's raw bytes.
void PrintTo(const HandlerFailure& failure, std::ostream* os) {
    *os << failure.name;
}

// The handlers are only stored here and run at the tap, when the fixture has filled the constants.
// The second row relies on the fixture's one entry: the key exists, but as a text, so the message
// differs from that of a missing key. The last row throws std::logic_error, the base class of the
// std::out_of_range that a missing constant throws, so a refusal cannot be recognised by catching
// the base.
const HandlerFailure Failures[] = {
    {"missing constant", [] { kernel::Const::Get("challenge_extension_price"); }, true,
     "Game Constant not found challenge_extension_price"},
    {"number read of a text", [] { kernel::Const::Get("pma_stamp_icon_id"); }, true,
     "pma_stamp_icon_id is a text, not a number"},
    {"missing text", [] { kernel::Const::GetString("missing_text"); }, true, "missing_text"},
    {"a programming error", [] { throw std::logic_error("broken"); }, false, ""},
};

class RefusedActionTest : public ::testing::TestWithParam<HandlerFailure> {
protected:
    RefusedActionTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::IGameConstants>(&constants);
        // Initialize attaches the callback that source.complete then calls; the other way round,
        // the empty std::function would throw.
        constants.Initialize();
        kernel::GetGameConstantsTableResponse table;
        table.entries = {{"pma_stamp_icon_id", {kernel::GameConstantValue::Kind::String, 0, "stamp"}}};
        source.complete(table);
        handler.Start();
        tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage& m) {
            const auto* data = dynamic_cast<const kernel::ErrorNotificationData*>(m.Data().get());
            // ASSERT_NE returns from this lambda only, which is enough to keep the next line from
            // reading through null; the test itself runs on.
            ASSERT_NE(data, nullptr);
            popups.push_back(*data);
        }));
        tokens.push_back(bus.Subscribe<kernel::TerminateGameMessage>(
            [this](const kernel::TerminateGameMessage&) { ++terminations; }));
    }

    FakeServiceLocator locator;
    kernel::MessageBus bus;
    TableSource source;
    kernel::GameConstants constants{source, bus};
    kernel::GameLog gameLog;
    kernel::LogHandler handler{gameLog};
    std::vector<kernel::ErrorNotificationData> popups;
    int terminations = 0;
    std::vector<kernel::MessageSubscriptionToken> tokens;
};

// A tap on a button whose handler fails, delivered as the event system delivers it: the action is
// refused with a popup that only closes, the game goes on, and the next tap runs again; anything
// else still ends in the restart.
TEST_P(RefusedActionTest, ATapWhoseGameDataIsMissingIsRefusedAndTheGameGoesOn) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Button");
    auto& button = object.AddComponent<platform::Button>();
    int taps = 0;
    button.OnClick().AddListener([&] {
        // Counted before the handler runs, because the handler throws and nothing after it would
        // be reached.
        ++taps;
        GetParam().handler();
    });
    LogCapture capture;
    // The exception must not come out of Execute: it would leave the lambda and fail the test at
    // the first tap.
    const auto tap = [&] {
        platform::PointerEventData data;
        platform::ExecuteEvents::Execute<platform::IPointerClickHandler>(
            &object, [&](platform::IPointerClickHandler& h) { h.OnPointerClick(data); });
    };

    tap();
    if (GetParam().refused) {
        EXPECT_EQ(terminations, 0);
        // A refusal must not be logged as an exception, since a logged exception is what makes the
        // log handler ask for a restart.
        EXPECT_TRUE(
            std::none_of(capture.entries.begin(), capture.entries.end(),
                         [](const platform::LogEntry& e) { return e.type == platform::LogType::Exception; }));
        EXPECT_TRUE(capture.Contains("the action is refused: ")) << "a log line names the refusal";
        ASSERT_EQ(popups.size(), 1u);
        EXPECT_NE(popups[0].DescriptionText.find(GetParam().popupHas), std::string::npos)
            << popups[0].DescriptionText;
        ASSERT_EQ(popups[0].Config.NotificationButtons.size(), 1u);
        EXPECT_TRUE(popups[0].Config.NotificationButtons[0].CloseOnClick)
            << "its one button closes it, no reload";
        // The second tap fails with the same text and must still open a popup, unlike repeated
        // uncaught exceptions, of which the log handler drops the second.
        tap();
        EXPECT_EQ(taps, 2);
        EXPECT_EQ(popups.size(), 2u) << "each refused tap says so";
    } else {
        EXPECT_EQ(terminations, 1) << "a programming error still asks for a restart";
        EXPECT_TRUE(popups.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Handlers, RefusedActionTest, ::testing::ValuesIn(Failures),
                         [](const ::testing::TestParamInfo<HandlerFailure>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "missing constant" becomes "missing_constant".
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

} // namespace
} // namespace mirelon::testing
