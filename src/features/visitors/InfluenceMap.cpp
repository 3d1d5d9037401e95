/*
 * Objects add their influence per job type to the cells they occupy, and readers get a weighted
 * blend of the cells around the one they ask for. Modules write through the probed map into the
 * raw map, which drops the cached blends; the next read samples the raw map again and caches the
 * result. Removal subtracts the same values that were added, so a module must remember its cells
 * and keep its values unchanged while it is registered.
 */
#include "features/visitors/InfluenceMap.h"

#include "kernel/startup/ServiceCatalog.h"
#include "movement/jobs/JobType.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

#include <algorithm>
#include <cmath>

namespace mirelon::features {

// --- InfluenceData ---

float* InfluenceData::Find(const movement::JobType& type) {
    // Types match by address, not by content, so callers must pass the same JobType object each
    // time.
    for (auto& [key, value] : _values) {
        if (key == &type) {
            return &value;
        }
    }
    return nullptr;
}

float InfluenceData::GetInfluence(const movement::JobType& type) const {
    for (const auto& [key, value] : _values) {
        if (key == &type) {
            return value;
        }
    }
    return 0.0f;
}

void InfluenceData::SetInfluence(const movement::JobType& jobType, float value) {
    if (float* found = Find(jobType)) {
        *found = value;
    } else {
        _values.emplace_back(&jobType, value);
    }
}

void InfluenceData::AddWeighted(const IInfluenceData& value, float weight) {
    // A type not present counts as 0 and gets a new entry. An existing 0.5 plus a value of 0.8 at
    // weight 0.25 gives 0.7.
    for (const movement::JobType* type : value.JobTypes()) {
        SetInfluence(*type, GetInfluence(*type) + value.GetInfluence(*type) * weight);
    }
}

void InfluenceData::Remove(const IInfluenceData& value) {
    for (const movement::JobType* type : value.JobTypes()) {
        // Nothing checks that the value was added before: removing 0.8 from a cell without that
        // type leaves -0.8.
        SetInfluence(*type, GetInfluence(*type) - value.GetInfluence(*type));
    }
}

std::vector<const movement::JobType*> InfluenceData::JobTypes() const {
    std::vector<const movement::JobType*> types;
    types.reserve(_values.size());
    for (const auto& entry : _values) {
        types.push_back(entry.first);
    }
    return types;
}

// --- InfluenceMap ---

void InfluenceMap::AddInfluence(const world::CellSet& cells, const IInfluenceData& value) {
    for (const world::Cell& cell : cells) {
        AddInfluence(cell, value);
    }
}

void InfluenceMap::AddInfluence(world::Cell cell, const IInfluenceData& value) {
    _map[cell].Add(value);
}

void InfluenceMap::RemoveInfluence(world::Cell cell, const IInfluenceData& value) {
    _map[cell].Remove(value);
}

const IInfluenceData* InfluenceMap::GetInfluence(world::Cell cell) {
    const auto found = _map.find(cell);
    // The pointer leads into the map's own entry, so later changes to the cell show through it.
    return found != _map.end() ? &found->second : nullptr;
}

// --- InfluenceProbe ---

void InfluenceProbe::SetKernel(std::int32_t radius) {
    _radius = radius;
    // Radius 2 gives a side of 5 and 25 weights.
    const std::int32_t size = 2 * radius + 1;
    _kernel.assign(static_cast<std::size_t>(size * size), 0.0f);
    float sum = 0.0f;
    for (std::int32_t dx = -radius; dx <= radius; ++dx) {
        for (std::int32_t dy = -radius; dy <= radius; ++dy) {
            const float distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
            // The centre gets 1, a direct neighbour 0.5 and a diagonal one about 0.41. At radius 1
            // these sum to about 4.66, so the centre ends up near 0.21 after the division.
            const float weight = 1.0f / (distance + 1.0f);
            _kernel[static_cast<std::size_t>((dx + radius) * size + (dy + radius))] = weight;
            sum += weight;
        }
    }
    for (float& weight : _kernel) {
        weight /= sum;
    }
}

float InfluenceProbe::Weight(std::int32_t dx, std::int32_t dy) const {
    const std::int32_t size = 2 * _radius + 1;
    // Both offsets must lie within -radius to radius. At radius 2, dx = -1 and dy = 2 give index 1
    // * 5 + 4 = 9.
    return _kernel[static_cast<std::size_t>((dx + _radius) * size + (dy + _radius))];
}

void InfluenceProbe::Sample(IInfluenceMap& map, world::Cell cell, IInfluenceData& result) const {
    for (std::int32_t dx = -_radius; dx <= _radius; ++dx) {
        for (std::int32_t dy = -_radius; dy <= _radius; ++dy) {
            // The sums are formed in 64 bits, so adding the offset cannot overflow a 32-bit
            // coordinate.
            const world::Cell at =
                world::Cell::GetCell(std::int64_t{cell.X()} + dx, std::int64_t{cell.Y()} + dy);
            // A neighbour without an entry adds nothing, and the other weights are not scaled up
            // to make up for it.
            if (const IInfluenceData* entry = map.GetInfluence(at)) {
                result.AddWeighted(*entry, Weight(dx, dy));
            }
        }
    }
}

// --- ProbedInfluenceMap ---

void ProbedInfluenceMap::DropCache() {
    // clear() wipes the whole bucket array even when the map is empty; an object's change
    // reaches here once per cell, so an empty cache must cost nothing.
    if (!_cachedMap.empty()) {
        // One changed cell affects the blends of all cells within the probe radius, so the whole
        // cache goes. Pointers handed out by GetInfluence are invalid from here on.
        _cachedMap.clear();
    }
}

void ProbedInfluenceMap::AddInfluence(const world::CellSet& cells, const IInfluenceData& value) {
    _rawMap.AddInfluence(cells, value);
    DropCache();
}

void ProbedInfluenceMap::AddInfluence(world::Cell cell, const IInfluenceData& value) {
    _rawMap.AddInfluence(cell, value);
    DropCache();
}

void ProbedInfluenceMap::RemoveInfluence(world::Cell cell, const IInfluenceData& value) {
    _rawMap.RemoveInfluence(cell, value);
    DropCache();
}

const IInfluenceData* ProbedInfluenceMap::GetInfluence(world::Cell cell) {
    if (!_useCache) {
        // One member serves every uncached read, so the next such call overwrites the result
        // returned before.
        _uncached = InfluenceData();
        _probe.Sample(_rawMap, cell, _uncached);
        return &_uncached;
    }
    if (const auto found = _cachedMap.find(cell); found != _cachedMap.end()) {
        return &found->second;
    }
    // A cell with no influence nearby is cached too, as an empty entry, which spares sampling it
    // again.
    InfluenceData& result = _cachedMap[cell];
    _probe.Sample(_rawMap, cell, result);
    return &result;
}

// --- InfluenceModule ---

void InfluenceModule::SetOwner(world::GameEntity* owner) {
    // Taken off before the owner changes; a null owner then leaves the module unregistered.
    Deregister();
    _owner = owner;
    if (_owner != nullptr) {
        Register();
    }
}

void InfluenceModule::Register() {
    // This makes Register repeatable: after a move it first clears the old cells, then reads the
    // new ones.
    Deregister();
    const world::ISpatialModule* spatial = _owner != nullptr ? _owner->Spatial() : nullptr;
    if (spatial == nullptr || _mapAlive.expired()) {
        return;
    }
    // The cells are remembered because the entity may already stand elsewhere when they have to be
    // cleared.
    _registeredCells = spatial->OccupiedCells();
    for (const world::Cell& cell : *_registeredCells) {
        _influenceMap.AddInfluence(cell, _influenceData);
    }
}

void InfluenceModule::Deregister() {
    if (!_registeredCells) {
        return;
    }
    // The map reference dangles once the map is gone, so only the module's own record is cleared.
    if (_mapAlive.expired()) {
        _registeredCells.reset();
        return;
    }
    for (const world::Cell& cell : *_registeredCells) {
        _influenceMap.RemoveInfluence(cell, _influenceData);
    }
    _registeredCells.reset();
}

void InfluenceModule::SetInfluenceValue(const movement::JobType& jobType, float value) {
    // An unchanged value returns early, so a repeated simulation advance does not drop the map's
    // cache.
    if (_influenceData.GetInfluence(jobType) == value) {
        return;
    }
    // The old value must come off before it is overwritten. Going from 0.5 to 0.8 the other way
    // round would subtract 0.8 and leave -0.3 behind.
    Deregister();
    _influenceData.SetInfluence(jobType, value);
    if (_owner != nullptr) {
        Register();
    }
}

EnclosureInfluenceModule::EnclosureInfluenceModule(IInfluenceMap& influenceMap, InfluenceData influence)
    : InfluenceModule(influenceMap, std::move(influence)) {
    // Reads the base's member, since the parameter has been moved from. An enclosure entry counts
    // even if its value is 0, and the answer is fixed for the module's lifetime.
    const auto types = _influenceData.JobTypes();
    _enclosure = std::find(types.begin(), types.end(), &movement::JobType::Enclosure()) != types.end();
}

void EnclosureInfluenceModule::AdvanceSimulation(world::ParkState&) {
    if (_enclosure) {
        SetInfluenceValue(movement::JobType::Enclosure(), SimulatedEnclosureInfluence);
    }
}

void AddInfluenceMapServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<IInfluenceMap, ProbedInfluenceMap>("IInfluenceMap");
}

} // namespace mirelon::features
