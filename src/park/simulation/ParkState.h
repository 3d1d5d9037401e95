#pragma once

#include "kernel/values/DateUtils.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace mirelon::world {

// The rates of one simulation command, read by the listeners that advance right after it. Made by
// the command; read from JSON only as the answer of a call the client never makes.
struct ParkStateData {
    float TicketOfficeMoneyIncreasePerVisitor = 0;
    // The seconds this tick stands for.
    float AbsentSeconds = 0;
    std::int32_t WasteIncreasePerVisitor = 0;
    // Waste items still to drop after an absence.
    float WasteToSpawn = 0;
    std::int32_t VisitorCount = 0;

    // The answer of the server's "getParkSimulation", which the service declares and nothing
    // issues; its keys are the field names.
    template <class V> void Visit(V& v) {
        v("TicketOfficeMoneyIncreasePerVisitor", TicketOfficeMoneyIncreasePerVisitor);
        v("AbsentSeconds", AbsentSeconds);
        v("WasteIncreasePerVisitor", WasteIncreasePerVisitor);
        v("WasteToSpawn", WasteToSpawn);
        v("VisitorCount", VisitorCount);
    }
};

// The own park's simulation state. The simulator owns the one instance; the simulation command
// fills it and the tick and reply messages carry it to their subscribers.
class ParkState {
public:
    bool WasOffline() const { return _wasOffline; }
    void WasOffline(bool value) { _wasOffline = value; }

    const world::ParkStateData& ParkStateData() const { return _data; }
    // Runs the data callback after every assignment.
    void ParkStateData(world::ParkStateData value) {
        _data = value;
        if (_onDataReceived) {
            _onDataReceived();
        }
    }
    void OnDataReceived(std::function<void()> callback) { _onDataReceived = std::move(callback); }

    kernel::UtcTime LastSimUpdate() const { return _lastSimUpdate; }
    void LastSimUpdate(kernel::UtcTime value) { _lastSimUpdate = value; }
    std::int32_t LastSimTick() const { return _lastSimTick; }
    void LastSimTick(std::int32_t value) { _lastSimTick = value; }

private:
    bool _wasOffline = false;
    world::ParkStateData _data;
    std::function<void()> _onDataReceived;
    kernel::UtcTime _lastSimUpdate{};
    std::int32_t _lastSimTick = 0;
};

} // namespace mirelon::world

namespace mirelon::park {
using world::ParkState;
using world::ParkStateData;
} // namespace mirelon::park
