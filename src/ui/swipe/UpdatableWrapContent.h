#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Vector3.h"
#include "ui/swipe/WrappedScrollView.h"

#include <cstdint>

namespace mirelon::ui {

class ISwipeListContentProvider;

// A scroller bound to a swipe-list provider: it has the provider build the page objects, shows as
// many pages as the provider has, and keeps item views only on the current page and its
// neighbours by moving them from the page falling out of reach to the page coming into it.
class UpdatableWrapContent : public WrappedScrollView {
public:
    ISwipeListContentProvider* DataProvider() const { return _dataProvider; }
    void DataProvider(ISwipeListContentProvider* provider);

    // The object of the first active grid layout at or below the current page, or none.
    platform::SceneObject* GetCurrentVisiblePage() const;
    platform::SceneObject* GetCurrentVerticalPage() const { return GetCurrentContent(); }
    // Index in the list of all pages, −1 when absent.
    int GetIdOfPage(const platform::SceneObject* page) const { return IndexOfChild(page); }
    // Schedules an instant jump to the provider's current page.
    void JumpToPage();
    void UpdateAllPages();

    void UpdatePageSelection(ScrollDirection dir) override;

    void OnEnable() override;
    void OnStart() override;

    template <class V> void Visit(V& v) {
        WrappedScrollView::Visit(v);
        v("_forceUpdateAllPages", _forceUpdateAllPages);
    }

    bool _forceUpdateAllPages = false;

private:
    void OnJumpedToPage();
    void OnPagedListChanged();
    platform::SceneObject* ActivePage(std::int32_t index) const;
    void Fill(std::int32_t index);
    void Move(std::int32_t from, std::int32_t to);

    bool _initialized = false;
    bool _pagesBuilt = false;
    platform::Vector2 _pageVec;
    ISwipeListContentProvider* _dataProvider = nullptr;
    platform::Subscription _jumpedSubscription;
    platform::Subscription _selectedSubscription;
    platform::Subscription _listChangedSubscription;
};

} // namespace mirelon::ui
