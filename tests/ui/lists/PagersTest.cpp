/*
 * Exercises the pager components against real lists, without item views. A small provider passes
 * page calls straight to its list, so the tests can watch the list's index on one side and the
 * pager's labels, buttons and input field on the other. Binding with UpdateData comes first; after
 * that a selection on the list updates the pager, and a pager action moves the list. The
 * standalone and amount pagers need no list: they keep their own number within bounds and announce
 * changes through an event. Held buttons and the wheel depend on time or input, so those tests
 * advance the frame loop themselves.
 */
#include "ui/lists/Pagers.h"

#include "platform/core/Event.h"
#include "platform/input/Input.h"
#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/lists/IPagedListProvider.h"
#include "ui/lists/PagedList.h"
#include "ui/widgets/Buttons.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

std::vector<int> Items(int count) {
    std::vector<int> items(static_cast<std::size_t>(count));
    // Each item equals its index; these tests use only the length.
    std::iota(items.begin(), items.end(), 0);
    return items;
}

// A provider that is only its list.
struct ListOnly : IPagedListProvider {
    // The ui:: prefix is needed because the PagedList member function below hides the class
    // template inside this struct.
    std::unique_ptr<ui::PagedList<int>> list;
    // Subscribed to but never raised. A pager that updates in these tests must therefore be
    // listening to the list, not to the provider.
    platform::Event<> none;
    explicit ListOnly(std::unique_ptr<ui::PagedList<int>> l) : list(std::move(l)) {}
    void NextPage() override { list->NextPage(); }
    void PreviousPage() override { list->PreviousPage(); }
    void JumpToPage(std::int32_t page) override { list->SelectPage(page); }
    // Returns a plain pointer; the provider keeps ownership, so it must outlive the pager's use of
    // the list.
    IPagedList* PagedList() override { return list.get(); }
    platform::Subscription SubscribeSubsetChanged(std::function<void()> h) override {
        return none.Subscribe(h);
    }
    platform::Subscription SubscribePrevPage(std::function<void()> h) override { return none.Subscribe(h); }
    platform::Subscription SubscribeNextPage(std::function<void()> h) override { return none.Subscribe(h); }
};

struct PagerRig {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};

    platform::Button* AddButton(platform::SceneObject& parent, const char* name) {
        return &graph.CreateObject(name, &parent).AddComponent<platform::Button>();
    }
    // Builds the pager with just the parts a case asks for, which matters because the pager
    // behaves differently when a field or one of the four first and last buttons is absent.
    template <class P> P& MakePager(bool allFour, bool field) {
        platform::SceneObject& object = graph.CreateObject("Pager");
        auto& pager = object.AddComponent<P>();
        pager.Label = &graph.CreateObject("Label", &object).AddComponent<platform::TextLabel>();
        pager.PrevPage = AddButton(object, "Prev");
        pager.NextPage = AddButton(object, "Next");
        if (allFour) {
            pager.FirstPageArrow = AddButton(object, "FirstArrow");
            pager.LastPageArrow = AddButton(object, "LastArrow");
            pager.FirstPageLine = AddButton(object, "FirstLine");
        }
        pager.LastPageLine = AddButton(object, "LastLine"); // alone it is not used
        if (field) {
            pager.CurrentPageInput =
                &graph.CreateObject("Field", &object).AddComponent<platform::InputField>();
        }
        return pager;
    }
};

TEST(PagerViewModelTest, PageTextsAndButtonStates) {
    struct Case {
        int items;
        int page;
        bool allFour;
        bool field;
        const char* label;
        const char* fieldText;
        bool prev, next, first, last;
    };
    // With an input field the label drops the number the field already shows: "/7" beside "1". An
    // empty list shows page 0, not 1. There next is disabled, yet last stays enabled when all four
    // buttons exist.
    const Case cases[] = {
        {21, 2, true, false, "3/7", "", true, true, true, true},
        {21, 6, true, false, "7/7", "", true, false, true, false},
        {21, 0, true, true, "/7", "1", false, true, false, true},
        {21, 2, false, false, "3/7", "", true, true, false, false}, // first and last need all four
        {0, 0, true, false, "0/0", "", false, false, false, true},
        {0, 0, false, true, "0", "0", false, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.items << " items, page " << c.page);
        PagerRig rig;
        auto& pager = rig.MakePager<PagerViewModel>(c.allFour, c.field);
        ListOnly provider(std::make_unique<PagedList<int>>(3, Items(c.items)));
        pager.UpdateData(provider);
        // Selected on the list, not through the pager, so the texts below prove that the pager
        // follows. For the empty list nothing changes here, and its texts come from UpdateData.
        provider.list->SelectPage(c.page);
        EXPECT_EQ(pager.PageLabel, c.label);
        EXPECT_EQ(pager.Label->Text(), c.label);
        if (c.field) {
            EXPECT_EQ(pager.CurrentPageInput->Text(), c.fieldText);
        }
        EXPECT_EQ(pager.PrevPage->Interactable(), c.prev);
        EXPECT_EQ(pager.NextPage->Interactable(), c.next);
        if (c.allFour) {
            EXPECT_EQ(pager.FirstPageEnabled, c.first);
            EXPECT_EQ(pager.LastPageEnabled, c.last);
            EXPECT_EQ(pager.LastPageArrow->Interactable(), c.last);
        } else {
            // A lone last-page button is left as it was, interactable, even when the list has no
            // items.
            EXPECT_TRUE(pager.LastPageLine->Interactable());
        }
    }
}

TEST(PagerViewModelTest, TheFieldTakesPageNumbersInRangeAndReturnSelectsTheTypedPage) {
    PagerRig rig;
    auto& pager = rig.MakePager<PagerViewModel>(false, true);
    ListOnly provider(std::make_unique<PagedList<int>>(3, Items(21)));
    pager.UpdateData(provider);
    provider.list->SelectPage(2);

    struct Case {
        const char* typed;
        const char* shown;
    };
    // The field accepts 0 to 7, although 0 is not a page number a user can select. Anything else
    // puts back the current page, "3" for index 2. The row with "5" comes last because the Return
    // check below relies on it.
    for (const Case c :
         {Case{"9", "3"}, Case{"-1", "3"}, Case{"abc", "3"}, Case{"", "3"}, Case{"0", "0"}, Case{"5", "5"}}) {
        // Sets the text silently, so the handler runs exactly once, from the direct call below.
        pager.CurrentPageInput->SetTextWithoutNotify(c.typed);
        pager.OnCurrentPageInputValueChanged();
        EXPECT_EQ(pager.CurrentPageInput->Text(), c.shown) << c.typed;
    }
    EXPECT_EQ(provider.list->SelectedPageIndex(), 2); // typing alone selects nothing

    pager.CurrentPageInput->ActivateInputField();
    // Pressed and released within one frame: the field ends its edit on the press, after the
    // pager (above it) has seen the release.
    rig.graph.Extension<platform::Input>().PressKey(platform::KeyCode::Return);
    rig.graph.Extension<platform::Input>().ReleaseKey(platform::KeyCode::Return);
    rig.loop.Step(0.02f);
    // The field counts from 1 and the list from 0, so a typed 5 selects index 4.
    EXPECT_EQ(provider.list->SelectedPageIndex(), 4);
    EXPECT_EQ(pager.CurrentPageInput->Text(), "5");
}

TEST(PagerViewModelTest, AClickedStepResetsTheRepeatButtonAndSteppedListsMoveByTheAmount) {
    PagerRig rig;
    auto& pager = rig.MakePager<PagerViewModel>(false, false);
    platform::SceneObject& repeatObject = rig.graph.CreateObject("Repeat");
    auto& repeat = repeatObject.AddComponent<RepeatTimerButton>();
    pager.NextPage = &repeat;
    int clicked = 0;
    // Replaces the click action with a counter: a button that is still repeating would raise the
    // count instead of moving the list.
    repeat.Clicked = [&](std::int32_t, bool) { ++clicked; };
    platform::PointerEventData press;
    repeat.OnPointerDown(press);

    ListOnly provider(std::make_unique<SteppedList<int>>(4, Items(10)));
    pager.UpdateData(provider); // binding resets the repeat state too
    // Held again, because binding has just cleared the first press. The clicked step below has to
    // clear this one.
    repeat.OnPointerDown(press);
    // Ten items in a window of four allow starts 0 to 6, so moving 3 and then 2 lands on 5 without
    // being clamped.
    pager.OnNextPage(3, true);
    EXPECT_EQ(provider.list->SelectedPageIndex(), 3);
    pager.OnNextPage(2, false);
    EXPECT_EQ(provider.list->SelectedPageIndex(), 5);
    // A full second gives a held button time to repeat; the count staying 0 shows that the click
    // reset it.
    rig.loop.Step(1.0f);
    EXPECT_EQ(clicked, 0); // no longer held

    ListOnly paged(std::make_unique<PagedList<int>>(3, Items(10)));
    pager.UpdateData(paged);
    pager.OnNextPage(3, true);
    EXPECT_EQ(paged.list->SelectedPageIndex(), 1); // one page, whatever the amount
    pager.OnLastPage();
    EXPECT_EQ(paged.list->SelectedPageIndex(), 3);
    // Ten items at 3 per page end on index 3. The list itself would accept the empty index 4, but
    // the pager does not step there.
    pager.OnNextPage();
    EXPECT_EQ(paged.list->SelectedPageIndex(), 3);
}

TEST(ScrollablePagerViewModelTest, TheWheelMovesASteppedListWhileThePointerIsOver) {
    PagerRig rig;
    auto& pager = rig.MakePager<ScrollablePagerViewModel>(false, false);
    auto owned = std::make_unique<SteppedList<int>>(4, Items(10));
    // Taken before the move below. Moving the unique_ptr transfers ownership but not the object,
    // so the pointer stays valid while the provider lives.
    SteppedList<int>* list = owned.get();
    ListOnly provider(std::move(owned));
    pager.UpdateData(provider);
    list->SelectPage(5);
    std::vector<int> leftOver;
    auto token =
        list->SubscribeScrollSelection([&](const ListEventArgs& e) { leftOver.push_back(e.amount); });
    auto& input = rig.graph.Extension<platform::Input>();
    platform::PointerEventData data;

    input.SetAxis("Mouse ScrollWheel", 0.25f);
    rig.loop.Step(0.02f);
    EXPECT_EQ(list->SelectedPageIndex(), 5); // not over it
    pager.OnPointerEnter(data);
    // Turning the wheel up moves towards the start: 0.25 takes the window back two items, from 5
    // to 3.
    input.SetAxis("Mouse ScrollWheel", 0.25f);
    rig.loop.Step(0.02f);
    EXPECT_EQ(list->SelectedPageIndex(), 3);
    // Too small to make a whole step, so the index stays at 3.
    input.SetAxis("Mouse ScrollWheel", -0.05f);
    rig.loop.Step(0.02f);
    EXPECT_EQ(list->SelectedPageIndex(), 3);
    EXPECT_EQ(leftOver, std::vector<int>{0}); // a move of 0 still reaches the list
    // After leaving, even a larger turn is ignored, just as before entering.
    pager.OnPointerExit(data);
    input.SetAxis("Mouse ScrollWheel", -0.3f);
    rig.loop.Step(0.02f);
    EXPECT_EQ(list->SelectedPageIndex(), 3);
}

TEST(StandalonePagerViewModelTest, KeepsItsOwnPagesWithinOneToPages) {
    PagerRig rig;
    platform::SceneObject& object = rig.graph.CreateObject("Standalone");
    auto& pager = object.AddComponent<StandalonePagerViewModel>();
    pager.PagesLabel = &rig.graph.CreateObject("Label", &object).AddComponent<platform::TextLabel>();
    pager.PrevButton = rig.AddButton(object, "Prev");
    pager.NextButon = rig.AddButton(object, "Next");
    int changes = 0;
    auto token = pager.SubscribePageChanged([&] { ++changes; });

    // Zero pages are raised to one, so the current page always has a valid value. Setup itself
    // notifies once.
    pager.Setup(0, 1);
    EXPECT_EQ(pager.Pages, 1);
    EXPECT_EQ(pager.CurrentPage, 1);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(pager.NextButon->Interactable());

    pager.Setup(4, 2);
    EXPECT_EQ(pager.PagesLabel->Text(), "2/4");
    // The second Setup notified as well, so the counter starts again for the checks below.
    changes = 0;
    // Page numbers run from 1 to 4 here. Values outside are ignored, not clamped, so neither call
    // changes the page or notifies.
    pager.ChangePage(0);
    pager.ChangePage(5);
    EXPECT_EQ(changes, 0);
    pager.OnLastPage();
    EXPECT_EQ(pager.CurrentPage, 4);
    EXPECT_FALSE(pager.NextButon->Interactable());
    // Already on page 4: neither call moves, so the count stays at the one change from the first
    // OnLastPage.
    pager.OnNextPage();
    pager.OnLastPage();
    EXPECT_EQ(changes, 1);
    pager.OnPrevPage();
    EXPECT_EQ(pager.PagesLabel->Text(), "3/4");
    EXPECT_TRUE(pager.PrevButton->Interactable());
}

struct AmountRig : PagerRig {
    AmountPager* pager = nullptr;
    int changes = 0;
    // Destroyed before the graph in the base class, so the subscription ends while the pager still
    // exists.
    platform::Subscription token;
    AmountRig() {
        platform::SceneObject& object = graph.CreateObject("Amount");
        pager = &object.AddComponent<AmountPager>();
        pager->AmountLabel = &graph.CreateObject("Label", &object).AddComponent<platform::TextLabel>();
        pager->DecreaseButton = AddButton(object, "Minus");
        pager->IncreaseButton = AddButton(object, "Plus");
        pager->InputField = &graph.CreateObject("Field", &object).AddComponent<platform::InputField>();
        // Subscribed before any Init, so the counts in the tests include the notifications that
        // Init sends.
        token = pager->OnValueChanged().Subscribe([this] { ++changes; });
    }
};

TEST(AmountPagerTest, TheStartIsClampedIntoTheBoundsAndTheInputTooAndButtonsFollowTheBounds) {
    AmountRig rig;
    // The arguments are minimum, maximum and start: 12 is lowered to 10, and -3 is raised to 1
    // further down.
    rig.pager->Init(1, 10, 12);
    EXPECT_EQ(rig.pager->CurrentAmount(), 10);
    EXPECT_EQ(rig.pager->AmountLabel->Text(), "10");
    EXPECT_FALSE(rig.pager->IncreaseButton->Interactable());
    EXPECT_TRUE(rig.pager->DecreaseButton->Interactable());
    rig.pager->Init(1, 10, -3);
    EXPECT_EQ(rig.pager->CurrentAmount(), 1);
    EXPECT_FALSE(rig.pager->DecreaseButton->Interactable());
    EXPECT_EQ(rig.changes, 2);

    struct Case {
        const char* typed;
        int amount;
    };
    // Numbers are clamped to 1 through 10, and the field is rewritten to match. For "abc" and the
    // empty text the amount is already 1, which is also the minimum, so these rows do not separate
    // the two.
    for (const Case c : {Case{"abc", 1}, Case{"7", 7}, Case{"99", 10}, Case{"0", 1}, Case{"", 1}}) {
        rig.pager->InputField->SetTextWithoutNotify(c.typed);
        rig.pager->SetByInput();
        EXPECT_EQ(rig.pager->CurrentAmount(), c.amount) << c.typed;
        EXPECT_EQ(rig.pager->InputField->Text(), std::to_string(c.amount));
    }
    rig.pager->MaxAmount(3);
    // Two from Init and five from the inputs: SetByInput notifies even when the amount stays the
    // same, as with "abc".
    EXPECT_EQ(rig.changes, 7); // setting the maximum does not notify
    rig.pager->SetToMax();
    EXPECT_EQ(rig.pager->CurrentAmount(), 3);
}

TEST(AmountPagerTest, HoldingPlusStepsAtOnceThenFasterAndStopsAtTheMaximum) {
    AmountRig rig;
    rig.pager->Init(1, 10, 8);
    rig.pager->ContinousIncrease(true);
    // Starting from 8, one step is taken inside the call, before any frame has run.
    EXPECT_EQ(rig.pager->CurrentAmount(), 9); // the first step at once
    rig.loop.Step(0.05f);
    EXPECT_EQ(rig.pager->CurrentAmount(), 9);
    rig.loop.Step(0.05f); // 0.09 s after the first
    EXPECT_EQ(rig.pager->CurrentAmount(), 10);
    rig.loop.Step(1.0f);
    // The maximum holds during a long frame while the button is still down.
    EXPECT_EQ(rig.pager->CurrentAmount(), 10);

    rig.pager->ContinousDecrease(true);
    rig.loop.Step(0.05f);
    rig.pager->ContinousDecrease(false);
    // Only the direction and the stop are fixed here, not how many steps one frame of 0.05 s
    // takes.
    const int stopped = rig.pager->CurrentAmount();
    rig.loop.Step(1.0f);
    EXPECT_EQ(rig.pager->CurrentAmount(), stopped);
    EXPECT_LT(stopped, 10);
}

} // namespace
} // namespace mirelon::ui
