/*
 * Builds the rewarded-video objects and makes them known to the game. The catalog callback creates
 * the ad wrapper, starts it and registers it together with the billboard. Dependencies that may
 * not exist yet are held as Later handles and resolved when a billboard gets its modules or a
 * consent question is asked. A question that cannot be shown is declined, so the pending request
 * still ends.
 */
#include "features/videoads/VideoAdServices.h"

#include "content/localisation/LanguageService.h"
#include "features/videoads/VideoAdConsentPopup.h"
#include "features/videoads/VideoAdProviderModule.h"
#include "features/videoads/VideoAdService.h"
#include "features/videoads/VideoAdsManager.h"
#include "features/videoads/VideoAdsOverviewWindow.h"
#include "kernel/packages/ServiceManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/instances/IInstanceManager.h"
#include "platform/ads/RewardedVideoNetwork.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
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

#include <functional>
#include <memory>
#include <optional>

namespace mirelon::features {

namespace {

// The consent popup in the language of the maker's packages, made from its template on a canvas
// of its own: the popup canvas shows only while the popup manager holds a popup. Without a scene
// the question is declined.
VideoAdService::ConsentPrompt ConsentThroughVideoAdPopup(kernel::Later<kernel::Bootstrap> roots,
                                                         std::function<const VideoAdService*()> service) {
    // Both lookups run at each question, because the prompt is built as a constructor argument of
    // the very service it later asks for texts.
    return [roots, service](std::function<void()> accept, std::function<void()> decline) {
        kernel::Bootstrap* root = roots.Get();
        const VideoAdService* ads = service();
        if (root == nullptr || ads == nullptr) {
            platform::EngineLog::Error(
                "[Video Ads] no scene root for the consent popup: the question is declined");
            decline();
            return;
        }
        // English stands when no language service is initialised; among several initialised ones
        // the last wins, as the loop does not stop early.
        content::LanguageId language = content::LanguageId::English;
        for (auto* languages :
             root->Packages().GetServices<corvane::services::languages::LanguageService>()) {
            if (languages->IsInitialized()) {
                language = languages->CurrentLanguage();
            }
        }
        const LanguageEntry entry = ads->Languages().Get(language);
        platform::SceneGraph& graph = root->Owner().Graph();
        platform::SceneObject* object = graph.Instantiate(VideoAdConsentPopup::Template);
        auto* popup = object != nullptr ? object->GetComponent<VideoAdConsentPopup>() : nullptr;
        if (popup == nullptr) {
            platform::EngineLog::Error("[Video Ads] no consent popup template: the question is declined");
            decline();
            return;
        }
        platform::EngineLog::Info("[Video Ads] consent popup shown in " +
                                  VideoAdService::GetLanguageCode(language));
        popup->Init(VideoAdConsentPopupData{entry.Notification, entry.Hint, entry.Activate, entry.Font,
                                            std::move(accept), std::move(decline)});
    };
}

// Members are destroyed in reverse order, so the service goes before the network it refers to.
// Others hold plain pointers to these objects, so the struct stays at one heap address.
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
    // Checked before the first AddModule, so the billboard gets both modules or neither. The
    // unlock manager is left out of the check and handed on even when null.
    if (manager == nullptr || bus == nullptr || instances == nullptr || pins == nullptr) {
        return;
    }
    auto pin = std::make_shared<world::PinModule>(*bus, *instances, *pins);
    // Taken before the move empties pin; the module itself stays where it is, so the reference
    // remains valid for the ad module.
    world::PinModule& pinModule = *pin;
    billboard.AddModule(std::move(pin));
    billboard.AddModule(std::make_shared<VideoAdProviderModule>(*manager, pinModule, *bus, _unlocks.Get()));
}

void AddVideoAdServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto objects = std::make_shared<VideoAdObjects>();
        // The prompt captures this plain pointer because it lives inside the service the struct
        // owns; a shared pointer would make the struct keep itself alive for good.
        VideoAdObjects* held = objects.get();
        objects->service = std::make_unique<VideoAdService>(
            objects->network, VideoAdService::Settings{},
            ConsentThroughVideoAdPopup(kernel::Later<kernel::Bootstrap>(services),
                                       [held] { return held->service.get(); }),
            services.GetService<platform::IKeyValueStore>(), services.GetService<platform::RoutineHost>());
        objects->service->Initialize();
        services.RegisterInstance<VideoAdService>(std::nullopt, objects->service.get());
        // First of the maker's services: its consent texts narrow the packages' languages.
        if (kernel::Bootstrap* root = services.GetService<kernel::Bootstrap>()) {
            root->Packages().Register(*objects->service);
        }
        objects->billboard = std::make_unique<VideoAdBillboard>(
            kernel::Later<park::IVideoAdsManager>(services), kernel::Later<kernel::IMessageBus>(services),
            kernel::Later<park::IInstanceManager>(services),
            kernel::Later<world::IPinUIRenderManager>(services),
            kernel::Later<server::IUnlockManager>(services));
        services.RegisterInstance<park::IVideoAdBillboard>(std::nullopt, objects->billboard.get());
        // The registrations above got plain pointers, so this returned pointer is what keeps the
        // service and the billboard alive for their users.
        return objects;
    });
    // AddModules casts the resolved interface back to VideoAdsManager, so another implementation
    // registered here would leave billboards without modules.
    catalog.AddSingleton<park::IVideoAdsManager, VideoAdsManager>("IVideoAdsManager");
}

void RegisterVideoAdViews(platform::ComponentRegistry& registry) {
    // ShowAdsWindow navigates to this same constant, so the window is found by it.
    platform::RegisterComponent<VideoAdsOverviewWindow>(registry, VideoAdsManager::OverviewWindow);
    RegisterVideoAdConsentPopup(registry);
}

} // namespace mirelon::features
