/*
 * Drives floating texts from bus messages to labels in the scene, with game time advanced by hand
 * in steps of 0.1 s. A message is queued per cell, and the manager spawns a text when the cell's
 * turn comes, then moves, fades and removes it. Park switches, a kill signal from a text's
 * provider and an application reload can also change what is shown. A text published between
 * frames appears on the next Step, so spawn times in these tests are one frame after the publish.
 */
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/factories/FactoryRig.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/core/Event.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Graphics.h"
#include "presentation/texts/TextEffectManager.h"
#include "presentation/texts/TextEffectMessages.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon {
namespace {

using platform::HtmlColor;
using presentation::ShowTextEffectMessageMessage;
using presentation::TextEffectBehavior;
using world::Cell;

constexpr HtmlColor White{1, 1, 1, 1};
constexpr HtmlColor Red{1, 0, 0, 1};

// A provider whose text a test can kill.
class KillableState : public presentation::TextEffectMessageStateProvider {
public:
    using TextEffectMessageStateProvider::TextEffectMessageStateProvider;
    // The manager subscribes here, and the test ends the text later by raising the event.
    platform::Subscription OnKill(std::function<void()> handler) override {
        return kill.Subscribe(std::move(handler));
    }
    platform::Event<> kill;
};

// The parks and the manager share one bus, and the manager has to be configured before the first
// text is published. The canvas and manager are references into the graph, which is declared ahead
// of them and so outlives them.
struct TextRig : ::testing::Test {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    testing::TwoParks parks{bus};
    platform::SceneObject& canvas = graph.CreateObject("Canvas");
    presentation::TextEffectManager& manager =
        graph.CreateObject("Texts", &canvas).AddComponent<presentation::TextEffectManager>();

    TextRig() {
        parks.showForeign = false;
        manager.Configure({bus, loop, &parks, nullptr, {}});
    }

    void Text(const std::string& text, Cell cell, HtmlColor colour = White, bool fade = true,
              park::Instance* instance = nullptr) {
        bus.Publish(ShowTextEffectMessageMessage(sender, text, colour, cell, {}, "", fade, instance));
    }
    // Reads the labels in the manager's order. Texts hidden with a foreign park count as well,
    // since they stay in the manager's list.
    std::vector<std::string> Shown() const {
        std::vector<std::string> texts;
        for (auto* text : manager.Texts()) {
            texts.push_back(text->Owner().GetComponent<platform::TextLabel>()->Text());
        }
        return texts;
    }
    // Frames of 0.1 s until the game time reaches seconds.
    void RunTo(double seconds) {
        // The small tolerance absorbs rounding from adding up 0.1 s steps; without it a sum just
        // short of the target could run one frame too many. A target between two steps is
        // overshot, so 2.35 ends at 2.4.
        while (loop.GameTime() < seconds - 1e-6) {
            loop.Step(0.1f);
        }
    }
};

// "a" spawns at 0.1, so "b" is due at 0.9 and "c" at 1.7, each 0.8 s after the last text on that
// cell. "x" is on another cell and does not wait.
TEST_F(TextRig, OneCellShowsATextEvery0Point8SecondsTheFirstAtOnceAndCellsAreIndependent) {
    Text("a", Cell::GetCell(1, 1));
    Text("b", Cell::GetCell(1, 1));
    Text("c", Cell::GetCell(1, 1));
    Text("x", Cell::GetCell(2, 1));
    loop.Step(0.1f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"a", "x"}));
    RunTo(0.8);
    EXPECT_EQ(Shown().size(), 2u);
    RunTo(0.9); // 0.8 s after the first
    EXPECT_EQ(Shown().back(), "b");
    RunTo(1.6);
    EXPECT_EQ(Shown().size(), 3u);
    RunTo(1.7);
    EXPECT_EQ(Shown().back(), "c");

    // The queue is gone but the cell's time stays: a text 0.5 s after "c" waits 0.3 s more.
    RunTo(2.2);
    Text("d", Cell::GetCell(1, 1));
    RunTo(2.4);
    EXPECT_NE(Shown().back(), "d");
    // The cell last showed a text at 1.7, and 1.7 + 0.8 = 2.5 is when "d" may appear.
    RunTo(2.5);
    EXPECT_EQ(Shown().back(), "d");
}

TEST_F(TextRig, ATextRisesAlongASineKeepsItsColourForHalfItsLifeThenFadesAndExpires) {
    Text("+5", Cell::GetCell(3, 4), White, true);
    loop.Step(0.1f); // spawned at game time 0.1
    TextEffectBehavior* text = manager.Texts().at(0);
    auto* label = text->Owner().GetComponent<platform::TextLabel>();
    RunTo(1.6); // t = 0.5
    EXPECT_NEAR(label->GetColor().a, 1.0f, 1e-5f);
    EXPECT_NEAR(text->MoveOffset(), 260.0f * std::sin(0.5f * 3.14159265f / 2.0f), 0.05f);
    RunTo(2.35);
    // Taken from the real game time because the frames stop at 2.4, not 2.35. That makes t about
    // 0.767 and the expected alpha about 0.26.
    const float t = static_cast<float>((loop.GameTime() - 0.1) / 3.0);
    EXPECT_NEAR(label->GetColor().a, 1.0f - std::sin((2 * t - 1) * 3.14159265f / 2.0f), 1e-3f);
    EXPECT_LT(label->GetColor().a, 1.0f);
    RunTo(3.2);
    EXPECT_TRUE(manager.Texts().empty());

    // Opaque without fading: start and end colour are equal, the colour never changes.
    Text("hello", Cell::GetCell(3, 4), {0.5f, 0.5f, 0.5f, 1}, false);
    RunTo(4.0);
    EXPECT_EQ(manager.Texts().at(0)->Owner().GetComponent<platform::TextLabel>()->GetColor(),
              (HtmlColor{0.5f, 0.5f, 0.5f, 1}));
    // Published at 3.2 and spawned at 3.3, this text ends around 6.3, so 7.2 is well past its
    // life.
    RunTo(7.2);
    EXPECT_TRUE(manager.Texts().empty());
}

// Visibility and lifetime are separate: a hidden text keeps ageing. The first park in the switch
// message is the one now shown, and the texts follow it at once, with no frame in between.
TEST_F(TextRig, ForeignParkTextsStartHiddenStillExpireAndAParkSwitchShowsThem) {
    Text("theirs", Cell::GetCell(1, 1), White, true, parks.foreign.get());
    Text("theirs too", Cell::GetCell(2, 2), White, true, parks.foreign.get());
    loop.Step(0.1f);
    ASSERT_EQ(manager.Texts().size(), 2u);
    EXPECT_FALSE(manager.Texts()[0]->Owner().ActiveSelf());
    bus.Publish(park::ParkSwitchedMessage(sender, parks.own.get(), parks.foreign.get(), false));
    EXPECT_FALSE(manager.Texts()[1]->Owner().ActiveSelf());
    bus.Publish(park::ParkSwitchedMessage(sender, parks.foreign.get(), parks.own.get(), true));
    EXPECT_TRUE(manager.Texts()[0]->Owner().ActiveSelf());

    bus.Publish(park::ParkSwitchedMessage(sender, parks.own.get(), parks.foreign.get(), false));
    // Spawned at 0.1 with a life of 3 s, both texts are due to go at about 3.1.
    RunTo(3.3); // hidden all along, and gone on time
    EXPECT_TRUE(manager.Texts().empty());
}

TEST_F(TextRig, ATimelessTextStaysUntilKilledOrUntilTheApplicationReloads) {
    auto state = std::make_shared<KillableState>("name", Cell::GetCell(5, 5));
    // Publishes through the constructor that takes a provider, which supplies text and cell and
    // can end the text by its kill event.
    auto timeless = [&](std::shared_ptr<presentation::ITextEffectMessageStateProvider> s) {
        bus.Publish(ShowTextEffectMessageMessage(sender, std::move(s), White, White, 0, 0, {}, "", nullptr,
                                                 true, true, -1, false));
    };
    timeless(state);
    timeless(std::make_shared<presentation::TextEffectMessageStateProvider>("other", Cell::GetCell(6, 6)));
    // Far beyond the 3 s of an ordinary text, so still being there shows that no lifetime is
    // running.
    RunTo(20);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"name", "other"}));
    // Raising one provider's event removes that text and leaves "other", which goes only with the
    // reload message below.
    state->kill.Raise();
    loop.Step(0.1f);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"other"}));
    bus.Publish(kernel::DeInitializeApplicationMessage(sender));
    loop.Step(0.1f);
    EXPECT_TRUE(Shown().empty());
}

TEST_F(TextRig, ATextStillQueuedWhenAReloadLeavesNoParkIsDropped) {
    Text("first", Cell::GetCell(3, 3));
    Text("queued", Cell::GetCell(3, 3)); // waits its turn behind the first on the same cell
    loop.Step(0.1f);
    ASSERT_EQ(Shown(), (std::vector<std::string>{"first"}));
    // The queued text is due at 0.9 and the first one lasts until 3.1, so 1.5 lies between them:
    // only the drop explains a list that still holds just "first".
    parks.noCurrent = true;
    RunTo(1.5); // past the queued text's turn, before the first one expires
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first"}));
}

// An offset of exactly zero is replaced by (0, -30), while even 0.001 is kept as given. Fading
// turns the end colour into the start colour with alpha 0.
TEST_F(TextRig, OffsetsAndOutlineMaterialsFollowTheRequest) {
    const ShowTextEffectMessageMessage zero(sender, "a", White, Cell::GetCell(0, 0), {0, 0}, "", true,
                                            nullptr);
    EXPECT_EQ(zero.Data.FixOffset, (platform::Vector2{0, -30}));
    const ShowTextEffectMessageMessage tiny(sender, "a", White, Cell::GetCell(0, 0), {0, 0.001f}, "", true,
                                            nullptr);
    EXPECT_EQ(tiny.Data.FixOffset, (platform::Vector2{0, 0.001f}));
    EXPECT_EQ(zero.Data.EndColor, (HtmlColor{1, 1, 1, 0}));

    // Three different cells, so no text has to wait and one frame shows them all. Red texts get
    // the dark red outline and the white one dark brown.
    Text("no", Cell::GetCell(1, 0), Red);
    Text("yes", Cell::GetCell(2, 0), White);
    // This is the park namespace's message of the same name, a separate type; the manager has to
    // handle it as well for "-3" to appear.
    bus.Publish(
        park::ShowTextEffectMessageMessage(sender, "-3", {1, 0, 0, 1}, Cell::GetCell(3, 0), "", true));
    loop.Step(0.1f);
    const auto texts = manager.Texts();
    ASSERT_EQ(texts.size(), 3u);
    const char* expected[] = {TextEffectBehavior::OutlineDarkRed, TextEffectBehavior::OutlineDarkBrown,
                              TextEffectBehavior::OutlineDarkRed};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i]->Owner().GetComponent<platform::TextLabel>()->FontMaterial(), expected[i]) << i;
    }
    EXPECT_EQ(texts[2]->Owner().GetComponent<platform::TextLabel>()->Text(), "-3");
}

} // namespace
} // namespace mirelon
