/*
 * Keeps a scroller's pages in step with a data provider and has content filled only near the
 * current page, unless a full update is forced. Setting a provider subscribes to its events and
 * builds the pages once; UpdateAllPages then matches the active children to the page count, fills
 * them and requests a jump. The base class carries out that jump in its late update and calls
 * UpdatePageSelection when the current page changes. Page indexes are positions in the child
 * lists, so UpdateChildrenLists must run after pages are added, shown or hidden and before indexes
 * are used.
 */
#include "ui/swipe/UpdatableWrapContent.h"

#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "ui/swipe/ISwipeListContentProvider.h"

#include <algorithm>
#include <cstdlib>

namespace mirelon::ui {

void UpdatableWrapContent::DataProvider(ISwipeListContentProvider* provider) {
    // The old handlers go first, so events of the former provider no longer reach this object once
    // another one, or none, is set.
    _jumpedSubscription.Dispose();
    _selectedSubscription.Dispose();
    _listChangedSubscription.Dispose();
    _dataProvider = provider;
    if (provider == nullptr) {
        return;
    }
    _jumpedSubscription = provider->OnJumpedToPage().Subscribe([this] { OnJumpedToPage(); });
    _selectedSubscription = provider->OnPageSelected().Subscribe([] {});
    _listChangedSubscription = provider->OnPagedListChanged().Subscribe([this] { OnPagedListChanged(); });
    // Pages are built for the first provider only. A later one takes over the existing children,
    // and _pageVec is kept so that pages added afterwards are built with the same size.
    if (!_pagesBuilt) {
        if (const auto* rect = ViewRect()) {
            _pageVec = rect->Size();
        }
        provider->BuildPages(Owner(), _pageVec, m_Horizontal);
        UpdateChildrenLists();
        platform::SceneObject* first = FirstActive();
        m_CurrentPage = first != nullptr ? first->Ref() : platform::SceneRef<platform::SceneObject>{};
        _pagesBuilt = true;
    }
    provider->LayoutGroup(Owner().GetComponent<platform::GridLayoutGroup>());
    // Before OnStart this is skipped, because OnStart runs the full update itself.
    if (_initialized) {
        UpdateAllPages();
    }
    InitializeScrollbars();
}

platform::SceneObject* UpdatableWrapContent::GetCurrentVisiblePage() const {
    const platform::SceneObject* page = GetCurrentContent();
    if (page == nullptr) {
        return nullptr;
    }
    auto* grid = page->GetComponentInChildren<platform::GridLayoutGroup>();
    return grid != nullptr ? &grid->Owner() : nullptr;
}

// Null for an index outside the active list lets Fill and Move be called with neighbours that
// don't exist, such as −1 beside page 0.
platform::SceneObject* UpdatableWrapContent::ActivePage(std::int32_t index) const {
    if (index < 0 || index >= static_cast<std::int32_t>(ActiveChildrenList.size())) {
        return nullptr;
    }
    return ActiveChildrenList[static_cast<std::size_t>(index)];
}

void UpdatableWrapContent::Fill(std::int32_t index) {
    if (platform::SceneObject* page = ActivePage(index)) {
        _dataProvider->UpdatePageContent(*page, index);
    }
}

void UpdatableWrapContent::Move(std::int32_t from, std::int32_t to) {
    platform::SceneObject* source = ActivePage(from);
    platform::SceneObject* target = ActivePage(to);
    if (source != nullptr && target != nullptr) {
        _dataProvider->MovePageContent(*source, *target);
    }
}

void UpdatableWrapContent::UpdateAllPages() {
    if (_dataProvider == nullptr || !Owner().ActiveInHierarchy()) {
        return;
    }
    UpdateChildrenLists();
    const std::int32_t count = _dataProvider->PageCount();
    // Active pages are taken to be the leading children. With 3 active and a count of 5, indexes 3
    // and 4 are handled: an existing hidden child is shown again, and only a missing one is built.
    for (auto index = static_cast<std::int32_t>(ActiveChildrenList.size()); index < count; ++index) {
        if (platform::SceneObject* existing = Owner().Child(static_cast<std::size_t>(index))) {
            existing->SetActive(true);
        } else {
            _dataProvider->BuildPage(Owner(), index, _pageVec, m_Horizontal, m_FirstPage.Get());
        }
    }
    // Surplus pages are hidden, not destroyed, so the loop above can reuse them. The max keeps a
    // negative count from turning into a huge unsigned index.
    for (std::size_t index = static_cast<std::size_t>(std::max(count, 0)); index < ActiveChildrenList.size();
         ++index) {
        ActiveChildrenList[index]->SetActive(false);
    }
    if (count == 0) {
        return;
    }
    // The loops above changed which children are active, so the lists are read again before
    // indexes are used.
    UpdateChildrenLists();
    const std::int32_t current = _dataProvider->CurrentPageIndex();
    for (auto index = 0; index < static_cast<std::int32_t>(ActiveChildrenList.size()); ++index) {
        // A distance below 2 picks the current page and one on each side: for page 4 that is 3, 4
        // and 5.
        if (_forceUpdateAllPages || std::abs(index - current) < 2) {
            Fill(index);
        }
    }
    platform::SceneObject* first = FirstActive();
    platform::SceneObject* last = LastActive();
    m_FirstPage = first != nullptr ? first->Ref() : platform::SceneRef<platform::SceneObject>{};
    m_LastPage = last != nullptr ? last->Ref() : platform::SceneRef<platform::SceneObject>{};
    for (platform::Scrollbar* bar : {m_HorizontalScrollbar, m_VerticalScrollbar}) {
        if (bar != nullptr) {
            bar->Owner().SetActive(count > 1);
        }
    }
    UpdateScrollbars();
    // The nudge makes the jump's destination differ from the origin on a horizontal list.
    MoveChildren({0.01f, 0.0f});
    JumpToPage();
}

// Only records the destination and raises a flag; the pages move in the base class's OnLateUpdate.
// Without a provider the destination is page 0.
void UpdatableWrapContent::JumpToPage() {
    if (AllChildrenList.empty()) {
        platform::EngineLog::Warning("No Page to jump to!");
        return;
    }
    const std::int32_t index = _dataProvider != nullptr ? _dataProvider->CurrentPageIndex() : 0;
    if (index >= 0 && index < static_cast<std::int32_t>(AllChildrenList.size())) {
        m_DestPage = AllChildrenList[static_cast<std::size_t>(index)]->Ref();
    }
    UpdateScrollbars();
    m_JumpToPage = true;
}

void UpdatableWrapContent::UpdatePageSelection(ScrollDirection dir) {
    if (_dataProvider == nullptr || !_initialized) {
        return;
    }
    // A function and not a stored number, because SelectPage below can change the provider's index
    // and later reads must see the new one.
    const auto cur = [this] { return _dataProvider->CurrentPageIndex(); };
    const auto active = [this](std::int32_t index) {
        return index >= 0 && index < static_cast<std::int32_t>(ActiveChildrenList.size());
    };
    if ((dir == ScrollDirection::NEXT && cur() + 1 == _dataProvider->PageCount()) ||
        (dir == ScrollDirection::PREV && cur() == 0)) {
        return;
    }
    _dataProvider->SelectPage(GetIdOfPage(GetCurrentContent()));
    Fill(cur());
    if (platform::SceneObject* page = ActivePage(cur())) {
        if (auto* group = page->GetComponent<platform::CanvasGroup>()) {
            group->SetAlpha(1.0f);
        }
    }
    // After a step onto page 5, the content of page 3 moves to page 6, which is then filled. On
    // pages 0 and 1 nothing lies two steps behind, so page content is only filled.
    if (dir == ScrollDirection::NEXT && active(cur() + 1) && cur() - 2 >= 0) {
        Move(cur() - 2, cur() + 1);
    }
    if (active(cur() + 1)) {
        Fill(cur() + 1);
    }
    if (dir == ScrollDirection::PREV && cur() - 1 >= 0) {
        if (active(cur() + 2)) {
            Move(cur() + 2, cur() - 1);
        }
        Fill(cur() - 1);
    }
}

void UpdatableWrapContent::OnJumpedToPage() {
    const std::int32_t previous = _dataProvider->PreviousPageIndex();
    const std::int32_t cur = _dataProvider->CurrentPageIndex();
    const auto active = [this](std::int32_t index) {
        return index >= 0 && index < static_cast<std::int32_t>(ActiveChildrenList.size());
    };
    // Content is handed over only for a jump of one page; after a longer jump the loop below just
    // fills the three pages around the new index.
    if (previous + 1 == cur && active(cur + 1) && cur - 2 >= 0) {
        Move(cur - 2, cur + 1);
    }
    if (previous == cur + 1 && cur - 1 >= 0) {
        if (active(cur + 2)) {
            Move(cur + 2, cur - 1);
        }
        Fill(cur - 1);
    }
    for (std::int32_t index = cur - 1; index <= cur + 1; ++index) {
        Fill(index);
    }
    JumpToPage();
}

void UpdatableWrapContent::OnPagedListChanged() {
    if (_m_TweenToPage) {
        platform::EngineLog::Info("OnPageListChanged");
        UpdateAllPages();
    }
}

void UpdatableWrapContent::OnEnable() {
    WrappedScrollView::OnEnable();
    UpdateAllPages();
}

void UpdatableWrapContent::OnStart() {
    WrappedScrollView::OnStart();
    UpdateAllPages();
    // Set last, so that page changes caused by the nudge in the first update return early from
    // UpdatePageSelection and don't alter the provider's selection.
    _initialized = true;
}

} // namespace mirelon::ui
