/*
 * Translates the placement modes' two purchase requests into popup data and publishes them as
 * ShowPopupMessage on the bus. Both methods follow the same path: fetch the bus, wrap the
 * request's callbacks for the popup's signature, raise the priority, publish. The service
 * registration at the end makes one object available under the input layer's interface.
 */
#include "ui/popups/PlacementPopups.h"

#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "ui/popups/PopupFields.h"
#include "ui/popups/SharedPopups.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mirelon::ui {
namespace {

constexpr const char* ConfirmPopup = "ConfirmPremiumBuyNotification";
constexpr const char* InsufficientPopup = "InsufficientCurrencyNotification";

} // namespace

void PlacementPopups::ShowPremiumBuy(input::PremiumBuyPopup popup) {
    kernel::IMessageBus* bus = _bus.Get();
    // Without a bus the request is dropped, and neither of its callbacks is called.
    if (bus == nullptr) {
        return;
    }
    auto data = std::make_shared<ConfirmPremiumBuyNotificationData>(
        kernel::NotificationConfig(ConfirmPopup, {}), std::move(popup.Title), std::move(popup.Text),
        popup.Price, std::move(popup.Image),
        [onBuy = std::move(popup.OnBuy)](kernel::INotification&) {
            // The caller may leave the callback out, and calling an empty std::function throws.
            if (onBuy) {
                onBuy();
            }
        },
        [onDecline = std::move(popup.OnDecline)](kernel::INotification&) {
            if (onDecline) {
                onDecline();
            }
        });
    // PopupManager holds back requests below this priority while an entity is being moved. Its
    // comparison is strict, so a request at exactly this value still opens.
    data->Priority = kernel::PopupPriority::PRIORITY_MOVE_ENTITY;
    bus->Publish(kernel::ShowPopupMessage(_sender, ConfirmPopup, std::move(data)));
}

void PlacementPopups::ShowInsufficientCurrency(input::InsufficientCurrencyPopup popup) {
    kernel::IMessageBus* bus = _bus.Get();
    if (bus == nullptr) {
        return;
    }
    kernel::NotificationButton button(std::move(popup.ButtonLabel),
                                      [onButton = std::move(popup.OnButton)](kernel::INotification&) {
                                          if (onButton) {
                                              onButton();
                                          }
                                      });
    std::vector<kernel::NotificationButton> buttons;
    buttons.push_back(std::move(button));
    auto data =
        std::make_shared<NotificationData>(kernel::NotificationConfig(InsufficientPopup, std::move(buttons)));
    data->TitleText = std::move(popup.Title);
    data->DescriptionText = std::move(popup.Text);
    // The price is copied into an object of its own, so the popup data does not depend on the
    // request, which ends with this call.
    data->Price = std::make_shared<server::VOPrice>(popup.Price);
    data->Priority = kernel::PopupPriority::PRIORITY_MOVE_ENTITY;
    bus->Publish(kernel::ShowPopupMessage(_sender, InsufficientPopup, std::move(data)));
}

void AddPlacementPopupServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto popups = std::make_shared<PlacementPopups>(kernel::Later<kernel::IMessageBus>(services));
        // The registration gets a bare pointer, so the object must stay alive through the shared
        // pointer returned below.
        services.RegisterInstance<input::IPlacementPopups>(std::nullopt, popups.get());
        return popups;
    });
}

} // namespace mirelon::ui
