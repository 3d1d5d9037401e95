/*
 * Spawns a loaded park as a routine spread over many frames. After the manifests are in, it walks
 * the packages in order and passes each record through SpawnChecks, the factory, the cell claim
 * and the entity manager. The package order matters, because contents are accepted only when their
 * enclosure has spawned before them. Refusals and skips gather in _report, which Spawn resets for
 * each run and sums up in one log line before the messages and hooks follow.
 */
#include "park/spawning/ParkSpawner.h"

#include "kernel/services/ErrorLogger.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IInstanceManager.h"
#include "park/managers/ParkManagerEnvironment.h"
#include "park/managers/ParkSeams.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/SpawnChecks.h"
#include "park/spawning/SpawningSeams.h"
#include "platform/core/Log.h"
#include "server/seams/ISettingsManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <cstdio>
#include <vector>

namespace mirelon::park {

std::int32_t SpawnReport::Total() const {
    std::int32_t total = 0;
    for (const std::int32_t count : Spawned) {
        total += count;
    }
    return total;
}

// Both references are kept, so the environment and the entity manager must outlive the spawner.
ParkSpawner::ParkSpawner(ParkManagerEnvironment& environment, world::IEntityManager& entityManager)
    : _environment(environment), _entityManager(entityManager) {}

void ParkSpawner::TimingLine(const char* tag) const {
    char seconds[32];
    std::snprintf(seconds, sizeof(seconds), "%.3f", _environment.Host.RealTimeSinceStartup());
    platform::EngineLog::Info(std::string("HandleCompleteParkCallback ") + tag + ": " + seconds + " " +
                              std::to_string(_environment.Host.FrameCount()));
}

// The gap is not entered in _report, but the null still counts in the record total of the spawn
// line. Without an instance manager nothing is reported.
void ParkSpawner::ReportNullRecord() {
    // Only the own park's gaps are reported; a foreign park is not the player's to mend.
    if (_environment.Instances == nullptr || !_environment.Instances->IsOwn()) {
        return;
    }
    if (kernel::ErrorLogger* errors = _environment.Errors.Get()) {
        errors->LogError(platform::LogType::Warning, "parkobject is null", "parkobject is null");
    }
}

// There are three outcomes: an entity; null with an empty failure, which the caller takes as not
// ready yet and may retry; or null with the exception's text in failure, which ends the attempts
// for this record.
world::GameEntityPtr ParkSpawner::CreateEntity(IFactoryManager& factory, VOParkObject& record,
                                               std::string& failure) {
    // A record no factory can ever make (unknown kind or template) is not asked again.
    try {
        return factory.CreateEntity(record);
    } catch (const std::exception& e) {
        failure = e.what();
        return nullptr;
    }
}

// Skips raise only a number in _report, so the spawn line gives no reasons for them; the full text
// goes to the log and, if there is one, the error logger.
void ParkSpawner::ReportSkipped(const VOParkObject& record, const char* package, const std::string& reason) {
    ++_report.Skipped;
    const std::string id = record.Id().IsNull() ? std::string("?") : record.Id().ToString();
    const std::string text = std::string("[Park] no entity for ") + package + " record " + id +
                             " (template " + record.TemplateId().value_or("?") + "): " + reason + "; skipped";
    kernel::Logger::Log(text, kernel::LogLevel::Warning);
    if (kernel::ErrorLogger* errors = _environment.Errors.Get()) {
        errors->LogError(platform::LogType::Warning, text, "ParkSpawner");
    }
}

// The stored text leaves out the "[Park] " prefix, because the spawn line that quotes it already
// starts with one.
void ParkSpawner::Refuse(const VOParkObject& record, const char* package, const std::string& reason) {
    const std::string id = record.Id().IsNull() ? std::string("?") : record.Id().ToString();
    const std::string text = std::string(package) + " object " + id + " (template " +
                             record.TemplateId().value_or("?") + ") refused: " + reason;
    kernel::Logger::Log("[Park] " + text, kernel::LogLevel::Warning);
    _report.Refusals.push_back(text);
}

// Must run after the last package: enclosures are package 1, while what they contain spawns in
// packages 3 to 5.
void ParkSpawner::FillEnclosures() {
    for (const world::GameEntityPtr& entity : _entityManager.GetEntities()) {
        std::vector<IEnclosureContainerModule*> containers;
        for (auto* container : entity->GetModules<IEnclosureContainerModule>()) {
            containers.push_back(container);
        }
        // The calls run over a local list, so modules added to the entity meanwhile do not disturb
        // this loop.
        for (IEnclosureContainerModule* container : containers) {
            container->InitializeContainedEntities();
        }
    }
}

// The record and hooks are taken by value so that they live in the routine across its waits. The
// spawner itself is only pointed to and must outlive the routine.
platform::Routine ParkSpawner::Spawn(std::shared_ptr<VOPark> record, Hooks hooks) {
    co_await platform::NextFrame();
    TimingLine("time1");
    IParkHost& host = _environment.Host;
    auto manifests = platform::WaitUntil([&host] { return host.ManifestLoadingFinished(); });
    // Awaited only when needed, so a load whose manifests are already in goes on in the same
    // frame.
    if (!host.ManifestLoadingFinished()) {
        co_await manifests;
    }
    TimingLine("time2");
    server::ISettingsManager* settings = _environment.Settings.Get();
    const bool lowMemory =
        settings != nullptr && settings->Settings() && settings->Settings()->LowMemoryActive();
    IFactoryManager* factory = _environment.Factory.Get();
    // A missing factory does not end the routine: the packages are still walked with counts of
    // zero, and the messages and hooks still follow, so whoever waits for the load hears of its
    // end.
    if (factory == nullptr) {
        kernel::Logger::Log("[Park] no entity factories: the park is announced without entities",
                            kernel::LogLevel::Warning);
    }
    const std::vector<std::vector<VOParkObject*>> packages = record->GetAllObjectsPackageWise();
    _report = SpawnReport{};
    _report.Refusals = record->RefusedWhenRead;
    _report.Refusals.insert(_report.Refusals.end(), record->DefaultedWhenRead.begin(),
                            record->DefaultedWhenRead.end());
    for (std::string& reason : SpawnChecks::MendParkCounts(*record)) {
        kernel::Logger::Log("[Park] " + reason, kernel::LogLevel::Warning);
        _report.Refusals.push_back(std::move(reason));
    }
    const std::size_t refusedWhenRead = record->RefusedWhenRead.size();
    // Made anew for each spawn, so ids, enclosures and claimed cells of an earlier load cannot
    // cause refusals in this one.
    SpawnChecks checks;
    bool waitedOut = false;

    // The second bound keeps p inside the report's fixed arrays, however many packages the record
    // returns.
    for (std::size_t p = 0; p < packages.size() && p < SpawnReport::PackageCount; ++p) {
        const std::uint64_t startFrame = host.FrameCount();
        if (lowMemory) {
            co_await platform::EndOfFrame();
        }
        kernel::Logger::ResetTime();
        std::int32_t count = 0;
        for (VOParkObject* object : packages[p]) {
            if (object == nullptr) {
                ReportNullRecord();
                continue;
            }
            if (factory == nullptr) {
                continue;
            }
            // Called once per record and kept out of the retry loop below: it takes the id, so a
            // second call for the same record would refuse it as a duplicate.
            if (std::optional<std::string> reason = checks.BeforeCreate(p, *object)) {
                Refuse(*object, SpawnReport::PackageNames[p], *reason);
                continue;
            }
            std::string failure;
            world::GameEntityPtr entity = CreateEntity(*factory, *object, failure);
            std::int32_t attempts = 1;
            // Once one record has waited its frames out, the factories are not going to catch up
            // during this load: the rest get one try each, so the load ends within bounded frames.
            const std::int32_t allowed = waitedOut ? 1 : MaxCreateAttempts;
            // The try above counts as the first, so 30 allowed attempts mean at most 29 more here,
            // one per frame. With one allowed, the loop is not entered.
            while (entity == nullptr && failure.empty() && attempts < allowed) {
                co_await platform::EndOfFrame();
                entity = CreateEntity(*factory, *object, failure);
                ++attempts;
            }
            if (entity == nullptr) {
                // Only a record that ran out of tries shortens the later ones; a factory error
                // says nothing about whether the factories are ready.
                waitedOut = waitedOut || failure.empty();
                ReportSkipped(*object, SpawnReport::PackageNames[p],
                              failure.empty()
                                  ? "no entity after " + std::to_string(MaxCreateAttempts) + " frames"
                                  : failure);
                continue;
            }
            // The cells are known only once the entity exists. It has not reached the entity
            // manager yet, so a refused one is disposed of here.
            if (std::optional<std::string> reason = checks.Claim(p, *entity)) {
                entity->Dispose();
                Refuse(*object, SpawnReport::PackageNames[p], *reason);
                continue;
            }
            _entityManager.AddEntity(entity, true);
            // Comes after the entity is added, so a refused or skipped enclosure stays unknown and
            // its contents are refused in turn.
            checks.Spawned(p, *object);
            ++count;
        }
        _report.Spawned[p] = count;
        kernel::Logger::TimeLog(std::string("spawnObjects ") + SpawnReport::PackageNames[p] +
                                " count: " + std::to_string(count));
        co_await platform::NextFrame();
        // Measured after the wait, so the wait counts too: a package begun in frame 100 and
        // resumed in frame 101 took 1.
        _report.Frames[p] = host.FrameCount() - startFrame;
    }

    co_await platform::EndOfFrame();
    co_await platform::EndOfFrame();
    TimingLine("time3");
    FillEnclosures();
    TimingLine("time4");

    // Entities made of the records each package held, and every object that was refused, from
    // the reading of the reply on.
    std::string counts;
    // Records refused at reading are added to those in the packages: 2 refused and packages of 10
    // and 5 make 17. Defaulted fields and mended counts are listed as refusals but do not raise
    // this total.
    std::size_t records = refusedWhenRead;
    for (std::size_t p = 0; p < SpawnReport::PackageCount && p < packages.size(); ++p) {
        records += packages[p].size();
        counts += std::string(p == 0 ? "" : ", ") + SpawnReport::PackageNames[p] + " " +
                  std::to_string(_report.Spawned[p]) + "/" + std::to_string(packages[p].size());
    }
    std::string line = "[Park] spawned " + std::to_string(_report.Total()) + " of " + std::to_string(records);
    if (!_report.Refusals.empty() || _report.Skipped > 0) {
        line += "; refused " + std::to_string(_report.Refusals.size());
        if (_report.Skipped > 0) {
            line += ", skipped " + std::to_string(_report.Skipped);
        }
        line += ":";
        for (std::size_t i = 0; i < _report.Refusals.size(); ++i) {
            // A park of thousands of bad objects names the first few; each has its warning.
            if (i == MaxReasonsInLine) {
                // With 14 refusals, indexes 0 to 9 are named and i is 10 here, so the line adds "
                // and 4 more".
                line += " and " + std::to_string(_report.Refusals.size() - i) + " more";
                break;
            }
            line += (i == 0 ? " " : "; ") + _report.Refusals[i];
        }
    }
    line += " (" + counts + ")";
    kernel::Logger::Log(line, _report.Refusals.empty() && _report.Skipped == 0 ? kernel::LogLevel::Log
                                                                               : kernel::LogLevel::Warning);

    kernel::MessageSender sender{this};
    // BoundPark is asked only now, after all the waits, so the message carries the record bound at
    // this moment; without that hook it carries the spawned one.
    _environment.Bus.Publish(ParkMessage(sender, hooks.BoundPark ? hooks.BoundPark() : record));
    if (hooks.Callback) {
        hooks.Callback();
    }
    co_await platform::EndOfFrame();
    TimingLine("time5");
    _environment.Bus.Publish(CompleteParkHandledMessage(sender));
    TimingLine("time6");
    if (hooks.Completed) {
        hooks.Completed();
    }
    // The routine itself ends a frame later than the Completed hook.
    co_await platform::NextFrame();
}

} // namespace mirelon::park
