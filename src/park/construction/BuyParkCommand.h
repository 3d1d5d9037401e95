#pragma once

#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <functional>
#include <string>

namespace mirelon::server {
class IUserManager;
}

namespace mirelon::park {

class IAllParksManager;
class IParkTemplate;
class ITransportWindow;

// Buys a further park ("buyPark", paid, instant): pays the price, or the first active park-unlock
// discount's price for this park, and unlocks the park at once. When the server refuses the
// payment, the unlock is taken back and the player record (with the wallet) is read again, so the
// park and the price are what the server holds. The window learns of the server's answer, whatever
// its payment result.
class BuyParkCommand : public server::BasePaymentRequest<BuyParkCommand> {
public:
    // window may be null. Throws std::logic_error without the all-parks service.
    BuyParkCommand(const IParkTemplate& parkTemplate, const server::VOPrice& price, ITransportWindow* window);

    std::string CommandName() const override { return "buyPark"; }
    // The purchase's confirmation popup ("popup_buy_park_title"); onConfirmed runs on yes.
    void ShowConfirmation(std::function<void()> onConfirmed);
    template <class V> void Visit(V& v) { v("template_id", _templateId); }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;

private:
    void RevertUnlock();

    std::string _templateId;
    ITransportWindow* _window;
    IAllParksManager* _allParks = nullptr;
    server::IUserManager* _userManager = nullptr;
    bool _unlockedHere = false;
};

} // namespace mirelon::park
