/*
 * Connects the rating and profile popups to the service container and the component registry. One
 * shared Objects block owns both openers and, later, the rating offer, while the container
 * receives pointers into it. The offer needs a bus reference, so it is created only when the
 * container reports the bus as activated.
 */
#include "guidance/popups/PlayerPopupServices.h"

#include "guidance/popups/EditProfileNotification.h"
#include "guidance/popups/GameRatingNotification.h"
#include "guidance/popups/RatingPages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/ServiceCatalog.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/TemplateFields.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "tasks/engine/ITaskManager.h"

#include <memory>
#include <optional>

namespace mirelon::guidance {

void AddPlayerPopupServices(kernel::ServiceCatalog& catalog) {
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        struct Objects {
            Objects(kernel::ServiceManager& s)
                : pages(kernel::Later<kernel::Bootstrap>(s), kernel::Later<platform::IKeyValueStore>(s)),
                  profile(kernel::Later<kernel::IMessageBus>(s)) {}
            RatingPages pages;
            ProfilePopupOpener profile;
            std::unique_ptr<GameRatingOffer> offer;
            // Declared last and therefore destroyed first, before the offer that its callback
            // fills.
            platform::Subscription busBuilt;
        };
        auto objects = std::make_shared<Objects>(services);
        // The registered pointer refers to a member of Objects, so the returned shared_ptr must be
        // held for as long as the service is used.
        services.RegisterInstance<IRatingPages>(std::nullopt, &objects->pages);
        services.RegisterInstance<ui::IProfilePopupOpener>(std::nullopt, &objects->profile);
        // The offer listens from the start, before the login; the bus is built after the instances.
        Objects* held = objects.get();
        kernel::ServiceManager* container = &services;
        // The callback captures a bare pointer because Objects owns this subscription; a captured
        // shared_ptr could form a cycle that keeps the block alive.
        objects->busBuilt =
            services.Activated().Subscribe([held, container](const kernel::ActivatedInstance& built) {
                kernel::IMessageBus* bus = built.As<kernel::IMessageBus>();
                // Activations of other instances give null here, and the second test keeps it to a
                // single offer.
                if (bus == nullptr || held->offer != nullptr) {
                    return;
                }
                held->offer = std::make_unique<GameRatingOffer>(
                    *bus, kernel::Later<platform::IKeyValueStore>(*container),
                    kernel::Later<tasks::ITaskManager>(*container));
            });
        return objects;
    });
}

void RegisterPlayerPopupViews(platform::ComponentRegistry& registry) {
    // Uses the same constant that Offer publishes, so request and registration cannot drift apart.
    platform::RegisterComponent<GameRatingNotification>(registry, GameRatingOffer::PopupType);
    platform::RegisterComponent<EditProfileNotification>(registry, EditProfileNotificationData::PopupType);
}

} // namespace mirelon::guidance
