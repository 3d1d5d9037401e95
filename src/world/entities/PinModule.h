#pragma once

#include "kernel/messages/MessageSender.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Vector3.h"
#include "world/seams/IPinProvider.h"
#include "world/seams/PinConfig.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::world {

class IParkInstanceView;
class IPinUIRenderManager;

// The entity's side of its pins: feature modules show and hide pins through it, the pin manager
// asks it for the anchor and hands clicks back, which it passes on to the entity's
// IPinActionHandler modules. Spatial changes invalidate the cached anchor.
//
// The pin manager is handed in (it is the one screen-space pin manager of the scene). Disposing
// the module, or destroying it undisposed, tells the manager to drop its pins.
class PinModule : public IPinProvider,
                  public ISpatialStateListener,
                  public virtual IGameEntityModule,
                  public IDisposable {
public:
    PinModule(kernel::IMessageBus& messageBus, IParkInstanceView& instanceManager,
              IPinUIRenderManager& pinManager);
    ~PinModule() override;
    PinModule(const PinModule&) = delete;
    PinModule& operator=(const PinModule&) = delete;

    void PinClicked(PinConfig& config) override;
    Vector3 GetPinPosition(float offsetX) override;
    GameEntity* Entity() const override { return _owner; }
    void HidePin(PinConfig& config) override;

    GameEntity* Owner() const override { return _owner; }
    // Clearing the owner hides every pin of this provider.
    void SetOwner(GameEntity* owner) override;

    void OnSpatialMoved(Cell oldCell, Cell newCell, std::span<const Cell> oldOccupiedCells) override;
    void OnSpatialFlipped(std::span<const Cell> oldOccupiedCells) override;
    void OnDeformed(std::span<const Cell> oldOccupiedCells) override;
    void OnSpatialRotated(float rotationCenterX, float rotationCenterY, std::int32_t degree) override;

    void HideAllPins();
    // In a foreign park only pins configured for it are shown; the others are hidden instead.
    void ShowPin(PinConfig& config);
    // Asks the manager to move the visible pins to the current anchor (own park only).
    void RefreshPinPosition();

    void Dispose() override;

private:
    void OnSpatialChanged();
    void AnnounceRemoval();

    kernel::IMessageBus& _messageBus;
    IParkInstanceView& _instanceManager;
    IPinUIRenderManager& _pinManager;
    GameEntity* _owner = nullptr;
    // Every config shown through this module since its last hide here, with the kind it had then
    // (the manager tells pins apart by kind): a superset of the pins the manager may still show
    // for this provider, since it drops pins on its own but adds none. The configs are never read
    // through these pointers; their owners may be gone.
    struct HandedOutPin {
        const PinConfig* config;
        PinBaseType baseType;
        std::int32_t depth; // decides whether the manager keeps the pin out
        std::string pinType;
        std::string iconName;
        // The manager's shown revision at which this pin, of this kind, was last shown or found
        // visible: the manager's answer to it stands while the revision does.
        std::optional<std::uint64_t> settledAt;
    };
    std::vector<HandedOutPin> _handedOut;
    Vector3 _defaultPosition;
    bool _spatialChanged = true;
    bool _removalAnnounced = false;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::world
