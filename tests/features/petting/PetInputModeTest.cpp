/*
 * Runs the petting mode under a real input manager, message bus and frame loop and checks what it
 * sends, shows and leaves behind. A test starts the mode, moves the pointer over cells and lets
 * simulated time pass. Strokes bring heart effects, and about three seconds later a petting is
 * sent, unless the mode was cancelled, the animal is gone or the park is not the player's own.
 * What the mode publishes or sends lands in fixture fields that the tests read.
 */
#include "features/petting/PetInputMode.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/AnimalFacing.h"
#include "input/modes/InputManager.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/services/MessageBus.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/effects/IEffect.h"
#include "world/entities/GameEntity.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/seams/IGameEntityView.h"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {
namespace {

// One animal on cells (10, 10)-(11, 11) in a mode run by a real input manager; frames step a
// test clock of 0.1 s. A stroke is the pointer entering one of the animal's cells.
class PetInputModeTest : public ::testing::Test {
protected:
    PetInputModeTest() {
        species.Id = "animal_raptor";
        species.FootPrint = "footprint_1";
        record.animal_id = "animal_raptor";
        record.InstanceId = kernel::MongoId("000000005f0000000000016c");
        auto spatial = std::make_shared<world::SpatialModule>(entity.get());
        entity->SetSpatial(spatial);
        // Origin (10, 10) plus a 2 by 2 set starting at (0, 0) covers (10, 10), (11, 10), (10, 11)
        // and (11, 11).
        spatial->Init(10.0f, 10.0f, world::CellSet(0, 0, 2, 2));
        auto provider = std::make_shared<AnimalDataProvider>(species, record, AnimalDataProvider::Services{});
        // Only a borrowed pointer: the module lives on through the entity, and this dangles once
        // the entity is disposed.
        animal = provider.get();
        entity->AddModule(provider);
        tokens.push_back(bus.Subscribe<presentation::EffectMessage>(
            [this](const presentation::EffectMessage&) { ++hearts; }));
        tokens.push_back(bus.Subscribe<kernel::TogglePetInterfaceMessage>(
            [this](const kernel::TogglePetInterfaceMessage& m) { petInterface = m.Show; }));
    }

    // The functions read the fixture's fields when they are called, so ownPark and dueSpecies can
    // be changed between runs. SendPetting records just the byTime flag: the length of sent is the
    // number of pettings, and each entry says whether it counted for a timed task.
    PetModeServices Services() {
        PetModeServices services;
        services.Bus = &bus;
        services.Input = &input;
        services.Routines = &routines;
        services.IsOwnPark = [this] { return ownPark; };
        // The parameter hides the fixture's record of the same name; the comparison is with the id
        // the mode passes in.
        services.TimedPettingDue = [this](const std::string& species) { return dueSpecies == species; };
        services.SendPetting = [this](AnimalDataProvider&, bool byTime) { sent.push_back(byTime); };
        return services;
    }
    PetInputMode& StartMode() {
        // Destroys the previous mode. The input manager works with the address of the mode it was
        // given, so an earlier one must have ended before this is called again.
        mode = std::make_unique<PetInputMode>(*animal, Services(), true);
        input.StartInputMode(*mode);
        return *mode;
    }
    void Seconds(float seconds) {
        // Rounds to whole frames of 0.1 s: 2.9 gives 29, 0.2 gives 2 and 2.95 gives 30. Adding 0.5
        // before the cut keeps a float just below a whole number from losing a frame.
        for (int i = 0; i < static_cast<int>(seconds * 10.0f + 0.5f); ++i) {
            loop.Step(0.1f);
        }
    }
    void Pointer(std::int32_t x, std::int32_t y) { input.InjectCurrentCell(world::Cell::GetCell(x, y)); }

    kernel::MessageBus bus;
    platform::FrameLoop loop;
    // Built from loop, so it has to be declared after it.
    platform::RoutineHost routines{loop};
    input::InputManager input;
    park::VOAnimalTemplate species;
    park::VOAnimal record;
    world::GameEntityPtr entity = world::GameEntity::Create();
    AnimalDataProvider* animal = nullptr;
    std::unique_ptr<PetInputMode> mode;
    std::vector<kernel::MessageSubscriptionToken> tokens;
    bool ownPark = true;
    std::string dueSpecies;
    std::vector<bool> sent;
    int hearts = 0;
    // Empty until the first message, which keeps no message apart from a message to hide.
    std::optional<bool> petInterface;
};

TEST_F(PetInputModeTest, StrokesShowTwoHeartsAndThreeSecondsLaterOnePettingIsSent) {
    struct Case {
        const char* name;
        bool ownPark;
        const char* dueSpecies;
        std::vector<bool> sent;
    };
    // In the player's own park one petting goes out, flagged true only if the due task names this
    // animal's species. In a friend's park the mode shows its hearts and ends in the same way but
    // sends nothing.
    const Case cases[] = {
        {"own park, no timed task", true, "", {false}},
        {"own park, a due timed task of the species", true, "animal_raptor", {true}},
        {"a due task of another species", true, "animal_trex", {false}},
        {"a friend's park", false, "animal_raptor", {}},
    };
    for (const Case& c : cases) {
        ownPark = c.ownPark;
        dueSpecies = c.dueSpecies;
        sent.clear();
        hearts = 0;
        PetInputMode& pet = StartMode();
        EXPECT_EQ(petInterface, true) << c.name;
        // Of these five cells, (3, 3) and (5, 5) lie off the animal and the other three on it; two
        // hearts are expected for the whole path.
        Pointer(3, 3);
        Pointer(10, 10);
        Pointer(11, 10);
        Pointer(5, 5);
        Pointer(11, 11);
        Seconds(2.9f);
        EXPECT_TRUE(sent.empty()) << c.name;
        // Two more frames after the first 29 make 3.1 s, which crosses the three seconds.
        Seconds(0.2f);
        EXPECT_EQ(hearts, 2) << c.name;
        EXPECT_EQ(sent, c.sent) << c.name;
        EXPECT_FALSE(pet.Started()) << c.name;
        EXPECT_FALSE(pet.RoutinesRunning()) << c.name;
        EXPECT_EQ(petInterface, false) << c.name;
        EXPECT_TRUE(input.IsDefaultInputMode()) << c.name;
        Seconds(4.0f);
        EXPECT_EQ(sent, c.sent) << c.name << ": a second petting";
    }
}

TEST_F(PetInputModeTest, ACancelBeforeTheCommitSendsNothingAndLeavesNoRoutine) {
    PetInputMode& pet = StartMode();
    Pointer(10, 10);
    Seconds(2.9f);
    // Starting another mode is the cancel here. It comes at 2.9 s, just short of the first mode's
    // commit, and the later wait runs on to 3.9 s, well past it.
    PetInputMode other(*animal, Services(), false);
    input.StartInputMode(other);
    EXPECT_FALSE(pet.Started());
    EXPECT_FALSE(pet.RoutinesRunning());
    Seconds(1.0f);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(&other, dynamic_cast<PetInputMode*>(input.GetCurrentInputMode()))
        << "the late commit of the cancelled mode must not end the next one";
    // The second mode is a local object, so the manager has to let go of it before the test
    // returns.
    input.StopInputMode(kernel::InputModeStop::Cancel);
}

TEST_F(PetInputModeTest, ThePointerComesAfterTheTurnUnlessStrokedAndAZoomBringsItBack) {
    PetInputMode& pet = StartMode();
    Seconds(2.9f);
    EXPECT_FALSE(pet.PointerShown());
    // Three frames after the first 29 reach 3.2 s, so without a stroke the pointer appears
    // somewhere between 2.9 s and 3.2 s.
    Seconds(0.3f);
    EXPECT_TRUE(pet.PointerShown());
    Pointer(10, 11);
    EXPECT_FALSE(pet.PointerShown()) << "the first stroke ends the pointer";
    pet.SetCameraZoomed(true);
    // The zoom takes effect in this tick, which also clears CameraZoomed, so one zoom is used up
    // once.
    pet.UpdateSimulation();
    EXPECT_TRUE(pet.PointerShown()) << "a pinch brings the pointer back at the next game tick";
    EXPECT_FALSE(pet.CameraZoomed);
    input.StopInputMode(kernel::InputModeStop::Cancel);
    EXPECT_TRUE(sent.empty());
}

TEST_F(PetInputModeTest, AStrokeBeforeThePointerKeepsItAway) {
    PetInputMode& pet = StartMode();
    Pointer(11, 11);
    // 2.95 s rounds to 30 frames.
    Seconds(2.95f);
    EXPECT_FALSE(pet.PointerShown());
    EXPECT_EQ(hearts, 1);
}

// A park disposed under a running mode (a reload) frees the animal module while the entity lives
// on: the commit then sends nothing and reads nothing of the animal.
TEST_F(PetInputModeTest, AnAnimalDisposedBeforeTheCommitSendsNoPetting) {
    PetInputMode& pet = StartMode();
    Pointer(10, 10);
    entity->Dispose();
    // The fixture drops its copy of a pointer whose target is gone. The mode was built from the
    // same animal and has to notice the loss by itself.
    animal = nullptr;
    Seconds(3.1f);
    EXPECT_TRUE(sent.empty());
    EXPECT_FALSE(pet.Started());
    EXPECT_TRUE(input.IsDefaultInputMode());
}

// The camera aims at the animal's focus transform when its visual has one, not at its cells.
TEST_F(PetInputModeTest, TheCameraFocusesTheFocusTransformWhenTheVisualHasOne) {
    // Acts as the visual and as its own focus provider; an empty focus means that the visual has
    // no such transform.
    struct View : world::IGameEntityView, world::IFocusTransformProvider {
        std::optional<world::Vector3> focus;
        world::IFocusTransformProvider* FocusTransformProvider() override { return this; }
        world::IActorController* Actor() override { return nullptr; }
        std::optional<world::Vector3> FocusTransform() const override { return focus; }
        std::optional<world::Vector3> PinTransform() const override { return std::nullopt; }
    };
    std::vector<world::Vector3> focused;
    tokens.push_back(bus.Subscribe<world::FocusTransformMessage>(
        [&focused](const world::FocusTransformMessage& m) { focused.push_back(m.Position); }));
    View view;
    entity->SetEntityComponent(&view);
    StartMode();
    // Ends the first run before the next StartMode destroys its mode. The focus is set in between,
    // so the first message is sent without it and the second with it.
    input.StopInputMode(kernel::InputModeStop::Cancel);
    view.focus = world::Vector3{12.5f, 3.0f, 9.0f};
    StartMode();
    input.StopInputMode(kernel::InputModeStop::Cancel);
    // The view is local while the entity belongs to the fixture, so the entity must give up the
    // pointer before the view goes.
    entity->SetEntityComponent(nullptr);
    // One message for each start, and none from the cancels.
    ASSERT_EQ(focused.size(), 2u);
    EXPECT_NE(focused[0].y, 3.0f) << "without a focus transform the cells' centre is aimed at";
    EXPECT_FLOAT_EQ(focused[1].x, 12.5f);
    EXPECT_FLOAT_EQ(focused[1].y, 3.0f);
    EXPECT_FLOAT_EQ(focused[1].z, 9.0f);
}

// Both values fit the input plus 190 degrees, wrapped to one turn: 200 + 190 = 390 becomes 30, and
// -30 + 190 = 160 needs no wrapping.
TEST(PetTurnTest, TheAnimalFacesTheCamera) {
    EXPECT_FLOAT_EQ(PetTargetYaw(200.0f), 30.0f);
    EXPECT_FLOAT_EQ(PetTargetYaw(-30.0f), 160.0f);
}

} // namespace
} // namespace mirelon::features
