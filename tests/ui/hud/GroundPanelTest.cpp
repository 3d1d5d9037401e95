#include "input/ground/IGroundInputMode.h"
#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/terrain/EditTerrainInputMode.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/wallet/VOPrice.h"
#include "support/FakeServiceLocator.h"
#include "support/UiFixture.h"
#include "ui/hud/GroundInputButtonProvider.h"
#include "ui/hud/HudSeams.h"
#include "ui/widgets/Displays.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Journal = std::vector<std::string>;

// A bulldozer as the panel sees it: camera, move and drag states, a price and marked entities.
class Bulldozer : public input::InputMode, public input::IBulldozerGroundInputMode {
public:
    explicit Bulldozer(Journal& journal) : _journal(journal) {}
    void Start() override {}
    void CommitInternal() override { _journal.push_back("commit"); }
    void CancelInternal() override { _journal.push_back("cancel"); }
    bool ShouldScrollAtBorder() const override { return true; }

    void ForwardCommitInternal() override { _journal.push_back("forward commit"); }
    // Goes back into the input manager, which then calls CancelInternal, so the journal reads
    // "forward cancel" and then "cancel". The input pointer is not checked here and must be set
    // before the panel cancels this mode. A forwarded commit, by contrast, stops nothing.
    void ForwardCancelInternal() override {
        _journal.push_back("forward cancel");
        input->StopInputMode(kernel::InputModeStop::Cancel);
    }
    // Returns the state after the switch. True makes the panel show the mark button, false the
    // camera button; as marking starts out false, the first call records "mark".
    bool ToggleCameraMode() override {
        marking = !marking;
        _journal.push_back(marking ? "mark" : "camera");
        return marking;
    }
    bool ToggleMoveMode() override {
        moving = !moving;
        _journal.push_back(moving ? "move on" : "move off");
        return moving;
    }
    std::int32_t GetPriceAmount() const override { return price; }
    std::string GetAmountText() const override { return amount; }
    bool IsDragging() const override { return dragging; }
    std::vector<std::shared_ptr<world::GameEntity>> GetEntities() const override { return marked; }
    bool MoveModeActive() const override { return moving; }
    void SpinSelected(std::int32_t degrees, bool clockwise) override {
        _journal.push_back("spin " + std::to_string(degrees) + (clockwise ? " cw" : ""));
    }

    input::InputManager* input = nullptr;
    bool marking = false;
    bool moving = false;
    bool dragging = false;
    std::int32_t price = 0;
    std::string amount;
    std::vector<std::shared_ptr<world::GameEntity>> marked;

private:
    Journal& _journal;
};

// A mode for which the panel hides without closing the context menu. It writes nothing to the
// journal, so entries seen while it starts come from elsewhere.
class CareMode : public input::InputMode, public input::IEnclosureInterfaceInputMode {
public:
    void Start() override {}
    void CommitInternal() override {}
    void CancelInternal() override {}
    bool ShouldScrollAtBorder() const override { return false; }
};

// Keeps the arguments of the last refresh. The started flag begins as true, so finding it false
// proves that a refresh came in with false.
struct Gauge : platform::Component, IFuelBalanceDisplay {
    void Refresh(const input::IGroundInputMode* mode, bool start) override {
        refreshedWith = mode;
        started = start;
    }
    const input::IGroundInputMode* refreshedWith = nullptr;
    bool started = true;
};

class GroundPanelTest : public ::testing::Test {
protected:
    // Services and journal subscriptions are in place before the panel is created, so the messages
    // it sends while starting up are recorded as well.
    GroundPanelTest() {
        locator.Provide<kernel::IMessageBus>(&bus);
        locator.Provide<kernel::IInputManager>(&input);
        bulldozer.input = &input;
        tokens.push_back(bus.Subscribe<input::ContextMenuClosedMessage>(
            [this](const input::ContextMenuClosedMessage&) { journal.push_back("menu closed"); }));
        tokens.push_back(bus.Subscribe<kernel::ToggleMenuMessage>([this](const kernel::ToggleMenuMessage& m) {
            journal.push_back(m.Action == kernel::MenuAction::Close ? "bottom menu close"
                                                                    : "bottom menu open");
        }));

        platform::SceneObject& hud = screen.graph.CreateObject("HUD");
        visibleBar = &screen.graph.CreateObject("Bar", &hud);
        hiddenBadge = &screen.graph.CreateObject("Badge", &hud);
        // One listed object is active and one is not, so a panel that simply switched both on when
        // hiding would be noticed.
        hiddenBadge->SetActive(false);
        platform::SceneObject& object = screen.graph.CreateObject("GroundPanel", &hud);
        panel = &object.AddComponent<GroundInputButtonProvider>();
        auto button = [&](const char* name) {
            return &screen.graph.CreateObject(name, &object).AddComponent<platform::Button>();
        };
        panel->_confirmButton = button("Confirm");
        panel->_markButton = button("Mark");
        panel->_cameraButton = button("Camera");
        panel->_moveButton = button("Move");
        panel->_spinButton = button("Spin");
        panel->_terrainSelectionBar = &screen.graph.CreateObject("TerrainBar", &object);
        panel->_amountText =
            &screen.graph.CreateObject("Amount", &object).AddComponent<platform::TextLabel>();
        platform::SceneObject& price = screen.graph.CreateObject("Price", &object);
        panel->_priceDisplay = &price.AddComponent<PriceDisplay>();
        panel->_priceDisplay->_priceText = &price.AddComponent<platform::TextLabel>();
        platform::SceneObject& fuel = screen.graph.CreateObject("Fuel", &object);
        gauge = &fuel.AddComponent<Gauge>();
        // The panel is handed the object rather than the component, and its refresh has to find
        // the gauge on it.
        panel->_fuelBalanceDsiplay = &fuel;
        panel->_hideOnShow = {visibleBar, hiddenBadge};
        // The panel's references must be filled in before this first frame, after which the tests
        // expect it hidden and both closing messages sent.
        screen.loop.Step(0.02f);
    }

    // Reads the button's own flag, which says nothing about the panel above it; PanelShown answers
    // that.
    bool Shown(const platform::Button* button) const { return button->Owner().ActiveSelf(); }
    bool PanelShown() const { return panel->Owner().ActiveSelf(); }
    // A real terrain mode with just a bus and an input manager, and so without terrains to choose
    // from. The caller owns it and the input manager is given a reference, so it has to stay alive
    // while it is the current mode.
    std::unique_ptr<input::EditTerrainInputMode> Brush() {
        input::EditTerrainServices services;
        services.Bus = &bus;
        services.Input = &input;
        return std::make_unique<input::EditTerrainInputMode>(services);
    }

    mirelon::testing::FakeServiceLocator locator;
    mirelon::testing::UiFixture screen;
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    input::InputManager input;
    Journal journal;
    // Binds a reference to the journal, which therefore has to be declared before it.
    Bulldozer bulldozer{journal};
    std::vector<kernel::MessageSubscriptionToken> tokens;
    GroundInputButtonProvider* panel = nullptr;
    Gauge* gauge = nullptr;
    platform::SceneObject* visibleBar = nullptr;
    platform::SceneObject* hiddenBadge = nullptr;
};

TEST_F(GroundPanelTest, StartsHiddenWithTheBottomMenuClosed) {
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(journal, (Journal{"bottom menu close", "menu closed"}));
    EXPECT_EQ(GroundInputButtonProvider::Instance(screen.graph), panel);
    EXPECT_TRUE(visibleBar->ActiveSelf());
    EXPECT_FALSE(hiddenBadge->ActiveSelf());
}

TEST_F(GroundPanelTest, OnlyTheBulldozerGetsTheMoveButtonAndOnlyTheBrushTheTerrainBar) {
    auto brush = Brush();
    input.StartInputMode(*brush);
    ASSERT_TRUE(PanelShown());
    EXPECT_FALSE(Shown(panel->_moveButton)) << "the brush's start message and change event both leave it off";
    EXPECT_TRUE(panel->_terrainSelectionBar->ActiveSelf());
    EXPECT_TRUE(Shown(panel->_cameraButton));
    EXPECT_FALSE(Shown(panel->_markButton));
    EXPECT_FALSE(Shown(panel->_spinButton));

    input.StartInputMode(bulldozer);
    EXPECT_TRUE(Shown(panel->_moveButton));
    EXPECT_FALSE(panel->_terrainSelectionBar->ActiveSelf());

    input.StopInputMode(kernel::InputModeStop::Cancel);
    ASSERT_FALSE(PanelShown());
    // The start message alone is enough to bring the panel back: the input manager has not been
    // asked to start the bulldozer again.
    bus.Publish(world::BulldozerModeStartedMessage(sender, &bulldozer));
    EXPECT_TRUE(PanelShown());
    EXPECT_TRUE(Shown(panel->_moveButton));
    EXPECT_EQ(panel->CurrentMode(), &bulldozer);
}

// The states must be recorded on the first show and left alone on the second. By then the bar is
// already hidden, so recording again would store it as inactive and hiding the panel would never
// bring it back.
TEST_F(GroundPanelTest, HidingGivesTheHudObjectsBackTheirOwnStates) {
    auto brush = Brush();
    input.StartInputMode(*brush); // start message, then change event: shown twice
    EXPECT_FALSE(visibleBar->ActiveSelf());
    EXPECT_FALSE(hiddenBadge->ActiveSelf());

    journal.clear();
    // The brush's end message shows the panel once more; the default mode's change hides it.
    input.StopInputMode(kernel::InputModeStop::Cancel);
    EXPECT_FALSE(PanelShown());
    EXPECT_EQ(panel->CurrentMode(), nullptr);
    EXPECT_TRUE(visibleBar->ActiveSelf());
    EXPECT_FALSE(hiddenBadge->ActiveSelf()) << "inactive before the panel showed, inactive after";
    EXPECT_EQ(journal, (Journal{"menu closed"}));

    // A second run records afresh.
    hiddenBadge->SetActive(true);
    input.StartInputMode(bulldozer);
    EXPECT_FALSE(hiddenBadge->ActiveSelf());
    input.StopInputMode(kernel::InputModeStop::Cancel);
    EXPECT_TRUE(hiddenBadge->ActiveSelf());
}

TEST_F(GroundPanelTest, ACareModeReplacingThePanelLeavesTheContextMenuAlone) {
    CareMode care;
    input.StartInputMode(bulldozer);
    journal.clear();
    input.StartInputMode(care);
    EXPECT_FALSE(PanelShown());
    EXPECT_TRUE(visibleBar->ActiveSelf());
    // The one entry comes from the bulldozer being replaced. An ordinary hide would have added
    // "menu closed".
    EXPECT_EQ(journal, (Journal{"cancel"}));
}

TEST_F(GroundPanelTest, PriceAndAmountShowOnlyWhenThereIsSomething) {
    input.StartInputMode(bulldozer);
    EXPECT_FALSE(panel->_priceDisplay->Owner().ActiveSelf()) << "0 fuel";
    EXPECT_FALSE(panel->_amountText->Owner().ActiveSelf());
    EXPECT_EQ(gauge->refreshedWith, &bulldozer);
    EXPECT_FALSE(gauge->started);

    bulldozer.price = 30;
    bulldozer.amount = "3";
    // The fields were changed directly on the mode, which tells nobody, so the panel has to be
    // asked to read them again.
    panel->Refresh();
    ASSERT_TRUE(panel->_priceDisplay->Owner().ActiveSelf());
    // The display holds its price as a base type; the cast yields null for another kind of price,
    // hence the assertion before it is used.
    const auto* price = dynamic_cast<const server::VOPrice*>(panel->_priceDisplay->BasePrice());
    ASSERT_NE(price, nullptr);
    EXPECT_EQ(price->Price(), 30u);
    EXPECT_EQ(price->Currency(), server::Currency::Fuel);
    EXPECT_TRUE(panel->_amountText->Owner().ActiveSelf());
    EXPECT_EQ(panel->_amountText->Text(), "3");

    bulldozer.amount.clear();
    panel->Refresh();
    EXPECT_FALSE(panel->_amountText->Owner().ActiveSelf());
    EXPECT_EQ(panel->_amountText->Text(), "");

    panel->EnableCommitButton(false);
    EXPECT_FALSE(panel->_confirmButton->Interactable());
}

TEST_F(GroundPanelTest, ConfirmAndCancelForwardToTheModeAndHide) {
    input.StartInputMode(bulldozer);
    journal.clear();
    panel->ConfirmGroundInputmode();
    EXPECT_EQ(journal, (Journal{"forward commit", "menu closed"}));
    EXPECT_FALSE(PanelShown());

    input.StartInputMode(bulldozer);
    bulldozer.marked = {world::GameEntity::Create(), world::GameEntity::Create()};
    // The argument decides whether the marked entities are kept for later. With false the cache
    // stays empty although two are marked.
    panel->CancelGroundInputmode(false);
    EXPECT_TRUE(panel->CachedEntities().empty());

    input.StartInputMode(bulldozer);
    journal.clear();
    panel->CancelGroundInputmode(true);
    EXPECT_EQ(panel->CachedEntities(), bulldozer.marked);
    // The menu is closed twice here but once on confirm, because cancelling also stops the mode.
    // The cached entities outlive that stop until they are removed explicitly.
    EXPECT_EQ(journal, (Journal{"forward cancel", "cancel", "menu closed", "menu closed"}));
    panel->RemoveCachedEntitys();
    EXPECT_TRUE(panel->CachedEntities().empty());
}

TEST_F(GroundPanelTest, CameraAndMoveTogglesSwapTheirButtonsAndFollowEachOther) {
    input.StartInputMode(bulldozer);
    // Move on: the camera toggle follows and leaves the mark button showing.
    panel->ToggleMoveMode();
    EXPECT_EQ(journal.back(), "mark");
    EXPECT_TRUE(Shown(panel->_spinButton));
    EXPECT_FALSE(Shown(panel->_moveButton));
    EXPECT_TRUE(Shown(panel->_markButton));
    EXPECT_FALSE(Shown(panel->_cameraButton));

    // Camera while moving: the move mode ends too, and its camera toggle runs once more.
    journal.clear();
    panel->ToggleCameraButton();
    // Marking and moving are both on at the start. Marking goes off, the move mode follows, and
    // its own camera toggle turns marking on again, so the run ends with marking on and moving
    // off.
    EXPECT_EQ(journal, (Journal{"camera", "move off", "mark"}));
    EXPECT_FALSE(Shown(panel->_spinButton));
    EXPECT_TRUE(Shown(panel->_moveButton));

    journal.clear();
    bulldozer.dragging = true;
    panel->ToggleMoveMode();
    EXPECT_EQ(journal, (Journal{"move on"})) << "no camera toggle while dragging";

    journal.clear();
    panel->SpinSelected();
    EXPECT_EQ(journal, (Journal{"spin 90 cw"}));
}

TEST_F(GroundPanelTest, AModeThatNeverLeavesItsMoveModeEndsTheToggleChain) {
    // Claims to be in move mode whatever is toggled, so the condition that normally ends the calls
    // between the two toggles never comes true. It counts both kinds of toggle instead of writing
    // to the journal.
    struct Stuck : Bulldozer {
        using Bulldozer::Bulldozer;
        bool ToggleCameraMode() override {
            ++toggles;
            return false;
        }
        bool ToggleMoveMode() override {
            ++toggles;
            return false;
        }
        bool MoveModeActive() const override { return true; }
        int toggles = 0;
    } stuck{journal};
    input.StartInputMode(stuck);
    panel->ToggleCameraButton();
    // An upper bound, not an exact count: what matters is that the panel stops by itself instead
    // of calling back and forth without end.
    EXPECT_LE(stuck.toggles, 5);
    EXPECT_TRUE(Shown(panel->_cameraButton));
}

TEST_F(GroundPanelTest, TerrainChoiceGoesToTheBrushOnly) {
    auto brush = Brush();
    input.StartInputMode(*brush);
    panel->SetTerrain("terrain_sand");
    EXPECT_EQ(brush->ActiveTerrain(), nullptr) << "no terrain manager: an unknown id selects nothing";
    input.StartInputMode(bulldozer);
    journal.clear();
    // Must leave no trace on the bulldozer. The spin that follows shows that the panel still
    // forwards to this mode.
    panel->SetTerrain("terrain_sand");
    panel->SpinSelected();
    EXPECT_EQ(journal, (Journal{"spin 90 cw"}));
}

} // namespace
} // namespace mirelon::ui
