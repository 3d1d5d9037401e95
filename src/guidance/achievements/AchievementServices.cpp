/*
 * Wires the achievements into the application: the catalog receives the game services, the remote
 * service, the manager and its other interfaces, and the component registry receives the popup and
 * the window's components.
 */
#include "guidance/achievements/AchievementServices.h"

#include "guidance/achievements/AchievementManager.h"
#include "guidance/achievements/AchievementNotification.h"
#include "guidance/achievements/AchievementService.h"
#include "guidance/achievements/AchievementViews.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/device/GameServices.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/transport/IRemoteServices.h"
#include "ui/lists/ListConfig.h"

#include <memory>
#include <optional>

namespace mirelon::guidance {

void AddAchievementServices(kernel::ServiceCatalog& catalog) {
    // RegisterInstance gets only a raw pointer, so the returned shared pointer carries the
    // ownership and has to be held for as long as the instance is in use.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto games = std::make_shared<platform::SandboxGameServices>();
        services.RegisterInstance<platform::IGameServices>(std::nullopt, games.get());
        return games;
    });
    catalog.AddSingleton<AchievementService>("AchievementService");
    catalog.AddSingleton<IAchievementManager, AchievementManager>("IAchievementManager");
    // These three add no further managers: each interface leads to the one registered above, so
    // their users see the same levels.
    catalog.AddSeam<ui::IAchievementManager, IAchievementManager>();
    catalog.AddSeam<ui::IAchievementLevels, IAchievementManager>();
    catalog.AddSeam<tasks::IAchievementProgress, IAchievementManager>();
}

void RegisterAchievementViews(platform::ComponentRegistry& registry) {
    // The popup is registered under the constant its data type carries, so both sides use one key.
    platform::RegisterComponent<AchievementNotification>(registry, AchievementNotificationData::PopupType);
    RegisterAchievementWindowViews(registry);
}

} // namespace mirelon::guidance
