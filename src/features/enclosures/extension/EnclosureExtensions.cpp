/*
 * Answers the questions and carries out the actions of the input mode that adds and removes
 * enclosure pieces, and starts that mode. StartExtension gets a bundle of services from
 * ModeServices, which points back to this object, and hands the new mode to a runner that is
 * created once and then reused. The mode can then ask for prices, capacity and the removal gate.
 * Growing goes through the payment manager, while shrinking executes its command directly. Other
 * services are looked up in the locator on each call, so a missing one shows up as a null at that
 * moment.
 */
#include "features/enclosures/extension/EnclosureExtensions.h"

#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/ExtendEnclosureRequest.h"
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"
#include "input/modes/InputManager.h"
#include "input/placement/EnclosureExtensionInputMode.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/PathGroups.h"
#include "movement/PathNetwork.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "server/account/LocaText.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/IBalanceProvider.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/EnclosurePlaceableModules.h"
#include "world/factories/placement/PlacementRoles.h"

#include <stdexcept>

namespace mirelon::features {

namespace {

constexpr const char* SpaceAddedConstant = kernel::constkeys::EnclosureExtensionSpaceAdded;

// A null result also covers the case that no locator is installed, so callers have to test the
// pointer or pass it to code that does.
template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Gives 0 when the constant is missing; the removal gate then measures the animals against the
// full space, while the removal command refuses to run at all. The cast drops any fraction just as
// the command's own subtraction does, so both work with the same whole number.
std::int32_t SpaceAdded(const kernel::IGameConstants* constants) {
    return constants != nullptr && constants->HasConstant(SpaceAddedConstant)
               ? static_cast<std::int32_t>(constants->GetNumber(SpaceAddedConstant))
               : 0;
}

// The const_cast lets the const queries share this lookup with the methods that change the
// enclosure. The result can be null: callers either test it or run after a step that has already
// done so.
EnclosureDataProvider* ProviderOf(const world::GameEntity& enclosure) {
    return const_cast<world::GameEntity&>(enclosure).GetModule<EnclosureDataProvider>();
}

// The description serves both as the text key of the popup and as the reason in the log, so it
// must not be null.
void ShowBlocked(kernel::IMessageBus* bus, const kernel::ILoca* loca, const kernel::SenderRef& sender,
                 const char* description) {
    // Logged before the bus is tested, so the reason is on record even when no popup can be shown.
    platform::EngineLog::Info(std::string("[Enclosures] extension removal blocked: ") + description);
    if (bus == nullptr) {
        return;
    }
    // The handler captures nothing and works on the popup it is given, so it may run long after
    // this function has returned.
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(loca, "alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        server::LocaText(loca, "popup_remove_enclosure_extension_blocked_title"),
        server::LocaText(loca, description), true, "icon_extend_enclosure",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    bus->Publish(kernel::ShowPopupMessage(sender, "BigImageStandardNotification", std::move(data),
                                          kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace

// The checks run in a fixed order and stop at the first failure, so a refusal shows one popup even
// when several limits are broken. The enclosure itself is not changed.
bool MayRemoveEnclosureExtension(EnclosureDataProvider& enclosure, const kernel::IGameConstants* constants,
                                 kernel::IMessageBus* bus, const kernel::ILoca* loca,
                                 const kernel::SenderRef& sender) {
    const park::VOEnclosure& record = enclosure.Data();
    if (record.Extensions <= 0) {
        ShowBlocked(bus, loca, sender, "popup_remove_enclosure_extension_min_size_description");
        return false;
    }
    const std::int32_t added = SpaceAdded(constants);
    // An enclosure without an owner or a container counts as holding no animals; the decoration
    // check further down still applies to it.
    const auto* container = enclosure.Owner() != nullptr
                                ? enclosure.Owner()->GetModule<world::IEnclosureContainerModule>()
                                : nullptr;
    std::int64_t animals = 0;
    const park::VOAnimalTemplate* species = nullptr;
    for (const world::GameEntityPtr& held :
         container != nullptr ? container->ContainedEntities() : std::vector<world::GameEntityPtr>()) {
        if (held == nullptr || !held->HasModule<world::IAnimalDataProvider>()) {
            continue;
        }
        // The first animal supplies the species for the whole enclosure, but the loop runs on
        // because the full count is needed. If that animal has no animal template, species stays
        // null and the space check is skipped.
        if (++animals == 1) {
            const auto* provider = held->GetModule<park::ParkObjectDataProvider>();
            species = provider != nullptr ? dynamic_cast<const park::VOAnimalTemplate*>(&provider->Template())
                                          : nullptr;
        }
    }
    // With Space 40 and 10 per piece, 30 remain: four animals needing 8 each take 32 and block the
    // removal, three take 24 and pass. An exact fit passes too. The count is 64 bits wide, so the
    // product is not computed in 32 bits.
    if (animals > 0 && species != nullptr && animals * species->NeededSpace > record.Space - added) {
        ShowBlocked(bus, loca, sender, "popup_remove_enclosure_extension_needed_animal_space_description");
        return false;
    }
    // The same test for decorations, with the loss per piece taken from the template: at DecoSpace
    // 20 and an increase of 5, a need of 15 still passes and 16 is blocked.
    if (enclosure.DecorationsNeededSpace() > enclosure.DecoSpace() - enclosure.Template().DecoSpaceIncrease) {
        ShowBlocked(bus, loca, sender, "popup_remove_enclosure_extension_needed_deco_space_description");
        return false;
    }
    return true;
}

EnclosureExtensions::EnclosureExtensions(platform::SceneGraph& graph) : _graph(graph) {}

// Defined here and not in the header because the unique_ptr to the runner needs the complete
// PlacementModeRunner type to destroy it, and the header only forward-declares that type.
EnclosureExtensions::~EnclosureExtensions() = default;

// An entity without a provider gets a default-constructed price, so the caller receives a value
// and no error.
server::VOPrice EnclosureExtensions::ExtensionPrice(const world::GameEntity& enclosure) const {
    const EnclosureDataProvider* provider = ProviderOf(enclosure);
    return provider != nullptr ? provider->Template().ExtensionPrice : server::VOPrice();
}

std::int32_t EnclosureExtensions::ExtensionSellPrice(const world::GameEntity& enclosure) const {
    const EnclosureDataProvider* provider = ProviderOf(enclosure);
    return provider != nullptr ? provider->Template().ExtensionSellPrice : 0;
}

bool EnclosureExtensions::MayRemoveEnclosureExtension(world::GameEntity& enclosure) {
    EnclosureDataProvider* provider = ProviderOf(enclosure);
    // The features:: qualifier is required: inside the class the member of the same name hides the
    // free function.
    return provider != nullptr && features::MayRemoveEnclosureExtension(
                                      *provider, Service<kernel::IGameConstants>(),
                                      Service<kernel::IMessageBus>(), Service<kernel::ILoca>(), _sender);
}

std::optional<input::EnclosureCapacity>
EnclosureExtensions::Capacity(const world::GameEntity& enclosure) const {
    const EnclosureDataProvider* provider = ProviderOf(enclosure);
    const auto* container = enclosure.GetModule<EnclosureContainerModule>();
    // An enclosure without animals has no species to measure by, so it reports no capacity at all
    // and not one filled with zeros.
    if (provider == nullptr || container == nullptr || container->GetAnimalsCount() == 0) {
        return std::nullopt;
    }
    const park::VOAnimalTemplate* species = container->GetContainedAnimalSpecies();
    input::EnclosureCapacity capacity;
    capacity.Animals = container->GetAnimalsCount();
    capacity.Space = provider->Data().Space;
    // Animals whose species cannot be determined still yield a capacity, with 0 for the need and
    // the mates. Code that divides by NeededSpace has to allow for that 0.
    capacity.NeededSpace = species != nullptr ? species->NeededSpace : 0;
    capacity.MaxMates = species != nullptr ? species->MaxMates : 0;
    capacity.SpaceAdded = SpaceAdded(Service<kernel::IGameConstants>());
    return capacity;
}

void EnclosureExtensions::ExtendEnclosure(world::GameEntity& enclosure, const server::VOPrice& price,
                                          world::Cell extensionCell) {
    EnclosureDataProvider* provider = ProviderOf(enclosure);
    auto* payment = Service<server::IPaymentManager>();
    if (provider == nullptr || payment == nullptr) {
        platform::EngineLog::Warning(
            "[Enclosures] no enclosure provider or payment manager: nothing extended");
        return;
    }
    // The dereference relies on the provider test above, since a missing provider is the one case
    // in which ExtensionRequest returns null. The temporary shared pointer keeps the request alive
    // until ExecuteRequest returns.
    payment->ExecuteRequest(*ExtensionRequest(enclosure, price, extensionCell));
    platform::EngineLog::Info("[Enclosures] enclosure " + provider->Id() + " extended to " +
                              std::to_string(provider->Data().Extensions) + " extensions, space " +
                              std::to_string(provider->Data().Space));
}

std::shared_ptr<ExtendEnclosureRequest>
EnclosureExtensions::ExtensionRequest(world::GameEntity& enclosure, const server::VOPrice& price,
                                      world::Cell extensionCell) const {
    EnclosureDataProvider* provider = ProviderOf(enclosure);
    return provider != nullptr ? std::make_shared<ExtendEnclosureRequest>(*provider, price, extensionCell)
                               : nullptr;
}

std::shared_ptr<RemoveEnclosureExtensionCommand>
EnclosureExtensions::RemovalCommand(world::GameEntity& enclosure, world::Cell extensionCell,
                                    const world::CellSet& removedCells) const {
    EnclosureDataProvider* provider = ProviderOf(enclosure);
    if (provider == nullptr) {
        return nullptr;
    }
    auto* instances = Service<park::IInstanceManager>();
    // The search below holds this shared pointer, so the entity lives at least as long as the
    // command that owns the search. The entity must already be owned by a shared_ptr, or
    // shared_from_this throws.
    const world::GameEntityPtr shared = enclosure.shared_from_this();
    // The park instance and its path network are looked up when the search runs and not when the
    // command is built, so the command uses the state at execution time.
    RemoveEnclosureExtensionCommand::FreeCellSearch freeCell =
        [instances, shared](world::Cell from, const world::CellSet& within) -> std::optional<world::Cell> {
        if (instances == nullptr) {
            return std::nullopt;
        }
        park::Instance* instance = instances->GetInstanceByGameEntity(*shared);
        // An enclosure that belongs to no instance falls back to the current one, but only while
        // there is a current entity manager.
        if (instance == nullptr && instances->CurrentEntityManager() != nullptr) {
            instance = &instances->Current();
        }
        auto* network =
            instance != nullptr ? dynamic_cast<movement::PathNetwork*>(&instance->PathNetwork()) : nullptr;
        // The search is limited to the cells passed as within. An empty result makes the command
        // take the closest remaining cell instead.
        return network != nullptr
                   ? network->GetNearestFreeCell(movement::PathGroups::Enclosure, from, &within)
                   : std::nullopt;
    };
    return std::make_shared<RemoveEnclosureExtensionCommand>(*provider, extensionCell, removedCells,
                                                             std::move(freeCell));
}

void EnclosureExtensions::RemoveEnclosureExtension(world::GameEntity& enclosure, world::Cell extensionCell,
                                                   const world::CellSet& removedCells) {
    const std::shared_ptr<RemoveEnclosureExtensionCommand> command =
        RemovalCommand(enclosure, extensionCell, removedCells);
    // A null command means there was no provider, so past this test the provider fetched below is
    // valid.
    if (command == nullptr) {
        return;
    }
    EnclosureDataProvider* provider = ProviderOf(enclosure);
    const server::CommandResult result = command->Execute();
    if (!result.Ok()) {
        platform::EngineLog::Warning("[Enclosures] removeEnclosureExtension refused: " + result.Reason());
        return;
    }
    // The refund is not credited yet at this point: the command ties the credit to the completion
    // of its coin effect.
    platform::EngineLog::Info("[Enclosures] enclosure " + provider->Id() + " shrunk to " +
                              std::to_string(provider->Data().Extensions) + " extensions, space " +
                              std::to_string(provider->Data().Space) + "; refund " +
                              std::to_string(command->Refund()) + " coins on its way");
}

std::optional<input::EnclosureExtensionServices>
EnclosureExtensions::ModeServices(world::GameEntity& enclosure) {
    input::EnclosureExtensionServices services;
    services.Move = input::MoveEntityServices::FromLocator(_graph);
    if (services.Move.Input == nullptr || ProviderOf(enclosure) == nullptr) {
        platform::EngineLog::Warning("[Enclosures] no input or no enclosure provider: no extension mode");
        return std::nullopt;
    }
    const auto* placeable = enclosure.GetModule<world::GenericEntityPlaceableModule>();
    if (placeable == nullptr) {
        platform::EngineLog::Warning("[Enclosures] the enclosure has no placement rule: no extension mode");
        return std::nullopt;
    }
    // The context is copied into the factory below, so pieces created later do not depend on the
    // placeable module still being there.
    const world::PlacementContext context = placeable->Context();
    services.MakePiecePlaceable = [context](world::GameEntity& piece, const std::string& type) {
        return std::make_shared<world::EnclosureExtensionPlaceableModule>(piece, type, context);
    };
    // The runner is built on first use because it needs the input, which is tested above. It keeps
    // the input it was first given; later calls reuse it.
    if (!_runner) {
        _runner = std::make_unique<input::PlacementModeRunner>(*services.Move.Input, _graph.Loop());
    }
    // The bundle borrows this object and its runner as raw pointers, so both must outlive the mode
    // that uses them.
    services.Extensions = this;
    services.Runner = _runner.get();
    // These three may be null; unlike the input, the provider and the placement rule, they do not
    // stop the mode from starting.
    services.Balance = Service<server::IBalanceProvider>();
    services.Popups = Service<input::IPlacementPopups>();
    services.Store = Service<server::IStorePaymentManager>();
    return services;
}

void EnclosureExtensions::StartExtension(world::GameEntity& enclosure) {
    std::optional<input::EnclosureExtensionServices> services = ModeServices(enclosure);
    if (!services) {
        return;
    }
    try {
        // ModeServices has created the runner by the time it returns a bundle, so no null test is
        // needed here. The bundle is moved into the mode and must not be read afterwards.
        _runner->Start(std::make_unique<input::EnclosureExtensionInputMode>(
            enclosure.shared_from_this(), std::nullopt, false, std::move(*services)));
        platform::EngineLog::Info("[Enclosures] extension mode started for enclosure " +
                                  ProviderOf(enclosure)->Id());
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Warning(std::string("[Enclosures] no extension mode: ") + error.what());
    }
}

} // namespace mirelon::features
