// Samples of the commands the park's input modes send: the terrain brush's edit, objects set down
// from the warehouse (an enclosure, its decoration and its object, a path tile, one paved over a
// tile of another kind), an enclosure's extension and its removal; each mode driven as the player's
// finger drives it, up to the confirm, and the server state they want.

#include "app/GameClient.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/ExtendEnclosureRequest.h"
#include "features/enclosures/extension/EnclosureExtensions.h"
#include "features/enclosures/extension/RemoveEnclosureExtensionCommand.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/VOWarehouseProduct.h"
#include "features/products/warehouse/WarehouseWindow.h"
#include "input/modes/InputManager.h"
#include "input/placement/EnclosureExtensionInputMode.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "input/terrain/EditTerrainInputMode.h"
#include "integration/commands/CommandSamples.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/InitializableService.h"
#include "kernel/startup/Bootstrap.h"
#include "localserver/ParkStore.h"
#include "localserver/ServerState.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "park/land/IExtensionManager.h"
#include "park/land/ITerrainManager.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/placement/RemoveEntityCommands.h"
#include "platform/loop/FrameLoop.h"
#include "server/commands/AbstractCommand.h"
#include "server/seams/IUnlockManager.h"
#include "server/wallet/IPaymentManager.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>

namespace mirelon::testing {
namespace {

using Built = std::shared_ptr<server::AbstractCommand>;
using json = nlohmann::json;

// The stacks the placements take their items from: a path tile and one of another kind for paving
// over the fixture's tiles, an enclosure, an enclosure decoration and an enclosure object.
constexpr const char* PathTile = "product_ground_path_sand";
constexpr const char* PavingTile = "product_ground_path_gravel";
constexpr const char* Enclosure = "product_enclosure_grass";
constexpr const char* EnclosureDeco = "product_enclosure_deco_rock";
constexpr const char* EnclosureObject = "product_enclosure_object_toy";
// A pen no other sample works in.
constexpr const char* ToylessPen = "000000005f00000000000080";
// The kind the terrain brush paints: a paid one that is not water (water wants no object on it).
constexpr const char* PaintedTerrain = "terrain_sand";

world::IEntityManager& OwnEntities(app::GameClient& client) {
    return client.Root().Services().GetService<park::IInstanceManager>()->Own().EntityManager();
}

bool WalletReady(app::GameClient& client) {
    const auto* wallet = dynamic_cast<const kernel::InitializableService*>(
        client.Root().Services().GetService<server::IPaymentManager>());
    return wallet != nullptr && wallet->IsInitialized();
}

bool UnderConstruction(const world::GameEntity& entity) {
    const auto* construction = entity.GetModule<world::IConstructionStateModule>();
    return construction != nullptr && construction->UnderConstruction();
}

// The client's answers to the extension mode, except that the command its confirm sends is kept
// here instead of sent.
class KeptExtensionCommand final : public input::IEnclosureExtensions {
public:
    explicit KeptExtensionCommand(features::EnclosureExtensions& client) : _client(client) {}

    server::VOPrice ExtensionPrice(const world::GameEntity& enclosure) const override {
        return _client.ExtensionPrice(enclosure);
    }
    std::int32_t ExtensionSellPrice(const world::GameEntity& enclosure) const override {
        return _client.ExtensionSellPrice(enclosure);
    }
    bool MayRemoveEnclosureExtension(world::GameEntity& enclosure) override {
        return _client.MayRemoveEnclosureExtension(enclosure);
    }
    std::optional<input::EnclosureCapacity> Capacity(const world::GameEntity& enclosure) const override {
        return _client.Capacity(enclosure);
    }
    void ExtendEnclosure(world::GameEntity& enclosure, const server::VOPrice& price,
                         world::Cell extensionCell) override {
        kept = _client.ExtensionRequest(enclosure, price, extensionCell);
    }
    void RemoveEnclosureExtension(world::GameEntity& enclosure, world::Cell extensionCell,
                                  const world::CellSet& removedCells) override {
        kept = _client.RemovalCommand(enclosure, extensionCell, removedCells);
    }

    Built kept;

private:
    features::EnclosureExtensions& _client;
};

// Whether the piece at `cell` lies wholly in the enclosure, so that cutting it away takes a whole
// piece off the shape the server keeps.
bool WholePieceInside(const world::CellSet& occupied, world::Cell cell) {
    for (std::int32_t dx = 0; dx < input::EnclosureExtensionInputMode::PieceSize; ++dx) {
        for (std::int32_t dy = 0; dy < input::EnclosureExtensionInputMode::PieceSize; ++dy) {
            if (!occupied.Contains(cell.Translated(dx, dy))) {
                return false;
            }
        }
    }
    return true;
}

// The extension mode of an enclosure as its context menu starts it (removing: as its toggle
// starts it), its piece moved by the finger over the places it offers until one is taken, and
// confirmed as the placement bar's confirm does. Null (the mode cancelled, the shape put back) when
// no place is taken.
Built ExtensionModeConfirmed(app::GameClient& client, world::GameEntity& enclosure, bool removal) {
    auto* extensions = dynamic_cast<features::EnclosureExtensions*>(
        client.Root().Services().GetService<input::IEnclosureExtensions>());
    std::optional<input::EnclosureExtensionServices> services =
        extensions != nullptr ? extensions->ModeServices(enclosure) : std::nullopt;
    if (!services) {
        return nullptr;
    }
    KeptExtensionCommand kept(*extensions);
    services->Extensions = &kept;
    // The mode's run would go on with the next piece; the sample ends with this one.
    services->Runner = nullptr;
    input::InputManager& input = *services->Move.Input;
    // The mode shows the new shape from its start on.
    const world::CellSet before = enclosure.Spatial()->OccupiedCells();
    std::unique_ptr<input::EnclosureExtensionInputMode> mode;
    try {
        mode = std::make_unique<input::EnclosureExtensionInputMode>(enclosure.shared_from_this(),
                                                                    std::nullopt, removal, *services);
    } catch (const std::invalid_argument&) {
        return nullptr;
    }
    input.StartInputMode(*mode);
    // The mode checks its first spot at the end of the frame it started in.
    client.Loop().Step(1.0f / 30.0f);
    constexpr std::int32_t Piece =
        input::EnclosureExtensionInputMode::PieceSize * input::EnclosureExtensionInputMode::PieceSize;
    const auto taken = [&] {
        const std::int32_t now = enclosure.Spatial()->OccupiedCells().Count();
        return removal ? now + Piece == before.Count() &&
                             WholePieceInside(before, mode->Entity()->Spatial()->GetCell())
                       : now == before.Count() + Piece && !mode->Invalid();
    };
    const world::CellSet offered = mode->ValidExtensionCells();
    for (auto place = offered.begin(); mode->Started() && !taken() && place != offered.end(); ++place) {
        mode->SetCurrentCell(*place);
    }
    bool confirmed = false;
    if (mode->Started() && taken()) {
        mode->ConfirmPlacement([&confirmed](bool ok) { confirmed = ok; });
    }
    input.StopInputMode(confirmed ? kernel::InputModeStop::Commit : kernel::InputModeStop::Cancel);
    return confirmed ? kept.kept : nullptr;
}

std::vector<world::GameEntityPtr> Enclosures(app::GameClient& client) {
    return OwnEntities(client).GetEntitiesOfType(world::GameEntityTypes::ENCLOSURES());
}

// Whether a tap on the warehouse's terrain tab starts the tool: the player's level has reached it
// and the feature is unlocked.
bool TerrainToolStarts(app::GameClient& client) {
    auto& services = client.Root().Services();
    const auto* products =
        dynamic_cast<features::ProductManager*>(services.GetService<server::IProductManager>());
    const auto* constants = services.GetService<kernel::IGameConstants>();
    const auto* unlocks = services.GetService<server::IUnlockManager>();
    if (products == nullptr || constants == nullptr || unlocks == nullptr) {
        return false;
    }
    const std::optional<double> level =
        constants->HasConstant(kernel::constkeys::TerrainUnlockLevel)
            ? std::optional<double>(constants->GetNumber(kernel::constkeys::TerrainUnlockLevel))
            : std::nullopt;
    return features::DecideToolTabTap(products->PlayerLevel(), features::ToolUnlockLevel(level),
                                      unlocks->IsFeatureUnlocked(server::UnlockFeature::terrain),
                                      true) == features::ToolTabTap::StartTool;
}

// The terrain brush as the warehouse's terrain tool makes it: the paid kind chosen on its panel
// and the finger set on the first block of the park that takes it, then the confirm's command.
// Null when no block took the paint (a refused block still prices the edit, at nothing).
Built TerrainPainted(app::GameClient& client) {
    auto& services = client.Root().Services();
    const auto* terrain = services.GetService<park::ITerrainManager>();
    const auto* unlocked = services.GetService<park::IExtensionManager>();
    const park::ITerrainTemplate* painted =
        terrain != nullptr ? terrain->GetTemplate(PaintedTerrain) : nullptr;
    if (!WalletReady(client) || painted == nullptr || unlocked == nullptr || !TerrainToolStarts(client)) {
        return nullptr;
    }
    input::EditTerrainInputMode mode(input::EditTerrainServices::FromLocator());
    mode.Start();
    mode.SetActiveTerrain(PaintedTerrain);
    for (std::int32_t y = 0; y < 100 && !mode.TerrainDic(); y += 2) {
        for (std::int32_t x = 0; x < 150 && !mode.TerrainDic(); x += 2) {
            if (unlocked->IsPositionUnlocked(x, y) && terrain->GetTerrainAt(x, y) != painted) {
                mode.SetCurrentCell(world::Cell::GetCell(x, y));
            }
        }
    }
    Built command = mode.GetPriceAmount() > 0 ? mode.EditCommand() : nullptr;
    // The editor ends with its paint on the map, as the paid confirmation leaves it.
    mode.CleanUp();
    return command;
}

// The first enclosure that `fits` and whose extension mode confirms: a removal from the first
// enclosure on, an extension from the last one on, so that the two work on different ones.
Built ExtensionOfAnEnclosure(app::GameClient& client, bool removal,
                             const std::function<bool(features::EnclosureDataProvider&)>& fits) {
    if (!WalletReady(client)) {
        return nullptr;
    }
    std::vector<world::GameEntityPtr> enclosures = Enclosures(client);
    if (!removal) {
        std::reverse(enclosures.begin(), enclosures.end());
    }
    for (auto entity = enclosures.begin(); entity != enclosures.end(); ++entity) {
        auto* provider =
            *entity != nullptr ? (*entity)->GetModule<features::EnclosureDataProvider>() : nullptr;
        if (provider == nullptr || UnderConstruction(**entity) || !fits(*provider)) {
            continue;
        }
        if (Built command = ExtensionModeConfirmed(client, **entity, removal)) {
            return command;
        }
    }
    return nullptr;
}

json WarehouseStack(const char* id, const char* product) {
    return {{"_id", id},
            {"product_id", product},
            {"count", 2},
            {"xp_count", 0},
            {"buy_count", 0},
            {"last_updated", 1699990000},
            {"extended_buy_count", 0},
            {"manually_unlocked", false}};
}

} // namespace

std::optional<SetDownObject> SetDownFromTheWarehouse(app::GameClient& client, const std::string& productId,
                                                     const std::vector<world::Cell>& spots) {
    auto& services = client.Root().Services();
    auto* products = dynamic_cast<features::ProductManager*>(services.GetService<server::IProductManager>());
    auto* factories = services.GetService<park::IFactoryManager>();
    const features::VOProduct* product = products != nullptr ? products->FindProduct(productId) : nullptr;
    if (product == nullptr || factories == nullptr) {
        return std::nullopt;
    }
    features::VOWarehouseProduct* stack = nullptr;
    for (const auto& candidate : products->Stacks()) {
        if (candidate != nullptr && candidate->Product_id == productId && candidate->Count() >= 1) {
            stack = candidate.get();
        }
    }
    if (stack == nullptr) {
        return std::nullopt;
    }
    const world::GameEntityPtr entity = factories->CreateNewEntityFromProduct(product, true, {});
    auto* placeable = entity != nullptr ? entity->GetModule<world::IPlaceableModule>() : nullptr;
    auto* data = entity != nullptr ? entity->GetModule<park::ParkObjectDataProvider>() : nullptr;
    if (placeable == nullptr || data == nullptr || entity->Spatial() == nullptr) {
        return std::nullopt;
    }
    std::vector<world::Cell> area = spots;
    if (area.empty()) {
        for (std::int32_t y = 0; y < 100; ++y) {
            for (std::int32_t x = 0; x < 150; ++x) {
                area.push_back(world::Cell::GetCell(x, y));
            }
        }
    }
    // The park's index of cells follows a moved object through the message the mode publishes.
    auto* bus = services.GetService<kernel::IMessageBus>();
    const kernel::MessageSender sender{&client};
    const world::Cell made = entity->Spatial()->GetCell();
    for (const world::Cell cell : area) {
        if (placeable->AnyInvalidCellsAt(cell, true)) {
            continue;
        }
        entity->Spatial()->MoveTo(cell);
        if (bus != nullptr) {
            bus->Publish(world::EntityMovedMessage(sender, entity, made, cell));
        }
        std::vector<world::NotPlaceableReason> reasons;
        if (!placeable->GetInvalidCells(reasons).empty() || !data->UpdatePosition()) {
            continue;
        }
        entity->SetCurrentState(world::GameEntityState::Default);
        placeable->PlacementCommit();
        return SetDownObject{entity, data, product, stack};
    }
    OwnEntities(client).RemoveEntity(entity, false);
    return std::nullopt;
}

void PrepareModesSamples(localserver::ServerState& state) {
    json& player = state.documents["player"];
    // An extension costs its template's coins and the terrain's blocks their fuel, whatever the
    // samples before them spent.
    player["balance"]["balance_default"] = player["balance"].value("balance_default", 0) + 5000;
    player["balance"]["balance_fuel"] = player["balance"].value("balance_fuel", 0) + 100;
    player["warehouse"].push_back(WarehouseStack("5f1a2b3c4d5e6f7a8b9c2001", PathTile));
    player["warehouse"].push_back(WarehouseStack("5f1a2b3c4d5e6f7a8b9c2002", PavingTile));
    player["warehouse"].push_back(WarehouseStack("5f1a2b3c4d5e6f7a8b9c2003", Enclosure));
    player["warehouse"].push_back(WarehouseStack("5f1a2b3c4d5e6f7a8b9c2004", EnclosureDeco));
    player["warehouse"].push_back(WarehouseStack("5f1a2b3c4d5e6f7a8b9c2005", EnclosureObject));
    // An enclosure holds one object of each type: one pen has lost its toy, to be given a new one.
    json& objects = state.documents["complete_park"]["enclosure_objects"];
    for (auto object = objects.begin(); object != objects.end(); ++object) {
        if (localserver::ParkStore::IdText(object->value("enclosure_object_id", json())) ==
                "enclosure_object_toy" &&
            localserver::ParkStore::IdText(object->value("enclosure_instance_id", json())) == ToylessPen) {
            objects.erase(object);
            break;
        }
    }
}

void AddModesSamples(std::vector<CommandSample>& samples) {
    samples.push_back({"changeTerrain", TerrainPainted});
    for (const auto& [name, product] :
         std::vector<std::pair<const char*, const char*>>{{"createGround", PathTile},
                                                          {"createEnclosure", Enclosure},
                                                          {"createEnclosureDeco", EnclosureDeco},
                                                          {"createEnclosureObject", EnclosureObject}}) {
        samples.push_back(
            {name, [product = std::string(product)](app::GameClient& client) -> Built {
                 const std::optional<SetDownObject> placed = SetDownFromTheWarehouse(client, product);
                 return placed ? placed->data->CreateEntityCommand(*placed->product, placed->stack) : nullptr;
             }});
    }
    // A tile of another kind set down on a tile of the paths: it takes the old one's place, as the
    // tile's own commit does.
    samples.push_back({"replaceGround", [](app::GameClient& client) -> Built {
                           auto* products = dynamic_cast<features::ProductManager*>(
                               client.Root().Services().GetService<server::IProductManager>());
                           const features::VOProduct* paving =
                               products != nullptr ? products->FindProduct(PavingTile) : nullptr;
                           if (paving == nullptr || !paving->Construction()) {
                               return nullptr;
                           }
                           std::vector<world::Cell> paved;
                           for (const world::GameEntityPtr& path :
                                OwnEntities(client).GetEntitiesOfType(world::GameEntityTypes::PATHS())) {
                               const auto* data = path != nullptr
                                                      ? path->GetModule<park::ParkObjectDataProvider>()
                                                      : nullptr;
                               if (data != nullptr && path->Spatial() != nullptr &&
                                   data->TemplateId() != paving->Construction()->ObjectId) {
                                   paved.push_back(path->Spatial()->GetCell());
                               }
                           }
                           if (paved.empty()) {
                               return nullptr;
                           }
                           const std::optional<SetDownObject> placed =
                               SetDownFromTheWarehouse(client, PavingTile, paved);
                           if (!placed) {
                               return nullptr;
                           }
                           const world::Cell cell = placed->entity->Spatial()->GetCell();
                           for (const world::GameEntityPtr& old : OwnEntities(client).GetPathEntities(cell)) {
                               auto* data = old != nullptr && old != placed->entity
                                                ? old->GetModule<park::ParkObjectDataProvider>()
                                                : nullptr;
                               if (data != nullptr) {
                                   return std::make_shared<park::ReplaceGroundCommand>(*placed->data, *data);
                               }
                           }
                           return nullptr;
                       }});
    samples.push_back({"extendEnclosure", [](app::GameClient& client) {
                           return ExtensionOfAnEnclosure(
                               client, false, [](features::EnclosureDataProvider&) { return true; });
                       }});
    // An enclosure whose removal gate lets a piece go (asked without its popup, as the player only
    // toggles to removal where it does).
    samples.push_back(
        {"removeEnclosureExtension", [](app::GameClient& client) {
             auto& services = client.Root().Services();
             const auto* constants = services.GetService<kernel::IGameConstants>();
             const auto* loca = services.GetService<kernel::ILoca>();
             return ExtensionOfAnEnclosure(client, true, [&](features::EnclosureDataProvider& e) {
                 return features::MayRemoveEnclosureExtension(e, constants, nullptr, loca, nullptr);
             });
         }});
}

} // namespace mirelon::testing
