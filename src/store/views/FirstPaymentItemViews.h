#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/IInitializable.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/core/Subscription.h"
#include "store/manager/StorePaymentRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <optional>

namespace mirelon::platform {
class Button;
}

namespace mirelon::store {

class StorePaymentManager;

// The first-payment offer's popup; its button leads to the payment window.
class FirstPaymentItemNotification : public ui::StandardNotification {
public:
    static constexpr const char* PopupType = "FirstPaymentItemNotification";

    platform::Button* _button = nullptr;

    void ToShop();
    const std::optional<VOPaymentItem>& FirstpaymentItem() const { return _firstpaymentItem; }

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_button", _button);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void ProcessData(const ui::PopupFields& fields) override;
    void DeInit() override;

private:
    std::optional<VOPaymentItem> _firstpaymentItem;
    kernel::MessageSender _sender{this};
};

// The badge of the first-payment offer on the store's rows and windows: shown while the offer's
// item is not received, hidden once it is. Its buttons open the offer's popup or the store.
class FirstpaymentItemDisturber : public ui::ViewModelBehavior {
public:
    static constexpr float UpdateDelaySeconds = 0.5f;

    void Setup();
    void UpdateState();
    void RetrySetup(const kernel::IInitializable* initialized);
    void OpenNotification();
    void OpenPayment();
    // Updates half a second later, once the purchase has been counted.
    void WaitAndUpdate();

protected:
    void OnAwake() override;
    void Init() override;

private:
    kernel::IServiceLocator* Locator() const;
    kernel::IMessageBus* Bus() const;

    StorePaymentManager* _storePaymentManager = nullptr;
    kernel::MessageSubscriptionToken _initialized;
    platform::Subscription _purchaseComplete;
    platform::RoutineHandle _waitAndUpdate;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::store
