#pragma once

#include "kernel/packages/IPlayerDataProvider.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/packages/TypeNames.h"

#include <memory>
#include <stdexcept>

namespace corvane::services::player {

// Reads player facts from whichever registered package service provides them.
class PlayerDataUtility {
public:
    // Removes its callback from the provider on the first Dispose only.
    template <class T> class NotifySubscriptionHandle {
    public:
        NotifySubscriptionHandle(INotifyPlayerDataProvider<T>& provider, PlayerDataCallback<T> callback)
            : _provider(&provider), _callback(std::move(callback)) {}

        void Dispose() {
            if (_disposed) {
                return;
            }
            _disposed = true;
            _provider->RemoveValueChanged(_callback);
        }

    private:
        INotifyPlayerDataProvider<T>* _provider;
        PlayerDataCallback<T> _callback;
        bool _disposed = false;
    };

    // Throws std::runtime_error when no registered service provides T.
    template <class T> static T GetRequiredData(const core::ServiceManager& registry) {
        T value;
        if (!TryGetData(registry, value)) {
            throw std::runtime_error("Failed to find player data provider service for " +
                                     core::TypeNameOf<T>());
        }
        return value;
    }

    // value is the empty T when nothing provides it.
    template <class T> static bool TryGetData(const core::ServiceManager& registry, T& value) {
        if (!registry.HasService<IPlayerDataProvider<T>>()) {
            value = T{};
            return false;
        }
        value = registry.GetService<IPlayerDataProvider<T>>().Value();
        return true;
    }

    // Throws std::invalid_argument("callback") for a null callback.
    template <class T>
    static bool TrySubscribeNotification(const core::ServiceManager& registry,
                                         const PlayerDataCallback<T>& callback,
                                         std::unique_ptr<NotifySubscriptionHandle<T>>& subscriptionHandle,
                                         bool immediateInvoke) {
        RequireCallback(callback);
        if (!registry.HasService<INotifyPlayerDataProvider<T>>()) {
            subscriptionHandle.reset();
            return false;
        }
        auto& provider = registry.GetService<INotifyPlayerDataProvider<T>>();
        provider.AddValueChanged(callback);
        if (immediateInvoke) {
            (*callback)(provider.Value());
        }
        subscriptionHandle = std::make_unique<NotifySubscriptionHandle<T>>(provider, callback);
        return true;
    }

    template <class T>
    static bool TrySubscribeNotification(const core::ServiceManager& registry,
                                         const PlayerDataCallback<T>& callback, bool immediateInvoke) {
        std::unique_ptr<NotifySubscriptionHandle<T>> unused;
        return TrySubscribeNotification(registry, callback, unused, immediateInvoke);
    }

    template <class T>
    static void UnsubscribeNotification(const core::ServiceManager& registry,
                                        const PlayerDataCallback<T>& callback) {
        RequireCallback(callback);
        if (registry.HasService<INotifyPlayerDataProvider<T>>()) {
            registry.GetService<INotifyPlayerDataProvider<T>>().RemoveValueChanged(callback);
        }
    }

private:
    template <class T> static void RequireCallback(const PlayerDataCallback<T>& callback) {
        if (!callback || !*callback) {
            throw std::invalid_argument("callback");
        }
    }
};

} // namespace corvane::services::player
