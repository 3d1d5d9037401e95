/*
 * Checks how a definition, an optional state and an animal flag are turned into a skin, a
 * component state and an optional material. ChooseVisual is a plain function here, so each case is
 * a call and a comparison, with no scene or loop.
 */
#include "presentation/ComponentFactories.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

using namespace mirelon;
using presentation::ChooseVisual;

namespace {

using Component = world::GameObjectDefinition::Component;
using Text = std::optional<std::string>;

// Keeps the components in the order given, which matters because the first one is the fallback
// when no state matches.
world::GameObjectDefinition Definition(std::vector<Component> components,
                                       std::vector<std::string> colours = {},
                                       std::vector<std::string> models = {}) {
    world::GameObjectDefinition definition;
    definition.Id = "kind";
    for (auto& component : components) {
        definition.Components.push_back(std::make_shared<const Component>(std::move(component)));
    }
    definition.ColorVariants = std::move(colours);
    definition.ModelVariants = std::move(models);
    return definition;
}

// An exact component state wins and is returned as it stands. For animals the state may instead be
// a variant plus a suffix: "_red_baby_low" is the colour "_red" with "_baby_low", giving skin
// "raptor_baby_low" and material "raptor_red_baby_low". A model variant goes into the skin and
// sets no material. With the animal flag off, the same kind of state falls back to the plain first
// component.
TEST(VisualChoiceTest, RenderStateVariantsAndSuffixesPickSkinStateAndMaterial) {
    const auto building = Definition({{"shop", {}, "object"}, {"shop_site", "construction", "object"}});
    const auto animal = Definition({{"raptor", {}, "object"}}, {"_red", "_blue"}, {"_crest"});
    const struct {
        const char* name;
        const world::GameObjectDefinition& definition;
        Text state;
        bool isAnimal;
        std::string skin;
        Text componentState;
        Text material;
    } cases[] = {
        {"construction takes its component unchanged",
         building,
         "construction",
         false,
         "shop_site",
         "construction",
         {}},
        {"no state takes the first, suffix empty", building, {}, false, "shop", {}, {}},
        {"unknown state falls back to the first", building, "ruined", false, "shop", {}, {}},
        {"adult colour variant", animal, "_red", true, "raptor", "_red", "raptor_red"},
        {"baby colour variant", animal, "_red_baby", true, "raptor_baby", "_red_baby", "raptor_red_baby"},
        {"baby in low detail", animal, "_red_baby_low", true, "raptor_baby_low", "_red_baby_low",
         "raptor_red_baby_low"},
        {"model variant: skin plus state, no material", animal, "_crest", true, "raptor_crest", "_crest", {}},
        {"baby of no variant falls back with the suffix", animal, "_baby", true, "raptor_baby", "_baby", {}},
        {"suffixes are for animals only", animal, "_red_baby", false, "raptor", {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = ChooseVisual(c.definition, c.state, c.isAnimal);
        // Ends the test before an empty optional is dereferenced below.
        ASSERT_TRUE(choice.has_value());
        EXPECT_EQ(choice->Component.Skin, c.skin);
        EXPECT_EQ(choice->Component.State, c.componentState);
        EXPECT_EQ(choice->Material, c.material);
    }
}

// With "_gold" in both lists the two results combine: the model variant decides the skin and the
// colour variant still supplies the material.
TEST(VisualChoiceTest, AModelVariantKeepsTheMaterialOfAColourVariantOfTheSameState) {
    const auto both = Definition({{"raptor", {}, "object"}}, {"_gold"}, {"_gold"});
    const auto choice = ChooseVisual(both, "_gold", true);
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->Component.Skin, "raptor_gold");
    EXPECT_EQ(choice->Material, "raptor_gold");
}

// There is no first component to fall back on, so the result is empty whatever the state.
TEST(VisualChoiceTest, ADefinitionWithoutComponentsGivesNoVisual) {
    EXPECT_FALSE(ChooseVisual(Definition({}), "anything", true).has_value());
}

} // namespace
