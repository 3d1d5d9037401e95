#pragma once

#include "platform/loop/Routine.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace mirelon::world {
class GameEntity;
class IEntityManager;
} // namespace mirelon::world

namespace mirelon::park {

class IFactoryManager;
struct ParkManagerEnvironment;
class VOPark;
class VOParkObject;

// What one spawn of a park made, package by package, and the frames each stage took.
struct SpawnReport {
    static constexpr std::size_t PackageCount = 7;
    static constexpr std::array<const char*, PackageCount> PackageNames{
        "Grounds",          "Enclosures", "Buildings",  "EnclosureDecorations",
        "EnclosureObjects", "Animals",    "Decorations"};
    std::array<std::int32_t, PackageCount> Spawned{};
    std::array<std::uint64_t, PackageCount> Frames{};
    std::int32_t Skipped = 0; // records the factories could not make an entity of
    // Objects and park fields refused for breaking a rule of park records, in the order found.
    std::vector<std::string> Refusals;
    std::int32_t Total() const;
};

// Turns a park record into entities: after the manifests are in, one package after the other
// through the factories into the instance's entity manager, then the enclosures take in their
// contents, ParkMessage goes out, the load's callback runs and one frame later
// CompleteParkHandledMessage follows.
class ParkSpawner {
public:
    // Frames a record may go without an entity before it is skipped and reported, so a template
    // the factories can never make does not stop the load. A record the factories refuse with an
    // error is skipped at once. After one record has waited its frames out, every later record of
    // the same load gets a single try.
    static constexpr std::int32_t MaxCreateAttempts = 30;
    // Refusals the spawn line names; the rest are counted (each had its own warning).
    static constexpr std::size_t MaxReasonsInLine = 10;

    struct Hooks {
        // The record ParkMessage announces (the record the manager has bound).
        std::function<std::shared_ptr<VOPark>()> BoundPark;
        std::function<void()> Callback;
        // After CompleteParkHandledMessage (the advisor).
        std::function<void()> Completed;
    };

    ParkSpawner(ParkManagerEnvironment& environment, world::IEntityManager& entityManager);

    platform::Routine Spawn(std::shared_ptr<VOPark> record, Hooks hooks);

    // The last spawn's figures.
    const SpawnReport& LastReport() const { return _report; }

private:
    void TimingLine(const char* tag) const;
    std::shared_ptr<world::GameEntity> CreateEntity(IFactoryManager& factory, VOParkObject& record,
                                                    std::string& failure);
    void ReportSkipped(const VOParkObject& record, const char* package, const std::string& reason);
    void ReportNullRecord();
    void Refuse(const VOParkObject& record, const char* package, const std::string& reason);
    void FillEnclosures();

    ParkManagerEnvironment& _environment;
    world::IEntityManager& _entityManager;
    SpawnReport _report;
};

} // namespace mirelon::park
