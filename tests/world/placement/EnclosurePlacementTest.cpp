/*
 * Checks where enclosures, their extensions, objects and decorations may stand, and what happens
 * when an object is confirmed or committed. EnclosureRules supplies the small park and
 * EnclosureObjectRules adds a toy with its module. A test changes the park or moves an entity,
 * then compares the ordered list of bad cells and the reasons from GetInvalidCells, or the yes or
 * no of AnyInvalidCellsAt for a given cell. Enclosures and extensions are judged against what
 * stands in the park, objects and decorations against the enclosure below them. Confirming and
 * committing are seen through a callback, bus messages and the stored enclosure id.
 */
#include "PlacementFixture.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "world/factories/placement/EnclosurePlaceableModules.h"
#include "world/factories/placement/PlacementMessages.h"

#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace mirelon::world {
namespace {

using namespace placement_fixtures;

// Keys with the enclosure type: fresh reasons, compared by key.
const std::string NoSavanna = "not_placable_reason_scrollingmessage_no_enclosure_savanna";
const std::string BreedingSavanna = "not_placable_reason_scrollingmessage_is_breeding_savanna";

class EnclosureRules : public ::testing::Test {
protected:
    kernel::MessageBus bus;
    SmallPark park{bus};
};

// The enclosure covers (x, y) to (x + 1, y + 1), and the cells come back column by column, so the
// order of an expected list matters. The probe looks at the anchor alone: from (19, 39) the bench
// at (20, 40) spoils the full check while the probe stays false.
TEST_F(EnclosureRules, AnEnclosureMovesOverContentsAndCharactersButNotObjectsOrOtherEnclosures) {
    // A 2 x 2 enclosure being moved.
    auto moving = park.make.Block(At(100, 100), 2, 2);
    moving->AddModule(std::make_shared<FakeEnclosureData>("enc9", "savanna"));
    auto module = std::make_shared<EnclosurePlaceableModule>(*moving, park.Context());
    moving->AddModule(module);
    park.own.AddEntity(moving, false);

    // Another enclosure's trough and decoration.
    auto foreignTrough = park.make.Footprint(At(31, 41), {{0, 0}});
    foreignTrough->AddModule(std::make_shared<FakeObjectData>("tr2", "trough", "savanna"));
    park.own.AddEntity(foreignTrough, false);
    auto plant = park.make.Footprint(At(32, 42), {{0, 0}});
    plant->AddModule(std::make_shared<FakeDecorationData>("pl1", "savanna"));
    park.own.AddEntity(plant, false);
    park.container2->inner = CellSet(); // the container is not asked; its fence cells are its own

    struct Case {
        const char* what;
        Cell anchor;
        std::vector<Cell> invalid;
        bool probe;
    };
    const Case cases[] = {
        {"over its trough and its animal",
         At(12, 42),
         {At(12, 42), At(12, 43), At(13, 42), At(13, 43)},
         true},
        {"a visitor does not block", At(21, 37), {}, false},
        {"a bench blocks", At(19, 39), {At(20, 40)}, false},
        {"entrance strip, probed at the anchor", At(5, 29), {At(5, 29), At(6, 29)}, true},
        {"own-park path", At(19, 34), {At(20, 35)}, false},
        {"water", At(25, 49), {At(25, 50), At(26, 50)}, false},
    };
    for (const Case& c : cases) {
        SmallPark::PlaceAt(*moving, c.anchor);
        std::vector<NotPlaceableReason> reasons;
        EXPECT_EQ(module->GetInvalidCells(reasons), c.invalid) << c.what;
        EXPECT_EQ(module->AnyInvalidCellsAt(c.anchor, false), c.probe) << c.what;
    }
    // The first case overlaps enclosure 1 itself, which blocks: its contents do not.
    SmallPark::PlaceAt(*moving, At(31, 41));
    std::vector<NotPlaceableReason> reasons;
    EXPECT_EQ(module->GetInvalidCells(reasons).size(), 4u) << "another enclosure blocks";
    // With enclosure 2 gone from the park, its trough at (31, 41) and its plant at (32, 42) still
    // stand there. This separates the contents from the enclosure, whose own cells block all four.
    park.own.RemoveEntity(park.enclosure2, false);
    SmallPark::PlaceAt(*moving, At(31, 41));
    EXPECT_TRUE(module->GetInvalidCells(reasons).empty()) << "another enclosure's trough and plant do not";

    // A trough whose kind's data module is still a stand-in naming only its kind is content too,
    // unlike a bench known the same way.
    auto standIn = park.make.Footprint(At(32, 41), {{0, 0}});
    standIn->AddModule(std::make_shared<FakeData>(GameEntityTypes::ENCLOSURE_OBJECTS(), "tr3", "trough"));
    park.own.AddEntity(standIn, false);
    auto bench = park.make.Footprint(At(31, 42), {{0, 0}});
    bench->AddModule(std::make_shared<FakeData>(GameEntityTypes::DECORATIONS(), "b2", "bench"));
    park.own.AddEntity(bench, false);
    SmallPark::PlaceAt(*moving, At(31, 41));
    // Of the four cells (31, 41), (31, 42), (32, 41) and (32, 42) only the bench's is refused. The
    // kind ENCLOSURE_OBJECTS alone is enough to count as content, while a decoration needs
    // enclosure decoration data, as the plant has.
    EXPECT_EQ(module->GetInvalidCells(reasons), std::vector<Cell>{At(31, 42)});
}

// Stricter than moving a whole enclosure, since the trough inside blocks here, and looser in one
// point, since water passes. The preview has a single cell, so the full check and the probe judge
// the same one and a single expected value serves both.
TEST_F(EnclosureRules, ExtensionPreviewIsBlockedByAnyStandingEntityOfTheOwnParkButNotByWater) {
    // A bare preview in no entity manager.
    auto preview = park.make.Block(At(100, 100), 1, 1);
    auto module = std::make_shared<EnclosureExtensionPlaceableModule>(*preview, "savanna", park.Context());
    preview->AddModule(module);
    EXPECT_EQ(module->EnclosureType(), "savanna");
    preview->SetCurrentState(GameEntityState::Placing);

    struct Case {
        const char* what;
        Cell cell;
        bool invalid;
    };
    const Case cases[] = {
        {"water", At(25, 50), false},
        {"visitor", At(22, 38), false},
        {"the enclosure's trough", At(12, 42), true},
        {"bench", At(20, 40), true},
        {"strip", At(5, 29), true},
        {"path", At(20, 35), true},
        {"locked", At(70, 40), true},
    };
    for (const Case& c : cases) {
        preview->Spatial()->Reset(static_cast<float>(c.cell.X()), static_cast<float>(c.cell.Y()),
                                  CellSet(0, 0, 1, 1), std::nullopt);
        std::vector<NotPlaceableReason> reasons;
        EXPECT_EQ(!module->GetInvalidCells(reasons).empty(), c.invalid) << c.what;
        EXPECT_EQ(module->AnyInvalidCellsAt(c.cell, false), c.invalid) << c.what;
    }
}

// The toy starts outside both enclosures. Its type is written Savanna with a capital, while the
// expected keys are in lower case, so these tests also depend on types being matched without
// regard to case.
class EnclosureObjectRules : public EnclosureRules {
protected:
    void SetUp() override {
        toy = park.make.Footprint(At(100, 100), {{0, 0}});
        toyData = std::make_shared<FakeObjectData>("toy1", "toy", "Savanna");
        toy->AddModule(toyData);
        toyModule = std::make_shared<EnclosureObjectPlaceableModule>(*toy, park.Context());
        toy->AddModule(toyModule);
        park.own.AddEntity(toy, false);
    }

    GameEntityPtr toy;
    std::shared_ptr<FakeObjectData> toyData;
    std::shared_ptr<EnclosureObjectPlaceableModule> toyModule;
};

// GetInvalidCells replaces the contents of reasons, so one vector serves several calls: the
// missing-enclosure key of the first call is gone after the second.
TEST_F(EnclosureObjectRules, InvalidCellsComeFromTheEnclosureUnderTheObject) {
    std::vector<NotPlaceableReason> reasons;
    toy->Spatial()->MoveTo(At(5, 50));
    EXPECT_EQ(toyModule->GetInvalidCells(reasons), std::vector<Cell>{At(5, 50)});
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{NoSavanna}) << "type in lower case";

    const NotPlaceableReason tooFull("enclosure_full");
    park.container1->refusedCells = {At(12, 41), At(12, 41)};
    park.container1->refusedReasons = {tooFull};
    toy->Spatial()->MoveTo(At(12, 41));
    EXPECT_EQ(toyModule->GetInvalidCells(reasons), std::vector<Cell>{At(12, 41)}) << "without repetitions";
    EXPECT_EQ(reasons, std::vector<NotPlaceableReason>{tooFull});

    park.enclosure1->AddModule(std::make_shared<FakeConstruction>(true));
    // The toy has not moved. The same cell is refused, but now as the toy's own cell and with the
    // reason for a missing enclosure, so only the changed reason shows that the container was left
    // out.
    EXPECT_EQ(toyModule->GetInvalidCells(reasons), std::vector<Cell>{At(12, 41)});
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{NoSavanna})
        << "under construction: the container is not asked";
}

// While a lair is breeding, the enclosure that contains it must be the one below it, and the
// refusal carries its own reason instead of the missing-enclosure one. Enclosure 2 itself would
// accept the toy, as the last step shows.
TEST_F(EnclosureObjectRules, ABreedingLairStaysInItsEnclosure) {
    auto lair = std::make_shared<FakeLair>();
    lair->containing = park.enclosure1.get();
    toy->AddModule(lair);
    std::vector<NotPlaceableReason> reasons;

    toy->Spatial()->MoveTo(At(32, 42));
    EXPECT_EQ(toyModule->GetInvalidCells(reasons), std::vector<Cell>{At(32, 42)});
    EXPECT_EQ(Keys(reasons), std::vector<std::string>{BreedingSavanna});

    toy->Spatial()->MoveTo(At(11, 41));
    EXPECT_TRUE(toyModule->GetInvalidCells(reasons).empty()) << "within its enclosure the container decides";
    lair->breeding = false;
    toy->Spatial()->MoveTo(At(32, 42));
    EXPECT_TRUE(toyModule->GetInvalidCells(reasons).empty()) << "a lair that is not breeding may move";
}

// The entities stay at their starting cells: a probe judges the cell it is given and needs no
// move. In enclosure 1 the toy passes at (11, 41) but a second trough does not, so that refusal
// comes from the trough already there and not from the cell. Enclosure 2 has none, and the same
// trough passes at (31, 41).
TEST_F(EnclosureObjectRules, ProbeOfObjectsAndDecorations) {
    auto plant = park.make.Footprint(At(100, 100), {{0, 0}});
    plant->AddModule(std::make_shared<FakeDecorationData>("pl1", "savanna"));
    auto plantModule = std::make_shared<EnclosureDecorationPlaceableModule>(*plant, park.Context());
    plant->AddModule(plantModule);
    park.own.AddEntity(plant, false);

    auto secondTrough = park.make.Footprint(At(100, 101), {{0, 0}});
    secondTrough->AddModule(std::make_shared<FakeObjectData>("tr2", "trough", "savanna"));
    auto troughModule = std::make_shared<EnclosureObjectPlaceableModule>(*secondTrough, park.Context());
    secondTrough->AddModule(troughModule);
    park.own.AddEntity(secondTrough, false);

    struct Case {
        const char* what;
        IPlaceableModule* module;
        Cell cell;
        bool animalBlocks;
        bool invalid;
    };
    const Case cases[] = {
        {"a free inner cell", toyModule.get(), At(11, 41), false, false},
        {"outside every enclosure", toyModule.get(), At(5, 50), false, true},
        {"the fence ring is not inner", toyModule.get(), At(10, 41), false, true},
        {"the animal is ignored", toyModule.get(), At(13, 43), false, false},
        {"the animal blocks when asked", toyModule.get(), At(13, 43), true, true},
        {"another object blocks", toyModule.get(), At(12, 42), false, true},
        {"a second trough", troughModule.get(), At(11, 41), false, true},
        {"a first trough in the other enclosure", troughModule.get(), At(31, 41), false, false},
        {"a decoration on a free inner cell", plantModule.get(), At(11, 41), false, false},
        {"a decoration beside the animal", plantModule.get(), At(13, 43), true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.module->AnyInvalidCellsAt(c.cell, c.animalBlocks), c.invalid) << c.what;
    }
    park.container1->canHost = false;
    EXPECT_TRUE(plantModule->AnyInvalidCellsAt(At(11, 41), false))
        << "the decoration asks the container to host it";
    EXPECT_FALSE(toyModule->AnyInvalidCellsAt(At(11, 41), false)) << "objects do not";
    park.enclosure1->AddModule(std::make_shared<FakeConstruction>(true));
    // Set back to true so that construction is the only thing left that can refuse the cell.
    park.container1->canHost = true;
    EXPECT_TRUE(toyModule->AnyInvalidCellsAt(At(11, 41), false)) << "under construction";
}

// Unlike an object, a decoration still asks the container while the enclosure is under
// construction. Its own cells (11, 41) and (12, 41) come first, then the container's (12, 41) and
// (14, 44); the shared cell appears once, which leaves three. The reasons follow the same order.
TEST_F(EnclosureObjectRules, DecorationInAnEnclosureUnderConstructionGetsTheNoEnclosureReasonFirst) {
    auto plant = park.make.Footprint(At(100, 100), {{0, 0}, {1, 0}});
    plant->AddModule(std::make_shared<FakeDecorationData>("pl1", "savanna"));
    auto module = std::make_shared<EnclosureDecorationPlaceableModule>(*plant, park.Context());
    plant->AddModule(module);
    park.own.AddEntity(plant, false);
    const NotPlaceableReason noSpace("no_space");
    park.container1->refusedCells = {At(12, 41), At(14, 44)};
    park.container1->refusedReasons = {noSpace};
    park.enclosure1->AddModule(std::make_shared<FakeConstruction>(true));

    plant->Spatial()->MoveTo(At(11, 41));
    std::vector<NotPlaceableReason> reasons;
    EXPECT_EQ(module->GetInvalidCells(reasons), (std::vector<Cell>{At(11, 41), At(12, 41), At(14, 44)}));
    EXPECT_EQ(Keys(reasons), (std::vector<std::string>{NoSavanna, noSpace.Display()}));
}

// Committing outside the enclosures is accepted: it clears the stored id to nullopt and still
// sends the redraw message, with a null enclosure. A handler of that message therefore has to cope
// with null.
TEST_F(EnclosureObjectRules, CommitWritesTheEnclosureUnderTheObjectAndRedrawsFootprints) {
    std::vector<GameEntityPtr> redrawn;
    auto token = bus.Subscribe<RespawnFootPrintsMessage>(
        [&](const RespawnFootPrintsMessage& message) { redrawn.push_back(message.Enclosure); });
    toy->Spatial()->MoveTo(At(32, 42));
    toyModule->PlacementCommit();
    EXPECT_EQ(toyData->enclosureInstanceId, "enc2");
    toy->Spatial()->MoveTo(At(5, 50));
    toyModule->PlacementCommit();
    EXPECT_EQ(toyData->enclosureInstanceId, std::nullopt);
    EXPECT_EQ(redrawn, (std::vector<GameEntityPtr>{park.enclosure2, nullptr}));
}

// The question depends on the enclosure stored in the object's data compared with the one below
// it. No commit happens here, so the trough still counts as belonging to enclosure 1 after it is
// moved. With a popup the callback is held back, and pressing the button both calls it and closes
// the popup.
TEST_F(EnclosureObjectRules, MovingANeedObjectToAnotherEnclosureAsksFirst) {
    std::vector<std::shared_ptr<kernel::INotificationData>> popups;
    auto token = bus.Subscribe<kernel::ShowPopupMessage>(
        [&](const kernel::ShowPopupMessage& message) { popups.push_back(message.Data()); });
    int confirmations = 0;
    auto confirm = [&](bool ok) { confirmations += ok ? 1 : 0; };

    // The trough of enclosure 1 within its enclosure: at once.
    auto troughModule = std::make_shared<EnclosureObjectPlaceableModule>(*park.trough, park.Context());
    park.trough->AddModule(troughModule);
    troughModule->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 1);

    // Into enclosure 2: the popup, and confirmation only from its button.
    park.trough->Spatial()->MoveTo(At(32, 42));
    troughModule->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 1);
    ASSERT_EQ(popups.size(), 1u);
    auto* data = dynamic_cast<kernel::StandardNotificationData*>(popups[0].get());
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Title, "T:popup_enclosure_object_move_title");
    EXPECT_EQ(data->Text, "");
    EXPECT_EQ(data->AdditionalTexts, std::vector<std::string>{"T:popup_enclosure_object_move_content"});
    EXPECT_EQ(data->ImageName, "attention_yellow");
    EXPECT_EQ(data->Priority, 90);
    ASSERT_EQ(data->Config.NotificationButtons.size(), 1u);
    EXPECT_EQ(data->Config.NotificationButtons[0].Label, "T:alert_button_yes");
    struct Popup : kernel::INotification {
        void Close() override { ++closed; }
        int closed = 0;
    } popup;
    data->Config.NotificationButtons[0].OnClick(popup);
    EXPECT_EQ(confirmations, 2);
    EXPECT_EQ(popup.closed, 1);

    // A lair has no need module: no question.
    toyData->enclosureInstanceId = "enc1";
    toy->Spatial()->MoveTo(At(32, 42));
    // The stored enc1 and the position over enclosure 2 differ just as they did for the trough, so
    // the missing question comes from the object having no need, not from the move.
    toyModule->UserConfirmPlacement(confirm);
    EXPECT_EQ(confirmations, 3);
    EXPECT_EQ(popups.size(), 1u);
}

} // namespace
} // namespace mirelon::world
