/*
 * Decides object by object whether a park's records may spawn, and gives a reason for each
 * refusal. BeforeCreate judges the record, Claim judges the cells of the entity made from it, and
 * Spawned notes an enclosure that is in the park. The ids, enclosures and cells gathered on the
 * way decide later calls, so one instance serves one load and the calls must follow the spawn
 * order.
 */
#include "park/spawning/SpawnChecks.h"

#include "park/records/EnclosureCells.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkObject.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"

namespace mirelon::park {
namespace {

std::optional<std::string> Negative(const char* field, std::int64_t value) {
    if (value >= 0) {
        return std::nullopt;
    }
    return std::string("field ") + field + " is " + std::to_string(value) + ", below zero";
}

// Points into the record, so it is valid only as long as the record is; null means a kind that
// belongs to no enclosure.
const std::string* EnclosureOf(const VOParkObject& record) {
    if (const auto* animal = dynamic_cast<const VOAnimal*>(&record)) {
        return &animal->EnclosureInstanceId;
    }
    if (const auto* object = dynamic_cast<const VOEnclosureObject*>(&record)) {
        return &object->EnclosureInstanceId;
    }
    if (const auto* decoration = dynamic_cast<const VOEnclosureDecoration*>(&record)) {
        return &decoration->EnclosureInstanceId;
    }
    return nullptr;
}

bool IsDefaultEntranceTile(const VOParkObject& record) {
    const auto* ground = dynamic_cast<const VOGround*>(&record);
    return ground != nullptr && ground->DefaultEntranceTile;
}

} // namespace

std::vector<std::string> SpawnChecks::MendParkCounts(VOPark& park) {
    std::vector<std::string> reasons;
    const auto mend = [&reasons](const char* field, std::int32_t& value) {
        if (value < 0) {
            // The text is built before the value is overwritten, so it keeps the old number: -5
            // reads "park field max_food -5 below zero, taken as 0".
            reasons.push_back(std::string("park field ") + field + " " + std::to_string(value) +
                              " below zero, taken as 0");
            value = 0;
        }
    };
    mend("current_food", park._currentFood);
    mend("max_food", park._maxFood);
    mend("current_population", park.CurrentPopulation);
    return reasons;
}

// The id check comes last and is the only step that changes state, so a record refused here for
// its cell, shape or enclosure leaves its id free.
std::optional<std::string> SpawnChecks::BeforeCreate(std::size_t package, const VOParkObject& record) {
    // Both ends are allowed: -20 to 491 gives map indexes 0 to 511.
    if (record.CellX < MinCell || record.CellX > MaxCell || record.CellY < MinCell ||
        record.CellY > MaxCell) {
        return "cell (" + std::to_string(record.CellX) + ", " + std::to_string(record.CellY) +
               ") is off the grid";
    }
    if (const auto* enclosure = dynamic_cast<const VOEnclosure*>(&record)) {
        if (std::optional<std::string> negative = Negative("Space", enclosure->Space)) {
            return negative;
        }
        // Every placed enclosure's record carries its shape (a new one writes it before it is
        // sent). Without it the footprint would stand in, and contents outside it would be moved.
        if (enclosure->cells.empty()) {
            return std::string("field cells is empty or null: the shape is unknown");
        }
        // Decoded only to learn whether the shape can be read; the cells themselves are not kept.
        if (EnclosureCells::DecodeResult decoded = EnclosureCells::Decode(enclosure->cells); !decoded.cells) {
            return "field cells refused: " + decoded.error;
        }
    }
    if (const std::string* enclosure = EnclosureOf(record);
        enclosure != nullptr && package >= 3 && package <= 5) {
        // The set holds only enclosures that have spawned, so naming a refused one fails as well.
        if (!_enclosures.contains(*enclosure)) {
            return "enclosure_instance_id \"" + enclosure->substr(0, 64) +
                   "\" names no enclosure of the park";
        }
    }
    // Every command about an object names it by its id: one without could never be changed. The
    // entrance tiles the client lays itself are the exception: they have none yet.
    const std::optional<std::string_view> id = record.InstanceId.Value();
    // Returns before the insert below, so several tiles without an id do not count as duplicates
    // of each other. A tile that has an id goes through the duplicate check.
    if ((!id || id->empty()) && IsDefaultEntranceTile(record)) {
        return std::nullopt;
    }
    if (!id || id->empty()) {
        return std::string("field _id is empty or null: the object has no id");
    }
    if (!_ids.insert(std::string(*id)).second) {
        return "duplicate id " + std::string(*id);
    }
    return std::nullopt;
}

void SpawnChecks::Spawned(std::size_t package, const VOParkObject& record) {
    if (package == 1 && !record.InstanceId.IsNull()) {
        _enclosures.insert(record.InstanceId.ToString());
    }
}

std::optional<std::string> SpawnChecks::Claim(std::size_t package, const world::GameEntity& entity) {
    // Animals walk about their enclosure; they claim no cells.
    if (package == 5 || entity.Spatial() == nullptr) {
        return std::nullopt;
    }
    // Contents stand on cells their enclosure has already claimed in _outside, so they are
    // compared only with each other.
    world::CellSet& taken = package == 3 || package == 4 ? _inside : _outside;
    const world::CellSet& cells = entity.Spatial()->OccupiedCells();
    for (const world::Cell& cell : cells) {
        if (taken.Contains(cell)) {
            return "cell (" + std::to_string(cell.X()) + ", " + std::to_string(cell.Y()) +
                   ") is held by another object";
        }
    }
    // Added only after the whole loop found no overlap, so a refused entity leaves no cells
    // claimed.
    taken.AddSet(cells);
    return std::nullopt;
}

} // namespace mirelon::park
