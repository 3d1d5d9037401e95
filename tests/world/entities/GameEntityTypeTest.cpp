/*
 * Checks two string-based kinds, one for game entities and one for decorations, together with the
 * registries that know their valid strings. Conversion from a string goes through a shared
 * registry and fails for unknown ones, while equality compares the strings themselves. Tests that
 * add kinds use a registry of their own, so the shared ones stay unchanged.
 */
#include "world/entities/GameEntityType.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <unordered_set>

namespace mirelon::world {
namespace {

TEST(GameEntityTypeTest, FixedKindsInRegistrationOrder) {
    // The order counts as well as the strings. Decorations are registered in the singular,
    // although the accessor has a plural name.
    const char* expected[] = {
        "animals",           "buildings",     "decoration", "enclosures", "enclosure_decorations",
        "enclosure_objects", "constructions", "employees",  "paths"};
    const auto& types = GameEntityTypes::Registry().Types();
    // Stops the test on a wrong count, so the loop below cannot read past the end of either list.
    ASSERT_EQ(types.size(), std::size(expected));
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_EQ(types[i].TypeString(), expected[i]);
    }
    EXPECT_EQ(GameEntityTypes::DECORATIONS().TypeString(), "decoration");
    EXPECT_EQ(GameEntityTypes::ENCLOSURE_OBJECTS().ToString(), "enclosure_objects");
    // Uses the implicit conversion to a string.
    const std::string asString = GameEntityTypes::PATHS();
    EXPECT_EQ(asString, "paths");
}

TEST(GameEntityTypeTest, KindsFromStringsEqualAndHashLikeTheFixedOnes) {
    const GameEntityType read = GameEntityType::FromString("animals");
    EXPECT_EQ(read, GameEntityTypes::ANIMALS());
    EXPECT_NE(read, GameEntityTypes::BUILDINGS());
    std::unordered_set<GameEntityType> index{GameEntityTypes::ANIMALS()};
    // Found only if the hash and the comparison both agree with the fixed kind.
    EXPECT_TRUE(index.contains(read));
    EXPECT_FALSE(GameEntityType() == GameEntityType()); // an empty kind equals nothing
}

TEST(GameEntityTypeTest, UnknownStringsAndDuplicatesAreErrors) {
    // The plural is not the registered spelling, and upper and lower case are told apart.
    for (const char* unknown : {"decorations", "Animals", ""}) {
        // Catches by hand to compare the message too; the failure line is reached only when
        // nothing was thrown.
        try {
            (void)GameEntityType::FromString(unknown);
            ADD_FAILURE() << unknown << " was accepted";
        } catch (const KindCastError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Cannot cast ") + unknown + " to GameEntityType!");
        }
    }

    GameEntityTypeRegistry registry;
    const GameEntityType visitors = registry.Add("visitors");
    EXPECT_EQ(registry.Get("visitors"), visitors);
    try {
        registry.Add("visitors");
        ADD_FAILURE() << "duplicate accepted";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "GameEntityType visitors already exists!");
    }
    // The refused duplicate leaves the first entry as it was, and nothing has reached the shared
    // registry.
    EXPECT_EQ(registry.Types().size(), 1u);
    EXPECT_FALSE(GameEntityTypes::Registry().Contains("visitors"));
}

TEST(DecorationTypeTest, RegisteredValuesAndConversions) {
    EXPECT_EQ(DecorationType::PLANT().TypeString(), "plant");
    EXPECT_EQ(DecorationType::FromString("object"), DecorationType::OBJECT());
    EXPECT_NE(DecorationType::PLANT(), DecorationType::OBJECT());
    try {
        (void)DecorationType::FromString("tree");
        ADD_FAILURE() << "tree accepted";
    } catch (const KindCastError& e) {
        // Unlike the message for entity kinds, this one also gives the reason and has no
        // exclamation mark.
        EXPECT_STREQ(e.what(), "Cannot cast tree to DecorationType: no type found for tree");
    }
    // The public constructor does not register.
    const DecorationType unregistered("rock");
    EXPECT_THROW((void)DecorationType::FromString("rock"), KindCastError);
    // Two separately built values are equal by their string, registered or not.
    EXPECT_EQ(unregistered, DecorationType("rock"));

    DecorationTypeRegistry registry;
    registry.Add("rock");
    EXPECT_THROW(registry.Add("rock"), std::logic_error);
}

TEST(DecorationTypeTest, NoneEqualsNothingAndStringsCompareOrdinally) {
    // Behaves like a NaN: it is unequal even to itself, so == cannot be used to test for a missing
    // type.
    const DecorationType none;
    const DecorationType& plant = DecorationType::PLANT();
    const struct {
        // The comparisons run while the table is built; the loop only reports them, with the
        // expression as text.
        bool actual, expected;
        const char* what;
    } cases[] = {
        {none == none, false, "none == none"},
        {none != none, true, "none != none"},
        {none == plant, false, "none == plant"},
        {plant == none, false, "plant == none"},
        {plant != none, true, "plant != none"},
        {none == "plant", false, "none == \"plant\""},
        {none != "plant", true, "none != \"plant\""},
        {plant == "plant", true, "plant == \"plant\""},
        {plant == "Plant", false, "plant == \"Plant\""},
        {plant != "object", true, "plant != \"object\""},
        {plant == DecorationType("plant"), true, "plant == unregistered plant"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.actual, c.expected) << c.what;
    }
}

} // namespace
} // namespace mirelon::world
