/*
 * Runs the first-payment offer's popup, which leads to the payment window, and its badge, which
 * shows or hides its own object depending on whether StorePaymentManager reports the item as
 * received. Setup looks that manager up. If it is not there yet, the badge hides and waits on the
 * bus until the manager is announced as initialized, then runs Setup again. Once set up, it
 * listens for completed purchases and checks its state again after a short delay.
 */
#include "store/views/FirstPaymentItemViews.h"

#include "content/localisation/Loca.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/loop/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "store/manager/StoreNotificationData.h"
#include "store/manager/StorePaymentManager.h"
#include "store/payment/MirelonPaymentService.h"
#include "ui/binding/RootRoutines.h"

namespace mirelon::store {

void FirstPaymentItemNotification::OnAwake() {
    StandardNotification::OnAwake();
    PublishOperation("ToShop", [this](const ui::BinderParameters&) { ToShop(); });
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { ToShop(); });
    }
}

void FirstPaymentItemNotification::Init() {
    StandardNotification::Init();
    if (_button != nullptr) {
        if (auto* label = _button->Owner().GetComponentInChildren<platform::TextLabel>()) {
            label->SetText(content::Loca::Get("first_payment_popup_button"));
        }
    }
}

void FirstPaymentItemNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    const auto data = std::dynamic_pointer_cast<FirstPaymentItemNotificationData>(_data);
    // Cleared first, so a popup shown again without matching data does not keep the former item.
    _firstpaymentItem.reset();
    if (data != nullptr) {
        _firstpaymentItem = data->FirstpaymentItem;
    }
}

void FirstPaymentItemNotification::DeInit() {
    StandardNotification::DeInit();
}

// The close request for the current window goes out before the payment window is opened, so that
// it is not aimed at the new window. Without a store, the window and the popup still close.
void FirstPaymentItemNotification::ToShop() {
    auto* store = _serviceLocator != nullptr ? _serviceLocator->GetService<StorePaymentManager>() : nullptr;
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    }
    if (store != nullptr) {
        store->OpenPaymentWindow(StorePaymentManager::PaymentWindowRequest(_sender));
    }
    Close();
}

kernel::IServiceLocator* FirstpaymentItemDisturber::Locator() const {
    // The badge may be set up by its row before it was ever active.
    return _serviceLocator != nullptr ? _serviceLocator : kernel::ServiceLocator::Instance();
}

kernel::IMessageBus* FirstpaymentItemDisturber::Bus() const {
    if (_bus != nullptr) {
        return _bus;
    }
    kernel::IServiceLocator* locator = Locator();
    return locator != nullptr ? locator->GetService<kernel::IMessageBus>() : nullptr;
}

void FirstpaymentItemDisturber::OnAwake() {
    PublishOperation("OpenNotification", [this](const ui::BinderParameters&) { OpenNotification(); });
    PublishOperation("OpenPayment", [this](const ui::BinderParameters&) { OpenPayment(); });
}

// Hides the badge as long as Setup has not found the store, so Setup has to be called for the
// badge to appear.
void FirstpaymentItemDisturber::Init() {
    UpdateState();
}

// May be called repeatedly: the Active checks keep a second call from subscribing twice, while the
// state is updated each time. If the store has no payment service yet, nothing is subscribed and a
// later call tries again.
void FirstpaymentItemDisturber::Setup() {
    kernel::IServiceLocator* locator = Locator();
    _storePaymentManager = locator != nullptr ? locator->GetService<StorePaymentManager>() : nullptr;
    if (_storePaymentManager == nullptr) {
        kernel::IMessageBus* bus = Bus();
        if (bus != nullptr && !_initialized.Active()) {
            _initialized =
                bus->Subscribe<kernel::InitializedMessage>([this](const kernel::InitializedMessage& message) {
                    RetrySetup(message.InitializedObject());
                });
        }
    } else if (!_purchaseComplete.Active()) {
        // A booked purchase counts the item as received: the badge goes.
        if (MirelonPaymentService* service = _storePaymentManager->DPaymentService()) {
            _purchaseComplete = service->EventPurchaseComplete().Subscribe(
                [this](const corvane::payment::PaymentStorePackageDefinition&,
                       const corvane::payment::PaymentItem*) { WaitAndUpdate(); });
        }
    }
    UpdateState();
}

void FirstpaymentItemDisturber::RetrySetup(const kernel::IInitializable* initialized) {
    kernel::IServiceLocator* locator = Locator();
    StorePaymentManager* store = locator != nullptr ? locator->GetService<StorePaymentManager>() : nullptr;
    // Other objects can be announced by the same message, so only the store's own announcement
    // counts. The pointers are compared as IInitializable, the type the message carries.
    if (store != nullptr && initialized == static_cast<const kernel::IInitializable*>(store)) {
        _initialized = {};
        Setup();
    }
}

void FirstpaymentItemDisturber::UpdateState() {
    if (_storePaymentManager == nullptr) {
        platform::EngineLog::Warning("No StorePaymentManager or Gameobject gone!");
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(!_storePaymentManager->UserHasFirstPaymentItemReceived());
}

void FirstpaymentItemDisturber::OpenNotification() {
    if (_storePaymentManager != nullptr) {
        _storePaymentManager->ShowFirstPaymentItemNotification();
    }
}

// Without a bus nothing happens. As in ToShop, the close request precedes the request for the new
// window.
void FirstpaymentItemDisturber::OpenPayment() {
    kernel::IMessageBus* bus = Bus();
    if (bus == nullptr) {
        return;
    }
    bus->Publish(kernel::CloseCurrentWindowMessage(_sender, false));
    bus->Publish(StorePaymentManager::PaymentWindowRequest(_sender));
}

void FirstpaymentItemDisturber::WaitAndUpdate() {
    struct Wait {
        // The reference is a parameter because parameters are copied into the coroutine's frame
        // and survive the wait. It is resolved only afterwards: if the badge was destroyed during
        // the half second, it yields null and the update is dropped.
        static platform::Routine Run(platform::SceneRef<FirstpaymentItemDisturber> badge) {
            co_await platform::WaitSeconds(UpdateDelaySeconds);
            if (FirstpaymentItemDisturber* self = badge.Get()) {
                self->UpdateState();
            }
        }
    };
    // On the application root: the badge's own object may be hidden.
    _waitAndUpdate = ui::StartRootRoutine(Owner().Graph(), Wait::Run(platform::RefTo(*this)));
}

} // namespace mirelon::store
