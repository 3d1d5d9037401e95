/*
 * Checks the bar of placement buttons and the small calculations behind it: the camera zoom for a
 * footprint, the strength read from the settings, the enclosure capacity texts and the pop-in of a
 * button. The fixture joins a PlacementButtonProvider, an InputManager and a MessageBus; starting
 * a move mode on the input manager shows the bar, and stopping that mode hides it again. Results
 * are read from button state, from the entities' modules and from messages recorded off the bus.
 * The tests move time forward by stepping the frame loop, so a delay is reached by explicit steps.
 */
#include "input/placement/PlacementButtonProvider.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "input/placement/MoveEntityInputMode.h"
#include "input/placement/PlacementKit.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementZoom.h"
#include "kernel/services/MessageBus.h"
#include "movement/blockers/PathRig.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISettingsManager.h"
#include "world/entities/SilentEntityManager.h"
#include "world/factories/GameObjectDefinition.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/placement/PlacementFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::input {
namespace {

using testing::At;
using testing::KitObject;
using testing::KitPlaceable;

// Holds the settings record in the open, so that a test can replace it or reset it to null and
// cover a manager that has no record.
struct SettingsFake : server::ISettingsManager {
    std::shared_ptr<server::Settings> record = std::make_shared<server::Settings>();
    std::shared_ptr<server::Settings> Settings() const override { return record; }
    void Settings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    void SaveSettings(std::shared_ptr<server::Settings> value) override { record = std::move(value); }
    // A record read from the server's form.
    void Read(const nlohmann::json& j) {
        // A fresh record for each read, so that no value from an earlier Read carries over into
        // the next case.
        record = std::make_shared<server::Settings>();
        server::ReadSettings(j, *record);
    }
};

// The curve is strength / 3 * (1 - cells / 19). Strength 1 with one cell gives about 0.316; 99
// cells still give a value, about -4.21, while 100 cells give none.
TEST(PlacementZoomValue, ShrinksWithTheFootprintAndStopsAbove99Cells) {
    struct Case {
        int strength;
        std::size_t cells;
        std::optional<float> zoom;
    };
    const Case cases[] = {
        {3, 1, 3.0f / 3.0f * (1.0f - 1.0f / 19.0f)},   // 0.947…
        {3, 16, 3.0f / 3.0f * (1.0f - 16.0f / 19.0f)}, // 0.157…
        {3, 25, 1.0f - 25.0f / 19.0f},                 // negative: the camera clamps it
        {1, 1, 1.0f / 3.0f * (1.0f - 1.0f / 19.0f)},
        {3, 99, 1.0f - 99.0f / 19.0f},
        {3, 100, std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<float> zoom = PlacementZoomValue(c.strength, c.cells);
        // Asserted, not just expected: *c.zoom is read below once zoom has a value, which is valid
        // when both sides agree on having one.
        ASSERT_EQ(zoom.has_value(), c.zoom.has_value()) << c.cells;
        if (zoom) {
            EXPECT_FLOAT_EQ(*zoom, *c.zoom) << c.cells;
        }
    }
    // Plain numbers check the curve apart from the table, whose expectations repeat the formula
    // itself.
    EXPECT_NEAR(*PlacementZoomValue(3, 1), 0.947f, 0.001f);
    EXPECT_NEAR(*PlacementZoomValue(3, 16), 0.157f, 0.001f);
}

TEST(AutoZoomStrength, OnlyZeroToThreeCounts) {
    SettingsFake settings;
    // A record into which nothing was read counts as strength 0, the same as a null record and a
    // null manager.
    EXPECT_EQ(AutoZoomStrength(&settings), 0);
    settings.record.reset();
    EXPECT_EQ(AutoZoomStrength(&settings), 0);
    EXPECT_EQ(AutoZoomStrength(nullptr), 0);
    // 4 and -1 lie outside the range, and "3" and 2.5 are not whole numbers in the JSON. Those
    // four give 0, so 2.5 is not cut to 2 and 4 is not clamped to 3.
    for (const auto& [value, strength] :
         std::vector<std::pair<nlohmann::json, int>>{{2, 2}, {3, 3}, {4, 0}, {-1, 0}, {"3", 0}, {2.5, 0}}) {
        settings.Read({{"placement_zoom_strength", value}});
        EXPECT_EQ(AutoZoomStrength(&settings), strength) << value.dump();
    }
}

// A bar with five buttons, connected to the services of the fixture. The zoom messages land in
// zooms, which is declared before tokens and so outlives the subscription that writes to it.
class PlacementBarTest : public ::testing::Test {
protected:
    PlacementBarTest() {
        // Strength 3 makes the first factor of the zoom 1, so the expected values in the tests
        // depend on the footprint alone.
        settings.Read({{"placement_zoom_strength", 3}});
        tokens.push_back(
            bus.Subscribe<ZoomCameraMessage>([this](const ZoomCameraMessage& m) { zooms.push_back(m); }));
        platform::SceneObject& bar = graph.CreateObject("PlacementButtons");
        PlacementButtonParts buttons;
        buttons.ConfirmButton = &MakeButton("Confirm", bar);
        buttons.RotateButton = &MakeButton("Rotate", bar);
        buttons.CancelButton = &MakeButton("Cancel", bar);
        buttons.EnclosureExtensionButton = &MakeButton("Extension", bar);
        buttons.FindFreeEnclosureButton = &MakeButton("FindEnclosure", bar);
        parts = buttons;
        provider = &bar.AddComponent<PlacementButtonProvider>();
        PlacementButtonServices services;
        services.Bus = &bus;
        services.Input = &input;
        services.Settings = &settings;
        provider->Connect(services);
        provider->SetParts(parts);
        // The step comes after Connect and SetParts, so the bar is complete in its first frame; by
        // the time a test starts, the bar is expected to be hidden.
        loop.Step(0.0f);
    }

    // The RectTransform is added because the tests read the positions of the rolled-out buttons
    // from it.
    platform::Button& MakeButton(const std::string& name, platform::SceneObject& parent) {
        platform::SceneObject& object = graph.CreateObject(name, &parent);
        object.AddComponent<platform::RectTransform>();
        return object.AddComponent<platform::Button>();
    }

    MoveEntityServices MoveServices() {
        MoveEntityServices services;
        services.Bus = &bus;
        services.Input = &input;
        services.Loop = &loop;
        return services;
    }

    // The input manager is handed a reference, so the fixture owns the modes until the test ends.
    // They sit behind unique_ptr because the vector may grow while a mode is running, and the
    // reference must stay valid. A second call starts the next mode without stopping the first one
    // by hand.
    MoveEntityInputMode& StartMove(const world::GameEntityPtr& entity) {
        modes.push_back(std::make_unique<MoveEntityInputMode>(entity, false, true, 1, false, MoveServices()));
        input.StartInputMode(*modes.back());
        return *modes.back();
    }

    static bool Active(const platform::Button* button) { return button->Owner().ActiveSelf(); }
    bool Shown() const { return provider->Owner().ActiveSelf(); }

    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    kernel::MessageBus bus;
    InputManager input;
    SettingsFake settings;
    PlacementButtonParts parts;
    PlacementButtonProvider* provider = nullptr;
    std::shared_ptr<const int> sender = std::make_shared<const int>(0);
    std::vector<ZoomCameraMessage> zooms;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    std::vector<std::unique_ptr<MoveEntityInputMode>> modes;
};

// One cell at strength 3 gives 18 / 19, about 0.947, and the focus is the object's own cell.
TEST_F(PlacementBarTest, ZoomsInOnceForAPlacementAndBackWhenItEnds) {
    EXPECT_FALSE(Shown());
    StartMove(KitObject(At(10, 10), 1, 1));
    EXPECT_TRUE(Shown());
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].Type, ZoomType::FIXEDVALUE);
    EXPECT_NEAR(zooms[0].NewZoomValue, 0.947f, 0.001f);
    EXPECT_TRUE(zooms[0].SetLastZoom);
    EXPECT_EQ(zooms[0].FocusTarget.x, 10.0f);
    EXPECT_EQ(zooms[0].FocusTarget.z, 10.0f);

    // A second placement started from the first keeps the zoom.
    StartMove(KitObject(At(20, 20), 4, 4));
    // The 4 x 4 object would give 0.157 on its own, so an unchanged message count shows that the
    // zoom in force was kept.
    EXPECT_EQ(zooms.size(), 1u);

    input.StopInputMode(InputModeStop::Cancel);
    EXPECT_FALSE(Shown());
    // Two placements were started but there was one zoom in, and it is matched by one revert.
    ASSERT_EQ(zooms.size(), 2u);
    EXPECT_EQ(zooms[1].Type, ZoomType::REVERT);
    EXPECT_FALSE(provider->Zoomed());
}

TEST_F(PlacementBarTest, NoZoomAndNoRevertWithoutAZoomIn) {
    struct Case {
        int strength;
        int side;
        bool enclosure;
    };
    // Each case has its own reason for no zoom: 10 x 10 is 100 cells and over the limit of 99,
    // strength 0 turns the zoom off, and the third moves an enclosure.
    for (const Case c : {Case{3, 10, false}, Case{0, 1, false}, Case{3, 1, true}}) {
        zooms.clear();
        settings.Read({{"placement_zoom_strength", c.strength}});
        world::GameEntityPtr entity = KitObject(At(4, 4), c.side, c.side);
        if (c.enclosure) {
            // With strength 3 and one cell this case would zoom like the first test; the presence
            // of the enclosure module is the one thing that prevents it.
            struct EnclosureData : world::GameEntityModule, world::IEnclosureDataProvider {
                std::string EnclosureType() const override { return "grass"; }
            };
            entity->AddModule(std::make_shared<EnclosureData>());
        }
        StartMove(entity);
        EXPECT_TRUE(Shown());
        input.StopInputMode(InputModeStop::Cancel);
        EXPECT_TRUE(zooms.empty()) << c.strength << " " << c.side;
        EXPECT_FALSE(provider->Zoomed());
    }
}

TEST_F(PlacementBarTest, AMovedAnimalKeepsTheMenuZoomAndRevertsItAtTheEnd) {
    world::GameEntityPtr animal = KitObject(At(4, 4), 1, 1);
    animal->AddModule(std::make_shared<testing::KitAnimalData>());
    auto definition = std::make_shared<world::GameObjectDefinition>();
    definition->ZoomFactor = 0.5f;
    animal->AddModule(definition);
    StartMove(animal);
    EXPECT_TRUE(zooms.empty());
    // The bar counts as zoomed although it published nothing. That state is what makes it send the
    // revert when the placement ends.
    EXPECT_TRUE(provider->Zoomed());
    input.StopInputMode(InputModeStop::Commit);
    ASSERT_EQ(zooms.size(), 1u);
    EXPECT_EQ(zooms[0].Type, ZoomType::REVERT);
    EXPECT_FLOAT_EQ(zooms[0].NewZoomValue, 0.7f);
}

// Buttons become active one at a time: Confirm in the first frame, Rotate and Cancel after a
// further 0.11 each. Their places are set at the start, before any of them is active, with Confirm
// and Cancel mirrored at -270 and 270.
TEST_F(PlacementBarTest, ButtonsRollOutInOrderAndFollowTheModesEnableBits) {
    StartMove(KitObject(At(10, 10), 2, 2));
    for (const platform::Button* button : {parts.ConfirmButton, parts.RotateButton, parts.CancelButton,
                                           parts.EnclosureExtensionButton, parts.FindFreeEnclosureButton}) {
        EXPECT_FALSE(Active(button));
    }
    EXPECT_EQ(parts.ConfirmButton->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition().x,
              -270.0f);
    EXPECT_EQ(parts.CancelButton->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition().x,
              270.0f);
    loop.Step(0.0f);
    EXPECT_TRUE(Active(parts.ConfirmButton));
    EXPECT_FALSE(Active(parts.RotateButton));
    loop.Step(0.11f);
    EXPECT_TRUE(Active(parts.RotateButton));
    EXPECT_FALSE(Active(parts.CancelButton));
    loop.Step(0.11f);
    EXPECT_TRUE(Active(parts.CancelButton));
    // The moved object is no animal, so there is no enclosure to look for and this button stays
    // away even after the others are out.
    EXPECT_FALSE(Active(parts.FindFreeEnclosureButton));

    // The mode's first check found the spot valid: 7.
    EXPECT_TRUE(parts.ConfirmButton->Interactable());
    // A message carries the whole set of enabled buttons, not a change to it: Confirm is absent
    // from this mask and turns off, and the next mask turns it back on while Rotate goes off.
    bus.Publish(SetPlacementButtonActiveMessage(
        sender, PlacementButtonTypes::Cancel | PlacementButtonTypes::Rotate, std::nullopt));
    EXPECT_FALSE(parts.ConfirmButton->Interactable());
    EXPECT_TRUE(parts.CancelButton->Interactable());
    EXPECT_TRUE(parts.RotateButton->Interactable());
    bus.Publish(SetPlacementButtonActiveMessage(
        sender, PlacementButtonTypes::Confirm | PlacementButtonTypes::Cancel, std::nullopt));
    EXPECT_TRUE(parts.ConfirmButton->Interactable());
    EXPECT_FALSE(parts.RotateButton->Interactable());
}

TEST_F(PlacementBarTest, APathTileHasItsButtonsCloserAndNoRotation) {
    mirelon::testing::PathRig paths;
    world::GameEntityPtr tile = paths.Make(8, 8);
    // KitObject adds a KitPlaceable by itself; the tile from the rig has to be given one before it
    // can be moved.
    tile->AddModule(std::make_shared<KitPlaceable>());
    StartMove(tile);
    const auto x = [](const platform::Button* button) {
        return button->Owner().GetComponent<platform::RectTransform>()->AnchoredPosition().x;
    };
    EXPECT_EQ(x(parts.ConfirmButton), -135.0f);
    EXPECT_EQ(x(parts.CancelButton), 135.0f);
    // The same three steps bring out Confirm, Rotate and Cancel in the test above, so a Rotate
    // button that is still inactive here has been left out and is not merely late.
    loop.Step(0.0f);
    loop.Step(0.11f);
    loop.Step(0.11f);
    EXPECT_TRUE(Active(parts.ConfirmButton));
    EXPECT_TRUE(Active(parts.CancelButton));
    EXPECT_FALSE(Active(parts.RotateButton));
    EXPECT_FALSE(Active(parts.FindFreeEnclosureButton));
    input.StopInputMode(InputModeStop::Cancel);
}

// Enclosures around an animal placed from the view at (0, 0, 0): the nearest one of its type that
// is built and can take it is focused.
TEST_F(PlacementBarTest, FindFreeEnclosureFocusesTheNearestOneThatCanTakeTheAnimal) {
    namespace fx = world::placement_fixtures;
    world::SilentEntityManager park{bus};
    fx::Builder make{bus};
    // The raw container pointer refers to the module the entity holds. It lets the test switch
    // canHost between two searches.
    struct Enclosure {
        const char* type;
        int x;
        bool underConstruction;
        bool canHost;
        fx::FakeContainer* container = nullptr;
    };
    // The match at 40 stands before the nearer one at 24, so taking the first match in list order
    // would fail the test.
    std::vector<Enclosure> enclosures = {
        {"grass", 0, true, true},                               // nearest, but still being built
        {"grass", 8, false, false},                             // full
        {"rock", 16, false, true},                              // another species' type
        {"grass", 40, false, true}, {"grass", 24, false, true}, // the one
    };
    for (Enclosure& e : enclosures) {
        world::GameEntityPtr entity = make.Block(At(e.x, 0), 4, 4);
        entity->AddModule(std::make_shared<fx::FakeEnclosureData>("enc" + std::to_string(e.x), e.type));
        auto container = std::make_shared<fx::FakeContainer>();
        container->canHost = e.canHost;
        e.container = container.get();
        entity->AddModule(container);
        entity->AddModule(std::make_shared<fx::FakeConstruction>(e.underConstruction));
        park.AddEntity(entity, false);
    }
    std::vector<world::FocusTransformMessage> focus;
    tokens.push_back(bus.Subscribe<world::FocusTransformMessage>(
        [&](const world::FocusTransformMessage& m) { focus.push_back(m); }));
    // Connected again to supply a view position. Distances count from there and not from the
    // animal: seen from (50, 50) the enclosure at 40 would be nearer than the one at 24.
    PlacementButtonServices services;
    services.Bus = &bus;
    services.Input = &input;
    services.ViewPosition = [] { return platform::Vector3{0.0f, 0.0f, 0.0f}; };
    provider->Connect(services);

    world::GameEntityPtr animal = KitObject(At(50, 50), 1, 1);
    animal->AddModule(std::make_shared<testing::KitAnimalData>());
    animal->SetEntityManager(&park);
    StartMove(animal);
    loop.Step(0.0f);

    provider->FindFreeEnclosure();
    ASSERT_EQ(focus.size(), 1u);
    // The centre cell of the 4 x 4 block at (24, 0) is (25, 1).
    EXPECT_EQ(focus[0].Position.x, 25.0f);
    EXPECT_EQ(focus[0].Position.z, 1.0f);
    EXPECT_EQ(focus[0].YOffset, 0.0f);
    EXPECT_FALSE(focus[0].LockInput);
    EXPECT_TRUE(focus[0].Tween);
    EXPECT_FALSE(focus[0].ResetRotation);
    EXPECT_FALSE(focus[0].FocusedBounds.has_value());

    // Each call searches afresh. With the enclosure at 24 full, the one at 40 follows, whose
    // centre cell is 40 + 1 = 41; once that is full too, no message is sent.
    enclosures[4].container->canHost = false;
    provider->FindFreeEnclosure();
    ASSERT_EQ(focus.size(), 2u);
    EXPECT_EQ(focus[1].Position.x, 41.0f);

    enclosures[3].container->canHost = false;
    provider->FindFreeEnclosure();
    EXPECT_EQ(focus.size(), 2u);
    input.StopInputMode(InputModeStop::Cancel);
    // park is a local of this test, while the mode started with this animal lives on in the
    // fixture, so the pointer to the manager is cleared before park goes away.
    animal->SetEntityManager(nullptr);
}

// Both ways of confirming go through the same three attempts: a refused cell, a declined question
// and an accepted placement. The entity is reused, which is why its counter is reset per round.
TEST_F(PlacementBarTest, ConfirmAndBuyCommitOnlyAPlacementTheModeAccepts) {
    KitPlaceable* placeable = nullptr;
    world::GameEntityPtr entity = KitObject(At(10, 10), 1, 1, &placeable);
    for (const bool buy : {false, true}) {
        placeable->committed = 0;
        StartMove(entity);
        loop.Step(0.0f);
        // The cell is blocked after the mode has started and run a frame, so confirming has to
        // check the spot again instead of relying on the earlier result. The refusal leaves the
        // mode running.
        placeable->blocked = {{10, 10}};
        buy ? provider->BuyConfirm() : provider->ConfirmInputMode();
        EXPECT_EQ(placeable->committed, 0) << buy;
        EXPECT_EQ(input.GetCurrentInputMode(), modes.back().get());

        placeable->blocked.clear();
        placeable->answer = false; // the player declines the module's question
        buy ? provider->BuyConfirm() : provider->ConfirmInputMode();
        EXPECT_EQ(placeable->committed, 0) << buy;

        placeable->answer = true;
        buy ? provider->BuyConfirm() : provider->ConfirmInputMode();
        EXPECT_EQ(placeable->committed, 1) << buy;
        EXPECT_FALSE(Shown());
    }
}

TEST_F(PlacementBarTest, RotateAndCancelReachTheRunningMode) {
    world::GameEntityPtr entity = KitObject(At(10, 10), 1, 1);
    StartMove(entity);
    loop.Step(0.0f);
    // Rotation acts on the entity at once, in a quarter turn; cancelling then has to restore the
    // rotation the placement started with.
    provider->Rotate();
    EXPECT_EQ(entity->Spatial()->Rotation(), 90);
    provider->CancelInputMode();
    EXPECT_EQ(entity->Spatial()->Rotation(), 0);
    EXPECT_TRUE(input.IsDefaultInputMode());
}

TEST(EnclosureCapacityInfo, CountsTheAnimalsThatFitAndThePiecesTheNextOneNeeds) {
    struct Case {
        EnclosureCapacity capacity;
        const char* count;
        std::optional<std::int32_t> pieces;
    };
    // Going by the expected texts, the fields are the animals present, the space, the need per
    // animal, the most animals and the space per piece. In the second row 21 / 10 gives room for
    // 2, the remainder of 1 leaves 9 to find, and pieces of 4 make that 3.
    const Case cases[] = {
        {{2, 25, 10, 4, 5}, "2/2 (max 4)", 1},            // ceil((10 − 25 mod 10) / 5)
        {{1, 21, 10, 4, 4}, "1/2 (max 4)", 3},            // ceil(9 / 4)
        {{4, 40, 10, 4, 5}, "4/4 (max 4)", std::nullopt}, // the most mates fit already
        {{1, 20, 0, 4, 5}, "1/0 (max 4)", std::nullopt},  // no need given: nothing to tell
        {{1, 20, 10, 4, 0}, "1/2 (max 4)", std::nullopt}, // no space per piece: nothing to tell
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnimalCountText(c.capacity), c.count);
        EXPECT_EQ(ExtensionsForNextAnimal(c.capacity), c.pieces) << c.count;
    }
}

TEST(PlacementButton, PopsInAndCatchesInputOnlyAfterwards) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::TweenManager tweens{loop};
    platform::SceneObject& object = graph.CreateObject("Confirm");
    // Inactive before the components are added, so that SetActive(true) below is the activation
    // that starts the pop, with the tween manager already set.
    object.SetActive(false);
    auto& group = object.AddComponent<platform::CanvasGroup>();
    object.AddComponent<platform::Button>();
    auto& button = object.AddComponent<PlacementButton>();
    button.SetTweens(&tweens);

    object.SetActive(true);
    EXPECT_FLOAT_EQ(group.Alpha(), 0.0f);
    EXPECT_FALSE(group.BlocksRaycasts());
    loop.Step(0.0f);
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    // Fully opaque from the first frame, yet a click still passes through while the scale grows.
    // Raycasts are caught at 0.8 but not yet at 0.5, when the scale has reached exactly 1.
    EXPECT_FALSE(group.BlocksRaycasts());
    loop.Step(0.5f);
    EXPECT_FALSE(group.BlocksRaycasts());
    EXPECT_GT(object.LocalScale().x, 0.0f);
    loop.Step(0.3f);
    EXPECT_TRUE(group.BlocksRaycasts());
    EXPECT_FLOAT_EQ(object.LocalScale().x, 1.0f);

    button.isEnabled(false);
    EXPECT_FALSE(button.isEnabled());
}

} // namespace
} // namespace mirelon::input
