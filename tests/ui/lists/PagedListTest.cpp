/*
 * Pins down the list models beneath the pagers: an observable list, a list cut into pages, and one
 * whose window slides item by item. Content changes and selection changes are counted through
 * separate events, because some edits raise one and not the other. The tests mostly trace a small
 * list of 7 or 10 numbers and compare index, item count and subset after each call. Limits matter
 * most: how a selection outside the range is corrected, and what an empty list does.
 */
#include "ui/lists/PagedList.h"

#include <gtest/gtest.h>
#include <numeric>
#include <stdexcept>
#include <vector>

namespace mirelon::ui {
namespace {

std::vector<int> Items(int count) {
    std::vector<int> items(static_cast<std::size_t>(count));
    // Each item equals its index, so an expected page such as {3, 4, 5} also states the positions
    // it covers.
    std::iota(items.begin(), items.end(), 0);
    return items;
}

// Counts the events of a list.
struct Events {
    int changed = 0;
    int subset = 0;
    platform::Subscription a, b;
    // The handlers hold this object's address, so it must not be copied or moved. Counting starts
    // here; whatever happened to the list earlier is not included.
    template <class L> explicit Events(L& list) {
        a = list.SubscribeChanged([this] { ++changed; });
        b = list.SubscribeSubsetChanged([this] { ++subset; });
    }
};

TEST(ObservableListTest, ChangesAnnounceThemselvesExceptClearAndTheItemSetter) {
    OberservableList<int> list;
    int changed = 0;
    auto token = list.SubscribeChanged([&] { ++changed; });
    list.Add(1);
    list.AddRange(std::vector<int>{2, 3, 4});
    // Adding an empty range still announces a change, which makes it the third of the five events.
    list.AddRange(std::vector<int>{});
    list.Insert(0, 0);
    list.InsertRange(1, std::vector<int>{9, 9});
    EXPECT_EQ(changed, 5);
    EXPECT_EQ(std::vector<int>(list.begin(), list.end()), (std::vector<int>{0, 9, 9, 1, 2, 3, 4}));

    // Removing something absent, or matching nothing, is not a change and raises no event.
    EXPECT_FALSE(list.Remove(42));
    EXPECT_EQ(list.RemoveAll([](int v) { return v > 100; }), 0);
    EXPECT_EQ(changed, 5);
    // Removes only the first 9; RemoveAll takes the other. With RemoveAt and the empty RemoveRange
    // that makes four more events, 5 + 4 = 9.
    EXPECT_TRUE(list.Remove(9));
    EXPECT_EQ(list.RemoveAll([](int v) { return v == 9; }), 1);
    list.RemoveAt(0);
    list.RemoveRange(0, 0);
    EXPECT_EQ(changed, 9);
    // The list is now {1, 2, 3, 4}, so 3 stands at index 2.
    EXPECT_EQ(list.IndexOf(3), 2);
    EXPECT_TRUE(list.Contains(4));

    list.Set(0, 7);
    list.Clear();
    EXPECT_EQ(changed, 9);
    EXPECT_EQ(list.Count(), 0);
    // The list is empty after Clear, so no index can be removed, and inserting at 2 would leave a
    // gap.
    EXPECT_THROW(list.RemoveAt(0), std::out_of_range);
    EXPECT_THROW(list.Insert(2, 1), std::out_of_range);
    EXPECT_THROW(list.RemoveRange(0, 1), std::out_of_range);
}

TEST(PagedListTest, PageSizeCountsAndTheLastPartialPage) {
    PagedList<int> defaults;
    EXPECT_EQ(defaults.ItemsPerPage(), 5);
    // Sizes below 1 become 1, so a page has room for at least one item.
    for (const int size : {0, -3}) {
        defaults.ItemsPerPage(size);
        EXPECT_EQ(defaults.ItemsPerPage(), 1);
    }
    Events events(defaults);
    // The size is already 1; setting the same value rebuilds nothing and raises no event.
    defaults.ItemsPerPage(1);
    EXPECT_EQ(events.subset, 0);

    struct Case {
        int items;
        int perPage;
        int pages;
    };
    // The count rounds up, so 7 items at 3 per page give 3 pages, and no items give no pages.
    for (const Case c : {Case{0, 5, 0}, Case{5, 5, 1}, Case{6, 5, 2}, Case{7, 3, 3}}) {
        EXPECT_EQ(PagedList<int>(c.perPage, Items(c.items)).PageCount(), c.pages)
            << c.items << "/" << c.perPage;
    }

    PagedList<int> seven(3, Items(7));
    EXPECT_EQ(seven.PageItemCount(), 3); // right from construction
    seven.SelectPage(2);
    // Page 2 starts at item 2 * 3 = 6, the only one left.
    EXPECT_EQ(seven.GetSubset().ToVector(), std::vector<int>{6});
    EXPECT_EQ(seven.PageItemCount(), 1);
    EXPECT_FALSE(seven.HasNextPage());
    EXPECT_TRUE(seven.HasPreviousPage());
}

TEST(PagedListTest, SelectionClampsOneStepPastTheEndOrWrapsWhenEndless) {
    struct Case {
        bool endless;
        int select;
        int selected;
        int pageItems;
    };
    // Seven items make pages 0 to 2. A plain list clamps to 0 through 3, where 3 is an empty page.
    // An endless one goes from below 0 to the last page and from anything past the end to page 0;
    // it is not a modulo, as 5 gives 0 and not 2.
    const Case cases[] = {
        {false, 7, 3, 0}, // the empty page past the last; never a negative count
        {false, 3, 3, 0}, {false, -4, 0, 3}, {false, 2, 2, 1}, {true, -1, 2, 1},
        {true, 3, 0, 3},  {true, 5, 0, 3},   {true, 1, 1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "endless " << c.endless << " select " << c.select);
        PagedList<int> list(3, Items(7));
        list.isEndlessList(c.endless);
        list.SelectPage(c.select);
        EXPECT_EQ(list.SelectedPageIndex(), c.selected);
        EXPECT_EQ(list.PageItemCount(), c.pageItems);
        EXPECT_EQ(static_cast<int>(list.GetSubset().ToVector().size()), c.pageItems);
    }

    PagedList<int> list(3, Items(7));
    list.SelectPage(3);
    EXPECT_FALSE(list.HasNextPage());
    list.LastPage(); // the last page, not the empty one past it
    EXPECT_EQ(list.SelectedPageIndex(), 2);
}

TEST(PagedListTest, PageSubsetsAreCorrectedAndSubsetsAreReadWhenEnumerated) {
    PagedList<int> endless(3, Items(7));
    endless.isEndlessList(true);
    EXPECT_EQ(endless.GetPageSubset(-1).ToVector(), std::vector<int>{6});
    // Unlike SelectPage, reading a page from an endless list does wrap by modulo: 4 becomes page
    // 1, where selecting 4 would go to page 0.
    EXPECT_EQ(endless.GetPageSubset(4).ToVector(), (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(endless.GetPageSubset(3).ToVector(), (std::vector<int>{0, 1, 2}));

    PagedList<int> plain(3, Items(7));
    EXPECT_EQ(plain.GetPageSubset(-2).ToVector(), (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(plain.GetPageSubset(9).ToVector().empty());
    EXPECT_EQ(plain.GetSubsetForPage(1).ToVector(), (std::vector<int>{3, 4, 5}));

    // A subset is a view on the selected page, read when it is enumerated. Taken on page 0, it
    // yields page 1 after NextPage; call ToVector first to keep the old items.
    const auto subset = plain.GetSubset();
    plain.NextPage();
    EXPECT_EQ(subset.ToVector(), (std::vector<int>{3, 4, 5}));

    PagedList<int> empty(3, Items(0));
    Events events(empty);
    EXPECT_EQ(empty.PageCount(), 0);
    EXPECT_TRUE(empty.GetPageSubset(2).ToVector().empty());
    // With no pages the highest index is 0. The selection was already there, so no event follows.
    empty.SelectPage(5);
    EXPECT_EQ(empty.SelectedPageIndex(), 0);
    EXPECT_EQ(events.subset, 0);
    empty.isEndlessList(true);
    // Endless wrapping has no last page to go to here, so the index stays 0.
    empty.SelectPage(-1);
    EXPECT_EQ(empty.SelectedPageIndex(), 0);
    EXPECT_TRUE(empty.GetSubset().ToVector().empty());
}

TEST(PagedListTest, ContentChangesRebuildThePageWithoutCorrectingTheSelection) {
    PagedList<int> list(3, Items(7));
    Events events(list);
    list.SelectPage(2);
    EXPECT_EQ(events.subset, 1);
    list.SelectPage(2);
    EXPECT_EQ(events.subset, 1); // no change, no event

    // Page 2 held only item 6; the new item joins it, and the page count of items is refreshed
    // without a new selection.
    list.Add(7);
    EXPECT_EQ(events.changed, 1);
    EXPECT_EQ(list.PageItemCount(), 2);
    // Two items remain, which is one page, but the index stays 2. The page is then empty until a
    // caller selects another.
    list.RemoveRange(0, 6);
    EXPECT_EQ(list.SelectedPageIndex(), 2);
    EXPECT_EQ(list.PageItemCount(), 0);

    // Clear and the item setter raise no OnChanged, yet the page follows them.
    list.FirstPage();
    // FirstPage raised an event of its own, so the next checks compare with this value and not
    // with a fixed number.
    const int before = events.subset;
    list.Set(0, 42);
    EXPECT_EQ(events.changed, 2);
    EXPECT_EQ(events.subset, before + 1);
    EXPECT_EQ(list.GetSubset().ToVector(), (std::vector<int>{42, 7}));
    list.Clear();
    EXPECT_EQ(events.changed, 2);
    EXPECT_EQ(events.subset, before + 2);
    EXPECT_EQ(list.PageItemCount(), 0);
}

TEST(SteppedListTest, TheWindowMovesByItemsAndReportsTheStepsLeftAtEitherEnd) {
    SteppedList<int> list(4, Items(10));
    std::vector<int> leftOver;
    auto token = list.SubscribeScrollSelection([&](const ListEventArgs& e) { leftOver.push_back(e.amount); });
    // Counts items, not windows: each item is a step.
    EXPECT_EQ(list.PageCount(), 10);
    EXPECT_TRUE(list.HasNextPage());

    // Only six of the ten steps fit, as the last full window starts at 10 - 4 = 6. Steps lost in a
    // move that did happen are not reported.
    list.NextPage(10);
    EXPECT_EQ(list.SelectedPageIndex(), 6);
    EXPECT_TRUE(leftOver.empty());
    EXPECT_EQ(list.GetSubset().ToVector(), (std::vector<int>{6, 7, 8, 9}));
    EXPECT_EQ(list.PageItemCount(), 4);
    EXPECT_FALSE(list.HasNextPage());

    // No movement is possible here, so the whole amount is reported; at the start the sign is
    // negative.
    list.NextPage(2);
    EXPECT_EQ(list.SelectedPageIndex(), 6);
    EXPECT_EQ(leftOver, std::vector<int>{2});
    list.PreviousPage(3);
    list.PreviousPage();
    EXPECT_EQ(list.SelectedPageIndex(), 2);
    list.PreviousPage(5);
    EXPECT_EQ(list.SelectedPageIndex(), 0);
    list.PreviousPage(2);
    EXPECT_EQ(leftOver, (std::vector<int>{2, -2}));
    // Selecting the current index also counts as not moving and reports 0.
    list.SelectPage(0);
    EXPECT_EQ(leftOver, (std::vector<int>{2, -2, 0}));
    list.LastPage();
    EXPECT_EQ(list.SelectedPageIndex(), 6);

    SteppedList<int> short3(4, Items(3));
    // Three items do not fill a window of four, so 0 is the only start and there is no next page.
    short3.NextPage(1);
    EXPECT_EQ(short3.SelectedPageIndex(), 0);
    EXPECT_EQ(short3.GetSubset().ToVector(), (std::vector<int>{0, 1, 2}));
    EXPECT_FALSE(short3.HasNextPage());

    // Through the interface the amount must still reach the stepped move: 3 steps, not one page.
    ISteppedPagedList& untyped = list;
    untyped.FirstPage();
    untyped.NextPage(3);
    EXPECT_EQ(list.SelectedPageIndex(), 3);
}

} // namespace
} // namespace mirelon::ui
