/*
 * Starts a drag from a UI object and feeds the manager its events. OnBeginDrag asks the data
 * provider for leave, then either goes straight to BeginDrag or, for a bucket with a premium
 * price, publishes a popup whose yes button calls BeginDrag later. Later drag and end events go to
 * the manager first and to the subclass hook second.
 */
#include "input/dragdrop/DragObject.h"

#include "content/localisation/Loca.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/dragdrop/DragDropTypes.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/wallet/PaymentNotificationData.h"

#include <stdexcept>

namespace mirelon::input {

// Looks up only what is still null, so repeated calls are cheap and a manager that was missing at
// OnStart can still be found when a drag begins.
void DragObject::Resolve() {
    if (_manager == nullptr) {
        if (auto* locator = kernel::ServiceLocator::Instance()) {
            _manager = locator->GetService<DragDropManager>();
        }
    }
    // Fallback when there is no locator or it does not know the manager: the object's own scene
    // graph is searched.
    if (_manager == nullptr) {
        _manager = Owner().Graph().FindComponent<DragDropManager>();
    }
    if (_data == nullptr) {
        _data = Owner().GetComponent<IDragObjectDataProvider>();
    }
}

void DragObject::OnStart() {
    Resolve();
    if (_data == nullptr) {
        throw std::logic_error("no IDragObjectDataProvider found on gameObject with DragObject component");
    }
}

void DragObject::OnBeginDrag(platform::PointerEventData& eventData) {
    Resolve();
    if (_data == nullptr || !_data->MayDrag()) {
        return;
    }
    if (const auto* bucket = dynamic_cast<const IFoodBucket*>(_data)) {
        // A bucket without a price, or priced in another currency, falls through and drags at
        // once.
        if (const auto price = bucket->Price(); price && price->Currency() == server::Currency::Premium) {
            AskForPremiumBucket(*bucket, eventData);
            return;
        }
    }
    BeginDrag(eventData);
}

void DragObject::AskForPremiumBucket(const IFoodBucket& bucket, const platform::PointerEventData& eventData) {
    kernel::IMessageBus* bus = _manager != nullptr ? _manager->Services().Bus : nullptr;
    if (bus == nullptr) {
        return;
    }
    // The popup may outlive this object, so the button holds a scene reference and checks it on
    // click instead of capturing this.
    auto self = platform::RefTo(*this);
    std::vector<kernel::NotificationButton> buttons;
    // The event is copied because the reference is only good during this call. Yes enters at
    // BeginDrag, past the price question, so it is not asked again.
    buttons.emplace_back(content::Loca::Get("alert_button_yes"),
                         [self, firstTry = eventData](kernel::INotification& popup) mutable {
                             if (DragObject* object = self.Get()) {
                                 object->BeginDrag(firstTry);
                             }
                             popup.Close();
                         });
    buttons.emplace_back(content::Loca::Get("alert_button_no"),
                         [](kernel::INotification& popup) { popup.Close(); });
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        content::Loca::Get("popup_premium_bucket_confirmation_title"),
        content::Loca::Get("popup_premium_bucket_confirmation_description"), true, bucket.BucketSprite(),
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    data->Price = bucket.Price();
    bus->Publish(
        kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data),
                                 {.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
}

void DragObject::BeginDrag(platform::PointerEventData& eventData) {
    Resolve();
    if (_manager == nullptr || _data == nullptr) {
        return;
    }
    // The manager must know the dragged data before the hook runs, and the closing OnDrag gives it
    // a first position without waiting for the pointer to move.
    _manager->DoDragDrop(*_data);
    InternalBeginDrag(eventData);
    _manager->OnDrag(eventData);
}

void DragObject::OnDrag(platform::PointerEventData& eventData) {
    if (_manager != nullptr) {
        _manager->OnDrag(eventData);
    }
    InternalDrag(eventData);
}

void DragObject::OnEndDrag(platform::PointerEventData& eventData) {
    if (_manager != nullptr) {
        _manager->OnEndDrag(eventData);
    }
    InternalEndDrag(eventData);
}

} // namespace mirelon::input
