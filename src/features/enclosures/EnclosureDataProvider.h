#pragma once

#include "kernel/services/ServiceManager.h"
#include "park/objects/IEnclosureShape.h"
#include "park/objects/TypedParkObjectDataProvider.h"
#include "park/placement/PlacementCommandSeams.h"
#include "world/factories/placement/PlacementRoles.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::kernel {
class ILoca;
}

namespace mirelon::park {
class VOEnclosure;
class VOEnclosureTemplate;
} // namespace mirelon::park
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

// The data provider of an enclosure entity: binds it to its server record and template, keeps the
// enclosure's cell shape in the form the server stores it ("cells": compact cell bytes, raw
// DEFLATE, lower-case hex; local cells, unrotated) and answers its space, type and name, what the
// warehouse keeps of it and which commands save it.
class EnclosureDataProvider
    : public park::TypedParkObjectDataProvider<park::VOEnclosureTemplate, park::VOEnclosure>,
      public world::IEnclosureDataProvider,
      public park::IWarehouseInfoProvider,
      public park::IEnclosureShape {
public:
    static constexpr const char* CreateActionName = "createEnclosure";
    static constexpr const char* UpdateActionName = "updateEnclosure";
    static constexpr const char* RemoveActionName = "removeEnclosure";
    static constexpr const char* NEED_FOOD = "food";
    static constexpr const char* NEED_PLAY = "play";
    static constexpr const char* NEED_CARE = "care";

    // The owner's spatial module is initialised with the definition's footprint, already flipped
    // for a rotation of 90 or 270. An empty "cells" is written from those cells; a stored shape
    // replaces them. Then the record's rotation is applied around the entity cell. A stored shape
    // that cannot be read is logged and left in the record untouched (the server's copy is what a
    // later load brings back); the enclosure keeps the definition's footprint meanwhile.
    // The texts name the enclosure and its animals in the menu; without them the keys show.
    EnclosureDataProvider(world::GameEntity& owner, park::VOEnclosureTemplate& templ,
                          park::VOEnclosure& enclosure, kernel::Later<kernel::ILoca> loca = {});
    ~EnclosureDataProvider() override;
    EnclosureDataProvider(const EnclosureDataProvider&) = delete;
    EnclosureDataProvider& operator=(const EnclosureDataProvider&) = delete;

    // The providers alive now (a leak shows as a count that keeps growing over park switches).
    static std::int32_t InstanceCount() { return _instanceCount; }

    // Compact bytes of the current local cells, deflated. Throws world::CellSetFormatError for a
    // shape the compact form cannot hold.
    std::vector<std::uint8_t> Serialize() const;
    // Inflates, reads the compact bytes and resets the spatial module at its position to that
    // shape (no inner area, no rotation). False, logged and changing nothing, for bytes that are no
    // deflated compact cell set within the format's limits.
    bool Deserialize(std::span<const std::uint8_t> data);
    // The same from the hexadecimal text (a warehouse info's "cells").
    bool RestoreShape(std::string_view cells) override;
    static std::vector<std::uint8_t> Deflate(std::span<const std::uint8_t> data);
    // Throws platform::codec::CodecError for bytes that are no raw DEFLATE stream, or inflate
    // past the compact form's largest size.
    static std::vector<std::uint8_t> Inflate(std::span<const std::uint8_t> data);

    // The cell count the entity had before a stored shape was restored.
    std::int32_t OriginalCellCount() const { return _originalCellCount; }
    std::int32_t DecoSpace() const;
    // The number of cells the enclosure occupies in the park.
    std::int32_t Size() const;
    std::string EnclosureType() const override;
    // The summed needed space of the enclosure decorations inside.
    std::int32_t DecorationsNeededSpace() const;

    // The context menu's title lines: the enclosure, then the species of its first animal.
    std::vector<std::string> GetName() const;
    // None while under construction; the shape, extensions and space only with extensions.
    std::optional<park::WarehouseProductInfo> GetWarehouseProductInfo() const override;

    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const park::IPlaceableProduct& product,
                                                                 park::IWarehouseStack* stack) override;
    // With the positions of the animals, objects and decorations inside.
    std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() override;
    // Every animal, object and decoration inside goes to the warehouse first; the enclosure is
    // turned back to rotation 0, so the warehouse keeps its unrotated shape.
    void CommitEntityRemoval() override;
    // Takes the contents to the warehouse, then sells the enclosure (without turning it back).
    void OnSellConfirmed(kernel::INotification& popup) override;

private:
    // The contents of the enclosure's container, copied: removing one changes the container.
    std::vector<world::GameEntityPtr> ContentsSnapshot() const;
    void RemoveContents();
    void LoadOrRecordShape();
    void ApplyRotation();

    static inline std::int32_t _instanceCount = 0;
    world::GameEntity& _entity;
    park::VOEnclosure& _enclosure;
    kernel::Later<kernel::ILoca> _loca;
    std::int32_t _originalCellCount = 0;
};

} // namespace mirelon::features
