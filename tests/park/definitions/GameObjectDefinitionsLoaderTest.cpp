/*
 * Reads game object manifests written as XML text and checks the definitions that come out. One
 * test calls the static read directly. The others start a load and step its routine by hand, where
 * the first step hands the definitions to a factory manager and the second one runs the callback.
 * Two of them use a recording fake as the receiver, the last one a real manager, so that replacing
 * a definition can be looked up afterwards.
 */
#include "park/definitions/GameObjectDefinitionsLoader.h"

#include "content/xml/XmlGraphSerializerFactory.h"
#include "park/factories/FactoryManager.h"
#include "park/factories/FactoryRig.h"
#include "support/LogCapture.h"
#include "world/factories/GameObjectDefinition.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::park {
namespace {

using world::GameObjectDefinition;

// Turns XML text into the node the loader takes. The serializer factory is a local and is gone
// before the caller uses the node, so the node has to work from the serializer alone.
content::GraphNode Element(const std::string& xml) {
    content::XmlGraphSerializerFactory factory;
    return content::GraphNode(factory.CreateSerializer("gameobjects", xml));
}

// Flattens a footprint into sorted pairs, so the expectations do not depend on the order in which
// the set yields its cells. The optional must hold a value here; absence is tested with has_value
// instead.
std::vector<std::pair<int, int>> Cells(const std::optional<world::CellSet>& set) {
    std::vector<std::pair<int, int>> cells;
    for (const world::Cell& cell : *set) {
        cells.emplace_back(cell.X(), cell.Y());
    }
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Keeps what it is handed; a type it does not know fails as the factory manager's does.
class RecordingFactories : public IInitializableFactoryManager {
public:
    void DeInitialize() override {}
    void ClearProtoypes() override {}
    void HandlePrototypes(const GetGamePrototypesResponse&) override {}
    // The throw comes before the push, so a refused definition never shows up in the list. The
    // tests index that list by hand-over order.
    void ConditionallyAddGameObjectDefinition(std::shared_ptr<GameObjectDefinition> def) override {
        if (def->Type == "unknown") {
            throw std::out_of_range("Could not add game object definition for type 'unknown'");
        }
        handed.push_back(std::move(def));
    }
    std::vector<std::shared_ptr<GameObjectDefinition>> handed;
};

// The first object sets nearly every attribute and the second nearly none, so one read covers both
// the parsed values and the defaults. Both shared components stand at the root and apply to both
// objects.
const char* const kAnimals = R"(<gameobjects gameObjectType="animal" componentType="mesh">
  <sharedcomponent skin="shadow" state="always"/>
  <sharedcomponent skin="dust" overrideType="particles" babyScale="0.5"/>
  <gameobject id="animal_trex" eatOffset="1.5" playOffset="-0.25" zoomFactor="2">
    <occupation width="2" height="1" x="0" y="0" x2="3"/>
    <babyoccupation x="1" y="2"/>
    <component skin="trex"/>
    <component skin="trex_saddle" state="ridden" overrideType="attachment" babyScale="0.8"/>
    <colorvariant material="blue"/>
    <colorvariant/>
    <modelvariant skin="big"/>
  </gameobject>
  <gameobject id="lair" overrideType="enclosure_object"/>
</gameobjects>)";

TEST(GameObjectDefinitionsLoaderTest, ReadsEveryFieldWithItsDefaultsAndSharesTheSharedComponents) {
    const auto definitions = GameObjectDefinitionsLoader::ReadDefinitions(*Element(kAnimals));
    ASSERT_EQ(definitions.size(), 2u);
    const GameObjectDefinition& trex = *definitions[0];
    EXPECT_EQ(trex.Id, "animal_trex");
    EXPECT_EQ(trex.Type, "animal");
    EXPECT_FLOAT_EQ(trex.EatOffset, 1.5f);
    EXPECT_FLOAT_EQ(trex.PlayOffset, -0.25f);
    EXPECT_FLOAT_EQ(trex.ZoomFactor, 2.0f);
    // The element describes two blocks of 2 x 1: the first at x 0 gives (0,0) and (1,0), and
    // x2="3" repeats it as (3,0) and (4,0). The missing y2 counts as 0.
    EXPECT_EQ(Cells(trex.Occupation), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {3, 0}, {4, 0}}));
    // With neither width nor height given, the size is 1 x 1, which leaves the single cell at the
    // given position.
    EXPECT_EQ(Cells(trex.BabyOccupation), (std::vector<std::pair<int, int>>{{1, 2}}));
    // Variant names carry a leading underscore. A variant without a material is kept as a bare "_"
    // and not dropped, so the list is as long as the number of elements.
    EXPECT_EQ(trex.ColorVariants, (std::vector<std::string>{"_blue", "_"}));
    EXPECT_EQ(trex.ModelVariants, (std::vector<std::string>{"_big"}));

    // Own components in order, then the shared ones.
    ASSERT_EQ(trex.Components.size(), 4u);
    // The state is optional because a component that names no state must come out as having none.
    struct Expected {
        const char* skin;
        std::optional<std::string> state;
        const char* type;
        float babyScale;
    };
    // A component without overrideType takes the root's componentType, here "mesh", and one
    // without babyScale gets 1. The shared "dust" shows that shared components can override both
    // as well.
    const Expected expected[] = {{"trex", std::nullopt, "mesh", 1.0f},
                                 {"trex_saddle", "ridden", "attachment", 0.8f},
                                 {"shadow", "always", "mesh", 1.0f},
                                 {"dust", std::nullopt, "particles", 0.5f}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(trex.Components[i]->Skin, expected[i].skin);
        EXPECT_EQ(trex.Components[i]->State, expected[i].state);
        EXPECT_EQ(trex.Components[i]->Type, expected[i].type);
        EXPECT_FLOAT_EQ(trex.Components[i]->BabyScale, expected[i].babyScale);
    }

    const GameObjectDefinition& lair = *definitions[1];
    // The object's own overrideType wins over the root's gameObjectType, which is "animal".
    EXPECT_EQ(lair.Type, "enclosure_object");
    EXPECT_FALSE(lair.Occupation.has_value()) << "no occupation element: none, not an empty set";
    EXPECT_FALSE(lair.BabyOccupation.has_value());
    EXPECT_FLOAT_EQ(lair.EatOffset, 0.0f);
    EXPECT_FLOAT_EQ(lair.ZoomFactor, 1.0f);
    // This object has no components of its own, so its list holds just the two shared ones. The
    // first object has two of its own ahead of them, which is why its indexes 2 and 3 are compared
    // below.
    ASSERT_EQ(lair.Components.size(), 2u);
    // Compares pointers and not contents: a change made to a shared component through one
    // definition is seen by the other.
    EXPECT_EQ(lair.Components[0], trex.Components[2]) << "the very same shared component objects";
    EXPECT_EQ(lair.Components[1], trex.Components[3]);
}

TEST(GameObjectDefinitionsLoaderTest, HandsOverEveryDefinitionAndCallsBackOneFrameLater) {
    RecordingFactories factories;
    GameObjectDefinitionsLoader loader(kernel::Later<IInitializableFactoryManager>(factories), nullptr);
    int callbacks = 0;
    platform::Routine routine = loader.Load(
        Element(kAnimals), [&] { ++callbacks; }, false);

    // A single step hands over both definitions; they are not spread over frames.
    routine.Step();
    ASSERT_EQ(factories.handed.size(), 2u);
    EXPECT_EQ(factories.handed[0]->Id, "animal_trex");
    EXPECT_EQ(factories.handed[1]->Id, "lair");
    EXPECT_EQ(callbacks, 0) << "the callback waits one frame";
    routine.Step();
    EXPECT_EQ(callbacks, 1);
    EXPECT_TRUE(routine.Done());
}

// A manifest comes from the asset host: what it gets wrong is logged, the rest loads, and the
// manifest phase is told the element is done.
TEST(GameObjectDefinitionsLoaderTest, BadNumbersAndUnknownTypesAreLoggedAndTheLoaderStillFinishes) {
    RecordingFactories factories;
    GameObjectDefinitionsLoader loader(kernel::Later<IInitializableFactoryManager>(factories), nullptr);
    testing::LogCapture log;
    int callbacks = 0;
    // Each kind of mistake sits in its own object, with good data around it: an empty number, a
    // decimal comma, a word as a width, a refused type and a huge footprint. The last object is
    // plain and proves that reading goes on to the end.
    platform::Routine routine = loader.Load(
        Element(R"(<gameobjects gameObjectType="decoration">
  <gameobject id="bad_offset" eatOffset="" zoomFactor="1,5" playOffset="2">
    <occupation width="two" height="3"/>
  </gameobject>
  <gameobject id="stray" overrideType="unknown"/>
  <gameobject id="huge"><occupation width="100000" height="100000"/></gameobject>
  <gameobject id="after"/>
</gameobjects>)"),
        [&] { ++callbacks; }, false);
    // The same two steps as for a good manifest are enough, so the exception for the unknown type
    // does not leave the routine.
    routine.Step();
    routine.Step();

    EXPECT_EQ(callbacks, 1);
    // Of the four objects "stray" is missing, so index 1 is "huge" and index 2 is "after".
    ASSERT_EQ(factories.handed.size(), 3u) << "only the definition of the unknown type is left out";
    const GameObjectDefinition& bad = *factories.handed[0];
    EXPECT_FLOAT_EQ(bad.EatOffset, 0.0f);
    EXPECT_FLOAT_EQ(bad.ZoomFactor, 1.0f) << "a decimal comma is not the invariant form";
    // A good attribute is still read when others on the same element are not.
    EXPECT_FLOAT_EQ(bad.PlayOffset, 2.0f);
    // Only the width is replaced: 1 wide and 3 high gives one column of three cells.
    EXPECT_EQ(Cells(bad.Occupation), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}}))
        << "the unreadable width falls back to 1";
    // The footprint is refused as a whole and not cut down, while its definition is still handed
    // over. The area would be 10,000,000,000 cells, more than 32 bits can count.
    EXPECT_FALSE(factories.handed[1]->Occupation.has_value()) << "a footprint larger than the park";
    EXPECT_EQ(factories.handed[2]->Id, "after");
    // A message names the object, the element, the attribute and the raw text, so that a manifest
    // can be corrected from the log alone.
    EXPECT_TRUE(log.Contains("bad_offset: gameobject \"eatOffset\" is not a number: \"\""));
    EXPECT_TRUE(log.Contains("bad_offset: occupation \"width\" is not a number: \"two\""));
    EXPECT_TRUE(log.Contains("stray is left out: Could not add game object definition for type 'unknown'"));
    EXPECT_TRUE(log.Contains("huge: occupation of 100000 x 100000 is larger than the park"));
}

TEST(GameObjectDefinitionsLoaderTest, TheLastLoadedDefinitionOfAnIdWinsInItsFactory) {
    testing::FactoryRig rig;
    FactoryManager manager{rig.Services(), false};
    GameObjectDefinitionsLoader loader(kernel::Later<IInitializableFactoryManager>(manager), nullptr);
    // Loads the same id twice with different widths, each time running the routine to its end
    // before the next load begins.
    for (const char* width : {"1", "3"}) {
        platform::Routine routine = loader.Load(
            Element(
                std::string(
                    R"(<gameobjects gameObjectType="building"><gameobject id="shop"><occupation width=")") +
                width + R"("/></gameobject></gameobjects>)"),
            nullptr, false);
        routine.Step();
        // This is the step that would run the callback; a null one has to be accepted.
        routine.Step();
    }
    const auto definition = manager.GetGameObjectDefinition("building", "shop");
    ASSERT_NE(definition, nullptr);
    // Width 3 gives three cells. Had the first load been kept, there would be just (0,0).
    EXPECT_EQ(Cells(definition->Occupation), (std::vector<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 0}}));
}

} // namespace
} // namespace mirelon::park
