/*
 * Registers the news services and popup views, and adapts the application root to the narrow
 * INewsHost interface. The views ask the service locator for that interface, so they never handle
 * the root's routines, address or link rules directly.
 */
#include "ui/news/NewsServices.h"

#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/scene/TemplateFields.h"
#include "server/account/UserService.h"
#include "ui/news/BackendNotificationManager.h"
#include "ui/news/NewsHost.h"
#include "ui/news/NewsNotifications.h"

namespace mirelon::ui {
namespace {

class RootNewsHost : public INewsHost {
public:
    using Inject = kernel::Inject<kernel::Bootstrap>;
    explicit RootNewsHost(kernel::Bootstrap& root) : _root(root) {}

    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return _root.GetNewCoroutine(std::move(routine));
    }
    std::string CdnUrl() const override {
        std::string url = _root.CdnUrl();
        // Strips every trailing slash, not just one: an address ending in "//" loses both, and one
        // made only of slashes becomes empty, which callers read as not configured.
        while (!url.empty() && url.back() == '/') {
            url.pop_back();
        }
        return url;
    }
    void OpenLink(const std::string& link) override { _root.OpenLink(link); }

private:
    // Borrowed, not owned: the root must outlive this object.
    kernel::Bootstrap& _root;
};

} // namespace

void AddNewsServices(kernel::ServiceCatalog& catalog) {
    catalog.Add("IBackendNotificationManager", [](kernel::ServiceManager& locator) {
        locator.RegisterSingleton<INewsHost, RootNewsHost>();
        locator.RegisterSingleton<server::IBackendNotificationManager, BackendNotificationManager>();
    });
    // Lets park::IServerNotifications be served by the manager registered above.
    catalog.AddSeam<park::IServerNotifications, server::IBackendNotificationManager>();
}

void RegisterNewsViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<NewsNotification>(registry, "NewsNotification");
    platform::RegisterComponent<FullscreenPopupNotification>(registry, "FullscreenPopupNotification");
}

} // namespace mirelon::ui
