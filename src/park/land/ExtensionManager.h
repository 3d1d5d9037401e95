#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "park/land/IExtensionManager.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::park {

class ParkExtendedMessage;

// The extensions of the park shown: its template's list, a byte map of the unlocked cells and the
// bounds of all extensions. The park record is the one the park manager hands over in SetPark.
class ExtensionManager : public kernel::InitializableService, public IExtensionManager {
public:
    using Inject = kernel::Inject<kernel::IMessageBus>;
    explicit ExtensionManager(kernel::IMessageBus& bus);
    ~ExtensionManager() override;

    void RegisterVisualParkExtensionSpawner(IVisualParkExtensionSpawner* spawner) override {
        _visualParkExtensionSpawner = spawner;
    }
    IVisualParkExtensionSpawner* VisualParkExtensionSpawner() const override {
        return _visualParkExtensionSpawner;
    }
    const IParkExtension* GetExtension(const kernel::MongoId& id) const override;
    bool HasUserExtension(const std::string& id) const override;
    std::vector<const IParkExtension*> GetUserExtensions() const override;
    const std::vector<VOParkExtension>& Extensions() const override { return _extensions; }
    void GetMaxParkSize(std::int32_t& maxX, std::int32_t& maxY) const override;
    world::Rectangle2D GetAccessibleBounds(std::int32_t, std::int32_t) const override { return _bounds; }
    bool IsPositionUnlocked(std::int32_t x, std::int32_t y) const override;
    const world::Rectangle2D& Bounds() const override { return _bounds; }
    void Bounds(world::Rectangle2D value) override { _bounds = value; }
    void SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) override;
    void ExtendPark(const std::string& id) override;
    void RevokeExtension(const std::string& id) override;

    // Whether the park record lists the id as unlocked (initially unlocked ones not counted).
    bool HasPlayingUserExtension(const std::string& id) const;
    // Opens every cell of the extension that lies inside the map; an unknown id opens nothing.
    void UnlockArea(const kernel::MongoId& id);
    // Keeps the list and computes the bounds: x from the smallest CellX, y always from 20, the ends
    // from the largest CellX + Width and CellY + Height.
    void SetExtensionTemplates(std::vector<VOParkExtension> extensions);
    void OnParkExtended(const ParkExtendedMessage& message);

protected:
    kernel::InitPriority Priority() const override { return kernel::InitPriority::PreInit2; }
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    const VOParkExtension* Find(const kernel::MongoId& id) const;
    // Rebuilds the map from the initially unlocked extensions and the park's unlocked list.
    void RebuildMap();

    std::vector<VOParkExtension> _extensions;
    // [x * MapSize + y]: 1 = unlocked.
    std::vector<std::uint8_t> _map;
    world::Rectangle2D _bounds;
    std::shared_ptr<VOPark> _park;
    IVisualParkExtensionSpawner* _visualParkExtensionSpawner = nullptr;
    bool _subscribed = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::park
