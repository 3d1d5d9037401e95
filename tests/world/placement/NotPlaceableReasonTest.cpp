/*
 * Pins down reasons as shared catalogue instances whose equality means identity, not equal text.
 * The tests go from the order and keys of the catalogue, through the variants derived for an
 * enclosure type, to the hosting rule, which depends on that identity. A copy keeps the identity
 * of its source, while building a reason from a key or deriving a typed one creates a new
 * identity.
 */
#include "world/factories/placement/NotPlaceableReason.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::world {
namespace {

using Reason = NotPlaceableReason;

TEST(NotPlaceableReasonTest, TheCatalogueKeysInDeclarationOrder) {
    // Holds addresses, not copies, so the loop can also test that an accessor and the catalogue
    // give out the same object.
    const std::vector<std::pair<const Reason*, std::string>> expected{
        {&Reason::NotAnAnimal(), "not_an_animal"},
        {&Reason::NotEnoughSpace(), "not_enough_room"},
        {&Reason::WrongSpecies(), "wrong_species"},
        {&Reason::PlaceOccupied(), "place_occupied"},
        {&Reason::TooManyRoomMates(), "too_many_animals"},
        {&Reason::NoEnclosure(), "no_enclosure"},
        {&Reason::WrongEnclosureType(), "wrong_enclosuretype"},
        {&Reason::EnclosureObjectFromOtherEnclosure(), "enclosure_object_from_other_enclosure"},
        {&Reason::AlreadyPlaced(), "already_placed"},
        {&Reason::WrongToy(), "wrong_toy"},
        {&Reason::IsBreeding(), "is_breeding"},
        {&Reason::NotConnectedToEntrance(), "no_path"},
        {&Reason::GroundTerrainNeeded(), "no_ground_terrain"},
        {&Reason::WaterTerrainNeeded(), "no_water_terrain"},
        {&Reason::NotEnoughFuel(), "not_enough_fuel"},
    };
    // Must stop the test on a mismatch, because the loop indexes the catalogue by positions of the
    // expected list.
    ASSERT_EQ(Reason::All().size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& [reason, ending] = expected[i];
        EXPECT_EQ(reason->Display(), "not_placable_reason_scrollingmessage_" + ending);
        EXPECT_EQ(Reason::All()[i], *reason) << ending << " at its place in the order";
        EXPECT_EQ(reason, &Reason::All()[i]) << "created once";
    }
    EXPECT_EQ(Reason::PlaceOccupied().ToString(),
              "NotPlaceableReason: not_placable_reason_scrollingmessage_place_occupied");
}

TEST(NotPlaceableReasonTest, TypeEndingGivesAFreshReasonWithTheLowerCaseType) {
    // The type is lower-cased and joined with an underscore, so "Water" turns is_breeding into
    // is_breeding_water.
    const Reason breeding = Reason::IsBreeding().ForEnclosureType("Water");
    EXPECT_EQ(breeding.Display(), "not_placable_reason_scrollingmessage_is_breeding_water");
    EXPECT_EQ(Reason::NoEnclosure().ForEnclosureType("grass").Display(),
              "not_placable_reason_scrollingmessage_no_enclosure_grass");
    EXPECT_EQ(Reason::IsBreeding().Display(), "not_placable_reason_scrollingmessage_is_breeding")
        << "the catalogue instance keeps its key";
    // A typed reason must differ from the whole catalogue, including the entry it was derived
    // from.
    for (const Reason& fixed : Reason::All()) {
        EXPECT_FALSE(breeding == fixed) << fixed.Display();
    }
}

TEST(NotPlaceableReasonTest, ReasonsCompareByIdentityNotByKey) {
    const Reason copy = Reason::PlaceOccupied();
    EXPECT_EQ(copy, Reason::PlaceOccupied()) << "a copy is the same reason";
    EXPECT_FALSE(Reason(Reason::PlaceOccupied().Display()) == Reason::PlaceOccupied())
        << "the same key built afresh is another reason";
    // Two derivations with the same type share their text but not their identity, so code cannot
    // recognise a typed reason by deriving it again.
    const Reason a = Reason::NoEnclosure().ForEnclosureType("sand");
    const Reason b = Reason::NoEnclosure().ForEnclosureType("sand");
    EXPECT_FALSE(a == b);
    EXPECT_EQ(a.Display(), b.Display());
}

TEST(NotPlaceableReasonTest, HostingRuleReadsTheReasonsByIdentity) {
    const Reason& occupied = Reason::PlaceOccupied();
    const Reason& noPath = Reason::NotConnectedToEntrance();
    // Has the text of the missing path reason but its own identity, so the hosting rule must
    // refuse it even when the connection is ignored.
    const Reason lookalike(noPath.Display());
    struct Case {
        const char* what;
        std::vector<Reason> reasons;
        // Expected result when a missing path counts against hosting; the field below is the
        // result when it is tolerated.
        bool strict;
        bool ignoringConnection;
    };
    // Strictly, an empty list or a single occupied reason passes. Ignoring the connection
    // additionally tolerates one missing path, in either order with one occupied. Repeats are
    // refused in both modes, so the rule is not a mere test that each reason belongs to a
    // permitted set.
    const Case cases[] = {
        {"nothing raised", {}, true, true},
        {"only occupied", {occupied}, true, true},
        {"only the missing path", {noPath}, false, true},
        {"missing path and occupied", {noPath, occupied}, false, true},
        {"occupied and missing path", {occupied, noPath}, false, true},
        {"missing path twice", {noPath, noPath}, false, false},
        {"occupied twice", {occupied, occupied}, false, false},
        {"path, occupied and a third", {noPath, occupied, Reason::WrongSpecies()}, false, false},
        {"too many room mates", {Reason::TooManyRoomMates()}, false, false},
        {"a lookalike key", {lookalike}, false, false},
        {"a typed reason", {Reason::WrongEnclosureType().ForEnclosureType("fire")}, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReasonsAllowHosting(c.reasons, false), c.strict) << c.what;
        EXPECT_EQ(ReasonsAllowHosting(c.reasons, true), c.ignoringConnection) << c.what;
    }
}

} // namespace
} // namespace mirelon::world
