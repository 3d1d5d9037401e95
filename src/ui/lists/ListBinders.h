/*
 * Binds vectors of data to item views cloned from a config's template, with delegates supplied by
 * the owner writing the data into the views. ListProvider rebuilds its views on each update.
 * PagedListProvider keeps a fixed set and puts a paged list between data and views: navigation
 * changes the list's selection, the list's change event runs RefreshPage, and that refills the
 * views and then notifies subscribers. SteppedListProvider swaps in a different list through the
 * virtual hooks. Delegates have to be set before UpdateData, and the config must outlive its
 * provider, which holds it by reference.
 */
#pragma once

#include "platform/core/Log.h"
#include "platform/core/OutOfLineEvent.h"
#include "platform/core/Subscription.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Layout.h"
#include "ui/lists/IPagedListProvider.h"
#include "ui/lists/ListConfig.h"
#include "ui/lists/PagedList.h"
#include "ui/lists/Pagers.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace mirelon::ui {

namespace detail {

// A new item view under the layout, or null (with an error line) when the template has no Comp.
template <class Comp> Comp* MakeItemView(platform::SceneObject& prefab, platform::LayoutGroup& layout) {
    platform::SceneObject& view = layout.Owner().Graph().Instantiate(prefab, &layout.Owner());
    // Activated explicitly, so an inactive template still gives a visible view.
    view.SetActive(true);
    Comp* component = view.GetComponent<Comp>();
    if (component == nullptr) {
        platform::EngineLog::Error("list item template \"" + prefab.Name() +
                                   "\" has no view of the list's type");
    }
    return component;
}

} // namespace detail

// Shows every item at once: one view per item, all made anew on each update (for short lists).
template <class Type, class Comp> class ListProvider {
public:
    using UpdateViewModel = std::function<void(Comp&, const Type&)>;
    using UpdateIndexViewModel = std::function<void(Comp&, const Type&, std::int32_t)>;

    // Both delegates are optional. If both are set, this one runs first for an item and the
    // indexed one second.
    UpdateViewModel UpdateDelegate;
    UpdateIndexViewModel UpdateWithIndexDelegate;

    // std::invalid_argument for a config without template or layout.
    explicit ListProvider(ListConfig& config) : _config(config) {
        // UpdateData dereferences both pointers without another test, so they must stay set after
        // construction too.
        if (config.Prefab == nullptr || config.LayoutGroup == nullptr) {
            throw std::invalid_argument("ListConfig needs a Prefab and a LayoutGroup");
        }
        SetListScrollSensitivity(config.LayoutGroup);
    }

    void UpdateData(const std::vector<Type>& datas) {
        // Removes everything under the layout's object, including children that were not made
        // here, so nothing else should be parented there. The stored pointers go with them.
        _config.LayoutGroup->Owner().DestroyChildren();
        _viewModels.clear();
        std::int32_t position = 0;
        for (const Type& item : datas) {
            Comp* view = detail::MakeItemView<Comp>(*_config.Prefab, *_config.LayoutGroup);
            if (view != nullptr) {
                if (UpdateDelegate) {
                    UpdateDelegate(*view, item);
                }
                if (UpdateWithIndexDelegate) {
                    UpdateWithIndexDelegate(*view, item, position);
                }
                _viewModels.push_back(view);
            }
            // Counts items, not views: the index a delegate gets is the item's position in the
            // data.
            ++position;
        }
    }

    // The pointers hold only until the next UpdateData, which destroys these views.
    const std::vector<Comp*>& DataProvider() const { return _viewModels; }

private:
    ListConfig& _config;
    std::vector<Comp*> _viewModels;
};

// Shows one page at a time in a fixed set of ItemsPerPage views, made once and refilled for every
// page, with the config's pager and swipe bar bound to the list.
template <class Type, class Comp> class PagedListProvider : public IPagedListProvider {
public:
    using UpdateViewModel = std::function<void(Comp&, const Type&, std::int32_t)>;
    using ResetViewModel = std::function<void(Comp&, std::int32_t)>;
    using AddViewModel = std::function<void(Comp&)>;
    using FindData = std::function<bool(const Type&)>;

    // The index is the slot on the page, not the position in the whole data: with six per page,
    // item 13 arrives as slot 1.
    UpdateViewModel UpdateDelegate;
    // Called for slots beyond the page's last item.
    ResetViewModel ResetDelegate;
    // Called once per view, right after it is made and before it receives data.
    AddViewModel AddDelegate;

    // std::invalid_argument for a config without template or layout. fill: views without an item
    // stay visible.
    PagedListProvider(PagedListConfig& config, bool fill) : _config(config), _fillPage(fill) {
        if (config.Prefab == nullptr || config.LayoutGroup == nullptr) {
            throw std::invalid_argument("PagedListConfig needs a Prefab and a LayoutGroup");
        }
        SetListScrollSensitivity(config.LayoutGroup);
    }
    ~PagedListProvider() override = default;

    // Replaces the data and refills the views. keepPage is only handed on to the pager, so it has
    // no effect when the config has none.
    void UpdateData(const std::vector<Type>& data, bool keepPage = false) {
        if (_viewModels.empty()) {
            // At least one view is made, even for an ItemsPerPage of zero or less.
            for (std::int32_t slot = 0; slot < std::max(_config.ItemsPerPage, 1); ++slot) {
                Comp* view = detail::MakeItemView<Comp>(*_config.Prefab, *_config.LayoutGroup);
                if (view == nullptr) {
                    // An incomplete set is dropped, so the next update tries to make the views
                    // again; the list is not touched in this case.
                    _viewModels.clear();
                    return;
                }
                _viewModels.push_back(view);
                if (AddDelegate) {
                    AddDelegate(*view);
                }
            }
        }
        // The subscription to the old list is dropped first, so that it cannot trigger a refresh
        // during the switch.
        RemoveListeners();
        // The pager reads the old list's page before it is replaced.
        std::unique_ptr<ui::PagedList<Type>> previous = std::move(_pagedList);
        // The local above keeps the old list alive until this method returns, so a pager or swipe
        // bar that still points to it can be moved to the new one.
        _pagedList = CreateList(data);
        // Connected before the pager is updated, so a page it selects already reaches the views.
        AddListeners();
        if (_config.Pager != nullptr) {
            _config.Pager->UpdateData(*this, keepPage);
        }
        if (_config.Swipebar != nullptr) {
            _config.Swipebar->UpdateData(_pagedList.get());
        }
        // Fills the views even if neither pager nor swipe bar changed the selection.
        RefreshPage();
    }

    std::int32_t PageCount() const { return _pagedList != nullptr ? _pagedList->PageCount() : 0; }
    bool HasNextPage() const { return _pagedList != nullptr && _pagedList->HasNextPage(); }
    bool HasPreviousPage() const { return _pagedList != nullptr && _pagedList->HasPreviousPage(); }
    // Zero stands both for the first page and for no list yet; PagedList tells the two apart.
    std::int32_t CurrentPageIndex() const {
        return _pagedList != nullptr ? _pagedList->SelectedPageIndex() : 0;
    }
    PagedListConfig& Config() const { return _config; }
    bool FillPage() const { return _fillPage; }
    // Takes effect at the next refresh; views already shown or hidden stay as they are until then.
    void FillPage(bool fill) { _fillPage = fill; }
    IPagedList* PagedList() override { return _pagedList.get(); }
    // A copy of the items taken by the last RefreshPage.
    const std::vector<Type>& CurrentPage() const { return _currentPage; }

    // On the last page this selects the empty index past it, which is how owners of
    // server-delivered pages hear that the next page is wanted.
    void NextPage() override {
        // A negative index means there is no page to step from.
        if (_pagedList == nullptr || _pagedList->SelectedPageIndex() < 0) {
            return;
        }
        _pagedList->SelectedPageIndex(_pagedList->SelectedPageIndex() + 1);
        // Raised after the selection, so handlers already read the new index.
        _onNextPage.Raise();
    }
    void PreviousPage() override {
        if (_pagedList == nullptr || _pagedList->SelectedPageIndex() < 0) {
            return;
        }
        // From page 0 this hands -1 to the list and leaves the outcome to its setter; the event
        // follows either way.
        _pagedList->SelectedPageIndex(_pagedList->SelectedPageIndex() - 1);
        _onPrevPage.Raise();
    }
    void FirstPage() {
        if (_pagedList != nullptr) {
            _pagedList->SelectedPageIndex(0);
        }
    }
    // The last page that holds items.
    void LastPage() {
        if (_pagedList != nullptr) {
            _pagedList->LastPage();
        }
    }
    void JumpToPage(std::int32_t pageIndex) override {
        if (_pagedList != nullptr) {
            _pagedList->SelectPage(pageIndex);
        }
    }
    // The first matching item, and its page selected; none (and the page kept) without a match.
    std::optional<Type> JumpToItem(const FindData& find) {
        if (_pagedList == nullptr) {
            return std::nullopt;
        }
        // Searches all pages in data order. The predicate must be callable, and the page comes
        // from the virtual GetPageForItemIndex, so a stepped list centres the match instead.
        for (std::int32_t i = 0; i < _pagedList->Count(); ++i) {
            if (find(_pagedList->Get(i))) {
                _pagedList->SelectPage(GetPageForItemIndex(i));
                return _pagedList->Get(i);
            }
        }
        return std::nullopt;
    }
    virtual std::int32_t GetPageForItemIndex(std::int32_t index) const {
        // Integer division: with six per page, item 13 is on page 2. The lower bound of one
        // prevents a division by zero.
        return index / std::max(_config.ItemsPerPage, 1);
    }

    const std::vector<Comp*>& GetComponents() const { return _viewModels; }
    // Returns a copy, empty before the first update.
    std::vector<Type> GetSubset(std::int32_t index) const {
        return _pagedList != nullptr ? _pagedList->GetPageSubset(index).ToVector() : std::vector<Type>{};
    }

    void RefreshPage() {
        // Copied before the views are touched, so CurrentPage matches what the delegates and
        // subscribers see.
        _currentPage = _pagedList != nullptr ? _pagedList->GetSubset().ToVector() : std::vector<Type>{};
        for (std::size_t slot = 0; slot < _viewModels.size(); ++slot) {
            Comp& view = *_viewModels[slot];
            const auto index = static_cast<std::int32_t>(slot);
            // With three items and six views, slots 0 to 2 are updated and slots 3 to 5 reset.
            if (slot < _currentPage.size()) {
                if (UpdateDelegate) {
                    if (!_fillPage) {
                        view.Owner().SetActive(true);
                    }
                    UpdateDelegate(view, _currentPage[slot], index);
                }
            } else {
                if (!_fillPage) {
                    view.Owner().SetActive(false);
                }
                // With fill on, the view stays visible and keeps its former contents unless this
                // delegate clears them.
                if (ResetDelegate) {
                    ResetDelegate(view, index);
                }
            }
        }
        // Raised last, so subscribers find the views and CurrentPage up to date.
        _onSubsetChanged.Raise();
    }

    [[nodiscard]] platform::Subscription SubscribeSubsetChanged(std::function<void()> handler) override {
        return _onSubsetChanged.Subscribe(std::move(handler));
    }
    [[nodiscard]] platform::Subscription SubscribePrevPage(std::function<void()> handler) override {
        return _onPrevPage.Subscribe(std::move(handler));
    }
    [[nodiscard]] platform::Subscription SubscribeNextPage(std::function<void()> handler) override {
        return _onNextPage.Subscribe(std::move(handler));
    }

protected:
    // Called from UpdateData rather than the constructor, so that a derived class's override is
    // the one that runs.
    virtual std::unique_ptr<ui::PagedList<Type>> CreateList(const std::vector<Type>& data) {
        return std::make_unique<ui::PagedList<Type>>(_config.ItemsPerPage, data);
    }
    virtual void AddListeners() {
        // Capturing this is sound because the class can be neither copied nor moved: it owns a
        // unique_ptr and declares its destructor.
        _listSubsetChanged = _pagedList->SubscribeSubsetChanged([this] { RefreshPage(); });
    }
    virtual void RemoveListeners() { _listSubsetChanged.Dispose(); }

    std::unique_ptr<ui::PagedList<Type>> _pagedList;

private:
    PagedListConfig& _config;
    bool _fillPage;
    std::vector<Comp*> _viewModels;
    std::vector<Type> _currentPage;
    platform::Subscription _listSubsetChanged;
    platform::OutOfLineEvent<> _onSubsetChanged;
    platform::OutOfLineEvent<> _onPrevPage;
    platform::OutOfLineEvent<> _onNextPage;
};

// A paged binder over a stepped list: the window moves by single items.
template <class Type, class Comp> class SteppedListProvider : public PagedListProvider<Type, Comp> {
public:
    using PagedListProvider<Type, Comp>::PagedListProvider;

    // The window that centres the item.
    std::int32_t GetPageForItemIndex(std::int32_t index) const override {
        const std::int32_t perPage = std::max(this->Config().ItemsPerPage, 1);
        const std::int32_t count = this->_pagedList != nullptr ? this->_pagedList->Count() : 0;
        // With five per window and 20 items, item 10 gives 8, so the window covers 8 to 12. Item
        // 19 is held at 15 and item 1 at 0. With fewer items than the window holds, the result is
        // 0.
        return std::max(std::min(index - perPage / 2, count - perPage), 0);
    }

    // Subscribers attach to the provider, not to the list, so they stay connected when UpdateData
    // replaces the list.
    [[nodiscard]] platform::Subscription
    SubscribeScrollSelection(std::function<void(const ListEventArgs&)> handler) {
        return _onScrollSelection.Subscribe(std::move(handler));
    }

protected:
    std::unique_ptr<ui::PagedList<Type>> CreateList(const std::vector<Type>& data) override {
        return std::make_unique<SteppedList<Type>>(this->Config().ItemsPerPage, data);
    }
    void AddListeners() override {
        PagedListProvider<Type, Comp>::AddListeners();
        // A further override of CreateList may return another kind of list; scroll selections are
        // then simply not forwarded.
        if (auto* stepped = dynamic_cast<SteppedList<Type>*>(this->_pagedList.get())) {
            _listScroll = stepped->SubscribeScrollSelection(
                [this](const ListEventArgs& e) { _onScrollSelection.Raise(e); });
        }
    }
    // Must drop whatever AddListeners connected, since the old list is destroyed at the end of the
    // update.
    void RemoveListeners() override {
        PagedListProvider<Type, Comp>::RemoveListeners();
        _listScroll.Dispose();
    }

private:
    platform::Subscription _listScroll;
    ScrollSelectionEvent _onScrollSelection;
};

} // namespace mirelon::ui
