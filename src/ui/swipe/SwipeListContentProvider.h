/*
 * Feeds a swipe list: it splits the owner's items into pages, builds and fills the page objects,
 * and raises events when the page changes. UpdateData has to come first, since without a list the
 * page count is 0 and navigation does nothing. BuildPage creates a page object, AddPageContent
 * gives it one item view per slot, and UpdatePageContent passes items to those views through the
 * owner's callbacks. _pages remembers which views belong to which page object. A page step or jump
 * moves the list first and raises its events afterwards, so listeners read the new index.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/core/OutOfLineEvent.h"
#include "platform/core/Subscription.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Layout.h"
#include "ui/lists/PagedList.h"
#include "ui/swipe/ISwipeListContentProvider.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/UpdatableWrapContent.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::ui {

// The data side of a swipe list: the items as a paged list, the page objects and item views it
// builds for the content view, the owner's fill callbacks, and the navigation events. Comp is the
// component on the root of each item view; Type the item.
template <class Comp, class Type> class SwipeListContentProvider : public ISwipeListContentProvider {
public:
    using UpdateViewModel =
        std::function<void(Comp& view, const Type& data, std::int32_t pageIndex, std::int32_t index)>;
    // index receives the page index.
    using ResetViewModel = std::function<void(Comp& view, std::int32_t index)>;
    using AddViewModel = std::function<void(Comp& view, std::int32_t index)>;
    using FindData = std::function<bool(const Type& data)>;

    // All three callbacks may stay empty: they are tested before the call, and an empty one skips
    // its step.
    UpdateViewModel UpdateDelegate;
    ResetViewModel ResetDelegate;
    AddViewModel AddDelegate;
    // While set, jumps do nothing; swipes and the pagers' steps still act.
    bool LockPageJump = false;

    // Keeps only the pointer, so the config has to outlive the provider. A changed ItemsPerPage
    // reaches the item list with the next UpdateData and the view slots with the next page that is
    // registered.
    explicit SwipeListContentProvider(SwipeListConfig& config) : _config(&config) {}
    SwipeListContentProvider(const SwipeListContentProvider&) = delete;
    SwipeListContentProvider& operator=(const SwipeListContentProvider&) = delete;

    // A fresh list starting at page 0; existing views stay and are refilled by the next fill of
    // their page.
    void UpdateData(const std::vector<Type>& data) {
        _pagedList = std::make_unique<PagedList<Type>>(_config->ItemsPerPage, data);
        _pagedList->isEndlessList(false);
        // The callback holds this provider's address. A copied provider would share none of that
        // wiring, which fits the deleted copy operations below the constructor.
        _listSubscription = _pagedList->SubscribeSubsetChanged([this] { _onPagedListChanged.Raise(); });
        _onSubsetChanged.Raise();
    }

    std::int32_t CurrentPageIndex() const override {
        return _pagedList ? _pagedList->SelectedPageIndex() : 0;
    }
    // Writes the list's index directly: _previousPageIndex stays as it was, and _onSubsetChanged
    // is not raised here.
    void CurrentPageIndex(std::int32_t index) override {
        if (_pagedList) {
            _pagedList->SelectedPageIndex(index);
        }
    }
    std::int32_t PreviousPageIndex() const override { return _previousPageIndex; }
    std::int32_t PageCount() const override { return _pagedList ? _pagedList->PageCount() : 0; }
    bool HasPrevPage() const override { return _pagedList && _pagedList->HasPreviousPage(); }
    bool HasNextPage() const override { return _pagedList && _pagedList->HasNextPage(); }
    platform::GridLayoutGroup* LayoutGroup() const override { return _layoutGroup; }
    void LayoutGroup(platform::GridLayoutGroup* layout) override { _layoutGroup = layout; }

    void NextPage() override {
        if (!HasNextPage()) {
            return;
        }
        // Has to be stored before the list moves, or it would equal the new index. A step from
        // page 2 to page 3 leaves 2 here and 3 in CurrentPageIndex().
        _previousPageIndex = CurrentPageIndex();
        _pagedList->NextPage();
        _pagedList->SelectPage(CurrentPageIndex());
        if (_config->ContentWrapper != nullptr) {
            _config->ContentWrapper->TweenToPage(CurrentPageIndex());
        }
        _onSubsetChanged.Raise();
    }

    void PreviousPage() override {
        if (!HasPrevPage()) {
            return;
        }
        _previousPageIndex = CurrentPageIndex();
        _pagedList->PreviousPage();
        _pagedList->SelectPage(CurrentPageIndex());
        if (_config->ContentWrapper != nullptr) {
            _config->ContentWrapper->TweenToPage(CurrentPageIndex());
        }
        _onSubsetChanged.Raise();
    }

    // Unlike NextPage, this starts no tween itself; listeners of _onJumpedToPage are told first,
    // then those of _onSubsetChanged. With five pages, 4 is the highest index accepted.
    void JumpToPage(std::int32_t index) override {
        if (LockPageJump || !_pagedList || index >= PageCount()) {
            return;
        }
        _previousPageIndex = CurrentPageIndex();
        _pagedList->SelectPage(index);
        _onJumpedToPage.Raise();
        _onSubsetChanged.Raise();
    }

    // Ignores LockPageJump and leaves _previousPageIndex alone, which sets it apart from
    // JumpToPage.
    void SelectPage(std::int32_t index) override {
        if (!_pagedList) {
            return;
        }
        _pagedList->SelectPage(index);
        _onPageSelected.Raise();
        _onSubsetChanged.Raise();
    }

    void JumpToNextPage() override { JumpToPage(CurrentPageIndex() + 1); }
    void JumpToPrevPage() override { JumpToPage(CurrentPageIndex() - 1); }

    // The first matching item (or Type{}); jumps to its page. Without a match nothing jumps: the
    // position past the last item would land on the last page whenever the count is not a
    // multiple of the page size.
    Type JumpToItem(const FindData& find) {
        if (!_pagedList || !find) {
            return Type{};
        }
        std::int32_t p = 0;
        for (const Type& item : *_pagedList) {
            if (find(item)) {
                // Position divided by page size gives the page: item 7 with 3 per page is on page
                // 2. The max keeps a page size of 0 from dividing by zero. The item is returned
                // even when LockPageJump holds back the jump.
                JumpToPage(p / std::max(_pagedList->ItemsPerPage(), 1));
                return item;
            }
            ++p;
        }
        return Type{};
    }

    void BuildPages(platform::SceneObject& parent, platform::Vector2 pageVec, bool isHorizontal) override {
        for (std::int32_t i = 0; i < PageCount(); ++i) {
            BuildPage(parent, i, pageVec, isHorizontal, nullptr);
        }
    }

    void BuildPage(platform::SceneObject& parent, std::int32_t pageIndex, platform::Vector2 pageVec,
                   bool isHorizontal, platform::SceneObject* firstPage) override {
        if (_config->PagePrefab == nullptr) {
            platform::EngineLog::Error("SwipeListContentProvider: the list has no page template");
            return;
        }
        platform::SceneObject& page = parent.Graph().Instantiate(*_config->PagePrefab, &parent);
        if (auto* rect = page.GetComponent<platform::RectTransform>()) {
            rect->SetSizeWithCurrentAnchors(0, pageVec.x);
            rect->SetSizeWithCurrentAnchors(1, pageVec.y);
            platform::Vector2 at;
            if (const auto* first =
                    firstPage != nullptr ? firstPage->GetComponent<platform::RectTransform>() : nullptr) {
                at = first->AnchoredPosition();
            }
            const auto index = static_cast<float>(pageIndex);
            // Pages lie in a row, counted from firstPage when one is given. For page 2 and a page
            // size of 400 by 300 the offset is (800, 0) in a horizontal list and (0, -600) in a
            // vertical one.
            at = at + (isHorizontal ? platform::Vector2{pageVec.x * index, 0.0f}
                                    : platform::Vector2{0.0f, -pageVec.y * index});
            rect->SetAnchoredPosition(at);
        }
        page.SetName("Page" + std::to_string(pageIndex + 1));
        page.SetActive(true);
        if (auto* grid = page.GetComponent<platform::GridLayoutGroup>()) {
            grid->SetCellSize(_config->CellSize);
            grid->SetSpacing(_config->Spacing);
            grid->SetChildAlignment(_config->ChildAlignment);
            grid->SetStartCorner(_config->StartCorner);
            grid->SetStartAxis(_config->IsHorizontalScrollView ? platform::GridAxis::Horizontal
                                                               : platform::GridAxis::Vertical);
        }
        // Only pages up to two steps from the current one get their views now: with page 5
        // current, these are 3 to 7. The others stay empty until AddPageContent or
        // UpdatePageContent is called for them.
        if (std::abs(pageIndex - CurrentPageIndex()) <= 2) {
            AddPageContent(page);
            UpdatePageContent(page, pageIndex);
        }
    }

    // Does nothing for a page that already has an entry, so repeated calls don't double the views.
    // The number of views follows ItemsPerPage, not the number of items on the page;
    // UpdatePageContent resets the surplus ones.
    void AddPageContent(platform::SceneObject& go) override {
        if (ViewsOf(go) != nullptr) {
            return;
        }
        // Checked before Register: an entry made without views would make later calls return
        // early, and the page would stay empty even once a template is set.
        if (_config->Prefab == nullptr) {
            platform::EngineLog::Error("SwipeListContentProvider: the list has no item template");
            return;
        }
        std::vector<Comp*>& views = Register(go);
        for (std::size_t i = 0; i < views.size(); ++i) {
            platform::SceneObject& item = go.Graph().Instantiate(*_config->Prefab, &go);
            views[i] = item.GetComponent<Comp>();
            if (views[i] == nullptr) {
                platform::EngineLog::Error(
                    "SwipeListContentProvider: the item template lacks its view component");
                // The slot stays null and keeps its number, so the views after it still match
                // their items. Code that reads the slots has to expect null.
                continue;
            }
            if (AddDelegate) {
                AddDelegate(*views[i], static_cast<std::int32_t>(i));
            }
        }
    }

    void UpdatePageContent(platform::SceneObject& go, std::int32_t index) override {
        go.SetActive(true);
        if (ViewsOf(go) == nullptr) {
            AddPageContent(go);
        }
        const std::vector<Comp*>* views = ViewsOf(go);
        if (views == nullptr) {
            return;
        }
        // Stays empty without a list, so every view is then reset. With four slots and two items,
        // slots 0 and 1 are updated and slots 2 and 3 are reset.
        std::vector<Type> items;
        if (_pagedList) {
            items = _pagedList->GetPageSubset(index).ToVector();
        }
        for (std::size_t i = 0; i < views->size(); ++i) {
            Comp* view = (*views)[i];
            if (view == nullptr) {
                continue;
            }
            if (i < items.size()) {
                if (UpdateDelegate) {
                    UpdateDelegate(*view, items[i], index, static_cast<std::int32_t>(i));
                }
            } else if (ResetDelegate) {
                ResetDelegate(*view, index);
            }
        }
        // Filling a neighbouring page in advance raises nothing; only the current page reports
        // that it is finished.
        if (_onUpdatePageContentFinished.Count() > 0 && index == CurrentPageIndex()) {
            _onUpdatePageContentFinished.Raise();
        }
    }

    // Hands the views of go over to newParent instead of creating new ones. If newParent already
    // has active views, those of go are deleted, as two sets would otherwise share one page.
    void MovePageContent(platform::SceneObject& go, platform::SceneObject& newParent) override {
        if (HasActiveViews(newParent)) {
            DeletePageContent(go);
            return;
        }
        const std::vector<Comp*> moving = go.GetComponentsInChildren<Comp>(true);
        std::size_t k = 0;
        for (Comp* view : moving) {
            std::vector<Comp*>* target = ViewsOf(newParent);
            if (target == nullptr) {
                target = &Register(newParent);
            }
            view->Owner().SetParent(&newParent, true);
            // Views beyond the slot count are still reparented, but not recorded.
            if (k < target->size()) {
                (*target)[k] = view;
            }
            // The callback runs again for a view that was only moved, so it can't take a call to
            // mean a new view.
            if (AddDelegate) {
                AddDelegate(*view, static_cast<std::int32_t>(k));
            }
            ++k;
        }
        // Once go has no entry, a later AddPageContent on it creates a fresh set of views.
        Unregister(go);
    }

    void DeletePageContent(platform::SceneObject& go) override {
        for (Comp* view : go.GetComponentsInChildren<Comp>(false)) {
            go.Graph().Destroy(view->Owner());
        }
        Unregister(go);
    }

    // The argument plays no part: the answer is the largest 32-bit value for every object.
    std::int32_t GetIndexFor(const platform::SceneObject&) const override {
        return std::numeric_limits<std::int32_t>::max();
    }

    // The items of page index, read when enumerated.
    PageRange<Type> GetSubset(std::int32_t index) const {
        // Static because the range reads its source when enumerated, after this call has returned;
        // a local vector would be gone by then.
        static const std::vector<Type> none;
        if (!_pagedList) {
            return PageRange<Type>(none, [] { return std::pair<std::int32_t, std::int32_t>{0, 0}; });
        }
        return _pagedList->GetPageSubset(index);
    }

    // Every view, page after page in the order the pages received them.
    std::vector<Comp*> GetComponents() {
        // Pruning first keeps out views that were destroyed along with their page. Slots that hold
        // no view are returned as null entries.
        Prune();
        std::vector<Comp*> all;
        for (const auto& entry : _pages) {
            all.insert(all.end(), entry.views.begin(), entry.views.end());
        }
        return all;
    }

    // The views of the page the content view shows; empty when it holds none.
    const std::vector<Comp*>& GetComponentsForCurrentPage() {
        // Gives the reference something lasting to point to when there are no views. Otherwise the
        // reference leads into _pages and must not be kept once entries are added or removed.
        static const std::vector<Comp*> none;
        platform::SceneObject* visible = _config->GetCurrentVisiblePage();
        const std::vector<Comp*>* views = visible != nullptr ? ViewsOf(*visible) : nullptr;
        return views != nullptr ? *views : none;
    }

    // Whether a page object holds views, for inspection.
    bool HoldsViews(const platform::SceneObject& page) { return ViewsOf(page) != nullptr; }

    platform::Event<>& OnUpdatePageContentFinished() override { return _onUpdatePageContentFinished.Get(); }
    platform::Event<>& OnPagedListChanged() override { return _onPagedListChanged.Get(); }
    platform::Event<>& OnSubsetChanged() override { return _onSubsetChanged.Get(); }
    platform::Event<>& OnJumpedToPage() override { return _onJumpedToPage.Get(); }
    platform::Event<>& OnPageSelected() override { return _onPageSelected.Get(); }

private:
    // The position in views is the slot number, and the length is fixed when the page is
    // registered.
    struct PageViews {
        platform::SceneRef<platform::SceneObject> page;
        std::vector<Comp*> views;
    };

    // Entries of pages that have been destroyed (with the content view) go.
    void Prune() {
        std::erase_if(_pages, [](const PageViews& entry) { return entry.page.Get() == nullptr; });
    }
    // The pointer leads into _pages, so adding or removing an entry can invalidate it.
    // UpdatePageContent therefore asks again after AddPageContent.
    std::vector<Comp*>* ViewsOf(const platform::SceneObject& go) {
        Prune();
        for (PageViews& entry : _pages) {
            if (entry.page.Get() == &go) {
                return &entry.views;
            }
        }
        return nullptr;
    }
    std::vector<Comp*>& Register(platform::SceneObject& go) {
        // A negative count becomes 0 here; cast directly, -1 would turn into a huge slot count.
        const auto slots = static_cast<std::size_t>(std::max(_config->ItemsPerPage, 0));
        _pages.push_back({go.Ref(), std::vector<Comp*>(slots, nullptr)});
        return _pages.back().views;
    }
    void Unregister(const platform::SceneObject& go) {
        std::erase_if(_pages, [&go](const PageViews& entry) { return entry.page.Get() == &go; });
    }
    static bool HasActiveViews(const platform::SceneObject& go) {
        return !go.GetComponentsInChildren<Comp>(false).empty();
    }

    SwipeListConfig* _config;
    // The page left by the last NextPage, PreviousPage or JumpToPage.
    std::int32_t _previousPageIndex = 0;
    platform::GridLayoutGroup* _layoutGroup = nullptr;
    platform::OutOfLineEvent<> _onUpdatePageContentFinished;
    platform::OutOfLineEvent<> _onPagedListChanged;
    platform::OutOfLineEvent<> _onSubsetChanged;
    platform::OutOfLineEvent<> _onJumpedToPage;
    platform::OutOfLineEvent<> _onPageSelected;
    // In order of registration, which need not be page order.
    std::vector<PageViews> _pages;
    std::unique_ptr<PagedList<Type>> _pagedList;
    // Declared after _pagedList and so destroyed before it: the subscription ends while the list
    // still exists.
    platform::Subscription _listSubscription;
};

} // namespace mirelon::ui
