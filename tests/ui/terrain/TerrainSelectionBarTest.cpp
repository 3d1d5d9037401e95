/*
 * Tests the bar that offers a park's terrain kinds as buttons. The fixture loads six terrain
 * templates, gives the own park a record with a template id, and builds the bar with its swipe
 * list under a canvas that carries a recording picker. Activating the bar object comes last, after
 * services, prefabs and references are in place. The tests then read the bar's views for order,
 * price and highlight, and click them to see which ids reach the picker.
 */
#include "ui/terrain/TerrainSelectionBar.h"

#include "park/factories/FactoryRig.h"
#include "park/land/TerrainFixture.h"
#include "park/records/ParkType.h"
#include "platform/scene/RectTransform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiRegistry.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/UpdatableWrapContent.h"
#include "ui/testing/UiRig.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using json = nlohmann::json;

// The ground-mode bar's side: what the buttons ask for.
class TerrainPicker : public platform::Component {
public:
    // Makes the picker reachable by the method name "SetTerrain". The bar sits on a child of the
    // picker's object, and the text argument is the terrain id it sends.
    void Awake() override {
        RegisterMethod("SetTerrain",
                       [this](const platform::MethodArgument& argument) { picked.push_back(argument.text); });
    }
    // Ids in the order they arrived, with repeats kept, so a second tap on the same kind is
    // visible.
    std::vector<std::string> picked;
};

// An otherwise idle park manager that returns a given record. ParkData returns a reference, so the
// record is held as a member that lives as long as the manager.
class ParkWithRecord : public mirelon::testing::IdleParkManager {
public:
    explicit ParkWithRecord(std::shared_ptr<park::VOPark> park) : _record(std::move(park)) {}
    const std::shared_ptr<park::VOPark>& ParkData() const override { return _record; }

private:
    std::shared_ptr<park::VOPark> _record;
};

class TerrainSelectionBarTest : public ::testing::Test {
protected:
    TerrainSelectionBarTest() {
        // Grass is the base; rock and moss cost the same and keep their order; lava belongs to
        // another park.
        map.terrain.OnTemplates(platform::json::Read<std::vector<park::VOTerrainTemplate>>(json::array({
            {{"_id", "terrain_sand"}, {"price", {{"price", 3}}}},
            {{"_id", "terrain_water"}, {"price", {{"price", 5}}}, {"is_water", true}},
            {{"_id", "terrain_rock"}, {"price", {{"price", 2}}}, {"available_in_park", {"park_main"}}},
            {{"_id", "terrain_grass"}, {"price", {{"price", 0}}}},
            {{"_id", "terrain_lava"}, {"price", {{"price", 1}}}, {"available_in_park", {"park_other"}}},
            {{"_id", "terrain_moss"}, {"price", {{"price", 2}}}},
        })));
        auto record = std::make_shared<park::VOPark>();
        // This id decides which restricted kinds appear: rock lists park_main and is shown, lava
        // lists park_other and is left out. Kinds without a list are not restricted.
        record->TemplateId(kernel::MongoId("park_main"));
        parks.own = std::make_unique<park::Instance>(
            std::make_unique<world::EntityManager>(rig.bus, &parks), std::make_unique<ParkWithRecord>(record),
            std::make_unique<mirelon::testing::IdlePathNetwork>(), true, park::InstanceType::Own);
        // Both managers are provided before the bar exists, so it can find them when it becomes
        // active.
        rig.locator.Provide<park::ITerrainManager>(&map.terrain);
        rig.locator.Provide<park::IInstanceManager>(&parks);
        rig.graph.AddTemplate("TerrainPage", R"({"name": "Page", "components": [{"class": "RectTransform"},
            {"class": "GridLayoutGroup"}]})");

        platform::SceneObject& canvas = rig.graph.CreateObject("Canvas");
        canvas.AddComponent<platform::RectTransform>();
        canvas.AddComponent<platform::Canvas>();
        picker = &canvas.AddComponent<TerrainPicker>();
        platform::SceneObject& barObject = rig.graph.CreateObject("TerrainBar", &canvas);
        // Kept inactive while components are added and their fields set; otherwise the bar could
        // start without its SwipeList.
        barObject.SetActive(false);
        barObject.AddComponent<platform::RectTransform>().SetSizeDelta({600.0f, 100.0f});
        list = &barObject.AddComponent<SwipeListConfig>();
        // More slots than the five kinds that fit the park, so one page holds them all and leaves
        // some slots empty.
        list->ItemsPerPage = 8;
        list->PagePrefab = rig.graph.LoadTemplate("TerrainPage");
        // The graph owns the template object, so the pointer stays valid after ItemTemplate
        // returns.
        list->Prefab = &ItemTemplate();
        list->ContentWrapper = &barObject.AddComponent<UpdatableWrapContent>();
        bar = &barObject.AddComponent<TerrainSelectionBar>();
        bar->SwipeList = list;
        barObject.SetActive(true);
    }

    // A button: its icon, its price and a highlight frame; kept inactive as a template.
    platform::SceneObject& ItemTemplate() {
        platform::SceneObject& item = rig.graph.CreateObject("TerrainButton");
        item.SetActive(false);
        item.AddComponent<platform::RectTransform>().SetSizeDelta({60.0f, 60.0f});
        item.AddComponent<platform::Button>();
        // The view model's references are wired by hand here, to child objects made for the icon,
        // the frame and the price.
        auto& view = item.AddComponent<TerrainViewModel>();
        platform::SceneObject& icon = rig.graph.CreateObject("Icon", &item);
        icon.AddComponent<platform::RectTransform>();
        view.Image = &icon.AddComponent<platform::Image>();
        platform::SceneObject& frame = rig.graph.CreateObject("Highlight", &item);
        frame.AddComponent<platform::RectTransform>();
        view.HighlightBorder = &frame;
        platform::SceneObject& price = rig.graph.CreateObject("Price", &item);
        price.AddComponent<platform::RectTransform>();
        view.Price = &price.AddComponent<PriceDisplay>();
        return item;
    }

    // Ids in the order of the bar's views, skipping views that hold no data.
    std::vector<std::string> Shown() const {
        std::vector<std::string> ids;
        for (TerrainViewModel* view : bar->Views()) {
            if (view->Data()) {
                ids.push_back(view->Data()->Id().ToString());
            }
        }
        return ids;
    }
    // Finds the view by terrain id. An unknown id throws with the id as its message, so a missing
    // button ends the test with a name instead of a null pointer.
    TerrainViewModel& Button(const std::string& id) const {
        for (TerrainViewModel* view : bar->Views()) {
            if (view->Data() && view->Data()->Id().ToString() == id) {
                return *view;
            }
        }
        throw std::out_of_range(id);
    }

    // Declared first because parks takes its bus, and destroyed last. The raw pointers below refer
    // to components in this rig's graph.
    testing::UiRig rig;
    park::testing::TerrainMap map;
    mirelon::testing::TwoParks parks{rig.bus};
    TerrainPicker* picker = nullptr;
    SwipeListConfig* list = nullptr;
    TerrainSelectionBar* bar = nullptr;
};

TEST_F(TerrainSelectionBarTest, TheBarShowsTheParksKindsBaseFirstThenByPrice) {
    // Prices run 0, 2, 2, 3, 5. Rock comes before moss because it was loaded first, and lava is
    // absent although its price of 1 would place it second.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"terrain_grass", "terrain_rock", "terrain_moss",
                                                 "terrain_sand", "terrain_water"}));
    TerrainViewModel& sand = Button("terrain_sand");
    // The template is inactive, so a filled button must have been switched on by the list or the
    // bar.
    EXPECT_TRUE(sand.Owner().ActiveSelf());
    EXPECT_EQ(sand.Image->Sprite(), "icon_terrain_sand");
    ASSERT_NE(sand.Price->VoPrice(), nullptr);
    EXPECT_EQ(sand.Price->VoPrice()->Price(), 3u);
    EXPECT_FALSE(sand.HighlightBorder->ActiveSelf());
    // The page has eight slots: the three left over hold no kind and are hidden.
    const std::vector<TerrainViewModel*> slots = bar->Owner().GetComponentsInChildren<TerrainViewModel>(true);
    ASSERT_EQ(slots.size(), 8u);
    // 8 slots - 5 kinds = 3. Both conditions are checked, as a hidden view with old data or a
    // visible empty one would be wrong.
    EXPECT_EQ(std::count_if(
                  slots.begin(), slots.end(),
                  [](const TerrainViewModel* view) { return !view->Owner().ActiveSelf() && !view->Data(); }),
              3);
}

TEST_F(TerrainSelectionBarTest, AButtonSelectsItsKindAndFramesItselfAloneAndATapAgainUnframesIt) {
    TerrainViewModel& sand = Button("terrain_sand");
    TerrainViewModel& water = Button("terrain_water");
    // Goes through the button's click event, which also proves that the view model is connected to
    // it. The later clicks call OnClick directly.
    sand.Owner().GetComponent<platform::Button>()->OnClick().Invoke();
    EXPECT_EQ(picker->picked, std::vector<std::string>{"terrain_sand"});
    EXPECT_TRUE(sand.Selected());
    EXPECT_TRUE(sand.HighlightBorder->ActiveSelf());

    // Picking another kind must clear the old frame without a second click on sand.
    water.OnClick();
    EXPECT_FALSE(sand.Selected());
    EXPECT_FALSE(sand.HighlightBorder->ActiveSelf());
    EXPECT_TRUE(water.Selected());

    water.OnClick();
    EXPECT_FALSE(water.Selected()) << "the editor deselects the kind picked twice; so does the frame";
    // The second tap on water sends the same id again; there is no separate message for
    // deselecting.
    EXPECT_EQ(picker->picked, (std::vector<std::string>{"terrain_sand", "terrain_water", "terrain_water"}));
}

} // namespace
} // namespace mirelon::ui
