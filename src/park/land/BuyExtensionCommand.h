#pragma once

#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"
#include "world/grid/Cell.h"

#include <string>

namespace mirelon::park {

class IExtensionManager;
class IParkExtension;

// Buys a park extension ("buyExtension", paid, amount 1). The cells are opened by whoever runs
// the command once it has been accepted; when the server refuses the payment the extension is
// taken back and the player record (with the wallet) is read again.
class BuyExtensionCommand : public server::BasePaymentRequest<BuyExtensionCommand> {
public:
    BuyExtensionCommand(const IParkExtension& extension, const server::VOPrice& price);

    std::string CommandName() const override { return "buyExtension"; }
    template <class V> void Visit(V& v) { v("extension_id", _extensionId); }

    const std::string& ExtensionId() const { return _extensionId; }

    void ActionDone(const server::ExecutionBatchResult& result) override;
    void ActionFailed(const server::ExecutionBatchResult& result) override;

protected:
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    void Revoke();

    std::string _extensionId;
    server::VOPrice _price;
    world::Cell _centre;
    IExtensionManager* _extensions = nullptr;
};

} // namespace mirelon::park
