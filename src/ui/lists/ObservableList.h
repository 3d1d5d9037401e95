#pragma once

#include "platform/core/OutOfLineEvent.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace mirelon::ui {

// A list that announces changes of its contents: OnChanged follows every Add, AddRange, Insert,
// InsertRange, RemoveAt and RemoveRange (also when they added or removed nothing), and Remove and
// RemoveAll only when they removed something. Clear and the item setter change the contents
// without it; derived lists that must follow them override those two.
template <class T> class OberservableList {
public:
    OberservableList() = default;
    OberservableList(const OberservableList&) = delete;
    OberservableList& operator=(const OberservableList&) = delete;
    virtual ~OberservableList() = default;

    // std::out_of_range for a position outside the list.
    virtual const T& Get(std::int32_t index) const { return _list.at(Index(index)); }
    virtual void Set(std::int32_t index, T item) { _list.at(Index(index)) = std::move(item); }
    virtual std::int32_t IndexOf(const T& item) const {
        const auto it = std::find(_list.begin(), _list.end(), item);
        return it == _list.end() ? -1 : static_cast<std::int32_t>(it - _list.begin());
    }
    virtual void Insert(std::int32_t index, T item) {
        _list.insert(_list.begin() + InsertPosition(index), std::move(item));
        Changed();
    }
    virtual void RemoveAt(std::int32_t index) {
        _list.erase(_list.begin() + Index(index));
        Changed();
    }
    virtual std::int32_t Count() const { return static_cast<std::int32_t>(_list.size()); }
    virtual bool IsReadOnly() const { return false; }
    virtual void Add(T item) {
        _list.push_back(std::move(item));
        Changed();
    }
    virtual void Clear() { _list.clear(); }
    virtual bool Contains(const T& item) const { return IndexOf(item) >= 0; }
    // std::out_of_range when the items do not fit from arrayIndex on.
    virtual void CopyTo(std::vector<T>& array, std::int32_t arrayIndex) const {
        if (arrayIndex < 0 || static_cast<std::size_t>(arrayIndex) + _list.size() > array.size()) {
            throw std::out_of_range("arrayIndex");
        }
        std::copy(_list.begin(), _list.end(), array.begin() + arrayIndex);
    }
    virtual bool Remove(const T& item) {
        const auto it = std::find(_list.begin(), _list.end(), item);
        if (it == _list.end()) {
            return false;
        }
        _list.erase(it);
        Changed();
        return true;
    }

    template <class Range> void AddRange(const Range& items) {
        _list.insert(_list.end(), std::begin(items), std::end(items));
        Changed();
    }
    template <class Range> void InsertRange(std::int32_t index, const Range& items) {
        _list.insert(_list.begin() + InsertPosition(index), std::begin(items), std::end(items));
        Changed();
    }
    template <class Match> std::int32_t RemoveAll(Match match) {
        const auto removed = std::erase_if(_list, match);
        if (removed > 0) {
            Changed();
        }
        return static_cast<std::int32_t>(removed);
    }
    // std::out_of_range when the range is not inside the list.
    void RemoveRange(std::int32_t index, std::int32_t count) {
        if (index < 0 || count < 0 ||
            static_cast<std::size_t>(index) + static_cast<std::size_t>(count) > _list.size()) {
            throw std::out_of_range("index");
        }
        _list.erase(_list.begin() + index, _list.begin() + index + count);
        Changed();
    }

    typename std::vector<T>::const_iterator begin() const { return _list.begin(); }
    typename std::vector<T>::const_iterator end() const { return _list.end(); }

    [[nodiscard]] platform::Subscription SubscribeChanged(std::function<void()> handler) {
        return _onChanged.Subscribe(std::move(handler));
    }

protected:
    const std::vector<T>& Items() const { return _list; }

private:
    std::size_t Index(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) >= _list.size()) {
            throw std::out_of_range("index");
        }
        return static_cast<std::size_t>(index);
    }
    std::size_t InsertPosition(std::int32_t index) const {
        if (index < 0 || static_cast<std::size_t>(index) > _list.size()) {
            throw std::out_of_range("index");
        }
        return static_cast<std::size_t>(index);
    }
    void Changed() { _onChanged.Raise(); }

    std::vector<T> _list;
    platform::OutOfLineEvent<> _onChanged;
};

} // namespace mirelon::ui
