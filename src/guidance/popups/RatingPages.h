#pragma once

#include "guidance/popups/GameRatingNotification.h"
#include "kernel/services/ServiceManager.h"

namespace mirelon::kernel {
class Bootstrap;
}

namespace mirelon::guidance {

// The rating's pages through the application root: the store page by its fixed address, the
// feedback form built from the settings "support/page" and "support/game" and the device's
// language, opened only through the in-game link rules.
class RatingPages : public IRatingPages {
public:
    using Inject = kernel::Inject<kernel::Later<kernel::Bootstrap>, kernel::Later<platform::IKeyValueStore>>;
    RatingPages(kernel::Later<kernel::Bootstrap> root, kernel::Later<platform::IKeyValueStore> store);

    void OpenStorePage() override;
    void OpenFeedbackPage() override;

private:
    kernel::Later<kernel::Bootstrap> _root;
    kernel::Later<platform::IKeyValueStore> _store;
};

} // namespace mirelon::guidance
