#pragma once

#include "kernel/services/MessageSubscriptionToken.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/GameEntityState.h"
#include "world/entities/IGameEntityModule.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <functional>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
}

namespace mirelon::park {
class IPathRouting;
} // namespace mirelon::park

namespace mirelon::park {

class IEntranceConnectionData;

// The warning over an object that no path links to the park entrance.

// The application root's two flags: the first park has been handled, the first 60-second
// simulation tick has run. An absent one counts as not yet.
struct EntranceConnectionFlags {
    std::function<bool()> ParkReady;
    std::function<bool()> FirstSimTick;
};

// Whether a store or an enclosure of the own park touches a path connected to the entrance. The
// check asks the park's path network about the object's action-spot cells (with a job provider)
// or the cells beside its footprint, and shows the warning pin while none is connected; the report
// sends a changed answer to the server with PathConnectionChangedCommand, once the park has run
// its first simulation tick and while the object stands (state Default). An enclosure checks again
// when its cells are extended or shrunk.
class EntranceConnectionModule : public world::GameEntityModule,
                                 public world::IEntranceConnectionModule,
                                 public world::IGameEntityStateListener,
                                 public world::ISpatialStateListener,
                                 public world::ISimulationListener,
                                 public world::IPinActionHandler,
                                 public world::IDisposable {
public:
    // The red pin over an entrance no path reaches.
    static world::PinConfig MakeNotConnectedPin();
    static constexpr const char* TipId = "tip_grounds";
    // network: the current park's (none: nothing is connected).
    EntranceConnectionModule(kernel::IMessageBus& bus, park::IPathRouting* network,
                             EntranceConnectionFlags flags, IEntranceConnectionData& connectionData);
    ~EntranceConnectionModule() override;

    // The answer last confirmed to the server (the record's).
    bool IsConnected() const override;
    // The answer of the last check.
    bool Connected() const { return _connected; }
    const world::PinConfig& Pin() const { return _pin; }
    world::PinConfig& Pin() { return _pin; }

    void CheckEntranceConnection();
    void CheckState();

    void OnEntityStateChanged(world::GameEntityState oldState, world::GameEntityState newState) override;
    void OnSpatialMoved(world::Cell, world::Cell, std::span<const world::Cell>) override {}
    void OnSpatialFlipped(std::span<const world::Cell>) override {}
    void OnDeformed(std::span<const world::Cell>) override { CheckEntranceConnection(); }
    void OnSpatialRotated(float, float, std::int32_t) override { CheckEntranceConnection(); }
    void AdvanceSimulation(world::ParkState&) override {}
    void UpdateSimulation() override;
    void Dispose() override;
    // A tap on the warning opens the tip about paths (the sound manager and the tip popup come
    // from the service locator; without them the tap is logged).
    void CommitPinAction(world::PinConfig& pin) override;

private:
    bool ParkReady() const { return _flags.ParkReady && _flags.ParkReady(); }
    std::vector<world::Cell> EntranceCells() const;
    void ShowPin(bool show);

    kernel::IMessageBus& _bus;
    park::IPathRouting* _network;
    EntranceConnectionFlags _flags;
    IEntranceConnectionData& _connectionData;
    world::PinConfig _pin = MakeNotConnectedPin();
    bool _connected;
    bool _waitingForSceneObject = false;
    world::GameEntityState _currentEntityState = world::GameEntityState::Undefined;
    std::vector<kernel::MessageSubscriptionToken> _tokens;
};

} // namespace mirelon::park
