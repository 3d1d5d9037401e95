/*
 * Connects on-screen paging controls to the lists behind them. A pager gets a provider through
 * UpdateData, subscribes to its list's subset event and redraws in Refresh when the page is
 * rebuilt; its button handlers only ask the provider or the list to move. Page indices count from
 * 0 in the lists and from 1 in labels and input fields, so the code converts by one where the two
 * meet. The standalone pager and the amount stepper hold their own numbers instead and announce
 * changes through their own events.
 */
#include "ui/lists/Pagers.h"

#include "platform/anim/Animator.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/lists/IPagedListProvider.h"
#include "ui/lists/PagedList.h"
#include "ui/widgets/Buttons.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace mirelon::ui {

// Accepts text only when all of it is one number: "+5" gives 5 and "-3" gives -3, while "12a", an
// empty string or a value too large for 32 bits gives nullopt.
std::optional<std::int32_t> ParseWholeNumber(const std::string& text) {
    std::int32_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    // std::from_chars takes a minus sign but no plus sign, so a leading plus is skipped by hand.
    if (first != last && *first == '+') {
        ++first;
    }
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last || first == last) {
        return std::nullopt;
    }
    return value;
}

namespace {

void SetInteractable(platform::Button* button, bool interactable) {
    if (button != nullptr) {
        button->SetInteractable(interactable);
    }
}

// True on the key's release rather than while it is held, so holding Return does not submit on
// each update.
bool ReturnReleased(const platform::Component& component) {
    return component.Owner().Graph().Extension<platform::Input>().GetKeyUp(platform::KeyCode::Return);
}

} // namespace

// --- PagerViewModel ---

void PagerViewModel::Awake() {
    RegisterMethod("OnNextPage", [this](const auto&) { OnNextPage(); });
    RegisterMethod("OnPreviousPage", [this](const auto&) { OnPreviousPage(); });
    RegisterMethod("OnFirstPage", [this](const auto&) { OnFirstPage(); });
    RegisterMethod("OnLastPage", [this](const auto&) { OnLastPage(); });
    RegisterMethod("OnCurrentPageInputValueChanged",
                   [this](const auto&) { OnCurrentPageInputValueChanged(); });
}

// Both the button and its repeat component are optional; without either there is nothing to reset.
void PagerViewModel::ResetRepeat(platform::Button* button) const {
    if (button == nullptr) {
        return;
    }
    if (auto* repeat = button->Owner().GetComponent<RepeatTimerButton>()) {
        repeat->ResetState();
    }
}

// One-based number for display, 0 when the list has no pages. Callers must have checked _data for
// null.
std::int32_t PagerViewModel::CurrentPageNumber() const {
    return _data->PageCount() > 0 ? _data->SelectedPageIndex() + 1 : 0;
}

void PagerViewModel::UpdateData(IPagedListProvider& provider, bool keepPage) {
    const std::int32_t remembered = SelectedIndex;
    SelectedIndex = -1;
    // Read before _data is replaced below, since the page to keep belongs to the old list.
    const std::int32_t page = keepPage && _data != nullptr ? _data->SelectedPageIndex() : 0;
    // Ends the old list's subscription first, so its later changes no longer redraw this pager.
    _subsetChanged.Dispose();
    _dataProvider = &provider;
    _data = provider.PagedList();
    if (_data != nullptr) {
        _subsetChanged = _data->SubscribeSubsetChanged([this] { Refresh(); });
        _data->SelectedPageIndex(page);
    }
    // Needed even after the page was set: a list raises no subset event when the requested page is
    // already selected, as page 0 is in a fresh list.
    Refresh();
    if (keepPage && _data != nullptr) {
        SelectedIndex = std::min(remembered, _data->PageItemCount());
    }
    ResetRepeat(NextPage);
    ResetRepeat(PrevPage);
}

// Goes through the provider, not straight to the list, so the provider decides how the next page
// is obtained. The redraw comes from the list's subset event.
void PagerViewModel::OnNextPage() {
    if (_data != nullptr && _data->HasNextPage() && _dataProvider != nullptr) {
        _dataProvider->NextPage();
    }
}

void PagerViewModel::OnPreviousPage() {
    if (_data != nullptr && _data->HasPreviousPage() && _dataProvider != nullptr) {
        _dataProvider->PreviousPage();
    }
}

// A stepped list moves by amount items and limits the move itself; with 10 items, 6 per page and
// the window at 4, asking for 3 more leaves it at 4 and reports 3 left over. Other lists ignore
// amount and move one page. A null _data fails the cast and ends in OnNextPage, which checks for
// it.
void PagerViewModel::OnNextPage(std::int32_t amount, bool automatic) {
    if (auto* stepped = dynamic_cast<ISteppedPagedList*>(_data)) {
        stepped->NextPage(amount);
    } else {
        OnNextPage();
    }
    // Only a move the caller marks as not automatic restarts the repeat timer; resetting on
    // automatic ones would disturb the running repeat.
    if (!automatic) {
        ResetRepeat(NextPage);
    }
}

void PagerViewModel::OnPreviousPage(std::int32_t amount, bool automatic) {
    if (auto* stepped = dynamic_cast<ISteppedPagedList*>(_data)) {
        stepped->PreviousPage(amount);
    } else {
        OnPreviousPage();
    }
    if (!automatic) {
        ResetRepeat(PrevPage);
    }
}

void PagerViewModel::OnFirstPage() {
    if (_data != nullptr) {
        _data->FirstPage();
    }
}

void PagerViewModel::OnLastPage() {
    if (_data != nullptr) {
        _data->LastPage();
    }
}

// With an input field the field itself shows the current page, so the label holds just the total:
// "/7" instead of "3/7" for index 2 of 7 pages.
std::string PagerViewModel::CreatePageString() const {
    const bool empty = _data == nullptr || _data->PageCount() == 0;
    if (CurrentPageInput != nullptr) {
        return empty ? "0" : "/" + std::to_string(_data->PageCount());
    }
    return empty ? "0/0"
                 : std::to_string(_data->SelectedPageIndex() + 1) + "/" + std::to_string(_data->PageCount());
}

// Brings labels, input field and buttons in line with the list. Without a list it returns at once
// and leaves the controls as they were.
void PagerViewModel::Refresh() {
    if (_data == nullptr) {
        return;
    }
    if (Label != nullptr) {
        PageLabel = CreatePageString();
        Label->SetText(PageLabel);
    }
    if (CurrentPageInput != nullptr) {
        // Written without notification so that a redraw is not mistaken for typing.
        CurrentPageInput->SetTextWithoutNotify(std::to_string(CurrentPageNumber()));
    }
    NextPageEnabled = _data->HasNextPage();
    PreviousPageEnabled = _data->HasPreviousPage();
    SetInteractable(PrevPage, PreviousPageEnabled);
    SetInteractable(NextPage, NextPageEnabled);
    // The jump buttons are handled as a set: if one of the four is missing, none is updated and
    // both flags keep their values.
    if (LastPageArrow != nullptr && FirstPageArrow != nullptr && LastPageLine != nullptr &&
        FirstPageLine != nullptr) {
        // Tests for inequality, so the jump stays available when the selection rests one past the
        // end: with 3 pages and index 3, 4 differs from 3.
        LastPageEnabled = _data->SelectedPageIndex() + 1 != _data->PageCount();
        FirstPageEnabled = _data->SelectedPageIndex() != 0;
        SetInteractable(LastPageArrow, LastPageEnabled);
        SetInteractable(LastPageLine, LastPageEnabled);
        SetInteractable(FirstPageArrow, FirstPageEnabled);
        SetInteractable(FirstPageLine, FirstPageEnabled);
    }
}

// Corrects the typed text only; the page changes later, in OnUpdate. Unreadable or negative text,
// or a number above the page count, falls back to the current page. With 7 pages and page 2
// selected, "9" becomes "2" and "007" becomes "7".
void PagerViewModel::OnCurrentPageInputValueChanged() {
    if (_data == nullptr || CurrentPageInput == nullptr) {
        return;
    }
    std::int32_t value = CurrentPageNumber();
    if (const auto typed = ParseWholeNumber(CurrentPageInput->Text()); typed && *typed >= 0) {
        value = *typed > _data->PageCount() ? _data->SelectedPageIndex() + 1 : *typed;
    }
    const std::string text = std::to_string(value);
    if (CurrentPageInput->Text() != text) {
        CurrentPageInput->SetTextWithoutNotify(text);
    }
}

void PagerViewModel::OnUpdate(float) {
    if (CurrentPageInput == nullptr || !CurrentPageInput->IsFocused() || _data == nullptr) {
        return;
    }
    // The field is parsed again at submit time, and the one-based number becomes an index: "4"
    // selects index 3. Typing the page already shown does nothing.
    const auto typed = ParseWholeNumber(CurrentPageInput->Text());
    if (typed && ReturnReleased(*this) && *typed != _data->SelectedPageIndex() + 1) {
        _data->SelectPage(*typed - 1);
    }
}

// --- PagedLoadingPagerViewModel ---

void PagedLoadingPagerViewModel::OnNextPage() {
    // The callback is tested before it is called; an unset one counts as having no further page.
    if (HasNextPage && HasNextPage() && _dataProvider != nullptr) {
        _dataProvider->NextPage();
    }
}

void PagedLoadingPagerViewModel::OnPreviousPage() {
    if (HasPreviousPage && HasPreviousPage() && _dataProvider != nullptr) {
        _dataProvider->PreviousPage();
    }
}

// Relies on the two callbacks for the buttons, not on the list, so it also works while _data is
// null. Buttons are hidden here rather than greyed out.
void PagedLoadingPagerViewModel::Refresh() {
    if (Label != nullptr) {
        PageLabel = CreatePageString();
        Label->SetText(PageLabel);
    }
    if (PrevPage != nullptr) {
        PrevPage->Owner().SetActive(HasPreviousPage && HasPreviousPage());
    }
    if (NextPage != nullptr) {
        NextPage->Owner().SetActive(HasNextPage && HasNextPage());
    }
}

// --- ScrollablePagerViewModel ---

void ScrollablePagerViewModel::OnUpdate(float dt) {
    // Runs before the hover check, so page entry by keyboard works wherever the pointer is.
    PagerViewModel::OnUpdate(dt);
    auto* stepped = dynamic_cast<ISteppedPagedList*>(_data);
    if (!_over || stepped == nullptr) {
        return;
    }
    const float wheel = Owner().Graph().Extension<platform::Input>().GetAxis("Mouse ScrollWheel");
    // Truncates to whole steps: an axis value of 0.25 gives 2.5 and moves 2 items. Direction comes
    // from the sign below, positive meaning back.
    const auto steps = static_cast<std::int32_t>(std::fabs(wheel * 10.0f));
    if (wheel > 0.0f) {
        stepped->PreviousPage(steps);
    } else if (wheel < 0.0f) {
        stepped->NextPage(steps);
    }
}

// --- SwipebarViewModel ---

void SwipebarViewModel::OnEnable() {
    if (_scrollbar != nullptr) {
        // Remembers which scrollbar got the listener, so OnDisable removes it from that one even
        // if _scrollbar has been reassigned.
        _listenedTo = platform::RefTo(*_scrollbar);
        _listener = _scrollbar->OnValueChanged().AddListener([this](float) { OnChangePage(*_scrollbar); });
    }
}

void SwipebarViewModel::OnDisable() {
    if (platform::Scrollbar* scrollbar = _listenedTo.Get()) {
        scrollbar->OnValueChanged().RemoveListener(_listener);
    }
    // Cleared so that a repeated disable finds no scrollbar to remove from.
    _listenedTo = {};
}

void SwipebarViewModel::OnChangePage(const platform::Scrollbar& scrollbar) {
    if (_hanldeAnimator == nullptr) {
        return;
    }
    // Further value changes during a slide are ignored; otherwise one swipe could turn several
    // pages.
    const bool sliding =
        _hanldeAnimator->GetBool("SlideFromRight") || _hanldeAnimator->GetBool("SlideFromLeft");
    if (sliding) {
        return;
    }
    // Past 0.8 goes forward, below 0.2 goes back, and anything between leaves the page alone. The
    // slide is started even when there is no page to move to.
    if (scrollbar.Value() > 0.8f) {
        if (_data != nullptr && _data->HasNextPage()) {
            _data->NextPage();
        }
        _hanldeAnimator->SetBool("SlideFromRight", true);
        _hanldeAnimator->SetBool("ShowSwipe", false);
    } else if (scrollbar.Value() < 0.2f) {
        if (_data != nullptr && _data->HasPreviousPage()) {
            _data->PreviousPage();
        }
        _hanldeAnimator->SetBool("SlideFromLeft", true);
        _hanldeAnimator->SetBool("ShowSwipe", false);
    }
}

void SwipebarViewModel::OnUpdate(float) {
    if (_hanldeAnimator == nullptr || _scrollbar == nullptr) {
        return;
    }
    // Once the animator has entered the slide state, its flag is dropped so OnChangePage listens
    // again, and the bar returns to the middle without notification, so recentring is not taken
    // for a swipe.
    for (const char* slide : {"SlideFromRight", "SlideFromLeft"}) {
        if (_hanldeAnimator->CurrentStateName() == slide) {
            _hanldeAnimator->SetBool(slide, false);
            _scrollbar->SetValueWithoutNotify(0.5f);
        }
    }
    // Exact comparison works because 0.5 has an exact float representation and is the very value
    // assigned above.
    if (_scrollbar->Value() == 0.5f) {
        _hanldeAnimator->Play("Idle");
    }
    _scrollbar->SetInteractable(_hanldeAnimator->NextStateName() != "ShowSwipe");
}

// --- StandalonePagerViewModel ---

void StandalonePagerViewModel::Setup(std::int32_t pages, std::int32_t selectedPage) {
    // At least one page, so 0 pages becomes 1 and the range 1..Pages is never empty for the clamp
    // in OnInputValueChanged.
    Pages = std::max(pages, 1);
    if (PagesLabel != nullptr) {
        PagesLabel->SetText(PageInput != nullptr
                                ? "/" + std::to_string(Pages)
                                : std::to_string(selectedPage) + "/" + std::to_string(Pages));
    }
    if (PageInput != nullptr) {
        PageInput->SetTextWithoutNotify(std::to_string(CurrentPage));
    }
    ChangePage(selectedPage);
}

// Pages count from 1. A number outside 1..Pages is ignored with no event, while choosing the
// current page again still redraws and raises one.
void StandalonePagerViewModel::ChangePage(std::int32_t newPage) {
    if (newPage < 1 || newPage > Pages) {
        return;
    }
    CurrentPage = newPage;
    SetInteractable(NextButon, newPage < Pages);
    SetInteractable(PrevButton, CurrentPage > 1);
    if (FirstPageBtn != nullptr && LastPageBtn != nullptr) {
        FirstPageBtn->SetInteractable(CurrentPage != 1);
        LastPageBtn->SetInteractable(CurrentPage != Pages);
    }
    if (PagesLabel != nullptr) {
        PagesLabel->SetText(PageInput != nullptr ? "/" + std::to_string(Pages)
                                                 : std::to_string(CurrentPage) + "/" + std::to_string(Pages));
    }
    if (PageInput != nullptr) {
        PageInput->SetTextWithoutNotify(std::to_string(CurrentPage));
    }
    // Raised last, so handlers see the new CurrentPage and controls that already match it.
    _onPageChanged.Raise();
}

void StandalonePagerViewModel::OnPrevPage() {
    if (CurrentPage > 1) {
        ChangePage(CurrentPage - 1);
    }
}

void StandalonePagerViewModel::OnNextPage() {
    if (CurrentPage < Pages) {
        ChangePage(CurrentPage + 1);
    }
}

void StandalonePagerViewModel::OnFirstPage() {
    // Checked here because ChangePage would raise the event again for an unchanged page.
    if (CurrentPage != 1) {
        ChangePage(1);
    }
}

void StandalonePagerViewModel::OnLastPage() {
    if (CurrentPage != Pages) {
        ChangePage(Pages);
    }
}

void StandalonePagerViewModel::OnInputValueChanged() {
    if (PageInput == nullptr) {
        return;
    }
    // Unreadable text counts as 1 and the rest is clamped: with 5 pages "abc" becomes 1 and "9"
    // becomes 5. The result waits in _currentInputVal until OnUpdate sees Return released.
    const std::int32_t value = std::clamp(ParseWholeNumber(PageInput->Text()).value_or(1), 1, Pages);
    _currentInputVal = value;
    const std::string text = std::to_string(value);
    if (PageInput->Text() != text) {
        PageInput->SetTextWithoutNotify(text);
    }
}

void StandalonePagerViewModel::OnUpdate(float) {
    if (PageInput != nullptr && ReturnReleased(*this) && _currentInputVal != CurrentPage) {
        ChangePage(_currentInputVal);
    }
}

// --- AmountPager ---

void AmountPager::Awake() {
    RegisterMethod("Increase", [this](const auto&) { Increase(); });
    RegisterMethod("Decrease", [this](const auto&) { Decrease(); });
    RegisterMethod("SetToMax", [this](const auto&) { SetToMax(); });
    RegisterMethod("SetByInput", [this](const auto&) { SetByInput(); });
}

// Shows the amount and enables each button only while its bound lies strictly beyond the amount.
// invoke is false when the amount itself did not change, so listeners are not told.
void AmountPager::Refresh(bool invoke) {
    const std::string text = std::to_string(_currentAmount);
    if (AmountLabel != nullptr) {
        AmountLabel->SetText(text);
    }
    if (InputField != nullptr) {
        InputField->SetTextWithoutNotify(text);
    }
    SetInteractable(DecreaseButton, _minAmount < _currentAmount);
    SetInteractable(IncreaseButton, _currentAmount < _maxAmount);
    if (invoke) {
        _onValueChanged.Raise();
    }
}

void AmountPager::Init(std::int32_t minAmount, std::int32_t maxAmount, std::int32_t startAmount) {
    _minAmount = minAmount;
    _maxAmount = maxAmount;
    // The minimum is applied last and wins if the bounds cross: minimum 1 and maximum 0 give 1.
    // With bounds 1 and 5, a start of 9 gives 5.
    _currentAmount = std::max(minAmount, std::min(startAmount, maxAmount));
    Refresh(true);
}

void AmountPager::CurrentAmount(std::int32_t amount) {
    _currentAmount = amount;
    Refresh(true);
}

void AmountPager::MaxAmount(std::int32_t amount) {
    _maxAmount = amount;
    Refresh(false);
}

// Has no bound check of its own; Refresh disables the button once the maximum is reached.
void AmountPager::Increase() {
    ++_currentAmount;
    Refresh(true);
}

void AmountPager::Decrease() {
    --_currentAmount;
    Refresh(true);
}

void AmountPager::SetToMax() {
    _currentAmount = _maxAmount;
    Refresh(true);
}

void AmountPager::SetByInput() {
    // A missing field or unreadable text counts as 0 and is then raised to the minimum: with
    // bounds 1 and 20, "abc" gives 1 and "50" gives 20.
    const std::int32_t typed = InputField != nullptr ? ParseWholeNumber(InputField->Text()).value_or(0) : 0;
    _currentAmount = std::max(_minAmount, std::min(typed, _maxAmount));
    Refresh(true);
}

// Steps once immediately, then waits ever shorter times until the bound is reached or the routine
// is stopped. step must not be 0; its sign picks the bound to test.
platform::Routine AmountPager::Repeat(std::int32_t step) {
    float factor = 1.0f;
    while (step > 0 ? _currentAmount < _maxAmount : _currentAmount > _minAmount) {
        _currentAmount += step;
        Refresh(true);
        // Shrinks by a tenth each round, so waits are 0.9, 0.81, 0.729 times IncreaseSpeed and so
        // on, down to MinSpeedFactor, which must not exceed 1 for the clamp.
        factor = std::clamp(factor * 0.9f, MinSpeedFactor, 1.0f);
        co_await platform::WaitSeconds(IncreaseSpeed * factor);
    }
}

void AmountPager::ContinousIncrease(bool start) {
    if (start) {
        StartRoutine(Repeat(1));
    } else {
        // Stops the component's other routines too, including a running decrease.
        StopAllRoutines();
    }
}

void AmountPager::ContinousDecrease(bool start) {
    if (start) {
        StartRoutine(Repeat(-1));
    } else {
        StopAllRoutines();
    }
}

} // namespace mirelon::ui
