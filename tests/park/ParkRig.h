/*
 * Runs park::InstanceManager against in-memory fakes, so that a test controls its frames, its
 * remote answers and its factories. ParkRig holds the arrangement: Build creates the service with
 * the records and runtime it refers to, StartUp initialises it and feeds it two remote answers,
 * and Step moves the frame loop by hand. What the service does then shows in public counters and
 * lists on the fakes. The fakes survive a second Build, so their counts run on across a simulated
 * restart.
 */
#pragma once

#include "kernel/seams/IPopupManager.h"
#include "kernel/services/MessageBus.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/InstanceManager.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOParkObject.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/DataFolder.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/RecordingRemote.h"
#include "world/entities/GameEntity.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace mirelon::testing {

using ParkRemote = RecordingRemote;

class ParkTestHost : public park::IParkHost {
public:
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    bool ManifestLoadingFinished() const override { return manifestsFinished; }
    void LoadScene(const std::string& scene) override { scenes.push_back(scene); }
    void ReleaseUnusedAssets() override { ++releases; }
    double RealTimeSinceStartup() const override { return loop.RealTimeSinceStartup(); }
    std::uint64_t FrameCount() const override { return loop.FrameCount(); }

    platform::FrameLoop loop;
    // Must stay below loop, because members are initialised in declaration order and this one is
    // constructed from it.
    platform::RoutineHost routines{loop};
    bool manifestsFinished = true;
    std::vector<std::string> scenes;
    int releases = 0;
};

struct NetworkCounts {
    int made = 0;
    int inits = 0;
    int deinits = 0;
    int disposals = 0;
};

class CountedNetwork : public park::IPathNetwork {
public:
    // The tally sits outside the network, so it can still be read after the network is destroyed;
    // the counts must outlive each network built on them.
    explicit CountedNetwork(NetworkCounts& counts) : _counts(counts) { ++_counts.made; }
    void Init() override { ++_counts.inits; }
    void DeInit() override { ++_counts.deinits; }
    void Dispose() override { ++_counts.disposals; }

private:
    NetworkCounts& _counts;
};

// Makes a plain entity per record, gives none for the template ids listed in `refuse` and throws
// for those in `unknown`, as the factories do for a template they lack.
class RecordingFactory : public park::IFactoryManager, public park::IInitializableFactoryManager {
public:
    std::shared_ptr<world::GameEntity> CreateEntity(park::VOParkObject& record) override {
        // Counted before the checks, so refused and throwing calls are included, while made lists
        // successes alone. With refuse {a} and unknown {b}, asking for a, b and c leaves calls at
        // 3 and made as {c}. An id in both sets throws, since unknown is tested first.
        ++calls;
        const std::string templateId = record.TemplateId().value_or("");
        if (unknown.count(templateId) != 0) {
            throw std::out_of_range("no template " + templateId);
        }
        if (refuse.count(templateId) != 0) {
            return nullptr;
        }
        made.push_back(templateId);
        return world::GameEntity::Create();
    }
    // Only forwards: the entity is not added to a manager here, and calls still rises by one.
    std::shared_ptr<world::GameEntity> CreateEntityAndAdd(park::VOParkObject& record) override {
        return CreateEntity(record);
    }
    std::shared_ptr<world::GameEntity> CreateNewEntityFromProduct(const server::IProduct*, bool,
                                                                  const park::DataParams&) override {
        return nullptr;
    }
    park::IGameEntityFactory* GetFactoryByProduct(const server::IProduct*) const override { return nullptr; }
    const park::VOParkObjectTemplate* GetTemplateByProduct(const server::IProduct*) const override {
        return nullptr;
    }
    std::shared_ptr<world::GameObjectDefinition> GetGameObjectDefinition(const std::string&,
                                                                         const std::string&) const override {
        return nullptr;
    }
    std::vector<park::IGameEntityFactory*> TemplateFactories() const override { return {}; }
    std::vector<world::IGameObjectDefinitionRepository*> CharacterFactories() const override { return {}; }

    void DeInitialize() override { ++deinitializations; }
    void ClearProtoypes() override {}
    void HandlePrototypes(const park::GetGamePrototypesResponse&) override {}
    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition>) override {}

    std::set<std::string> refuse;
    std::set<std::string> unknown;
    std::vector<std::string> made;
    int calls = 0;
    int deinitializations = 0;
};

inline std::string Fixture(const std::string& name) {
    // MIRELON_DATA_DIR has to be a string macro supplied by the build. A file that cannot be
    // opened gives an empty string and no exception, so a mistyped name shows up later, for
    // instance as a JSON parse error.
    std::ifstream in(std::string(MIRELON_DATA_DIR) + "/localserver/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A park record with one object per listed kind, named by template id.
inline nlohmann::json SmallPark(const std::string& templateId = "park_main",
                                const std::string& type = "main") {
    // In each list the outermost braces make an array, the next an object and the inner ones its
    // fields, so Grounds holds one object with four fields.
    return {
        {"type", type},
        {"template_id", templateId},
        {"Grounds",
         {{{"_id", "000000000000000000000001"}, {"cell_x", 36}, {"cell_y", 0}, {"ground_id", "g1"}}}},
        {"Buildings",
         {{{"_id", "000000000000000000000002"}, {"cell_x", 4}, {"cell_y", 40}, {"building_id", "b1"}}}},
        {"decoration",
         {{{"_id", "000000000000000000000003"}, {"cell_x", 5}, {"cell_y", 41}, {"decoration_id", "d1"}}}}};
}

inline nlohmann::json Prototypes(const std::string& checksum = "sum-1") {
    // The two parks give their type in different JSON forms, one as text and one as a number.
    return {{"checksum_matches", false},
            {"checksum", checksum},
            {"parks",
             {{{"_id", "park_main"}, {"type", "main"}, {"scene_name", "ZooMain"}},
              {{"_id", "park_jurassic"}, {"type", 6}, {"scene_name", "ZooJurassic"}}}}};
}

// The popup queue as the park sees it: which class is open first.
struct ParkPopups : kernel::IPopupManager {
    // Both answers derive from openType: a name opens that popup, clearing it closes it.
    bool IsAnyPopupActive(bool) const override { return !openType.empty(); }
    bool CheckIfPopupOfTypeIsOpen(const std::string& type) const override { return openType == type; }
    std::string openType;
};

// The instance service on a fake transport and a hand-stepped frame loop, with a temporary
// device folder for the prototypes cache.
class ParkRig {
public:
    // The random suffix keeps rigs that run side by side from sharing a cache. data takes the path
    // before the directory exists; the body creates it ahead of Build.
    ParkRig()
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-park-" + std::to_string(std::random_device{}()))),
          data(root), logs(locator, bus) {
        std::filesystem::create_directories(root);
        Build();
    }
    ~ParkRig() {
        // The service must be gone before its folder is deleted; members are otherwise destroyed
        // only after this body.
        instances.reset();
        std::filesystem::remove_all(root);
    }

    // A new instance service over the same device folder, as on the next start of the app.
    void Build() {
        // The old service was given *allParks and *runtime, so it has to go before they are
        // replaced below. On the first call this does nothing.
        instances.reset();
        // The two depend on each other: the service takes *allParks in its constructor, so this
        // side gets the locator instead, where the service is registered at the end of Build.
        allParks = std::make_unique<park::AllParksManager>(bus, nullptr,
                                                           kernel::Later<park::IInstanceManager>(locator));
        // Filled by position, so an entry added or moved in ParkRuntime shifts what each later
        // value here means.
        runtime = std::make_unique<park::ParkRuntime>(
            park::ParkRuntime{host,
                              &data,
                              [this] { return std::make_unique<CountedNetwork>(networks); },
                              {},
                              {},
                              {},
                              kernel::Later<park::IFactoryManager>(factory),
                              kernel::Later<park::IInitializableFactoryManager>(factory),
                              {},
                              {},
                              {},
                              {},
                              kernel::Later<kernel::IPopupManager>(popups),
                              {},
                              {},
                              {},
                              {}});
        instances = std::make_unique<park::InstanceManager>(
            bus, park, nullptr, nullptr, kernel::Later<park::IAllParksManager>(*allParks), *runtime);
        // Passes a bare pointer while instances keeps ownership, so each rebuild has to register
        // again to replace the pointer to the destroyed service.
        locator.Provide<park::IInstanceManager>(instances.get());
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            host.loop.Step(1.0f / 60.0f);
        }
    }

    // Start-up up to the park request: prototypes and the all-parks answer.
    void StartUp(const nlohmann::json& parks = nlohmann::json::array({SmallPark()})) {
        // Initialisation precedes the answers, and prototypes precede the park list. The parks
        // value goes under "Parks" unchanged, so it should be an array even for one park.
        instances->Initialize();
        remote.Reply("getGamePrototypes", Prototypes());
        remote.Reply("getAllParksOfUser", {{"Parks", parks}});
    }

    std::filesystem::path root;
    platform::DataFolder data;
    FakeServiceLocator locator;
    kernel::MessageBus bus;
    GameLogRig logs;
    ParkRemote remote;
    park::ParkService park{remote};
    ParkTestHost host;
    NetworkCounts networks;
    RecordingFactory factory;
    ParkPopups popups;
    // Declared last so that these are destroyed before the fakes they were given, with instances
    // going first.
    std::unique_ptr<park::AllParksManager> allParks;
    std::unique_ptr<park::ParkRuntime> runtime;
    std::unique_ptr<park::InstanceManager> instances;
};

} // namespace mirelon::testing
