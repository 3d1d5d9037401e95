#include "ui/dropdowns/MultiSelectDropdown.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using Values = std::vector<std::int32_t>;

struct DropdownRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    MultiSelectDropdown& dropdown = graph.CreateObject("Filter").AddComponent<MultiSelectDropdown>();
    std::vector<Values> raised;
    platform::Subscription subscription =
        dropdown.OnValuesChanged().Subscribe([this](const Values& values) { raised.push_back(values); });
};

TEST(MultiSelectDropdownTest, SelectingTogglesAndKeepsTheSelectionSorted) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
    EXPECT_EQ(rig.dropdown.Values(), Values{0}) << "a new dropdown has option 0 selected";

    rig.dropdown.OnSelectItem(3);
    rig.dropdown.OnSelectItem(1);
    EXPECT_EQ(rig.raised.back(), (Values{0, 1, 3}));
    rig.dropdown.OnSelectItem(1);
    EXPECT_EQ(rig.raised.back(), (Values{0, 3}));
    EXPECT_EQ(rig.dropdown.PreviewTexts(), (std::vector<std::string>{"A", "D"}));

    rig.raised.clear();
    rig.dropdown.OnSelectItem(-1);
    rig.dropdown.OnSelectItem(4);
    EXPECT_TRUE(rig.raised.empty()) << "an entry without an option index is ignored";

    rig.dropdown.Values(Values{0, 3});
    EXPECT_TRUE(rig.raised.empty()) << "the same selection raises nothing";
    rig.dropdown.Values(Values{2});
    EXPECT_EQ(rig.raised, (std::vector<Values>{{2}}));
}

TEST(MultiSelectDropdownTest, SelectAllByDefaultOnlyOnTheFirstOptions) {
    DropdownRig rig;
    rig.dropdown.SelectAllByDefault = true;
    rig.dropdown.Options({MultiSelectDropdown::OptionData("a"), MultiSelectDropdown::OptionData("b"),
                          MultiSelectDropdown::OptionData("c"), MultiSelectDropdown::OptionData("d"),
                          MultiSelectDropdown::OptionData("e")});
    EXPECT_EQ(rig.dropdown.Values(), (Values{0, 1, 2, 3, 4}));
    rig.dropdown.OnSelectItem(2);
    rig.dropdown.Options({MultiSelectDropdown::OptionData("a"), MultiSelectDropdown::OptionData("b"),
                          MultiSelectDropdown::OptionData("c"), MultiSelectDropdown::OptionData("d"),
                          MultiSelectDropdown::OptionData("e")});
    EXPECT_EQ(rig.dropdown.Values(), (Values{0, 1, 3, 4})) << "setting options again keeps the selection";
}

TEST(MultiSelectDropdownTest, MergedCaptionJoinsTheSelectedTexts) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C"});
    rig.dropdown.OnSelectItem(1);
    rig.dropdown.MergePreviewTexts(true);
    EXPECT_EQ(rig.dropdown.MergedCaption(), "A, B");
    EXPECT_TRUE(rig.dropdown.PreviewTexts().empty());
}

TEST(MultiSelectDropdownTest, ChangedOptionsDropSelectionsPastTheirEnd) {
    DropdownRig rig;
    rig.dropdown.AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
    rig.dropdown.OnSelectItem(3);
    rig.dropdown.ClearOptions();
    EXPECT_TRUE(rig.dropdown.Values().empty());
    rig.dropdown.AddOptions(std::vector<std::string>{"X", "Y"});
    rig.dropdown.OnSelectItem(1);
    rig.dropdown.Options({MultiSelectDropdown::OptionData("only")});
    EXPECT_EQ(rig.dropdown.Values(), Values{}) << "index 1 is past the single option";
    rig.dropdown.MergePreviewTexts(true);
    EXPECT_EQ(rig.dropdown.MergedCaption(), "");
}

TEST(MultiSelectDropdownTest, ListNearAnEdgeOpensTheOtherWay) {
    using platform::Vector2;
    const Vector2 min{-500, -400};
    const Vector2 max{500, 400};
    // A list hanging below the lower edge flips vertically; one inside stays; one past the right
    // edge flips horizontally.
    const auto below =
        MultiSelectDropdown::ListFlipAxes({{{0, -450}, {0, -100}, {200, -100}, {200, -450}}}, min, max);
    EXPECT_TRUE(below.Vertical);
    EXPECT_FALSE(below.Horizontal);
    const auto inside =
        MultiSelectDropdown::ListFlipAxes({{{0, -400}, {0, 0}, {200, 0}, {200, -400}}}, min, max);
    EXPECT_FALSE(inside.Vertical) << "touching the edge is inside";
    EXPECT_FALSE(inside.Horizontal);
    const auto right =
        MultiSelectDropdown::ListFlipAxes({{{400, 0}, {400, 100}, {520, 100}, {520, 0}}}, min, max);
    EXPECT_TRUE(right.Horizontal);
    EXPECT_FALSE(right.Vertical);
}

TEST(MultiSelectDropdownTest, SortingOrders) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& high = graph.CreateObject("b-item");
    platform::SceneObject& low = graph.CreateObject("a-item");
    high.SetLocalPosition({50, 100, 0});
    low.SetLocalPosition({10, 50, 0});
    EXPECT_LT(Sorting::SortVertical(high, low), 0) << "y 100 before y 50";
    EXPECT_GT(Sorting::SortVertical(low, high), 0);
    EXPECT_LT(Sorting::SortHorizontal(low, high), 0);
    EXPECT_EQ(Sorting::SortHorizontal(low, low), 0);
    EXPECT_LT(Sorting::SortByName(low, high), 0);
    EXPECT_GT(Sorting::SortByName(high, low), 0);
}

} // namespace
} // namespace mirelon::ui
