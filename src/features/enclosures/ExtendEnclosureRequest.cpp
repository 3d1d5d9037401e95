/*
 * Records a paid enclosure extension once the entity already has its new shape. Validation checks
 * the owner, its spatial module and the game constant; execution then uses them without asking
 * again, so it must not run on a request that was refused. Execution raises the record, stores the
 * shape and corner cell that Visit hands to the server, announces the change on the bus and
 * commits the enclosure's own update. The text effect compares the space kept from before the
 * raise with the space after it.
 */
#include "features/enclosures/ExtendEnclosureRequest.h"

#include "features/enclosures/EnclosureDataProvider.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/jobs/IJobProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"
#include "platform/codec/Codec.h"
#include "server/account/IStatistics.h"
#include "server/account/LocaText.h"
#include "server/wallet/PaymentFailure.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <cmath>

namespace mirelon::features {

namespace {

template <class T> T* Service() {
    auto* locator = kernel::ServiceLocator::Instance();
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// The template of the enclosure's first animal; null when it holds none.
const park::VOAnimalTemplate* FirstAnimalTemplate(const world::GameEntity& enclosure) {
    const auto* container = enclosure.GetModule<world::IEnclosureContainerModule>();
    if (container == nullptr) {
        return nullptr;
    }
    for (const world::GameEntityPtr& contained : container->ContainedEntities()) {
        if (contained == nullptr || !contained->HasModule<world::IAnimalDataProvider>()) {
            continue;
        }
        // The first contained entity with animal data decides the result. If it has no park object
        // record, or its template is of another kind, the answer is null and later animals are not
        // tried.
        const auto* provider = contained->GetModule<park::ParkObjectDataProvider>();
        return provider != nullptr ? dynamic_cast<const park::VOAnimalTemplate*>(&provider->Template())
                                   : nullptr;
    }
    return nullptr;
}

} // namespace

// The price is copied, so the caller keeps its own. The enclosure is held by reference and has to
// outlive the request.
ExtendEnclosureRequest::ExtendEnclosureRequest(EnclosureDataProvider& enclosure,
                                               const server::IBasePrice& price, world::Cell extensionCell)
    : BasePaymentRequest(price.Copy(), 1), _enclosure(enclosure), _extensionCell(extensionCell) {
    _batchType = BatchType::Instant;
}

server::CommandResult ExtendEnclosureRequest::ValidatePaidCommand() const {
    const auto invalid = static_cast<std::int32_t>(server::PaymentFailure::Invalid);
    if (_enclosure.Owner() == nullptr || _enclosure.Owner()->Spatial() == nullptr) {
        return server::CommandResult::Refused("the extended enclosure has no entity", invalid);
    }
    // ExecutePaidCommand reads this constant through a service pointer it does not check, so a
    // missing service or constant has to be caught here, before the record is touched.
    const auto* constants = Service<kernel::IGameConstants>();
    if (constants == nullptr || !constants->HasConstant(SpaceAddedConstant)) {
        return server::CommandResult::Refused(
            std::string("the game constant ") + SpaceAddedConstant + " is missing", invalid);
    }
    return server::CommandResult::Passed();
}

// Gets the unrotated shape by turning the live entity back, serializing it and turning it forward
// again, so the entity really moves for a moment although the method is const. At rotation 90 it
// turns by 270 to complete the circle, serializes, then turns by 90.
std::string ExtendEnclosureRequest::UnrotatedCells() const {
    world::ISpatialModule& spatial = *_enclosure.Owner()->Spatial();
    const world::Cell cell = spatial.GetCell();
    const std::int32_t rotation = spatial.Rotation();
    const auto x = static_cast<float>(cell.X());
    const auto y = static_cast<float>(cell.Y());
    if (rotation != 0) {
        spatial.RotateAround(x, y, static_cast<float>(360 - rotation));
    }
    const std::vector<std::uint8_t> bytes = _enclosure.Serialize();
    if (rotation != 0) {
        spatial.RotateAround(x, y, static_cast<float>(rotation));
        // Puts the entity back on the cell noted at the start, whatever the two turns did to its
        // position.
        spatial.MoveTo(cell);
    }
    return platform::codec::HexLower(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void ExtendEnclosureRequest::ExecutePaidCommand() {
    park::VOEnclosure& record = _enclosure.Data();
    // Kept before the raise, because ShowSpaceText needs both values to tell whether room for
    // another mate was gained.
    _oldSpace = record.Space;
    record.Space +=
        static_cast<std::int32_t>(Service<kernel::IGameConstants>()->GetNumber(SpaceAddedConstant));
    record.Extensions += 1;
    if (_statistics != nullptr) {
        _statistics->IncrementStat("enclosure_extensions_used", 1.0f);
    }

    world::GameEntity& entity = *_enclosure.Owner();
    _instanceId = _enclosure.Id();
    _cells = UnrotatedCells();
    // The record carries the shape it was saved with, so a reload before the next park load
    // does not bring the old shape back.
    record.cells = _cells;
    const world::GameEntityPtr shared = entity.shared_from_this();
    // Read after UnrotatedCells has put the entity back, so this is its real corner. The same cell
    // goes out as cell_x and cell_y.
    const world::Cell cell = entity.Spatial()->GetCell();
    const auto resetSpots = [&entity] {
        entity.ForEachModule<movement::IJobProvider>(
            [](movement::IJobProvider& jobs) { jobs.ResetActionSpots(); });
    };
    resetSpots();
    if (_messageBus != nullptr) {
        _messageBus->Publish(world::EnclosureExtendedMessage(shared_from_this(), shared));
    }
    // Spots that a listener worked out in answer to the first message would otherwise still stand
    // when the move is announced.
    resetSpots();
    if (_messageBus != nullptr) {
        // Carries the cell the entity stands on now, so that listeners to moves hear of the new
        // shape as well.
        _messageBus->Publish(world::EntityMovedMessage(shared_from_this(), shared, std::nullopt, cell));
    }
    _cellX = cell.X();
    _cellY = cell.Y();
    // The update (with the contents' positions) goes to the server before the extension.
    _enclosure.CommitUpdate(false);
}

void ExtendEnclosureRequest::PublishExecutionMessages() {
    ShowSpaceText(_oldSpace, _enclosure.Data().Space);
}

void ExtendEnclosureRequest::ShowSpaceText(std::int32_t oldSpace, std::int32_t newSpace) const {
    const park::VOAnimalTemplate* animal = FirstAnimalTemplate(*_enclosure.Owner());
    // A needed space of zero or less is turned away here, which also keeps the divisions below
    // from dividing by zero.
    if (animal == nullptr || animal->NeededSpace <= 0 || _messageBus == nullptr) {
        return;
    }
    const float needed = static_cast<float>(animal->NeededSpace);
    // Whole animals that fit before and after. With 40 needed each, growing from 100 to 130 goes
    // from floor(2.5) = 2 to floor(3.25) = 3, so the text shows if MaxMates is at least 3. Growing
    // from 100 to 110 stays at 2 and shows nothing.
    const float before = std::floor(static_cast<float>(oldSpace) / needed);
    const float after = std::floor(static_cast<float>(newSpace) / needed);
    if (!(before < after && after <= static_cast<float>(animal->MaxMates))) {
        return;
    }
    _messageBus->Publish(park::ShowTextEffectMessageMessage(
        shared_from_this(),
        server::LocaText(Service<kernel::ILoca>(), "enclosure_space_increased_texteffect"), {},
        _extensionCell, std::string(), true));
}

} // namespace mirelon::features
