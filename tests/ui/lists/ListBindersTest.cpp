/*
 * Checks how list providers turn data into item views made from a template, with and without
 * pages. A rig builds the scene, the test hooks delegates that write into or count the views, and
 * each UpdateData or page move is then read back from the cells. ListProvider makes new views for
 * each update, whereas the paged provider makes its views once and refills them. The pager, when
 * configured, is bound to the same list, so its label and buttons follow the provider's moves.
 * Delegates have to be hooked before the first UpdateData, since that is when views are added and
 * filled.
 */
#include "ui/lists/ListBinders.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"

#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

// The item view: the data it shows, or -1 once reset.
struct Cell : platform::Component {
    int shown = -1;
};

std::vector<int> Items(int count) {
    std::vector<int> items(static_cast<std::size_t>(count));
    // Each value equals its index, so the number a cell shows is also its position in the list.
    std::iota(items.begin(), items.end(), 0);
    return items;
}

// A layout under a scroll view, an inactive item template, and a pager with a label and its two
// step buttons.
struct BinderRig {
    // Declared before the graph, which is built on it.
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::ScrollRect* scroll = nullptr;
    platform::LayoutGroup* layout = nullptr;
    platform::SceneObject* prefab = nullptr;
    PagerViewModel* pager = nullptr;

    BinderRig() {
        platform::RegisterComponent<Cell>(graph.Components(), "Cell");
        platform::SceneObject& window = graph.CreateObject("Window");
        scroll = &window.AddComponent<platform::ScrollRect>();
        // The layout sits under the window that carries the ScrollRect. The config receives only
        // the layout, so this nesting is what connects a provider to the scroll view.
        layout = &graph.CreateObject("Layout", &window).AddComponent<platform::VerticalLayoutGroup>();
        // Placed beside the layout, not in it, so that the layout's child count covers only the
        // views a provider made.
        prefab = &graph.CreateObject("ItemTemplate", &window);
        prefab->AddComponent<Cell>();
        prefab->SetActive(false);
        platform::SceneObject& pagerObject = graph.CreateObject("Pager", &window);
        pager = &pagerObject.AddComponent<PagerViewModel>();
        pager->Label = &graph.CreateObject("Label", &pagerObject).AddComponent<platform::TextLabel>();
        pager->PrevPage = &graph.CreateObject("Prev", &pagerObject).AddComponent<platform::Button>();
        pager->NextPage = &graph.CreateObject("Next", &pagerObject).AddComponent<platform::Button>();
    }
};

// Folds two facts into one number: an active cell gives its value, an inactive one its value minus
// 100. A hidden cell that was reset reads -101, while a hidden cell still holding item 4 would
// read -96.
std::vector<int> Shown(const std::vector<Cell*>& cells) {
    std::vector<int> shown;
    for (const Cell* cell : cells) {
        shown.push_back(cell->Owner().ActiveSelf() ? cell->shown : -100 + cell->shown);
    }
    return shown;
}

TEST(ListProviderTest, RebuildsOneViewPerItemWithItsPositionAndSetsTheScrollSensitivity) {
    BinderRig rig;
    ListConfig& config = rig.graph.CreateObject("Config").AddComponent<ListConfig>();
    config.Prefab = rig.prefab;
    config.LayoutGroup = rig.layout;
    ListProvider<int, Cell> provider(config);
    // Set by the constructor, before any data arrives.
    EXPECT_EQ(rig.scroll->ScrollSensitivity(), 50.0f);
    std::vector<int> positions;
    // The two delegates work side by side: this one turns item 9 into 90, the next only records
    // the positions.
    provider.UpdateDelegate = [](Cell& cell, const int& item) { cell.shown = item * 10; };
    provider.UpdateWithIndexDelegate = [&](Cell&, const int&, std::int32_t p) { positions.push_back(p); };

    provider.UpdateData({7, 8, 9});
    ASSERT_EQ(provider.DataProvider().size(), 3u);
    EXPECT_EQ(provider.DataProvider()[2]->shown, 90);
    EXPECT_TRUE(provider.DataProvider()[0]->Owner().ActiveSelf());
    EXPECT_EQ(positions, (std::vector<int>{0, 1, 2}));

    provider.UpdateData({});
    // The provider forgets its views at once, although their objects stay in the layout until the
    // frame ends.
    EXPECT_TRUE(provider.DataProvider().empty());
    rig.loop.Step(0.02f); // the old views go at the end of the frame
    EXPECT_EQ(rig.layout->Owner().ChildCount(), 0u);
}

struct PagedRig : BinderRig {
    PagedListConfig* config = nullptr;
    int added = 0;
    std::vector<int> resets;

    explicit PagedRig(bool withPager = true) {
        config = &graph.CreateObject("Config").AddComponent<PagedListConfig>();
        config->Prefab = prefab;
        config->LayoutGroup = layout;
        // Without a pager the provider pages on its own, which changes what keeping the page does.
        config->Pager = withPager ? pager : nullptr;
    }
    // A template, so that paged and stepped providers share the same hooks. The delegates hold the
    // rig's address, so the rig is created before the provider and must outlive it.
    template <class P> void Hook(P& provider) {
        provider.AddDelegate = [this](Cell&) { ++added; };
        provider.UpdateDelegate = [](Cell& cell, const int& item, std::int32_t) { cell.shown = item; };
        provider.ResetDelegate = [this](Cell& cell, std::int32_t slot) {
            cell.shown = -1;
            resets.push_back(slot);
        };
    }
};

TEST(PagedListProviderTest, RefillsItsFixedViewsPerPageHidingOrKeepingEmptySlots) {
    for (const bool fill : {false, true}) {
        SCOPED_TRACE(fill ? "FillPage" : "no FillPage");
        PagedRig rig;
        PagedListProvider<int, Cell> provider(*rig.config, fill);
        rig.Hook(provider);
        int nextPages = 0;
        auto token = provider.SubscribeNextPage([&] { ++nextPages; });

        // The page size here is 6, so eight items fill six views and leave two for a second page.
        provider.UpdateData(Items(8));
        EXPECT_EQ(rig.added, 6);
        EXPECT_EQ(Shown(provider.GetComponents()), (std::vector<int>{0, 1, 2, 3, 4, 5}));
        EXPECT_EQ(rig.pager->PageLabel, "1/2");

        // Forgets resets from the first fill, so that the check below sees only those of the page
        // turn.
        rig.resets.clear();
        provider.NextPage();
        EXPECT_EQ(nextPages, 1);
        // Items 6 and 7 take slots 0 and 1; the other four slots are reset whether they stay
        // visible or not.
        EXPECT_EQ(rig.resets, (std::vector<int>{2, 3, 4, 5}));
        // With filling, empty slots stay active and read -1. Without it they are hidden as well
        // and read -101.
        const std::vector<int> page1 =
            fill ? std::vector<int>{6, 7, -1, -1, -1, -1} : std::vector<int>{6, 7, -101, -101, -101, -101};
        EXPECT_EQ(Shown(provider.GetComponents()), page1);
        EXPECT_EQ(rig.pager->PageLabel, "2/2");
        EXPECT_FALSE(rig.pager->NextPage->Interactable());

        // Past the last page: the empty index, every view cleared, and still the event.
        provider.NextPage();
        EXPECT_EQ(nextPages, 2);
        // Two pages have indexes 0 and 1, so 2 is the one step past the end that a list allows.
        EXPECT_EQ(provider.CurrentPageIndex(), 2);
        EXPECT_EQ(provider.GetComponents()[0]->shown, -1);
        EXPECT_EQ(provider.GetComponents()[0]->Owner().ActiveSelf(), fill);

        // Without the keep argument, new data goes back to page 0, here from the empty index 2.
        provider.UpdateData(Items(3));
        EXPECT_EQ(rig.added, 6); // no new views
        EXPECT_EQ(rig.layout->Owner().ChildCount(), 6u);
        EXPECT_EQ(provider.CurrentPageIndex(), 0);
    }
}

TEST(PagedListProviderTest, KeepingThePageClampsItToTheNewList) {
    struct Case {
        int newItems;
        int page;
    };
    // The limit is the page count, not the last page. At 6 per page, 18 items allow indexes 0 to 3
    // and keep page 2. Twelve items make two pages, so 2 survives as the empty page past the end.
    // Six items make one page, so 2 becomes 1.
    for (const Case c : {Case{18, 2}, Case{12, 2}, Case{6, 1}}) {
        PagedRig rig;
        PagedListProvider<int, Cell> provider(*rig.config, false);
        rig.Hook(provider);
        provider.UpdateData(Items(30));
        provider.JumpToPage(2);
        // A value that the pager would not reach by itself here, so the check can tell a kept
        // index from a reset one.
        rig.pager->SelectedIndex = 5;
        provider.UpdateData(Items(c.newItems), true);
        EXPECT_EQ(provider.CurrentPageIndex(), c.page) << c.newItems;
        // Page 2 alone does not decide it: with 12 items the page is also 2, yet the pager's index
        // returns to 0 because that page is empty.
        EXPECT_EQ(rig.pager->SelectedIndex, c.page == 2 && c.newItems == 18 ? 5 : 0) << c.newItems;
    }
    PagedRig rig(false); // without a pager a new list starts on page 0
    PagedListProvider<int, Cell> provider(*rig.config, false);
    rig.Hook(provider);
    provider.UpdateData(Items(30));
    provider.JumpToPage(2);
    provider.UpdateData(Items(30), true);
    EXPECT_EQ(provider.CurrentPageIndex(), 0);
}

TEST(PagedListProviderTest, JumpsToTheItemsPageAndTheLastPageHoldsItems) {
    PagedRig rig;
    PagedListProvider<int, Cell> provider(*rig.config, false);
    rig.Hook(provider);
    provider.UpdateData(Items(20));
    // At 6 per page, item 13 lies on page 13 / 6 = 2. A search without a match returns nullopt and
    // leaves the page alone.
    EXPECT_EQ(provider.JumpToItem([](int v) { return v == 13; }), 13);
    EXPECT_EQ(provider.CurrentPageIndex(), 2);
    EXPECT_EQ(provider.JumpToItem([](int v) { return v == 99; }), std::nullopt);
    EXPECT_EQ(provider.CurrentPageIndex(), 2);
    provider.FirstPage();
    provider.LastPage();
    EXPECT_EQ(provider.CurrentPageIndex(), 3);
    // Twenty items split into 6, 6, 6 and 2, so the last page holds 18 and 19, and slot 1 shows
    // 19.
    EXPECT_EQ(provider.GetComponents()[1]->shown, 19);

    PagedRig steppedRig;
    // Changed before the provider is built from this config.
    steppedRig.config->ItemsPerPage = 5;
    SteppedListProvider<int, Cell> stepped(*steppedRig.config, false);
    steppedRig.Hook(stepped);
    std::vector<int> leftOver;
    auto token =
        stepped.SubscribeScrollSelection([&](const ListEventArgs& e) { leftOver.push_back(e.amount); });
    stepped.UpdateData(Items(20));
    EXPECT_EQ(leftOver, std::vector<int>{0}); // the pager put the window where it was
    leftOver.clear();
    stepped.JumpToItem([](int v) { return v == 13; });
    // A stepped list counts in items, so the index is the first item of the window. Five views
    // starting at 11 put item 13 in the middle.
    EXPECT_EQ(stepped.CurrentPageIndex(), 11);
    EXPECT_EQ(Shown(stepped.GetComponents()), (std::vector<int>{11, 12, 13, 14, 15}));
    // Nine steps from 11 would reach 20, but the last full window starts at 20 - 5 = 15. The
    // window still moved, so nothing is reported.
    steppedRig.pager->OnNextPage(9, true);
    EXPECT_EQ(stepped.CurrentPageIndex(), 15);
    EXPECT_EQ(leftOver, std::vector<int>{});
    // Already at the end, so none of the two steps can be taken and both are reported.
    steppedRig.pager->OnNextPage(2, true);
    EXPECT_EQ(leftOver, std::vector<int>{2});
}

} // namespace
} // namespace mirelon::ui
