#pragma once

#include "kernel/values/MongoId.h"
#include "park/records/Bytes.h"
#include "park/records/ObjectListJson.h"
#include "park/records/VOParkObject.h"
#include "platform/json/FieldRule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::park {

struct VOEmployeeTeam;

// The park as the terrain, extension and simulation services see it.
class IPark {
public:
    virtual ~IPark() = default;
    virtual const kernel::MongoId& TemplateId() const = 0;
    virtual void TemplateId(kernel::MongoId value) = 0;
    virtual std::int32_t CurrentFood() const = 0;
    virtual void CurrentFood(std::int32_t value) = 0;
    virtual std::int32_t MaxFood() const = 0;
    virtual void MaxFood(std::int32_t value) = 0;
    virtual const std::optional<kernel::UtcTime>& last_sim_update() const = 0;
    virtual void last_sim_update(std::optional<kernel::UtcTime> value) = 0;
    virtual std::int32_t last_sim_tick() const = 0;
    virtual void last_sim_tick(std::int32_t value) = 0;
    virtual std::vector<std::string>& UnlockedExtensions() = 0;
    virtual void UnlockedExtensions(std::vector<std::string> value) = 0;
    virtual park::PurchaseInfo& PurchaseInfo() = 0;
    virtual void PurchaseInfo(park::PurchaseInfo value) = 0;
    virtual float PendingWaste() const = 0;
    // Terrain template id to that terrain's map bytes.
    virtual const std::map<std::string, Bytes>& Terrain() const = 0;
};

// One park of the player as the server sends it. Made, moved and destroyed out of line, so that
// this header needs the team record only declared.
class VOPark : public IPark {
public:
    VOPark();
    VOPark(VOPark&& other) noexcept;
    VOPark& operator=(VOPark&& other) noexcept;
    ~VOPark() override;

    park::ParkType ParkType{}; // main, the zero member: the enumeration is only declared here
    kernel::MongoId _templateId;
    std::optional<kernel::UtcTime> _lastSimUpdate;
    std::int32_t _lastSimTick = 0;
    std::int32_t _currentFood = 0;
    std::int32_t _maxFood = 0;
    // Carried for the server; the client does not use them.
    std::int32_t MaySpawnExternalStoniesCounter = 0;
    std::int32_t CurrentPopulation = 0;
    std::vector<VOAnimal> Animals;
    std::vector<VOEnclosure> Enclosures;
    std::vector<VOEnclosureDecoration> EnclosureDecorations;
    std::vector<VOBuilding> Buildings;
    std::vector<VODecoration> Decorations;
    std::vector<VOEnclosureObject> EnclosureObjects;
    std::vector<VOGround> Grounds;
    std::vector<std::string> _unlockedExtensions;
    std::vector<std::string> AvailableExtensions;
    park::PurchaseInfo _purchaseInfo;
    float _pendingWaste = 0;
    // Held by pointer: the employee manager and the employees' modules keep references to the teams
    // while hires append to the list.
    std::vector<std::unique_ptr<VOEmployeeTeam>> EmployeeTeams;
    std::map<std::string, Bytes> _terrain;
    // Not on the wire: the lines of the objects refused when the record was read, for the spawn
    // report.
    std::vector<std::string> RefusedWhenRead;

    // Not on the wire: the park fields that took their default when the record was read, one line
    // each, for the spawn report.
    std::vector<std::string> DefaultedWhenRead;
    // Not on the wire: the object lists refused whole ("Buildings" ...) when the record was read.
    std::vector<std::string> ListsRefusedWhenRead;

    // The type and template name the park; every other field of the park falls back alone.
    template <class V> void Visit(V& v) {
        using platform::json::EachItemOrLeftOut;
        using platform::json::OrDefault;
        v("type", ParkType);
        v("template_id", _templateId);
        v("last_sim_update", _lastSimUpdate, OrDefault);
        v("last_sim_tick", _lastSimTick, OrDefault);
        v("current_food", _currentFood, OrDefault);
        v("max_food", _maxFood, OrDefault);
        v("may_spawn_external_stonies", MaySpawnExternalStoniesCounter, OrDefault);
        v("current_population", CurrentPopulation, OrDefault);
        v("Animals", Animals, ObjectListJson{"Animals"});
        v("Enclosures", Enclosures, ObjectListJson{"Enclosures"});
        v("enclosure_decos", EnclosureDecorations, ObjectListJson{"enclosure_decos"});
        v("Buildings", Buildings, ObjectListJson{"Buildings"});
        v("decoration", Decorations, ObjectListJson{"decoration"});
        v("enclosure_objects", EnclosureObjects, ObjectListJson{"enclosure_objects"});
        v("Grounds", Grounds, ObjectListJson{"Grounds"});
        v("unlocked_extensions", _unlockedExtensions, EachItemOrLeftOut);
        v("available_extensions", AvailableExtensions, EachItemOrLeftOut);
        v("purchase_info", _purchaseInfo, OrDefault);
        v("pending_waste", _pendingWaste, OrDefault);
        v("employee_teams", EmployeeTeams, EachItemOrLeftOut);
        v("terrain", _terrain, TerrainMapJson{});
    }

    const kernel::MongoId& TemplateId() const override { return _templateId; }
    void TemplateId(kernel::MongoId value) override { _templateId = std::move(value); }
    std::int32_t CurrentFood() const override { return _currentFood; }
    void CurrentFood(std::int32_t value) override { _currentFood = value; }
    std::int32_t MaxFood() const override { return _maxFood; }
    void MaxFood(std::int32_t value) override { _maxFood = value; }
    const std::optional<kernel::UtcTime>& last_sim_update() const override { return _lastSimUpdate; }
    void last_sim_update(std::optional<kernel::UtcTime> value) override { _lastSimUpdate = value; }
    std::int32_t last_sim_tick() const override { return _lastSimTick; }
    void last_sim_tick(std::int32_t value) override { _lastSimTick = value; }
    std::vector<std::string>& UnlockedExtensions() override { return _unlockedExtensions; }
    void UnlockedExtensions(std::vector<std::string> value) override {
        _unlockedExtensions = std::move(value);
    }
    park::PurchaseInfo& PurchaseInfo() override { return _purchaseInfo; }
    void PurchaseInfo(park::PurchaseInfo value) override { _purchaseInfo = std::move(value); }
    float PendingWaste() const override { return _pendingWaste; }
    const std::map<std::string, Bytes>& Terrain() const override { return _terrain; }

    // The objects in spawn order: path tiles, enclosures, buildings, enclosure decorations,
    // enclosure objects, animals, decorations. Before that, a park without a path tile at (36, 0)
    // gets the default entrance path of 15 sand tiles, kept in Grounds, so a second call adds none.
    // The pointers stay valid until the lists change.
    std::vector<std::vector<VOParkObject*>> GetAllObjectsPackageWise();
};

} // namespace mirelon::park
