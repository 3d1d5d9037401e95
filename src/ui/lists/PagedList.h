#pragma once

#include "platform/core/OutOfLineEvent.h"
#include "platform/core/Subscription.h"
#include "ui/lists/ListEvents.h"
#include "ui/lists/ObservableList.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace mirelon::ui {

// A paged list without its item type, as pagers see it. Page indices count from 0.
class IPagedList {
public:
    virtual ~IPagedList() = default;
    virtual bool HasNextPage() const = 0;
    virtual bool HasPreviousPage() const = 0;
    virtual std::int32_t ItemsPerPage() const = 0;
    virtual void ItemsPerPage(std::int32_t value) = 0;
    virtual void NextPage() = 0;
    virtual void LastPage() = 0;
    virtual std::int32_t PageCount() const = 0;
    virtual void PreviousPage() = 0;
    virtual void FirstPage() = 0;
    virtual std::int32_t SelectedPageIndex() const = 0;
    virtual void SelectedPageIndex(std::int32_t value) = 0;
    virtual std::int32_t PageItemCount() const = 0;
    virtual bool isEndlessList() const = 0;
    virtual void isEndlessList(bool value) = 0;
    virtual void SelectPage(std::int32_t index) = 0;
    // Raised whenever the selected page's items may have changed.
    [[nodiscard]] virtual platform::Subscription SubscribeSubsetChanged(std::function<void()> handler) = 0;
};

// A list whose page is a window of consecutive items that moves by single items.
class ISteppedPagedList : public virtual IPagedList {
public:
    virtual void NextPage(std::int32_t amount) = 0;
    virtual void PreviousPage(std::int32_t amount) = 0;
    using IPagedList::NextPage;
    using IPagedList::PreviousPage;
    [[nodiscard]] virtual platform::Subscription
    SubscribeScrollSelection(std::function<void(const ListEventArgs&)> handler) = 0;
};

// The items of one page, read when the range is enumerated (not when it is made), so a range made
// before a page change yields the new page.
template <class T> class PageRange {
public:
    using Source = std::function<std::pair<std::int32_t, std::int32_t>()>;
    PageRange(const std::vector<T>& items, Source bounds) : _items(&items), _bounds(std::move(bounds)) {}

    class Iterator {
    public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        Iterator() = default;
        Iterator(const std::vector<T>* items, std::int32_t at) : _items(items), _at(at) {}
        const T& operator*() const { return (*_items)[static_cast<std::size_t>(_at)]; }
        Iterator& operator++() {
            ++_at;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++_at;
            return before;
        }
        bool operator==(const Iterator& other) const { return _at == other._at; }

    private:
        const std::vector<T>* _items = nullptr;
        std::int32_t _at = 0;
    };

    Iterator begin() const { return {_items, _bounds().first}; }
    Iterator end() const { return {_items, _bounds().second}; }
    std::vector<T> ToVector() const { return std::vector<T>(begin(), end()); }

private:
    const std::vector<T>* _items;
    Source _bounds;
};

// Divides the list into pages of ItemsPerPage items and keeps one page selected. The selection
// may rest one step past the last page (an empty page: server-loaded lists step there before the
// next page arrives); endless lists wrap instead. The selection is not corrected when the contents
// change.
template <class T> class PagedList : public OberservableList<T>, public virtual IPagedList {
public:
    PagedList() : PagedList(5) {}
    explicit PagedList(std::int32_t itemsPerPage, const std::vector<T>* initialData = nullptr) {
        ItemsPerPage(itemsPerPage);
        if (initialData != nullptr) {
            for (const T& item : *initialData) {
                this->Add(item);
            }
        }
        _self = this->SubscribeChanged([this] { RebuildSubset(); });
        // PageItemCount is right from the start; nobody outside is subscribed yet.
        RebuildSubset();
    }
    PagedList(std::int32_t itemsPerPage, const std::vector<T>& initialData)
        : PagedList(itemsPerPage, &initialData) {}

    std::int32_t ItemsPerPage() const override { return _itemsPerPage; }
    // Below 2 becomes 1.
    void ItemsPerPage(std::int32_t value) override {
        value = std::max(value, 1);
        if (value != _itemsPerPage) {
            _itemsPerPage = value;
            RebuildSubset();
        }
    }

    std::int32_t PageCount() const override { return (this->Count() + _itemsPerPage - 1) / _itemsPerPage; }
    std::int32_t SelectedPageIndex() const override { return _selectedPageIndex; }
    void SelectedPageIndex(std::int32_t value) override {
        if (_isEndlessList) {
            if (value < 0) {
                value = PageCount() - 1;
            }
            if (value > PageCount() - 1 || PageCount() == 0) {
                value = 0;
            }
        } else {
            value = std::clamp(value, 0, std::max(PageCount(), 0));
        }
        Select(value);
    }
    bool HasNextPage() const override { return SelectedPageIndex() + 1 < PageCount(); }
    bool HasPreviousPage() const override { return SelectedPageIndex() > 0; }
    void NextPage() override { SelectedPageIndex(SelectedPageIndex() + 1); }
    void PreviousPage() override { SelectedPageIndex(SelectedPageIndex() - 1); }
    void FirstPage() override { SelectedPageIndex(0); }
    void LastPage() override { SelectedPageIndex(PageCount() - 1); }
    void SelectPage(std::int32_t index) override { SelectedPageIndex(index); }

    // Never negative: a selection past the last page holds no items.
    std::int32_t PageItemCount() const override { return _pageItemCount; }
    bool isEndlessList() const override { return _isEndlessList; }
    void isEndlessList(bool value) override { _isEndlessList = value; }

    // The selected page, read at enumeration.
    PageRange<T> GetSubset() const {
        return PageRange<T>(this->Items(), [this] { return SubsetBounds(); });
    }
    PageRange<T> Subset() const { return GetSubset(); }
    // Page index without correction; index must be 0 or more.
    PageRange<T> GetSubsetForPage(std::int32_t index) const {
        return PageRange<T>(this->Items(), [this, index] { return PageBounds(index); });
    }
    // Page index corrected: wrapped for endless lists, else clamped to 0..PageCount.
    PageRange<T> GetPageSubset(std::int32_t index) const {
        const std::int32_t pages = PageCount();
        if (pages == 0) {
            return PageRange<T>(this->Items(), [] { return std::pair<std::int32_t, std::int32_t>{0, 0}; });
        }
        if (_isEndlessList) {
            if (index < 0) {
                index = pages + index % pages;
            }
            if (index > pages - 1) {
                index %= pages;
            }
        } else {
            index = std::clamp(index, 0, pages);
        }
        return GetSubsetForPage(index);
    }

    // Contents changed without OnChanged: the page is rebuilt all the same, so a binder over the
    // list does not keep showing what was there.
    void Clear() override {
        OberservableList<T>::Clear();
        RebuildSubset();
    }
    void Set(std::int32_t index, T item) override {
        OberservableList<T>::Set(index, std::move(item));
        RebuildSubset();
    }

    [[nodiscard]] platform::Subscription SubscribeSubsetChanged(std::function<void()> handler) override {
        return _onSubsetChanged.Subscribe(std::move(handler));
    }

protected:
    // First and one-past-last position of the selected page.
    virtual std::pair<std::int32_t, std::int32_t> SubsetBounds() const {
        return PageBounds(SelectedPageIndex());
    }
    std::pair<std::int32_t, std::int32_t> PageBounds(std::int32_t index) const {
        const std::int64_t first = static_cast<std::int64_t>(index) * _itemsPerPage;
        const std::int64_t last = std::min<std::int64_t>(first + _itemsPerPage, this->Count());
        if (first < 0 || first >= last) {
            return {0, 0};
        }
        return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last)};
    }
    // Stores a selection that differs and rebuilds; false when it was the selection already.
    bool Select(std::int32_t value) {
        if (value == _selectedPageIndex) {
            return false;
        }
        _selectedPageIndex = value;
        RebuildSubset();
        return true;
    }
    void RebuildSubset() {
        const auto [first, last] = SubsetBounds();
        _pageItemCount = last - first;
        _onSubsetChanged.Raise();
    }

private:
    std::int32_t _itemsPerPage = 0;
    std::int32_t _selectedPageIndex = 0;
    std::int32_t _pageItemCount = 0;
    bool _isEndlessList = false;
    platform::OutOfLineEvent<> _onSubsetChanged;
    platform::Subscription _self;
};

// A paged list whose "page index" is the first item of a window of ItemsPerPage items; the window
// moves by items and stops at either end, reporting the steps left over (OnScrollSelection).
template <class T> class SteppedList : public PagedList<T>, public ISteppedPagedList {
public:
    SteppedList(std::int32_t itemsPerPage, const std::vector<T>& initialData)
        : PagedList<T>(itemsPerPage, initialData) {
        this->RebuildSubset();
    }

    std::int32_t PageCount() const override { return this->Count(); }
    void SelectedPageIndex(std::int32_t value) override {
        const std::int32_t current = SelectedPageIndex();
        const std::int32_t clamped = std::max(std::min(value, this->Count() - this->ItemsPerPage()), 0);
        if (!this->Select(clamped)) {
            _onScrollSelection.Raise(ListEventArgs{value - current});
        }
    }
    std::int32_t SelectedPageIndex() const override { return PagedList<T>::SelectedPageIndex(); }
    bool HasNextPage() const override { return SelectedPageIndex() + this->ItemsPerPage() < PageCount(); }
    void NextPage(std::int32_t amount) override { SelectedPageIndex(SelectedPageIndex() + amount); }
    void PreviousPage(std::int32_t amount) override { SelectedPageIndex(SelectedPageIndex() - amount); }
    void NextPage() override { NextPage(1); }
    void PreviousPage() override { PreviousPage(1); }

    [[nodiscard]] platform::Subscription
    SubscribeScrollSelection(std::function<void(const ListEventArgs&)> handler) override {
        return _onScrollSelection.Subscribe(std::move(handler));
    }

protected:
    std::pair<std::int32_t, std::int32_t> SubsetBounds() const override {
        const std::int32_t first =
            std::max(0, std::min(SelectedPageIndex(), this->Count() - this->ItemsPerPage()));
        const std::int32_t last = std::min(first + this->ItemsPerPage(), this->Count());
        return first < last ? std::pair<std::int32_t, std::int32_t>{first, last}
                            : std::pair<std::int32_t, std::int32_t>{0, 0};
    }

private:
    ScrollSelectionEvent _onScrollSelection;
};

} // namespace mirelon::ui
