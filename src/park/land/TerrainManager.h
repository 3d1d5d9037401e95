#pragma once

#include "content/resources/IGraphLoader.h"
#include "content/resources/IManifestLoader.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/land/ITerrainManager.h"
#include "platform/core/Subscription.h"
#include "world/grid/CellSet.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::content {
class IGraphSerializer;
}

namespace mirelon::park {

class IAllParksManager;
class IExtensionManager;
class IInstanceManager;
class ParkService;

// The terrain of the park shown: one template per cell of a fixed 512 x 512 map (grid coordinate
// + 20), built from the park record's per-kind bytes, and the ground definitions of the "terrains"
// manifest. The templates come from "getTerrain", asked once the manifest has been read.
class TerrainManager : public kernel::InitializableService,
                       public ITerrainManager,
                       public content::IGraphLoader {
public:
    using Inject =
        kernel::Inject<kernel::IMessageBus, ParkService, kernel::Later<IExtensionManager>,
                       kernel::Optional<kernel::IGameConstants>, kernel::Optional<content::IManifestLoader>,
                       kernel::Optional<IInstanceManager>, kernel::Optional<IAllParksManager>>;
    // Without a manifest loader no "terrains" element can arrive, so the templates are asked at
    // the first initialisation.
    TerrainManager(kernel::IMessageBus& bus, ParkService& parkService,
                   kernel::Later<IExtensionManager> extensions, kernel::IGameConstants* constants = nullptr,
                   content::IManifestLoader* manifests = nullptr, IInstanceManager* instances = nullptr,
                   IAllParksManager* allParks = nullptr);
    ~TerrainManager() override;

    const VOTerrainTemplate* GetBaseTerrain() const override;
    const ITerrainTemplate* GetTerrainAt(std::int32_t x, std::int32_t y) const override;
    void SetTerrainAt(std::int32_t x, std::int32_t y, const ITerrainTemplate* terrain) override;
    const ITerrainTemplate* GetTemplate(const std::string& id) const override;
    void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) override;
    std::map<std::string, std::vector<std::uint8_t>> GetSerializedTerrainData() override;
    const std::vector<VOTerrainTemplate>* GetTemplates() const override {
        return _templates ? &*_templates : nullptr;
    }
    bool IsCellWater(std::int32_t x, std::int32_t y) const override;
    std::int32_t TerrainCount() const override { return static_cast<std::int32_t>(_terrain.size()); }

    // The "terrains" manifest element: one new definition per frame; a terrain whose numbers do not
    // parse is logged and skipped, and the callback always runs.
    platform::Routine Load(content::GraphNode element, std::function<void()> callbackAction,
                           bool isLastManifest) override;

    const std::map<std::string, TerrainDefinition>& TerrainDefinitions() const { return _terrainDefinitions; }
    // The templates have arrived: attaches the definitions and applies the waiting or current park.
    void OnTemplates(const std::vector<VOTerrainTemplate>& templates);

protected:
    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit3; }
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    void RequestTemplates();
    void CheckStartConditions();
    // The park record's terrain kinds onto the map; what is refused goes into one warning.
    void ApplyParkTerrain(const VOPark& park);
    std::uint32_t& Cell(std::int32_t mapX, std::int32_t mapY) {
        return _terrainMap[static_cast<std::size_t>(mapX) * MapSize + static_cast<std::size_t>(mapY)];
    }
    std::uint32_t Cell(std::int32_t mapX, std::int32_t mapY) const {
        return _terrainMap[static_cast<std::size_t>(mapX) * MapSize + static_cast<std::size_t>(mapY)];
    }
    // The template of a map entry; null for none.
    const VOTerrainTemplate* At(std::size_t entry) const;
    std::optional<std::size_t> IndexOf(const std::string& id) const;
    std::optional<TerrainDefinition> ReadDefinition(const content::IGraphSerializer& node,
                                                    const std::string& id);

    kernel::IMessageBus& _messageBus;
    ParkService& _parkService;
    kernel::Later<IExtensionManager> _extensionManager;
    kernel::IGameConstants* _constants;
    IInstanceManager* _instances;
    IAllParksManager* _allParks;

    // [x * 512 + y] = 1 + index into _templates; 0 = none. Four bytes an entry hold any count of
    // templates a reply can carry, at half the map's memory.
    std::vector<std::uint32_t> _terrainMap;
    // Kind id to its cells: after SetPark the kinds of the park (their sets are built when the
    // terrain is serialised, the only reader), exact after GetSerializedTerrainData.
    std::map<std::string, world::CellSet> _terrain;
    std::map<std::string, TerrainDefinition> _terrainDefinitions;
    std::optional<std::vector<VOTerrainTemplate>> _templates;
    std::optional<std::size_t> _baseTerrain;
    std::shared_ptr<VOPark> _parkWaitingForTemplates;
    bool _manifetsLoaded = false;
    bool _templatesRequested = false;
    platform::Subscription _terrainSubscription;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
