#pragma once

#include "features/visitors/VisitorWaste.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/values/RandomGenerator.h"
#include "park/factories/IVisitorModules.h"

#include <memory>

namespace mirelon::kernel {
class IMessageBus;
class IUpdater;
class ServiceCatalog;
} // namespace mirelon::kernel
namespace mirelon::movement {
class IJobProviderRegistry;
}
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::world {
class IPinUIRenderManager;
}
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::features {

class IInfluenceMap;
class IVisitorPurchaseManager;
class VisitorManager;

// A module of a visitor that follows its mood changes (the purchases take a token on HAPPY).
class IMoodChangedListener : public virtual world::EntityModule {
public:
    virtual void MoodChanged(Mood mood) = 0;
};

// Shows a visitor's new mood as a smiley over its head and tells the visitor's mood listeners.
// It keeps no mood: the same mood twice shows two smileys.
class VisitorMoodModule : public world::GameEntityModule, public IVisitorMood {
public:
    explicit VisitorMoodModule(kernel::Later<kernel::IMessageBus> bus) : _bus(std::move(bus)) {}
    void ChangeMood(Mood mood) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::MessageSender _sender{this};
};

// The visitor factory's modules: waste, mood and purchases, and the agent that looks at what it
// passes, carries waste to the bins (or drops it), buys at the stores and otherwise strolls along
// the park's paths.
class ParkVisitorModules : public park::IVisitorModules {
public:
    struct Services {
        kernel::Later<kernel::IMessageBus> bus;
        kernel::Later<park::IInstanceManager> instances;
        kernel::Later<IWasteManager> waste;
        kernel::Later<kernel::IUpdater> updater;
        kernel::Later<IInfluenceMap> influence;
        kernel::Later<movement::IJobProviderRegistry> jobProviders;
        kernel::Later<world::IPinUIRenderManager> pins;
        kernel::Later<IVisitorPurchaseManager> purchases;
        kernel::Later<kernel::ILoca> loca;
        kernel::Later<server::ISoundManager> sound;
        kernel::Later<platform::RoutineHost> routines;
        kernel::Later<VisitorManager> visitors;
    };
    explicit ParkVisitorModules(Services services);

    // Null without the current park's path network and entities, or without the waste manager.
    std::shared_ptr<world::IAgentModule> MakeVisitor(world::GameEntity& visitor,
                                                     park::IPathNetwork* pathNetwork,
                                                     world::PinModule& pin) const override;
    // Enclosures start with an enclosure influence of 1, decorations with a decoration influence
    // of 1; null without the map.
    std::shared_ptr<world::EntityModule> MakeInfluenceModule(bool enclosure) const override;

private:
    Services _services;
    // Shared with the behaviours, which may outlive this object.
    std::shared_ptr<kernel::RandomGenerator> _random;
};

void AddVisitorModuleServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
