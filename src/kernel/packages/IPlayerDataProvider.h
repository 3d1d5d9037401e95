#pragma once

#include "kernel/packages/IService.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace corvane::services::player {

// A registered package service that supplies one player fact.
template <class T> class IPlayerDataProvider : public virtual core::IService {
public:
    virtual T Value() const = 0;
};

// A callback's identity is its pointer, so the same callback can be removed later.
template <class T> using PlayerDataCallback = std::shared_ptr<const std::function<void(const T&)>>;

template <class T> PlayerDataCallback<T> MakePlayerDataCallback(std::function<void(const T&)> f) {
    return std::make_shared<const std::function<void(const T&)>>(std::move(f));
}

// A provider that announces changes of its value.
template <class T> class INotifyPlayerDataProvider : public IPlayerDataProvider<T> {
public:
    virtual void AddValueChanged(const PlayerDataCallback<T>& callback) = 0;
    virtual void RemoveValueChanged(const PlayerDataCallback<T>& callback) = 0;
};

// Handler list a notifying provider can keep: removal takes out one occurrence, raising runs over
// a snapshot in the order the callbacks were added.
template <class T> class ValueChangedHandlers {
public:
    void Add(const PlayerDataCallback<T>& callback) { _callbacks.push_back(callback); }
    void Remove(const PlayerDataCallback<T>& callback) {
        auto it = std::find(_callbacks.rbegin(), _callbacks.rend(), callback);
        if (it != _callbacks.rend()) {
            _callbacks.erase(std::next(it).base());
        }
    }
    void Raise(const T& value) const {
        auto snapshot = _callbacks;
        for (const auto& callback : snapshot) {
            (*callback)(value);
        }
    }
    std::size_t Count() const { return _callbacks.size(); }

private:
    std::vector<PlayerDataCallback<T>> _callbacks;
};

} // namespace corvane::services::player
