#pragma once

#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/grid/Cell.h"
#include "world/grid/CellSet.h"
#include "world/seams/ISimulationListener.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ServiceCatalog;
}
namespace mirelon::movement {
class JobType;
}

namespace mirelon::features {

// Influence values per job type.
class IInfluenceData {
public:
    virtual ~IInfluenceData() = default;
    virtual void Add(const IInfluenceData& value) = 0;
    virtual void AddWeighted(const IInfluenceData& value, float weight) = 0;
    virtual float GetInfluence(const movement::JobType& type) const = 0;
    virtual void SetInfluence(const movement::JobType& jobType, float value) = 0;
    virtual void Remove(const IInfluenceData& value) = 0;
    // In the order the types were first set.
    virtual std::vector<const movement::JobType*> JobTypes() const = 0;
};

// Entries are never deleted: a cell whose objects went keeps entries of 0.
class InfluenceData : public IInfluenceData {
public:
    InfluenceData() = default;
    InfluenceData(const movement::JobType& type, float value) { SetInfluence(type, value); }

    void Add(const IInfluenceData& value) override { AddWeighted(value, 1.0f); }
    void AddWeighted(const IInfluenceData& value, float weight) override;
    // 0 for a type not present.
    float GetInfluence(const movement::JobType& type) const override;
    void SetInfluence(const movement::JobType& jobType, float value) override;
    void Remove(const IInfluenceData& value) override;
    std::vector<const movement::JobType*> JobTypes() const override;

private:
    float* Find(const movement::JobType& type);
    std::vector<std::pair<const movement::JobType*, float>> _values;
};

// Which objects make themselves felt on which cells, per job type.
class IInfluenceMap {
public:
    virtual ~IInfluenceMap() = default;
    virtual void AddInfluence(const world::CellSet& cells, const IInfluenceData& value) = 0;
    virtual void AddInfluence(world::Cell cell, const IInfluenceData& value) = 0;
    virtual void RemoveInfluence(world::Cell cell, const IInfluenceData& value) = 0;
    // The raw map answers null for a cell without entry; the probed map never does.
    virtual const IInfluenceData* GetInfluence(world::Cell cell) = 0;
    // Expires with the map: modules of entities that outlive it must not reach it.
    virtual std::weak_ptr<const void> Liveness() const = 0;
};

// The cells' own values.
class InfluenceMap : public IInfluenceMap {
public:
    void AddInfluence(const world::CellSet& cells, const IInfluenceData& value) override;
    void AddInfluence(world::Cell cell, const IInfluenceData& value) override;
    void RemoveInfluence(world::Cell cell, const IInfluenceData& value) override;
    const IInfluenceData* GetInfluence(world::Cell cell) override;
    std::weak_ptr<const void> Liveness() const override { return _alive; }

private:
    std::unordered_map<world::Cell, InfluenceData> _map;
    std::shared_ptr<const int> _alive = std::make_shared<const int>(0);
};

// A square kernel of weights 1 / (distance + 1), normalised to a sum of 1.
class InfluenceProbe {
public:
    explicit InfluenceProbe(std::int32_t radius) { SetKernel(radius); }
    void SetKernel(std::int32_t radius);
    // Adds every neighbour's entry, weighted, to result: dx in the outer loop, dy in the inner.
    void Sample(IInfluenceMap& map, world::Cell cell, IInfluenceData& result) const;
    float Weight(std::int32_t dx, std::int32_t dy) const;
    std::int32_t Radius() const { return _radius; }

private:
    std::int32_t _radius = 0;
    std::vector<float> _kernel;
};

// The service: the raw map sampled around a cell, cached per cell until any change.
class ProbedInfluenceMap : public IInfluenceMap {
public:
    static constexpr std::int32_t ProbeRadius = 2;

    void AddInfluence(const world::CellSet& cells, const IInfluenceData& value) override;
    void AddInfluence(world::Cell cell, const IInfluenceData& value) override;
    void RemoveInfluence(world::Cell cell, const IInfluenceData& value) override;
    const IInfluenceData* GetInfluence(world::Cell cell) override;
    std::weak_ptr<const void> Liveness() const override { return _rawMap.Liveness(); }

    // Sampling without the cache, for comparisons.
    void UseCache(bool use) { _useCache = use; }
    std::size_t CachedCells() const { return _cachedMap.size(); }
    InfluenceMap& Raw() { return _rawMap; }

private:
    void DropCache();

    InfluenceMap _rawMap;
    std::unordered_map<world::Cell, InfluenceData> _cachedMap;
    InfluenceData _uncached;
    InfluenceProbe _probe{ProbeRadius};
    bool _useCache = true;
};

// An entity's share of the map, registered on its occupied cells and moved with it. The entity
// clears the owner when it goes, which takes the share off the map (while the map still exists:
// at shutdown the parks' entities go after the services).
class InfluenceModule : public world::IGameEntityModule, public world::ISpatialStateListener {
public:
    InfluenceModule(IInfluenceMap& influenceMap, InfluenceData influence)
        : _influenceMap(influenceMap), _mapAlive(influenceMap.Liveness()),
          _influenceData(std::move(influence)) {}

    world::GameEntity* Owner() const override { return _owner; }
    // Deregisters from the old owner's cells and registers on the new owner's.
    void SetOwner(world::GameEntity* owner) override;
    void OnSpatialMoved(world::Cell, world::Cell, std::span<const world::Cell>) override { Register(); }
    void OnSpatialFlipped(std::span<const world::Cell>) override { Register(); }
    void OnDeformed(std::span<const world::Cell>) override { Register(); }
    void OnSpatialRotated(float, float, std::int32_t) override {}

    // Re-registers with the new value when it differs.
    void SetInfluenceValue(const movement::JobType& jobType, float value);
    const InfluenceData& Influence() const { return _influenceData; }
    bool Registered() const { return _registeredCells.has_value(); }

protected:
    void Register();
    void Deregister();

    IInfluenceMap& _influenceMap;
    std::weak_ptr<const void> _mapAlive;
    InfluenceData _influenceData;
    std::optional<world::CellSet> _registeredCells;
    world::GameEntity* _owner = nullptr;
};

// Enclosures and decorations. After each simulation advance of the own park an enclosure weighs
// 0.8; a decoration keeps its own value and gains no enclosure influence.
class EnclosureInfluenceModule : public InfluenceModule, public world::ISimulationListener {
public:
    static constexpr float SimulatedEnclosureInfluence = 0.8f;
    EnclosureInfluenceModule(IInfluenceMap& influenceMap, InfluenceData influence);
    void AdvanceSimulation(world::ParkState& state) override;
    void UpdateSimulation() override {}

private:
    bool _enclosure;
};

// Registers the probed map as the application's IInfluenceMap.
void AddInfluenceMapServices(kernel::ServiceCatalog& catalog);

} // namespace mirelon::features
