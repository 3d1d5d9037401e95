#pragma once

#include "platform/core/OutOfLineEvent.h"
#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "platform/ui/EventSystem.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace mirelon::platform {
class Animator;
class Button;
class InputField;
class Scrollbar;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

class IPagedList;
class IPagedListProvider;

// Previous, next, first and last buttons and a page text ("3/7") or page-number field over a
// binder's paged list. Page numbers shown count from 1.
class PagerViewModel : public platform::Component {
public:
    // An item position within the page kept over updates; -1 for none.
    std::int32_t SelectedIndex = -1;
    std::string PageLabel;
    bool NextPageEnabled = false;
    bool PreviousPageEnabled = false;
    bool LastPageEnabled = false;
    bool FirstPageEnabled = false;

    platform::TextLabel* Label = nullptr;
    platform::Button* PrevPage = nullptr;
    platform::Button* NextPage = nullptr;
    // Used only when all four are present.
    platform::Button* LastPageArrow = nullptr;
    platform::Button* FirstPageArrow = nullptr;
    platform::Button* LastPageLine = nullptr;
    platform::Button* FirstPageLine = nullptr;
    platform::InputField* CurrentPageInput = nullptr;

    // Binds the binder's list; keepPage applies the page of the previous list (the new list
    // clamps it) and keeps SelectedIndex within the new page.
    void UpdateData(IPagedListProvider& provider, bool keepPage = false);
    IPagedList* Data() const { return _data; }

    // A stepped list moves by amount; another list by one page. A click (not automatic) resets
    // the repeat state of the button's repeat button.
    virtual void OnNextPage(std::int32_t amount, bool automatic);
    virtual void OnNextPage();
    virtual void OnPreviousPage(std::int32_t amount, bool automatic);
    virtual void OnPreviousPage();
    virtual void Refresh();
    void OnFirstPage();
    void OnLastPage();
    // A text that is not a page number in range goes back to the current page number.
    void OnCurrentPageInputValueChanged();
    std::string CreatePageString() const;

    void Awake() override;
    // Return released while the page-number field has the focus selects the typed page.
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("Label", Label);
        v("PrevPage", PrevPage);
        v("NextPage", NextPage);
        v("LastPageArrow", LastPageArrow);
        v("FirstPageArrow", FirstPageArrow);
        v("LastPageLine", LastPageLine);
        v("FirstPageLine", FirstPageLine);
        v("CurrentPageInput", CurrentPageInput);
    }

protected:
    void ResetRepeat(platform::Button* button) const;
    std::int32_t CurrentPageNumber() const;

    IPagedList* _data = nullptr;
    IPagedListProvider* _dataProvider = nullptr;

private:
    platform::Subscription _subsetChanged;
};

// The pager of lists whose pages come from the server: the owner says whether a page exists
// before or after, and the step buttons are hidden (not disabled) without one.
class PagedLoadingPagerViewModel : public PagerViewModel {
public:
    std::function<bool()> HasPreviousPage;
    std::function<bool()> HasNextPage;

    using PagerViewModel::OnNextPage;
    using PagerViewModel::OnPreviousPage;
    void OnNextPage() override;
    void OnPreviousPage() override;
    void Refresh() override;
};

// Also moves a stepped list with the mouse wheel while the pointer is over it.
class ScrollablePagerViewModel : public PagerViewModel,
                                 public platform::IPointerEnterHandler,
                                 public platform::IPointerExitHandler {
public:
    void OnPointerEnter(platform::PointerEventData&) override { _over = true; }
    void OnPointerExit(platform::PointerEventData&) override { _over = false; }
    void OnUpdate(float dt) override;

private:
    bool _over = false;
};

// Turns a scrollbar handle into a swipe that moves a paged list one page.
class SwipebarViewModel : public platform::Component {
public:
    std::int32_t SelectedIndex = 0;
    platform::Animator* _hanldeAnimator = nullptr;
    platform::Scrollbar* _scrollbar = nullptr;

    void UpdateData(IPagedList* data) { _data = data; }
    void OnChangePage(const platform::Scrollbar& scrollbar);

    // Listens to the scrollbar while enabled.
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("_hanldeAnimator", _hanldeAnimator);
        v("_scrollbar", _scrollbar);
    }

private:
    IPagedList* _data = nullptr;
    platform::SceneRef<platform::Scrollbar> _listenedTo;
    int _listener = 0;
};

// A pager that belongs to no list: it keeps its own page count and current page (from 1).
class StandalonePagerViewModel : public platform::Component {
public:
    platform::Button* NextButon = nullptr;
    platform::TextLabel* PagesLabel = nullptr;
    platform::Button* PrevButton = nullptr;
    platform::Button* FirstPageBtn = nullptr;
    platform::Button* LastPageBtn = nullptr;
    platform::InputField* PageInput = nullptr;
    std::int32_t Pages = 1;
    std::int32_t CurrentPage = 1;

    void Setup(std::int32_t pages, std::int32_t selectedPage);
    // Nothing for a page outside 1..Pages.
    void ChangePage(std::int32_t newPage);
    void OnPrevPage();
    void OnNextPage();
    void OnFirstPage();
    void OnLastPage();
    void OnInputValueChanged();
    [[nodiscard]] platform::Subscription SubscribePageChanged(std::function<void()> handler) {
        return _onPageChanged.Subscribe(std::move(handler));
    }

    void OnUpdate(float dt) override;

    template <class V> void Visit(V& v) {
        v("NextButon", NextButon);
        v("PagesLabel", PagesLabel);
        v("PrevButton", PrevButton);
        v("FirstPageBtn", FirstPageBtn);
        v("LastPageBtn", LastPageBtn);
        v("PageInput", PageInput);
    }

private:
    std::int32_t _currentInputVal = 1;
    platform::OutOfLineEvent<> _onPageChanged;
};

// Chooses an amount between a minimum and a maximum with minus and plus buttons (repeating while
// held), an input field and a set-to-maximum button.
class AmountPager : public platform::Component {
public:
    static constexpr float MinSpeedFactor = 0.15f;

    platform::Button* DecreaseButton = nullptr;
    platform::Button* IncreaseButton = nullptr;
    platform::TextLabel* AmountLabel = nullptr;
    float IncreaseSpeed = 0.1f;
    platform::InputField* InputField = nullptr;

    // The start amount is clamped into [min, max] (the minimum wins when max < min): an amount
    // beyond the bounds could otherwise be submitted.
    void Init(std::int32_t minAmount, std::int32_t maxAmount, std::int32_t startAmount);
    std::int32_t CurrentAmount() const { return _currentAmount; }
    void CurrentAmount(std::int32_t amount);
    std::int32_t MinAmount() const { return _minAmount; }
    std::int32_t MaxAmount() const { return _maxAmount; }
    void MaxAmount(std::int32_t amount);
    void Refresh(bool invoke);
    void Increase();
    void Decrease();
    void ContinousIncrease(bool start);
    void ContinousDecrease(bool start);
    void SetToMax();
    // The field's whole number (0 when it is none), clamped to the bounds.
    void SetByInput();
    platform::Event<>& OnValueChanged() { return _onValueChanged.Get(); }

    void Awake() override;

    template <class V> void Visit(V& v) {
        v("DecreaseButton", DecreaseButton);
        v("IncreaseButton", IncreaseButton);
        v("AmountLabel", AmountLabel);
        v("IncreaseSpeed", IncreaseSpeed);
        v("InputField", InputField);
    }

private:
    platform::Routine Repeat(std::int32_t step);

    platform::OutOfLineEvent<> _onValueChanged;
    std::int32_t _currentAmount = 0;
    std::int32_t _minAmount = 0;
    std::int32_t _maxAmount = 0;
};

// Whole decimal number of a text; none for an empty text, trailing letters or an overflow.
std::optional<std::int32_t> ParseWholeNumber(const std::string& text);

} // namespace mirelon::ui
