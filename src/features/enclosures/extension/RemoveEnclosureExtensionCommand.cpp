/*
 * Removes one piece from an enclosure: it lowers the space and the piece count, clears out
 * contents that touch the lost cells, brings stray animals back inside, saves the new shape and
 * pays a refund. ValidateExecution checks what ExecuteCommand later dereferences without a test.
 * ExecuteCommand stores the old space and the refund, which PublishExecutionMessages reads
 * afterwards, so the order is validate, execute, publish. The command does not cut the removed
 * cells out of the spatial module itself; it takes the occupied cells as the remaining shape, so
 * that shape must already be in place.
 */
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"

#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/IActorController.h"
#include "movement/agents/AgentModule.h"
#include "movement/jobs/IJobProvider.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/wallet/BalanceChange.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <cmath>
#include <utility>
#include <vector>

namespace mirelon::features {

namespace {

constexpr const char* SpaceAddedConstant = kernel::constkeys::EnclosureExtensionSpaceAdded;

template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// Returns the list by value, so callers can remove or move contents while they loop over it. No
// container gives an empty list.
std::vector<world::GameEntityPtr> Contents(const world::GameEntity& enclosure) {
    const auto* container = enclosure.GetModule<world::IEnclosureContainerModule>();
    return container != nullptr ? container->ContainedEntities() : std::vector<world::GameEntityPtr>();
}

// The first animal found decides: if it has no provider or no animal template, the result is null
// and later animals are not tried.
const park::VOAnimalTemplate* FirstAnimalTemplate(const world::GameEntity& enclosure) {
    for (const world::GameEntityPtr& contained : Contents(enclosure)) {
        if (contained == nullptr || !contained->HasModule<world::IAnimalDataProvider>()) {
            continue;
        }
        const auto* provider = contained->GetModule<park::ParkObjectDataProvider>();
        return provider != nullptr ? dynamic_cast<const park::VOAnimalTemplate*>(&provider->Template())
                                   : nullptr;
    }
    return nullptr;
}

// Runs as the completion of the coin effect, so the wallet is looked up at that moment and not
// when the command executes. Without a wallet the amount is only logged.
void CreditRefund(std::int32_t coins) {
    if (auto* wallet = Service<server::IBalanceProvider>()) {
        wallet->UpdateBalance(server::BalanceChange(coins, 0, -1, -1, -1));
        platform::EngineLog::Info("[Enclosures] extension refund of " + std::to_string(coins) +
                                  " coins credited");
    } else {
        platform::EngineLog::Warning("[Enclosures] no wallet to credit the extension refund of " +
                                     std::to_string(coins) + " coins");
    }
}

} // namespace

// Turns the live entity back to rotation 0, serializes it and turns it forward again, so the saved
// cells do not depend on how the enclosure stands. It is therefore not a plain read, and it needs
// an owner with a spatial module.
std::string UnrotatedEnclosureCells(EnclosureDataProvider& enclosure) {
    world::ISpatialModule& spatial = *enclosure.Owner()->Spatial();
    const world::Cell cell = spatial.GetCell();
    const std::int32_t rotation = spatial.Rotation();
    const auto x = static_cast<float>(cell.X());
    const auto y = static_cast<float>(cell.Y());
    if (rotation != 0) {
        // Completes the full circle: an enclosure at 90 is turned by 270, which adds up to 360.
        spatial.RotateAround(x, y, static_cast<float>(360 - rotation));
    }
    const std::vector<std::uint8_t> bytes = enclosure.Serialize();
    if (rotation != 0) {
        spatial.RotateAround(x, y, static_cast<float>(rotation));
        // Puts the entity back on the exact cell read at the start, so that the two turns cannot
        // leave it displaced.
        spatial.MoveTo(cell);
    }
    // Each byte becomes two lowercase hex digits. The explicit size keeps zero bytes from ending
    // the text early.
    return platform::codec::HexLower(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// Keeps a reference to the provider, which must outlive the command, but its own copies of the
// cells. The search may be empty; BringAnimalsBack tests for that.
RemoveEnclosureExtensionCommand::RemoveEnclosureExtensionCommand(EnclosureDataProvider& enclosure,
                                                                 world::Cell extensionCell,
                                                                 world::CellSet removedCells,
                                                                 FreeCellSearch freeCell)
    : _enclosure(enclosure), _extensionCell(extensionCell), _removedCells(std::move(removedCells)),
      _freeCell(std::move(freeCell)) {}

server::CommandResult RemoveEnclosureExtensionCommand::ValidateExecution() const {
    if (_enclosure.Owner() == nullptr || _enclosure.Owner()->Spatial() == nullptr) {
        return server::CommandResult::Refused("the shrunk enclosure has no entity");
    }
    // The removal gate asks first; an enclosure without pieces must never go below zero.
    if (_enclosure.Data().Extensions <= 0) {
        return server::CommandResult::Refused("enclosure " + _enclosure.Id() + " has no extension to remove");
    }
    // Without the constant the space to subtract is unknown, so the command refuses here before
    // anything has been changed.
    const auto* constants = Service<kernel::IGameConstants>();
    if (constants == nullptr || !constants->HasConstant(SpaceAddedConstant)) {
        return server::CommandResult::Refused(std::string("the game constant ") + SpaceAddedConstant +
                                              " is missing");
    }
    return server::CommandResult::Passed();
}

// The steps build on each other: contents leave before the footprints respawn, animals are moved
// before the shape is serialized, and the update is committed last, when the record and the
// positions are final.
void RemoveEnclosureExtensionCommand::ExecuteCommand() {
    park::VOEnclosure& record = _enclosure.Data();
    // Kept from before the subtraction, because PublishExecutionMessages compares how many animals
    // fitted then and now.
    _oldSpace = record.Space;
    record.Space -=
        static_cast<std::int32_t>(Service<kernel::IGameConstants>()->GetNumber(SpaceAddedConstant));
    record.Extensions -= 1;
    _refund = _enclosure.Template().ExtensionSellPrice;

    RemoveTouchingContents();
    world::GameEntity& entity = *_enclosure.Owner();
    const world::GameEntityPtr shared = entity.shared_from_this();
    if (_messageBus != nullptr) {
        _messageBus->Publish(world::RespawnFootPrintsMessage(shared_from_this(), shared));
    }
    BringAnimalsBack();

    _instanceId = _enclosure.Id();
    _cells = UnrotatedEnclosureCells(_enclosure);
    // The record carries the shape it was saved with, so a reload before the next park load
    // does not bring the old shape back.
    record.cells = _cells;
    // Called on both sides of the message below: handlers that run during the publish find freshly
    // reset spots, and spots they set up in the meantime are reset once more.
    const auto resetSpots = [&entity] {
        entity.ForEachModule<movement::IJobProvider>(
            [](movement::IJobProvider& jobs) { jobs.ResetActionSpots(); });
    };
    resetSpots();
    if (_messageBus != nullptr) {
        // The same message as for growth is used for shrinking, so its handlers cannot assume that
        // the enclosure became larger.
        _messageBus->Publish(world::EnclosureExtendedMessage(shared_from_this(), shared));
    }
    resetSpots();
    if (_messageBus != nullptr) {
        _messageBus->Publish(
            world::EntityMovedMessage(shared_from_this(), shared, std::nullopt, entity.Spatial()->GetCell()));
    }
    // Must come before the cell is read, so that the stored coordinates are those of the shrunk
    // shape.
    entity.Spatial()->UpdateBottomLeftCell();
    const world::Cell cell = entity.Spatial()->GetCell();
    _cellX = cell.X();
    _cellY = cell.Y();
    // The update (with the contents' positions) goes to the server before the removal.
    _enclosure.CommitUpdate(false);
}

void RemoveEnclosureExtensionCommand::RemoveTouchingContents() {
    // Objects first, then decorations; each from a copy, as a removal changes the container.
    const std::vector<world::GameEntityPtr> contents = Contents(*_enclosure.Owner());
    for (const bool objects : {true, false}) {
        for (const world::GameEntityPtr& content : contents) {
            // The list is a snapshot, so an entry may have been disposed by an earlier removal in
            // this loop. Its shared pointers keep such entries valid to ask.
            if (content == nullptr || content->Disposed() || content->Spatial() == nullptr) {
                continue;
            }
            const bool isObject = content->HasModule<world::IEnclosureObjectDataProvider>();
            const bool isDecoration = content->HasModule<world::IEnclosureDecorationDataProvider>();
            // The first pass takes objects and the second decorations. Animals without either
            // module fall through both and are left to BringAnimalsBack.
            if ((objects && !isObject) || (!objects && !isDecoration)) {
                continue;
            }
            // Contact is enough: something standing beside a removed cell goes as well, even if it
            // does not overlap it.
            if (!content->Spatial()->OccupiedCells().HasContactOrIntersects(_removedCells)) {
                continue;
            }
            if (auto* provider = content->GetModule<park::ParkObjectDataProvider>()) {
                const world::Cell at = content->Spatial()->GetCell();
                platform::EngineLog::Info(std::string("[Enclosures] the ") +
                                          (objects ? "object" : "decoration") + " at (" +
                                          std::to_string(at.X()) + ", " + std::to_string(at.Y()) +
                                          ") touched a removed extension and goes to the warehouse");
                provider->CommitEntityRemoval();
            }
        }
    }
}

// Moves animals that stand outside the remaining shape to a cell within it, and ends the current
// job of each animal that has an agent.
void RemoveEnclosureExtensionCommand::BringAnimalsBack() {
    const world::CellSet occupied = _enclosure.Owner()->Spatial()->OccupiedCells();
    for (const world::GameEntityPtr& animal : Contents(*_enclosure.Owner())) {
        if (animal == nullptr || !animal->HasModule<world::IAnimalDataProvider>() ||
            animal->Spatial() == nullptr) {
            continue;
        }
        world::ISpatialModule& spatial = *animal->Spatial();
        world::Cell at = spatial.GetCell();
        auto* agent = animal->GetModule<movement::AgentModule>();
        // The controller's position is preferred over the spatial cell when there is one. The
        // world's z becomes the cell's second coordinate, and both are cut toward zero: x 12.7 and
        // z 5.2 give the cell (12, 5).
        if (agent != nullptr && agent->Controller() != nullptr) {
            const world::Vector3 position = agent->Controller()->GetPosition();
            at = world::Cell::GetCell(static_cast<std::int32_t>(std::trunc(position.x)),
                                      static_cast<std::int32_t>(std::trunc(position.z)));
        }
        if (!occupied.Contains(at)) {
            // A free cell from the path network comes first, then the closest occupied cell of the
            // enclosure, free or not. If neither exists the animal stays where it is.
            std::optional<world::Cell> target = _freeCell ? _freeCell(at, occupied) : std::nullopt;
            if (!target) {
                target = occupied.GetClosest(at);
            }
            if (target) {
                spatial.MoveTo(*target);
                if (_messageBus != nullptr) {
                    _messageBus->Publish(
                        world::EntityMovedMessage(shared_from_this(), animal, std::nullopt, *target));
                }
                if (auto* provider = animal->GetModule<park::ParkObjectDataProvider>()) {
                    provider->CommitUpdate(false);
                }
            }
        }
        // Applies to animals that were still inside too, since their job may have been planned for
        // the old shape.
        if (agent != nullptr) {
            agent->CancelCurrentJob();
        }
    }
}

void RemoveEnclosureExtensionCommand::PublishExecutionMessages() {
    const park::VOAnimalTemplate* animal = FirstAnimalTemplate(*_enclosure.Owner());
    // The text appears only if fewer whole animals fit than before. Going from 40 to 30 with a
    // need of 20 drops from 2 to 1 and shows it; with a need of 25 it is 1 both times and nothing
    // appears. The test for a need above 0 also prevents a division by zero.
    if (animal != nullptr && animal->NeededSpace > 0 && _messageBus != nullptr &&
        _oldSpace / animal->NeededSpace > _enclosure.Data().Space / animal->NeededSpace) {
        _messageBus->Publish(park::ShowTextEffectMessageMessage(
            shared_from_this(),
            server::LocaText(Service<kernel::ILoca>(), "enclosure_space_decreased_texteffect"), {},
            _extensionCell, std::string(), true));
    }
    server::CollectEffect effect = server::DropCollectEffect("coin_big", _refund);
    effect.DropType.reset();
    // Without anchors the effect keeps its default start and target; the refund does not depend on
    // them.
    if (const auto* anchors = Service<server::IEffectAnchors>()) {
        effect.Start = anchors->CellToScreenPosition(_extensionCell.X(), _extensionCell.Y());
        effect.Target = anchors->DefaultCurrencyTarget();
    }
    // The amount is copied into the callback, so the credit does not need the command to be alive
    // when the effect completes. It must be attached before the effect is moved into the message.
    effect.Done = std::make_shared<server::EffectCompletion>([coins = _refund] { CreditRefund(coins); });
    if (_messageBus != nullptr) {
        _messageBus->Publish(server::EffectMessage(shared_from_this(), std::move(effect)));
    }
    // Without a bus the effect is dropped here, and its completion credits the wallet.
}

} // namespace mirelon::features
