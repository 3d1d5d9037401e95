#include "features/videoads/VideoAdServices.h"

#include "features/videoads/VideoAdProviderModule.h"
#include "features/videoads/VideoAdService.h"
#include "features/videoads/VideoAdsManager.h"
#include "features/videoads/VideoAdsOverviewWindow.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/instances/IInstanceManager.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IUnlockManager.h"
#include "ui/widgets/ProgressBar.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/seams/IPinUIRenderManager.h"

#include <memory>
#include <optional>

namespace mirelon::features {

namespace {

// The wrapper's consent texts (its language asset's default entry).
constexpr const char* kConsentTitle = "Rewarded videos";
constexpr const char* kConsentText =
    "Watch a short video to earn rewards. Videos are shown by an ad network; allow video ads?";
constexpr const char* kConsentButton = "Activate";

// Accepting through the button; any other close declines.
VideoAdService::ConsentPrompt ConsentThroughPopup(kernel::Later<kernel::IMessageBus> buses) {
    return [buses](std::function<void()> accept, std::function<void()> decline) {
        kernel::IMessageBus* bus = buses.Get();
        if (bus == nullptr) {
            decline();
            return;
        }
        auto answered = std::make_shared<bool>(false);
        kernel::NotificationButtonOptions options;
        options.CloseOnClick = true;
        kernel::NotificationConfig config("StandardNotification",
                                          {kernel::NotificationButton(
                                              kConsentButton,
                                              [answered, accept](kernel::INotification&) {
                                                  if (!*answered) {
                                                      *answered = true;
                                                      accept();
                                                  }
                                              },
                                              options)});
        auto data = std::make_shared<kernel::StandardNotificationData>(
            std::move(config), kConsentTitle, kConsentText, true, "",
            kernel::PopupPriority::PRIORITY_STANDARD, false);
        data->OnClose = [answered, decline](kernel::INotification&) {
            if (!*answered) {
                *answered = true;
                decline();
            }
        };
        auto sender = std::make_shared<int>(0);
        bus->Publish(kernel::ShowPopupMessage(sender, "StandardNotification", std::move(data)));
    };
}

struct VideoAdObjects {
    platform::LocalVideoNetwork network;
    std::unique_ptr<VideoAdService> service;
    std::unique_ptr<VideoAdBillboard> billboard;
};

} // namespace

void VideoAdBillboard::AddModules(world::GameEntity& billboard) const {
    auto* manager = dynamic_cast<VideoAdsManager*>(_ads.Get());
    kernel::IMessageBus* bus = _bus.Get();
    park::IInstanceManager* instances = _instances.Get();
    world::IPinUIRenderManager* pins = _pins.Get();
    if (manager == nullptr || bus == nullptr || instances == nullptr || pins == nullptr) {
        return;
    }
    auto pin = std::make_shared<world::PinModule>(*bus, *instances, *pins);
    world::PinModule& pinModule = *pin;
    billboard.AddModule(std::move(pin));
    billboard.AddModule(std::make_shared<VideoAdProviderModule>(*manager, pinModule, *bus, _unlocks.Get()));
}

void AddVideoAdServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto objects = std::make_shared<VideoAdObjects>();
        objects->service = std::make_unique<VideoAdService>(
            objects->network, VideoAdService::Settings{},
            ConsentThroughPopup(kernel::Later<kernel::IMessageBus>(services)),
            services.GetService<platform::IKeyValueStore>(), services.GetService<platform::RoutineHost>());
        objects->service->Initialize();
        services.RegisterInstance<VideoAdService>(std::nullopt, objects->service.get());
        objects->billboard = std::make_unique<VideoAdBillboard>(
            kernel::Later<server::IVideoAdsManager>(services), kernel::Later<kernel::IMessageBus>(services),
            kernel::Later<park::IInstanceManager>(services),
            kernel::Later<world::IPinUIRenderManager>(services),
            kernel::Later<server::IUnlockManager>(services));
        services.RegisterInstance<park::IVideoAdBillboard>(std::nullopt, objects->billboard.get());
        return objects;
    });
    catalog.AddSingleton<server::IVideoAdsManager, VideoAdsManager>("IVideoAdsManager");
}

void RegisterVideoAdViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<VideoAdsOverviewWindow>(registry, VideoAdsManager::OverviewWindow);
}

} // namespace mirelon::features
