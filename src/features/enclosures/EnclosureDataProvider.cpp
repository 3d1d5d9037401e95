/*
 * Ties an enclosure entity to its park record: it restores the footprint and rotation on creation,
 * and supplies the sizes, names, warehouse data and server commands derived from them.
 * Construction first settles the shape, then turns it. The footprint travels as compact cells,
 * raw-deflated and written as lowercase hex, and every stored text is read back through
 * EnclosureCells::Decode. Contents are reached through the entity's container module, and both
 * removal and sale clear them before the enclosure's own base step runs.
 */
#include "features/enclosures/EnclosureDataProvider.h"

#include "kernel/seams/ILoca.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/placement/UpdateEntityCommands.h"
#include "park/records/EnclosureCells.h"
#include "park/records/WarehouseProductInfo.h"
#include "platform/codec/Codec.h"
#include "platform/core/Log.h"
#include "server/account/LocaText.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/ISpatialModule.h"
#include "world/grid/CellSet.h"

namespace mirelon::features {

namespace {

// The result is a view, not a copy, so the bytes must outlive it. A temporary vector is fine only
// within the same full expression.
std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::uint8_t> AsBytes(std::string_view text) {
    return {text.begin(), text.end()};
}

std::string IdOf(const park::VOEnclosure& record) {
    return std::string(record.InstanceId.Value().value_or("(no id)"));
}

} // namespace

EnclosureDataProvider::EnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                                             park::VOEnclosure& enclosure, kernel::Later<kernel::ILoca> loca)
    : TypedParkObjectDataProvider(templ, enclosure, world::GameEntityTypes::ENCLOSURES(),
                                  {CreateActionName, UpdateActionName, RemoveActionName}),
      _entity(owner), _enclosure(enclosure), _loca(loca) {
    // Counted before the early return below, so that enclosures without a spatial module balance
    // the decrement in the destructor too.
    ++_instanceCount;
    if (_entity.Spatial() == nullptr) {
        return;
    }
    // Taken before the record's cells replace the footprint, so this is the cell count of the
    // definition, whatever extensions the record holds.
    _originalCellCount = static_cast<std::int32_t>(_entity.Spatial()->LocalCells().Count());
    LoadOrRecordShape();
    // Comes after the shape is settled, so that the turn applies to the footprint loaded from the
    // record and not to the one it replaces.
    ApplyRotation();
}

EnclosureDataProvider::~EnclosureDataProvider() {
    --_instanceCount;
}

void EnclosureDataProvider::LoadOrRecordShape() {
    // A record without cells takes over the entity's current footprint as its stored text. If that
    // cannot be encoded, the cells stay empty, a warning is logged and construction goes on.
    if (_enclosure.cells.empty()) {
        try {
            const std::vector<std::uint8_t> bytes = Serialize();
            _enclosure.cells = platform::codec::HexLower(AsText(bytes));
        } catch (const world::CellSetFormatError& e) {
            platform::EngineLog::Warning("Enclosure " + IdOf(_enclosure) +
                                         ": its footprint cannot be stored as cells: " + e.what());
        }
        return;
    }
    const park::EnclosureCells::DecodeResult decoded = park::EnclosureCells::Decode(_enclosure.cells);
    // Undecodable text is not fatal: the enclosure keeps the footprint it was created with, and
    // the record's text is left untouched.
    if (!decoded.cells) {
        platform::EngineLog::Warning("Enclosure " + IdOf(_enclosure) +
                                     " keeps its definition footprint: " + decoded.error);
        return;
    }
    world::ISpatialModule& spatial = *_entity.Spatial();
    spatial.Reset(spatial.X(), spatial.Y(), *decoded.cells, std::nullopt);
}

void EnclosureDataProvider::ApplyRotation() {
    world::ISpatialModule& spatial = *_entity.Spatial();
    // The cell is read before the turn and restored after it, so the enclosure stays at its place
    // even if the rotation shifts its position.
    const world::Cell cell = spatial.GetCell();
    spatial.RotateAround(static_cast<float>(cell.X()), static_cast<float>(cell.Y()),
                         static_cast<float>(_enclosure.Rotation));
    spatial.MoveTo(cell);
}

std::vector<std::uint8_t> EnclosureDataProvider::Serialize() const {
    return Deflate(_entity.Spatial()->LocalCells().SerializeCompact());
}

bool EnclosureDataProvider::Deserialize(std::span<const std::uint8_t> data) {
    // The bytes are turned into the record's text form first, so binary and text input pass
    // through the same decoder and its checks.
    return RestoreShape(platform::codec::HexLower(AsText(data)));
}

bool EnclosureDataProvider::RestoreShape(std::string_view cells) {
    // The text reader checks every step of the server's form (size, bounds, write-back).
    const park::EnclosureCells::DecodeResult decoded = park::EnclosureCells::Decode(cells);
    // Decoding finishes before anything is changed, so a false result means the old shape is still
    // in place. On success only the spatial module changes; the record's cells are not written
    // here.
    if (!decoded.cells) {
        platform::EngineLog::Warning("Enclosure " + IdOf(_enclosure) + " keeps its shape: " + decoded.error);
        return false;
    }
    world::ISpatialModule& spatial = *_entity.Spatial();
    spatial.Reset(spatial.X(), spatial.Y(), *decoded.cells, std::nullopt);
    return true;
}

std::vector<std::uint8_t> EnclosureDataProvider::Deflate(std::span<const std::uint8_t> data) {
    return AsBytes(platform::codec::DeflateRaw(AsText(data)));
}

std::vector<std::uint8_t> EnclosureDataProvider::Inflate(std::span<const std::uint8_t> data) {
    // MaxCompactSize is passed as the limit for the unpacked data, since a small compressed input
    // can expand to a very large one.
    return AsBytes(platform::codec::InflateRaw(AsText(data), park::EnclosureCells::MaxCompactSize));
}

std::int32_t EnclosureDataProvider::DecoSpace() const {
    // Each extension adds a fixed amount: with a base of 20, an increase of 5 and 3 extensions,
    // the result is 20 + 5 * 3 = 35.
    return Template().DecoSpace + Template().DecoSpaceIncrease * _enclosure.Extensions;
}

std::int32_t EnclosureDataProvider::Size() const {
    return static_cast<std::int32_t>(_entity.Spatial()->OccupiedCells().Count());
}

std::vector<world::GameEntityPtr> EnclosureDataProvider::ContentsSnapshot() const {
    const auto* container = _entity.GetModule<world::IEnclosureContainerModule>();
    // Returned by value, so callers can remove entities while they loop without disturbing their
    // own list. No container gives an empty list.
    return container != nullptr ? container->ContainedEntities() : std::vector<world::GameEntityPtr>();
}

std::int32_t EnclosureDataProvider::DecorationsNeededSpace() const {
    std::int32_t space = 0;
    for (const world::GameEntityPtr& entity : ContentsSnapshot()) {
        // Only decorations whose template is a VOEnclosureDecorationTemplate add to the sum;
        // animals, other objects and null entries count as 0.
        if (entity == nullptr || !entity->HasModule<world::IEnclosureDecorationDataProvider>()) {
            continue;
        }
        if (const auto* provider = entity->GetModule<park::ParkObjectDataProvider>()) {
            if (const auto* templ =
                    dynamic_cast<const park::VOEnclosureDecorationTemplate*>(&provider->Template())) {
                space += templ->needed_space;
            }
        }
    }
    return space;
}

std::vector<std::string> EnclosureDataProvider::GetName() const {
    const kernel::ILoca* loca = _loca.Get();
    // The template id is wrapped into a text key, so an id of "x" looks up "product_x_name".
    std::vector<std::string> lines{server::LocaText(loca, "product_" + Template().Id + "_name")};
    for (const world::GameEntityPtr& entity : ContentsSnapshot()) {
        if (const auto* animal = entity ? entity->GetModule<world::IAnimalDataProvider>() : nullptr) {
            lines.push_back(server::LocaText(loca, "product_" + animal->AnimalTemplateId() + "_name"));
            // One animal is enough, as an enclosure holds a single species. The result has one
            // line when empty and two when inhabited.
            break;
        }
    }
    return lines;
}

std::optional<park::WarehouseProductInfo> EnclosureDataProvider::GetWarehouseProductInfo() const {
    // An enclosure still under construction has no warehouse form, which callers see as an empty
    // optional.
    if (_enclosure.Completion.has_value()) {
        return std::nullopt;
    }
    park::WarehouseProductInfo info;
    info.Type = park::ProductInfoType::EnclosureUserProductInfo;
    info.Completed = true;
    // Cells and space are filled in only for an extended enclosure; otherwise these fields keep
    // their defaults.
    if (_enclosure.Extensions > 0) {
        info.Extensions = _enclosure.Extensions;
        info.Cells = platform::codec::HexLower(AsText(Serialize()));
        info.Space = _enclosure.Space;
    }
    return info;
}

std::shared_ptr<server::AbstractCommand>
EnclosureDataProvider::CreateEntityCommand(const park::IPlaceableProduct& product,
                                           park::IWarehouseStack* stack) {
    return std::make_shared<park::CreateEnclosureCommand>(product, *this, stack);
}

std::shared_ptr<server::AbstractCommand> EnclosureDataProvider::UpdateEntityCommand() {
    return std::make_shared<park::UpdateEnclosureCommand>(UpdateActionName, *this);
}

void EnclosureDataProvider::RemoveContents() {
    for (const world::GameEntityPtr& entity : ContentsSnapshot()) {
        // Each content commits its own removal through its provider; null entries and entities
        // without one are passed over.
        if (auto* provider = entity ? entity->GetModule<park::ParkObjectDataProvider>() : nullptr) {
            provider->CommitEntityRemoval();
        }
    }
}

void EnclosureDataProvider::CommitEntityRemoval() {
    RemoveContents();
    if (world::ISpatialModule* spatial = _entity.Spatial()) {
        const std::int32_t rotation = _enclosure.Rotation;
        // Completes the full circle to undo the rotation: 90 gives 270, -90 gives 90, and 0 stays
        // 0.
        const float back = static_cast<float>(rotation > 0 ? 360 - rotation : -rotation);
        spatial->RotateAround(spatial->X(), spatial->Y(), back);
    }
    TypedParkObjectDataProvider::CommitEntityRemoval();
}

void EnclosureDataProvider::OnSellConfirmed(kernel::INotification& popup) {
    // Contents go first here as well, before the base class completes the sale of the enclosure
    // itself.
    RemoveContents();
    TypedParkObjectDataProvider::OnSellConfirmed(popup);
}

} // namespace mirelon::features
