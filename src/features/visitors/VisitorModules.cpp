/*
 * Equips a newly made visitor with its modules and behaviours and returns the agent that drives
 * it. Services are resolved when a visitor is built: some are required, while others merely leave
 * out the part that depends on them. Modules go straight onto the visitor, whereas the agent and
 * the influence modules are returned for the caller to attach. The registration at the end offers
 * the builder to the park as IVisitorModules.
 */
#include "features/visitors/VisitorModules.h"

#include "features/buildings/waste/IWasteManager.h"
#include "features/visitors/InfluenceMap.h"
#include "features/visitors/ParkVisitorBehaviour.h"
#include "features/visitors/VisitorManager.h"
#include "features/visitors/VisitorPurchaseBehaviour.h"
#include "features/visitors/VisitorWishBubble.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/startup/ServiceCatalog.h"
#include "movement/PathNetwork.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProvider.h"
#include "movement/jobs/IJobProviderRegistry.h"
#include "movement/jobs/JobType.h"
#include "movement/strolls/HumanStrollBehaviour.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/loop/RoutineHost.h"
#include "presentation/effects/AnimalEffects.h"
#include "presentation/effects/IEffect.h"
#include "server/seams/ISoundManager.h"
#include "ui/pins/PinUIRenderManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/PinModule.h"
#include "world/factories/PendingModule.h"

#include <vector>

namespace mirelon::features {

// Publishes the mood effect first and then tells the owner's listeners directly. A missing bus
// costs only the effect; a missing owner stops both.
void VisitorMoodModule::ChangeMood(Mood mood) {
    world::GameEntity* owner = Owner();
    if (owner == nullptr) {
        return;
    }
    if (kernel::IMessageBus* bus = _bus.Get()) {
        // The cast goes by number, so the two Mood enums must keep the same order. The effect
        // holds the owner weakly, as it may outlast the visitor.
        bus->Publish(presentation::EffectMessage(
            _sender, std::make_shared<presentation::MoodChangedEffect>(static_cast<presentation::Mood>(mood),
                                                                       owner->weak_from_this())));
    }
    for (IMoodChangedListener* listener : owner->GetModules<IMoodChangedListener>()) {
        listener->MoodChanged(mood);
    }
}

// The generator sits behind a shared pointer, so the const MakeVisitor can hand it to behaviours
// that keep drawing from it for as long as they live.
ParkVisitorModules::ParkVisitorModules(Services services)
    : _services(std::move(services)), _random(std::make_shared<kernel::RandomGenerator>()) {}

// Builds one visitor's equipment. The checks come before the first AddModule, so a null result
// means the visitor was left unchanged.
std::shared_ptr<world::IAgentModule> ParkVisitorModules::MakeVisitor(world::GameEntity& visitor,
                                                                     park::IPathNetwork* pathNetwork,
                                                                     world::PinModule& pin) const {
    park::IInstanceManager* instances = _services.instances.Get();
    IWasteManager* waste = _services.waste.Get();
    world::IEntityManager* entities = instances != nullptr ? instances->CurrentEntityManager() : nullptr;
    auto* network = dynamic_cast<movement::PathNetwork*>(pathNetwork);
    // A network passed in wins. If it is null or of another type, the current park's is used;
    // entities being set already proves that instances is not null.
    if (network == nullptr && entities != nullptr) {
        network = dynamic_cast<movement::PathNetwork*>(&instances->Current().PathNetwork());
    }
    if (network == nullptr || entities == nullptr || waste == nullptr) {
        return nullptr;
    }
    // Kept in a local because the waste behaviour further down needs the same object that the
    // visitor gets as a module.
    auto wasteModule = std::make_shared<VisitorWasteModule>(*waste);
    visitor.AddModule(wasteModule);
    visitor.AddModule(std::make_shared<VisitorMoodModule>(_services.bus));
    // Without the visitor manager there is no wish pool to draw from, so the visitor simply has no
    // wish module.
    if (VisitorManager* visitors = _services.visitors.Get()) {
        visitor.AddModule(std::make_shared<VisitorWishModule>(
            *visitors, pin, VisitorWishModule::Services{_services.bus, _services.loca}));
    }
    std::shared_ptr<VisitorPurchaseModule> purchaseModule;
    if (IVisitorPurchaseManager* purchases = _services.purchases.Get()) {
        purchaseModule = std::make_shared<VisitorPurchaseModule>(
            *purchases, pin, VisitorPurchaseModule::Services{_services.bus, _services.loca, _services.sound});
        visitor.AddModule(purchaseModule);
    } else {
        // Stands in for the purchase module when there is no purchase manager. purchaseModule
        // stays null, which also leaves out the purchase behaviour below.
        visitor.AddModule(
            std::make_shared<world::PendingModule>("VisitorPurchaseModule", "with the purchase manager"));
    }
    std::vector<std::unique_ptr<movement::IAgentBehaviour>> behaviours;
    movement::IJobProviderRegistry* registry = _services.jobProviders.Get();
    IInfluenceMap* influence = _services.influence.Get();
    if (registry != nullptr && influence != nullptr) {
        // Tells whether a provider's object currently shows a pin. The service handle is copied
        // and resolved on each call, so the lambda depends on no local of this method. Any missing
        // link in the chain answers false.
        auto showsPin = [pins = _services.pins](movement::IJobProvider& provider) {
            auto* shown = dynamic_cast<ui::PinUIRenderManager*>(pins.Get());
            // A cast across to the module interface: a provider that is not also an entity module
            // has no owner to ask.
            auto* module = dynamic_cast<world::IGameEntityModule*>(&provider);
            world::GameEntity* object = module != nullptr ? module->Owner() : nullptr;
            // This is the pin of the provider's object and hides the parameter of the same name,
            // which is the visitor's own.
            auto* pin = object != nullptr ? object->GetModule<world::PinModule>() : nullptr;
            return shown != nullptr && pin != nullptr && shown->ProviderHasActivePin(pin);
        };
        // The lambda copies the shared generator, so visitors draw from one sequence and the
        // generator outlives this builder if need be.
        behaviours.push_back(std::make_unique<ParkVisitorBehaviour>(
            *registry, *network, *influence, [random = _random] { return random->NextDouble(); },
            std::move(showsPin)));
    }
    // The agent receives the behaviours in the order they are added here, so moving one of these
    // blocks changes that order.
    behaviours.push_back(std::make_unique<VisitorWasteBehaviour>(*network, movement::PathGroups::ParkPaths,
                                                                 *wasteModule, *entities, instances));
    if (purchaseModule != nullptr) {
        behaviours.push_back(std::make_unique<VisitorPurchaseBehaviour>(*network, *purchaseModule, *entities,
                                                                        _services.routines));
    }
    // Strolling needs nothing but the network, so it is added whatever services are missing.
    behaviours.push_back(
        std::make_unique<movement::HumanStrollBehaviour>(*network, movement::PathGroups::ParkPaths));
    // The agent is returned, not added to the visitor; attaching it is up to the caller.
    return std::make_shared<movement::AgentModule>(std::move(behaviours), _services.updater.Get());
}

// Enclosures and decorations get the same module class and differ only in the job type they
// spread. Without an influence map there is nothing to write to, and the result is null.
std::shared_ptr<world::EntityModule> ParkVisitorModules::MakeInfluenceModule(bool enclosure) const {
    IInfluenceMap* map = _services.influence.Get();
    if (map == nullptr) {
        return nullptr;
    }
    const movement::JobType& type =
        enclosure ? movement::JobType::Enclosure() : movement::JobType::Decorations();
    return std::make_shared<EnclosureInfluenceModule>(*map, InfluenceData(type, 1.0f));
}

void AddVisitorModuleServices(kernel::ServiceCatalog& catalog) {
    AddInfluenceMapServices(catalog);
    AddVisitorPurchaseServices(catalog);
    // The Later handles put off each lookup until first use, so the order in which these services
    // are created does not matter here. They are matched to the fields of Services by position, so
    // a new one must go in at the same place in both.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto modules = std::make_shared<ParkVisitorModules>(ParkVisitorModules::Services{
            kernel::Later<kernel::IMessageBus>(services), kernel::Later<park::IInstanceManager>(services),
            kernel::Later<IWasteManager>(services), kernel::Later<kernel::IUpdater>(services),
            kernel::Later<IInfluenceMap>(services), kernel::Later<movement::IJobProviderRegistry>(services),
            kernel::Later<world::IPinUIRenderManager>(services),
            kernel::Later<IVisitorPurchaseManager>(services), kernel::Later<kernel::ILoca>(services),
            kernel::Later<server::ISoundManager>(services), kernel::Later<platform::RoutineHost>(services),
            kernel::Later<VisitorManager>(services)});
        // Registered as a raw pointer; the shared pointer returned below is what owns the object,
        // and it has to be held for as long as the registration is used.
        services.RegisterInstance<park::IVisitorModules>(std::nullopt, modules.get());
        return modules;
    });
}

} // namespace mirelon::features
