#pragma once

#include "content/resources/IContentHost.h"
#include "content/resources/ManifestLoader.h"
#include "content/resources/Repositories.h"
#include "content/resources/ResourceManager.h"
#include "content/resources/ResourceMessages.h"
#include "content/resources/ResourcesResourceLoader.h"
#include "content/resources/TypeHandlers.h"
#include "content/xml/XmlGraphSerializerFactory.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/MessageBus.h"
#include "platform/assets/IAssetCatalogue.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::testing {

// The scene root as the content layer sees it, over a hand-stepped frame loop.
class TestContentHost final : public content::IContentHost {
public:
    explicit TestContentHost(platform::FrameLoop& loop) : _loop(loop), routines(loop), scene(loop) {}
    // Routines go to this host's own RoutineHost, built on the same loop, so they advance as the
    // test steps frames.
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    bool LowGraphicsMode() const override { return lowGraphics; }
    platform::SceneGraph& Scene() override { return scene; }
    // The count exposes a repeated call, while the frame is overwritten and so belongs to the
    // latest one.
    void ManifestPhaseFinished() override {
        ++phaseFinishedCount;
        phaseFinishedFrame = _loop.FrameCount();
    }

    bool lowGraphics = false;
    int phaseFinishedCount = 0;
    // Empty until the phase finishes, which keeps "not yet" apart from a finish in frame 0.
    std::optional<std::uint64_t> phaseFinishedFrame;

private:
    platform::FrameLoop& _loop;

public:
    platform::RoutineHost routines;
    platform::SceneGraph scene;
};

// A catalogue whose loads finish only when the test says so; every load it was asked for is
// recorded with the frame it was asked in.
class ScriptedCatalogue final : public platform::IAssetCatalogue {
public:
    explicit ScriptedCatalogue(platform::FrameLoop& loop) : _loop(loop) {}

    // Entries stay in the list after they finish, so a test can look back at the whole history;
    // `finished` alone tells open from closed.
    struct Request {
        std::string address;
        bool text = false;
        std::uint64_t frame = 0;
        LoadDone done;
        bool finished = false;
    };

    void Initialize() override { ready = true; }
    bool IsReady() const override { return ready; }
    // Looks only in `assets`. Complete still succeeds for an address missing there, so a load can
    // work where Contains says false.
    bool Contains(std::string_view address) const override { return assets.count(std::string(address)) > 0; }
    // Differs from LoadAsync only in the `text` flag. Neither calls `done` nor looks at `ready`;
    // the request just waits.
    void LoadTextAsync(const std::string& address, LoadDone done) override {
        requests.push_back({address, true, _loop.FrameCount(), std::move(done)});
    }
    void LoadAsync(const std::string& address, LoadDone done) override {
        requests.push_back({address, false, _loop.FrameCount(), std::move(done)});
    }
    void GetDownloadSizeAsync(const std::string& address, std::function<void(std::int64_t)> done) override {
        sizeQueries.emplace_back(address, std::move(done));
    }
    // Only notes the handle, in order and with repeats, so a double release shows as two entries.
    void Release(platform::AssetHandle handle) override { released.push_back(handle); }
    void ReleaseInstance(platform::SceneObject& instance) override { instance.Graph().Destroy(instance); }
    void UnloadUnusedAssets() override { ++unloadUnused; }

    // Finishes the oldest unfinished request for the address, with its asset from `assets` (a
    // text asset of the address when none is given) or failing with the text.
    void Complete(const std::string& address) { Finish(address, std::nullopt); }
    void Fail(const std::string& address, const std::string& failure) { Finish(address, failure); }
    void AnswerSizes(std::int64_t size) {
        // The list is moved out before the callbacks run, because a callback may ask for another
        // size. Such a new query lands in the emptied list and waits for the next AnswerSizes
        // instead of disturbing this loop.
        auto queries = std::move(sizeQueries);
        for (auto& [address, done] : queries) {
            done(size);
        }
    }

    // Includes finished requests and keeps the order in which they were asked.
    std::vector<std::string> StartedInFrame(std::uint64_t frame) const {
        std::vector<std::string> out;
        for (const auto& r : requests) {
            if (r.frame == frame) {
                out.push_back(r.address);
            }
        }
        return out;
    }
    std::size_t InFlight() const {
        return static_cast<std::size_t>(
            std::count_if(requests.begin(), requests.end(), [](const Request& r) { return !r.finished; }));
    }
    // Counts finished requests too, so a result of 2 means the address was loaded twice, not that
    // two loads are open.
    std::size_t RequestCount(const std::string& address) const {
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [&](const Request& r) { return r.address == address; }));
    }

    // Starts true, so most setups need no Initialize; a test sets it to false to hold the
    // catalogue back.
    bool ready = true;
    // Repeated loads of an address listed here share one asset object, while the fallback text
    // asset is created afresh for each load.
    std::map<std::string, std::shared_ptr<platform::Asset>> assets;
    std::vector<Request> requests;
    std::vector<std::pair<std::string, std::function<void(std::int64_t)>>> sizeQueries;
    std::vector<platform::AssetHandle> released;
    int unloadUnused = 0;

private:
    void Finish(const std::string& address, const std::optional<std::string>& failure) {
        // Requests are appended, so the first open match is the oldest. With two open loads of one
        // address, two Complete calls finish them in the order asked.
        auto it = std::find_if(requests.begin(), requests.end(),
                               [&](const Request& r) { return r.address == address && !r.finished; });
        if (it == requests.end()) {
            // Finishing a load nobody asked for throws, so a mistyped address cannot pass
            // unnoticed.
            throw std::logic_error("no open request for " + address);
        }
        // Marked before the callback runs: a nested Complete for the same address then picks the
        // next request, and InFlight no longer counts this one.
        it->finished = true;
        platform::AssetLoad load;
        load.Address = address;
        // Tests whether a failure was given, not whether it has text, so an empty message still
        // fails the load.
        if (failure) {
            load.Status = platform::AsyncStatus::Failed;
            load.Failure = *failure;
        } else {
            load.Status = platform::AsyncStatus::Succeeded;
            auto asset = assets.find(address);
            load.Result =
                asset != assets.end() ? asset->second : std::make_shared<platform::TextAsset>(address, "");
            // Handles start at 1 and only successful loads use one up: success, failure, success
            // gives 1, none, 2.
            load.Handle = platform::AssetHandle{++_handles};
        }
        // Growing `requests` may move its storage, which would invalidate `it` and the stored
        // callback while it is still running, hence the copy.
        auto done = it->done; // the completion may add requests
        done(load);
    }

    platform::FrameLoop& _loop;
    std::uint64_t _handles = 0;
};

// A type handler that records what it was handed.
class RecordingHandler final : public content::IResourceTypeHandler {
public:
    // Takes any kind of data, since only the name is kept. The name is recorded before the await,
    // and the handler then stays active until a later frame.
    platform::Routine Handle(content::ResourceDefinitionPtr def, content::LoadedData data) override {
        handled.push_back(def->Name);
        (void)data;
        co_await platform::NextFrame();
    }
    std::vector<std::string> handled;
};

// Messages of one type published on a bus, in order.
template <class T> class Recorder {
public:
    template <class F>
    Recorder(kernel::IMessageBus& bus, F key)
        : _token(bus.Subscribe<T>([this, key](const T& m) { seen.push_back(key(m)); })) {}
    // Declared before the token, so it exists before the subscription starts and is destroyed
    // after the token.
    std::vector<std::string> seen;

private:
    kernel::MessageSubscriptionToken _token;
};

// The resource pipeline without the scene root: registry, manifest loader, queue and the
// repositories, wired as at start-up over the given catalogue.
struct Pipeline {
    // Members are built in declaration order, so the bus and host exist before the parts that take
    // them. The links form a ring: the queue needs the manifest loader, which needs the registry,
    // which needs the queue. The constructor body closes it with pointers to members, so a
    // Pipeline must not be copied or moved.
    Pipeline(platform::FrameLoop& frameLoop, platform::IAssetCatalogue& catalogue)
        : loop(frameLoop), host(loop), manifests(factory, host), resources(host), prefabs(bus), textures(bus),
          materials(bus), sounds(bus), shaders(bus), queue(loop, catalogue, manifests, bus),
          soundHandler(sounds), prefabHandler(prefabs), textureHandler(textures), materialHandler(materials),
          shaderHandler(shaders) {
        manifests.AddLoader("resources", &resources);
        resources.SetResourceLoader(&queue);
        resources.AddResourceTypeHandler("sound", &soundHandler);
        // The manifest loader has two roles: it passes "resources" sections to the registry and
        // also handles loaded resources of type "manifest", so one manifest can bring in another.
        resources.AddResourceTypeHandler("manifest", &manifests);
        resources.AddResourceTypeHandler("prefab", &prefabHandler);
        resources.AddResourceTypeHandler("texture", &textureHandler);
        resources.AddResourceTypeHandler("material", &materialHandler);
        resources.AddResourceTypeHandler("shader", &shaderHandler);
    }

    // Each frame is a thirtieth of a second, so Step(30) advances about one second; zero or a
    // negative count does nothing.
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            loop.Step(1.0f / 30.0f);
        }
    }

    platform::FrameLoop& loop;
    kernel::MessageBus bus;
    TestContentHost host;
    content::XmlGraphSerializerFactory factory;
    content::ManifestLoader manifests;
    content::ResourceManager resources;
    content::PrefabRepository prefabs;
    content::TextureRepository textures;
    content::MaterialRepository materials;
    content::SoundRepository sounds;
    content::ShaderRepository shaders;
    content::ResourcesResourceLoader queue;
    content::SoundResourceTypeHandler soundHandler;
    content::PrefabTypeHandler prefabHandler;
    content::TextureTypeHandler textureHandler;
    content::MaterialTypeHandler materialHandler;
    content::ShaderTypeHandler shaderHandler;
};

} // namespace mirelon::testing
