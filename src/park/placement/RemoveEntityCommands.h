#pragma once

#include "kernel/values/MongoId.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/placement/PlacementCommandSeams.h"
#include "server/commands/Command.h"
#include "server/wallet/BasePaymentRequest.h"
#include "world/entities/IEntityManager.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

class ParkObjectDataProvider;
class VOParkObjectTemplate;

// The popularity an object of the template brings the park: animals, decorations and enclosure
// decorations have one, other kinds none (0).
std::int32_t TemplatePopularity(const VOParkObjectTemplate& templ);

// What taking one object back into the warehouse did, for the display that follows.
struct WarehouseReturn {
    server::IWarehouseProduct* Stack = nullptr;
    kernel::MongoId StackId;
    world::Cell CentreCell;
    std::int32_t Popularity = 0;
};

// Puts one object back into the warehouse and out of the park: the item joins the stack with the
// same info (or a new one) with its placement XP spent, then the entity is announced as removing
// and disposed. Refused (nothing changes) without a warehouse or a product for the template.
class RemoveEntityCommand : public server::AbstractCommand {
public:
    // Called at the end of the frame with the stack that took the object and the object's centre
    // cell; the stack is the warehouse's, valid while the warehouse keeps it.
    using Callback = std::function<void(server::IWarehouseProduct*, world::Cell)>;

    RemoveEntityCommand(std::string name, ParkObjectDataProvider& dataProvider, Callback callback = {},
                        std::optional<std::string> variantId = std::nullopt);

    std::string CommandName() const override { return _name; }
    // The stack that took the object; null until the command ran.
    server::IWarehouseProduct* WarehouseProduct() const { return _return.Stack; }

    template <class V> void Visit(V& v) {
        v("instance_id", _instanceId);
        v("user_product_id", _return.StackId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;
    void PublishExecutionMessages() override;
    platform::Routine PlayExecutionEffects() override;
    void WritePayload(platform::json::Writer& writer) override { Visit(writer); }

private:
    std::string _name;
    ParkObjectDataProvider& _dataProvider;
    IWarehouseReturns* _warehouse = nullptr;
    Callback _callback;
    std::optional<std::string> _variantId;
    std::string _instanceId;
    WarehouseReturn _return;
};

// A path tile taken up: the same steps, sent at once; tiles have no variants.
class RemoveGroundCommand : public RemoveEntityCommand {
public:
    RemoveGroundCommand(std::string name, ParkObjectDataProvider& dataProvider, Callback callback = {});
};

// The bulldozer moved a selection: one Fuel per object, charged before anything changes; then
// every object commits its placement and its own update, and is announced moved.
class MoveMultipleCommand : public server::BasePaymentRequest<MoveMultipleCommand> {
public:
    // offset: from each entity's new cell back to its old one.
    MoveMultipleCommand(world::EntitySequence entities, world::Cell offset);

    std::string CommandName() const override { return "moveMultiple"; }
    template <class V> void Visit(V&) {}

protected:
    void ExecutePaidCommand() override;

private:
    world::EntitySequence _entities;
    world::Cell _offset;
};

// The bulldozer removed a selection of decorations: one Fuel per selected object, charged before
// anything changes; each decoration goes back into the warehouse.
class RemoveMultipleCommand : public server::BasePaymentRequest<RemoveMultipleCommand> {
public:
    explicit RemoveMultipleCommand(const world::EntitySequence& entities);

    std::string CommandName() const override { return "removeMultiple"; }
    template <class V> void Visit(V& v) {
        v("deco_list", _decoForCommand);
        v("ground_list", _groundsForCommand);
    }

protected:
    void ExecutePaidCommand() override;
    void PublishExecutionMessages() override;

private:
    std::vector<ParkObjectDataProvider*> _decos;
    std::map<std::string, std::string> _decoForCommand;
    // Nothing selects path tiles for removal; the server still expects the list.
    std::map<std::string, std::string> _groundsForCommand;
    std::vector<WarehouseReturn> _returns;
};

// A path tile dropped onto a tile of another material: the new one takes the old one's place
// (and id), the old one goes back into the warehouse. Refused, changing nothing, without a stack
// with an item of the new tile or a product of the old one.
class ReplaceGroundCommand : public server::Command<ReplaceGroundCommand> {
public:
    ReplaceGroundCommand(ParkObjectDataProvider& newPath, ParkObjectDataProvider& oldPath);

    std::string CommandName() const override { return "replaceGround"; }
    template <class V> void Visit(V& v) {
        v("instance_id", _oldInstanceId);
        v("prototype_id", _newTemplateId);
        v("user_product_id", _newStackId);
        v("remove_user_product_id", _oldStackId);
    }

protected:
    server::CommandResult ValidateExecution() const override;
    void ExecuteCommand() override;

private:
    ParkObjectDataProvider& _newPath;
    ParkObjectDataProvider& _oldPath;
    server::IProductManager* _productManager = nullptr;
    IWarehouseReturns* _warehouse = nullptr;
    server::IWarehouseProduct* _newWarehouseProduct = nullptr;
    std::string _oldInstanceId;
    std::string _newTemplateId;
    kernel::MongoId _newStackId;
    kernel::MongoId _oldStackId;
};

} // namespace mirelon::park
