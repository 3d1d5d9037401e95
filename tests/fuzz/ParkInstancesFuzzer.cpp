// The own park instance built from a park reply: the instance service starts up against a scripted
// transport (prototypes, the player's parks), and the fuzzed bytes are the body of the
// "changeParkOfUser" answer. Whatever the body, nothing escapes to the frame loop; a park that
// spawns does so within a bounded count of frames; and every object of the reply is accounted for:
// spawned, refused with a reason, or skipped by the factories.

#include "FuzzSupport.h"
#include "kernel/services/MessageBus.h"
#include "park/factories/IFactoryManager.h"
#include "park/instances/IPathNetwork.h"
#include "park/instances/InstanceManager.h"
#include "park/managers/ParkManager.h"
#include "park/managers/ParkSeams.h"
#include "park/managers/ParkService.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOPark.h"
#include "park/spawning/ParkMessages.h"
#include "park/spawning/ParkSpawner.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/DataFolder.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "world/entities/GameEntity.h"
#include "world/entities/IEntityManager.h"

#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <unistd.h>
#include <vector>

namespace park = mirelon::park;
namespace server = mirelon::server;
namespace kernel = mirelon::kernel;
namespace platform = mirelon::platform;
namespace world = mirelon::world;

namespace {

// Keeps what the services send; the harness answers by method.
class ScriptedRemote : public server::IRemoteServices {
public:
    // The call is a bare pointer that this record doesn't own, so the caller must outlive its
    // entry in the list; the message is shared and stays alive with the entry.
    struct Sent {
        server::IAsyncCall* call;
        std::shared_ptr<server::WebMessage> message;
        std::string method;
    };
    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    // Only records the request and returns, so no reply arrives while the sender is still inside
    // its own call. The method name is read from the posted JSON here, once, and Answer compares
    // against it; a post that is not JSON, or has no "method", throws.
    void QueueMessage(server::IAsyncCall& call, std::shared_ptr<server::WebMessage> message) override {
        sent.push_back({&call, message, nlohmann::json::parse(message->postData).at("method")});
    }
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

    // Answers the oldest unanswered call of the method; false when there is none.
    bool Answer(const std::string& method, const std::string& body) {
        for (std::size_t i = 0; i < sent.size(); ++i) {
            if (sent[i].method == method) {
                // Copied and erased before the call is handed its reply: handling a reply may
                // queue the next request, which grows this vector and would leave a reference or
                // index into it stale. With the entry already gone, a repeated method name finds
                // the later request next time.
                const Sent call = sent[i];
                sent.erase(sent.begin() + static_cast<std::ptrdiff_t>(i));
                call.call->HandleResult(call.message, body);
                return true;
            }
        }
        return false;
    }
    // Wraps a well-formed result in a JSON-RPC envelope for the scripted steps. The id is the
    // fixed text "1", whatever id the message carries. The fuzzed body goes through Answer
    // directly, without this wrapping.
    bool Result(const std::string& method, const nlohmann::json& result) {
        return Answer(method, nlohmann::json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", result}}.dump());
    }

    std::vector<Sent> sent;

private:
    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    server::StandardJsonConverter _converter;
};

// Ties the instance service to a frame loop that moves only when the harness steps it. The
// manifest counts as loaded from the start and scene loads do nothing, so a spawn waits for
// neither.
class Host : public park::IParkHost {
public:
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    bool ManifestLoadingFinished() const override { return true; }
    void LoadScene(const std::string&) override {}
    void ReleaseUnusedAssets() override {}
    double RealTimeSinceStartup() const override { return loop.RealTimeSinceStartup(); }
    std::uint64_t FrameCount() const override { return loop.FrameCount(); }

    platform::FrameLoop loop;
    // Declared after the loop because it is built on it; members are destroyed in reverse, so the
    // routines go first.
    platform::RoutineHost routines{loop};
};

class Network : public park::IPathNetwork {
public:
    void Init() override {}
    void DeInit() override {}
    void Dispose() override {}
};

// A plain entity per record whose template id is not empty; none for an empty one, as for a
// template the factories lack.
class Factory : public park::IFactoryManager, public park::IInitializableFactoryManager {
public:
    std::shared_ptr<world::GameEntity> CreateEntity(park::VOParkObject& record) override {
        // An absent template id is treated like an empty one: both throw, and any other text
        // yields an entity, whether or not a prototype names it.
        if (record.TemplateId().value_or("").empty()) {
            throw std::out_of_range("no template");
        }
        return world::GameEntity::Create();
    }
    std::shared_ptr<world::GameEntity> CreateEntityAndAdd(park::VOParkObject& record) override {
        return CreateEntity(record);
    }
    // The lookups by product and by definition find nothing here; entities come from the records
    // of the reply alone.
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
    void DeInitialize() override {}
    void ClearProtoypes() override {}
    // Ignored, since CreateEntity decides by the template id alone and needs no prototypes.
    void HandlePrototypes(const park::GetGamePrototypesResponse&) override {}
    void ConditionallyAddGameObjectDefinition(std::shared_ptr<world::GameObjectDefinition>) override {}
};

const nlohmann::json& Prototypes() {
    // The extra pair of braces around the park makes "parks" an array of one object. Its "_id" is
    // the "template_id" that the scripted getAllParksOfUser answer gives, so the two must change
    // together.
    static const nlohmann::json prototypes = {
        {"checksum_matches", false},
        {"checksum", "sum"},
        {"parks", {{{"_id", "park_main"}, {"type", "main"}, {"scene_name", "ZooMain"}}}}};
    return prototypes;
}

const std::filesystem::path& Root() {
    // Made once, on the first call; the process id in the name keeps fuzzing processes that run
    // side by side out of each other's folder.
    static const std::filesystem::path root = [] {
        auto path =
            std::filesystem::temp_directory_path() / ("mirelon-fuzz-park-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return root;
}

// Frames a spawn may take: seven packages of a frame each, a few frames around them, and the
// factories' retries of a record that makes no entity.
constexpr int FrameLimit = 7 * (park::ParkSpawner::MaxCreateAttempts + 2) + 40;

struct Rig {
    // Members are built in the order of their declaration, not of this list, and many hold
    // references to earlier ones, so that order matters. allParks and instances need each other:
    // allParks comes first and gets a Later over the locator in place of the manager that does not
    // exist yet.
    Rig()
        : data(Root()), logs(locator, bus),
          allParks(bus, nullptr, kernel::Later<park::IInstanceManager>(locator)),
          runtime{host,
                  &data,
                  [] { return std::make_unique<Network>(); },
                  {},
                  {},
                  {},
                  kernel::Later<park::IFactoryManager>(factory),
                  kernel::Later<park::IInitializableFactoryManager>(factory),
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {},
                  {}},
          instances(bus, service, nullptr, nullptr, kernel::Later<park::IAllParksManager>(allParks),
                    runtime) {
        // Closes that circle. It has to be done before Initialize sets the services to work.
        locator.Provide<park::IInstanceManager>(&instances);
    }

    platform::DataFolder data;
    mirelon::testing::FakeServiceLocator locator;
    kernel::MessageBus bus;
    mirelon::testing::GameLogRig logs;
    ScriptedRemote remote;
    park::ParkService service{remote};
    Host host;
    Factory factory;
    park::AllParksManager allParks;
    park::ParkRuntime runtime;
    park::InstanceManager instances;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    mirelon::fuzz::QuietEngineLog();
    const std::string body(reinterpret_cast<const char*>(data), size);
    // A new rig for each input, so no service state carries over from one body to the next.
    Rig rig;
    std::shared_ptr<park::VOPark> spawned;
    bool completed = false;
    // Both subscriptions are in place before Initialize, so no message of the run is missed. The
    // shared pointer keeps the park readable for the counts below.
    auto parkToken =
        rig.bus.Subscribe<park::ParkMessage>([&](const park::ParkMessage& m) { spawned = m.Park(); });
    auto completeToken =
        rig.bus.Subscribe<park::CompleteParkHandledMessage>([&](const auto&) { completed = true; });

    rig.instances.Initialize();
    // No frame is stepped between the answers, so each request must already be queued when its
    // answer is due; otherwise Result or Answer returns false and the check fails.
    FUZZ_CHECK(rig.remote.Result("getGamePrototypes", Prototypes()), "the prototypes are asked for");
    FUZZ_CHECK(rig.remote.Result("getAllParksOfUser",
                                 {{"Parks", {{{"type", "main"}, {"template_id", "park_main"}}}}}),
               "the player's parks are asked for");
    // The raw input is the whole reply, so the envelope itself may be malformed, not just the park
    // within it.
    FUZZ_CHECK(rig.remote.Answer("changeParkOfUser", body), "the park is asked for");
    for (int frame = 0; frame < FrameLimit && !completed; ++frame) {
        rig.host.loop.Step(1.0f / 60.0f);
    }
    // A body that gives no park is an accepted outcome, as long as completion was not announced
    // either.
    if (spawned == nullptr) {
        FUZZ_CHECK(!completed, "no completion without a park");
        return 0;
    }
    FUZZ_CHECK(completed, "a park that spawns completes within the frame limit");

    // A cast to a reference throws if the own park has another kind of manager, so the report is
    // never read from a wrong type.
    const auto& manager = dynamic_cast<const park::ParkManager&>(rig.instances.Own().ParkManager());
    const park::SpawnReport& report = manager.LastSpawn();
    // Objects refused while the reply was read are counted apart from the packages, so they are
    // added to the package sizes.
    std::size_t records = spawned->RefusedWhenRead.size();
    for (const auto& package : spawned->GetAllObjectsPackageWise()) {
        records += package.size();
    }
    // Refusals also list fields of the park itself, which are no objects and must not count as
    // such. They are a subset of the same list, so the subtraction below can't wrap under zero.
    std::size_t fields = 0;
    for (const std::string& line : report.Refusals) {
        fields += line.starts_with("park field ") ? 1 : 0;
    }
    // For example, one object refused when read and five in packages make 6 records; 4 spawned, 2
    // refusals of which one is a park field, and 1 skipped give 4 + (2 - 1) + 1 = 6. An object
    // lost or counted twice breaks the equality.
    FUZZ_CHECK(static_cast<std::size_t>(report.Total()) + (report.Refusals.size() - fields) +
                       static_cast<std::size_t>(report.Skipped) ==
                   records,
               "each object spawned, refused or skipped, once");
    FUZZ_CHECK(spawned->CurrentFood() >= 0 && spawned->MaxFood() >= 0 && spawned->CurrentPopulation >= 0,
               "no count below zero");
    // Empty entries in the manager's list are passed over.
    std::size_t entities = 0;
    for (const auto& entity : rig.instances.Own().EntityManager().GetEntities()) {
        entities += entity != nullptr ? 1 : 0;
    }
    // At least, not exactly: entities beyond the reported ones do not fail the run.
    FUZZ_CHECK(entities >= static_cast<std::size_t>(report.Total()), "every spawned object is in the park");
    return 0;
}
