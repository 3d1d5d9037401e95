/*
 * Exercises the provider that splits a list of items into pages and keeps item views only near the
 * current page. Most tests fill the rig with 18 items, which makes six pages of three, then step a
 * frame so that the pages and views exist before anything is checked. They cover how pages are
 * filled and reset, which events each kind of navigation raises and in what order, and how views
 * move between pages. The rig's count of created views is the recurring check that views are
 * reused: it has to stay at 9.
 */
#include "ui/swipe/SwipeListContentProvider.h"

#include "platform/core/Event.h"
#include "ui/swipe/SwipeRig.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using testing::ItemView;
using testing::SwipeRig;

// The provider's events in the order raised.
struct EventLog {
    std::vector<std::string> seen;
    std::vector<platform::Subscription> tokens;
    explicit EventLog(ISwipeListContentProvider& p) {
        // Builds one handler per event, each appending its own name to the shared vector. The
        // handlers hold a pointer to this log, so it must not be copied or moved while they are
        // subscribed.
        const auto record = [this](const char* name) { return [this, name] { seen.emplace_back(name); }; };
        tokens.push_back(p.OnPagedListChanged().Subscribe(record("list")));
        tokens.push_back(p.OnJumpedToPage().Subscribe(record("jumped")));
        tokens.push_back(p.OnPageSelected().Subscribe(record("selected")));
        tokens.push_back(p.OnSubsetChanged().Subscribe(record("subset")));
    }
    // Returns the names seen so far and empties the log, so the next check sees only later events.
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
};

using Events = std::vector<std::string>;

TEST(SwipeListContentProviderTest, BuildsViewsOnlyNearTheCurrentPage) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    ASSERT_EQ(rig.list->ChildCount(), 6u);
    for (int page = 0; page < 6; ++page) {
        SCOPED_TRACE(page);
        EXPECT_EQ(rig.Page(page).Name(), "Page" + std::to_string(page + 1));
        EXPECT_NEAR(rig.PageX(page), SwipeRig::Width * static_cast<float>(page), 0.02f);
        const auto views = rig.ViewsOn(page);
        // At page 0 the views cover pages 0 to 2, while pages 3 to 5 exist as empty objects. An
        // item's index is page * 3 + slot, so slot 1 of page 2 shows item 7.
        EXPECT_EQ(views.size(), page <= 2 ? 3u : 0u);
        for (std::size_t slot = 0; slot < views.size(); ++slot) {
            EXPECT_EQ(views[slot]->item, page * 3 + static_cast<int>(slot));
            EXPECT_EQ(views[slot]->slot, static_cast<int>(slot));
        }
    }
    EXPECT_EQ(rig.created, 9);
}

TEST(SwipeListContentProviderTest, FillResetsSlotsWithoutItems) {
    SwipeRig rig;
    // Seven items need three pages, and the last one holds only item 6. Its other two slots still
    // get views, reset to item -1.
    rig.SetItems(7);
    rig.Step();
    ASSERT_EQ(rig.provider->PageCount(), 3);
    const auto views = rig.ViewsOn(2);
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[0]->item, 6);
    EXPECT_EQ(views[0]->page, 2);
    EXPECT_EQ(views[1]->item, -1);
    EXPECT_EQ(views[1]->page, 2) << "a reset receives the page index";
    EXPECT_EQ(views[2]->item, -1);

    // A page beyond the last finds no items.
    rig.provider->UpdatePageContent(rig.Page(0), 9);
    for (ItemView* view : rig.ViewsOn(0)) {
        EXPECT_EQ(view->item, -1);
    }
}

TEST(SwipeListContentProviderTest, EmptyDataHasNoPages) {
    SwipeRig rig;
    rig.SetItems(0);
    rig.Step();
    EventLog events(*rig.provider);
    EXPECT_EQ(rig.provider->PageCount(), 0);
    EXPECT_EQ(rig.list->ChildCount(), 0u);
    // With a page count of 0 even page 0 is out of range, so the jump is ignored and raises
    // nothing.
    rig.provider->JumpToPage(0);
    EXPECT_EQ(events.Take(), Events{});
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
    EXPECT_TRUE(rig.provider->GetComponentsForCurrentPage().empty());
}

TEST(SwipeListContentProviderTest, EventOrderPerNavigation) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    EventLog events(*rig.provider);

    rig.provider->JumpToPage(2);
    EXPECT_EQ(events.Take(), (Events{"list", "jumped", "subset"}));
    rig.provider->JumpToPage(6);
    EXPECT_EQ(events.Take(), Events{}) << "at or beyond the page count";
    rig.provider->JumpToPage(2);
    EXPECT_EQ(events.Take(), (Events{"jumped", "subset"})) << "no list change without a new selection";
    rig.provider->SelectPage(3);
    EXPECT_EQ(events.Take(), (Events{"list", "selected", "subset"}));
    // A negative index is clamped to 0, unlike an index past the end, which is ignored. The list
    // moves from page 3 to page 0, a new selection, so "list" is raised too.
    rig.provider->JumpToPage(-1);
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
    EXPECT_EQ(events.Take(), (Events{"list", "jumped", "subset"}));
    rig.provider->JumpToPrevPage();
    EXPECT_EQ(events.Take(), (Events{"jumped", "subset"})) << "page 0 re-selected";
    rig.Settle();
    // Drops whatever settling raised, so that the next check starts from an empty log.
    events.Take();

    // A step animates; the content view selects the page again when the tween ends.
    rig.provider->NextPage();
    // The index changes at once, which raises "list" and "subset" before the animation has run.
    // "selected" follows when the tween ends, without a second "list", because the index is then
    // already 1.
    EXPECT_EQ(events.Take(), (Events{"list", "subset"}));
    EXPECT_EQ(rig.provider->PreviousPageIndex(), 0);
    rig.Settle();
    EXPECT_EQ(events.Take(), (Events{"selected", "subset"}));
    EXPECT_NEAR(rig.PageX(1), 0.0f, 0.5f);

    rig.provider->CurrentPageIndex(4);
    EXPECT_EQ(events.Take(), Events{"list"}) << "the setter raises nothing of the provider's own";
}

TEST(SwipeListContentProviderTest, LockPageJumpBlocksOnlyJumps) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    rig.provider->JumpToPage(2);
    rig.provider->LockPageJump = true;
    rig.provider->JumpToPage(4);
    rig.provider->JumpToNextPage();
    rig.provider->JumpToPrevPage();
    // Item 15 is on page 5 (15 / 3), so a jump that got through the lock would show up as a
    // changed page index.
    rig.provider->JumpToItem([](const int& item) { return item == 15; });
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 2);
    rig.provider->SelectPage(3);
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 3);
    rig.provider->NextPage();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 4);
    rig.provider->PreviousPage();
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 3);
}

TEST(SwipeListContentProviderTest, JumpToItemJumpsOnlyToAMatch) {
    struct Case {
        int items;
        int wanted;
        int result;
        int page;
    };
    // A match lands on its position divided by three: item 4 of 7 is on page 1 and item 6 on page
    // 2. The two misses differ in that page 2 exists with 7 items but not with 6, so the first
    // would reveal a jump to the position past the end.
    const Case cases[] = {
        {7, 4, 4, 1},
        {7, 6, 6, 2},
        // No match: the default, and the list stays (the position past the end would be page 2).
        {7, 99, 0, 0},
        {6, 99, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items * 100 + c.wanted);
        SwipeRig rig;
        rig.SetItems(c.items);
        rig.Step();
        EventLog events(*rig.provider);
        const int wanted = c.wanted;
        EXPECT_EQ(rig.provider->JumpToItem([wanted](const int& item) { return item == wanted; }), c.result);
        EXPECT_EQ(rig.provider->CurrentPageIndex(), c.page);
        if (c.wanted == 99) {
            EXPECT_EQ(events.Take(), Events{});
        }
    }
}

TEST(SwipeListContentProviderTest, MovingOntoAPageWithViewsDestroysTheSource) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    rig.provider->MovePageContent(rig.Page(0), rig.Page(1));
    rig.Step();
    EXPECT_TRUE(rig.ViewsOn(0).empty());
    EXPECT_EQ(rig.ViewsOn(1).size(), 3u);
    EXPECT_FALSE(rig.provider->HoldsViews(rig.Page(0)));

    // Page 4 has no views yet, so here the views themselves move instead of being destroyed. The
    // first one still shows item 6 from page 2, although page 4's own first item is 12.
    rig.provider->MovePageContent(rig.Page(2), rig.Page(4));
    EXPECT_TRUE(rig.ViewsOn(2).empty());
    ASSERT_EQ(rig.ViewsOn(4).size(), 3u);
    EXPECT_EQ(rig.ViewsOn(4)[0]->item, 6) << "moved views keep their content until their page is filled";
    EXPECT_EQ(rig.created, 9);
}

TEST(SwipeListContentProviderTest, FinishedEventOnlyForTheCurrentPage) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    int finished = 0;
    auto token = rig.provider->OnUpdatePageContentFinished().Subscribe([&] { ++finished; });
    // Page 1 is filled while page 0 is current, so the finished event must stay silent.
    rig.provider->UpdatePageContent(rig.Page(1), 1);
    EXPECT_EQ(finished, 0);
    rig.provider->UpdatePageContent(rig.Page(0), 0);
    EXPECT_EQ(finished, 1);
}

TEST(SwipeListContentProviderTest, UpdateDataStartsOverAtPageZeroKeepingViews) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    rig.provider->JumpToPage(1);
    rig.Settle();
    ASSERT_EQ(rig.provider->GetComponentsForCurrentPage().size(), 3u);
    EXPECT_EQ(rig.provider->GetComponentsForCurrentPage()[0]->item, 3);

    // Six items make two pages, so page 2, which held views for the old data, falls beyond the new
    // count. UpdateData alone resets the index; the pages are refilled once the config is given
    // the provider and the list has settled.
    std::vector<int> other{100, 101, 102, 103, 104, 105};
    rig.provider->UpdateData(other);
    EXPECT_EQ(rig.provider->CurrentPageIndex(), 0);
    EXPECT_EQ(rig.ViewsOn(1)[0]->item, 3) << "views keep their content until their page is filled again";
    EXPECT_EQ(rig.provider->GetComponents().size(), 9u);
    rig.config->UpdateDataProvider(*rig.provider);
    rig.Settle();
    EXPECT_EQ(rig.ViewsOn(0)[0]->item, 100);
    EXPECT_TRUE(rig.Page(2).ActiveSelf() == false) << "pages beyond the new count are deactivated";
    EXPECT_EQ(rig.created, 9);
}

// The recycling invariant: wherever the list goes step by step, views sit on a window of three
// pages around the current one, those next to it show their own items, and none is created.
TEST(SwipeListContentProviderTest, NavigationRecyclesViewsAroundTheCurrentPage) {
    SwipeRig rig;
    rig.SetItems(18);
    rig.Step();
    const auto check = [&rig](const char* how) {
        SCOPED_TRACE(how);
        const int cur = rig.provider->CurrentPageIndex();
        // First page of the three that hold views, clamped so that the window stays inside pages 0
        // to 5. Page 0 gives 0, page 3 gives 2, and page 5 gives 3 rather than 4.
        const int first = std::clamp(cur - 1, 0, 3);
        for (int page = 0; page < 6; ++page) {
            SCOPED_TRACE(page);
            const auto views = rig.ViewsOn(page);
            EXPECT_EQ(views.size(), page >= first && page < first + 3 ? 3u : 0u);
            // At either end of the list the third page of the window is two pages away. It must
            // hold views, but which items they show is not checked.
            if (std::abs(page - cur) <= 1) {
                ASSERT_EQ(views.size(), 3u);
                EXPECT_EQ(views[0]->item, page * 3);
            }
        }
        EXPECT_EQ(rig.created, 9);
    };
    // Each loop starts on the page where the previous one ended, so the order of the four loops
    // matters.
    for (int page = 1; page < 6; ++page) {
        rig.Drag(-120.0f);
        rig.Settle();
        ASSERT_EQ(rig.provider->CurrentPageIndex(), page);
        check("swipe forward");
    }
    for (int page = 4; page >= 0; --page) {
        rig.Drag(120.0f);
        rig.Settle();
        ASSERT_EQ(rig.provider->CurrentPageIndex(), page);
        check("swipe back");
    }
    for (int page = 1; page < 6; ++page) {
        rig.provider->JumpToNextPage();
        rig.Settle();
        ASSERT_EQ(rig.provider->CurrentPageIndex(), page);
        check("jump forward");
    }
    for (int page = 4; page >= 0; --page) {
        rig.provider->PreviousPage();
        rig.Settle();
        ASSERT_EQ(rig.provider->CurrentPageIndex(), page);
        check("pager step back");
    }
}

} // namespace
} // namespace mirelon::ui
