#pragma once

#include "park/decorations/DecorationSeams.h"
#include "park/objects/CreateEntityCommands.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/RemoveEntityCommands.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/factories/placement/PlacementRoles.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

class VOEnclosureDecoration;
class VOEnclosureDecorationTemplate;

// A decoration placed among the animals inside an enclosure into which it was put by the
// enclosure's container. A tap is handled in the own park only. It offers no jobs.
class EnclosureDecorationDataProvider : public ParkObjectDataProvider,
                                        public world::IEnclosureDecorationDataProvider,
                                        public world::IJobProvider,
                                        public world::IEntityClickedModule,
                                        public world::IDisposable,
                                        public IPopularityProvider {
public:
    static constexpr const char* CreateActionName = "createEnclosureDeco";
    static constexpr const char* UpdateActionName = "updateEnclosureDeco";
    static constexpr const char* RemoveActionName = "removeEnclosureDeco";

    EnclosureDecorationDataProvider(VOEnclosureDecorationTemplate& templ, VOEnclosureDecoration& data);

    std::string AllowedEnclosureType() const override;
    std::int32_t Popularity() const override;
    std::int32_t NeededSpace() const;

    // Set by the enclosure's container when it takes the decoration in; held weakly, as the
    // enclosure holds its contents.
    std::shared_ptr<world::GameEntity> EnclosureEntity() const override { return _enclosureEntity.lock(); }
    void SetEnclosureEntity(const std::shared_ptr<world::GameEntity>& enclosure) override {
        _enclosureEntity = enclosure;
    }
    // While no enclosure is set, takes the one the record's "enclosure_instance_id" names among
    // `entities`; an id that names none leaves it empty.
    void FindEnclosureEntity(const world::IEntityManager& entities);
    std::optional<std::string> EnclosureInstanceId() const override;
    void SetEnclosureInstanceId(std::optional<std::string> id) override;

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    bool HasJob(std::int32_t /*jobType*/) const { return false; }
    // Never asked, since HasJob is false.
    [[noreturn]] world::Cell ClosestCell(world::Cell from) const;
    // The scene's action spots are not reachable headless: none.
    std::vector<world::IActionSpot*> ActionSpots() override { return {}; }

    // Once; clears the enclosure.
    void Dispose() override;

    // Placed into the enclosure found at the decoration's cell in the current park.
    std::shared_ptr<server::AbstractCommand> CreateEntityCommand(const IPlaceableProduct& product,
                                                                 IWarehouseStack* stack) override;
    std::shared_ptr<server::AbstractCommand> UpdateEntityCommand() override;
    // Takes the decoration out of its enclosure first, then builds the base's removal without a
    // variant. Every removal goes through here: a plain one, a sale and a move to the warehouse.
    std::shared_ptr<server::AbstractCommand>
    RemoveEntityCommand(RemovalCallback callback, std::optional<std::string> variantId) override;

private:
    VOEnclosureDecorationTemplate& _template;
    VOEnclosureDecoration& _record;
    std::weak_ptr<world::GameEntity> _enclosureEntity;
    bool _disposed = false;
};

// Places an enclosure decoration from the warehouse into an enclosure and registers it there.
// Refused, changing nothing, without an enclosure.
class CreateEnclosureDecorationCommand : public CreateEntityFromWarehouseCommand {
public:
    CreateEnclosureDecorationCommand(const IPlaceableProduct& product, EnclosureDecorationDataProvider& deco,
                                     world::GameEntityPtr enclosure, IWarehouseStack* stack);

protected:
    server::CommandResult ValidateExecution() const override;
    void BeforeWarehouseStep(std::int32_t xpCount) override;
    void AfterWarehouseStep(std::int32_t xpCount) override;

private:
    EnclosureDecorationDataProvider& _deco;
    world::GameEntityPtr _enclosure;
    std::string _enclosureInstanceId;
};

} // namespace mirelon::park
