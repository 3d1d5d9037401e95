#pragma once

#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class IMessageBus;
class ServiceCatalog;
} // namespace mirelon::kernel

namespace mirelon::ui {

// The placement modes' two purchase popups as shared popups: the premium confirmation and the
// insufficient-currency popup, both above the moving object (priority 90).
class PlacementPopups final : public input::IPlacementPopups {
public:
    explicit PlacementPopups(kernel::Later<kernel::IMessageBus> bus) : _bus(bus) {}
    void ShowPremiumBuy(input::PremiumBuyPopup popup) override;
    void ShowInsufficientCurrency(input::InsufficientCurrencyPopup popup) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::MessageSender _sender{this};
};

// Registers the placement popups for the placement modes.
void AddPlacementPopupServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::ui
