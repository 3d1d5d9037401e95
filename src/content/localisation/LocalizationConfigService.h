#pragma once

#include "content/localisation/LocalizationRecords.h"
#include "kernel/services/ServiceManager.h"
#include "server/transport/BaseService.h"
#include "server/transport/CorvaneJsonCall.h"

#include <functional>
#include <string>

namespace mirelon::content {

// The remote service "config", whatever name it is built with.
class LocalizationConfigService : public server::BaseService {
public:
    using Inject = kernel::Inject<server::IRemoteServices>;
    explicit LocalizationConfigService(server::IRemoteServices& remoting, const std::string& name = "config");
    ~LocalizationConfigService() override;

    // Queues "getReplaceAbleKeys" without parameters; the localisation service sends it as a
    // one-shot call with the single parameter "" instead.
    void GetReplaceableKeys();
    // The localisation service's form: one-shot, with the single parameter "".
    void GetReplaceableKeys(std::function<void(const ReplaceableKeyConfigResponse&)> onComplete,
                            std::function<void(const kernel::WebError&)> onError);

    server::CorvaneJsonCall<ReplaceableKeyConfigResponse> getReplaceableKeysConfig;
};

} // namespace mirelon::content
