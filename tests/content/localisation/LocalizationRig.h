#pragma once

#include "content/localisation/CachedLocalization.h"
#include "content/localisation/DeviceLanguage.h"
#include "content/localisation/LocalizationConfigService.h"
#include "kernel/services/MessageBus.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/transport/IAsyncCall.h"
#include "server/transport/IRemoteServices.h"
#include "server/transport/StandardJsonConverter.h"
#include "server/transport/WebMessage.h"
#include "server/util/UtilService.h"
#include "support/FakeServiceLocator.h"
#include "support/GameLogRig.h"
#include "support/RecordingRemote.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace mirelon::testing {

// Answers the latest request of a method (the tests of retries answer the repeated one).
class FakeRemote : public RecordingRemote {
public:
    FakeRemote() : RecordingRemote(Answers::Latest) {}
};

// A chunk reply of `count` keys "k<offset+i>" → "text <offset+i>".
inline nlohmann::json Chunk(int offset, int count, const std::string& checksum = "sum") {
    nlohmann::json loca = nlohmann::json::object();
    for (int i = 0; i < count; ++i) {
        loca["k" + std::to_string(offset + i)] = "text " + std::to_string(offset + i);
    }
    return {{"checksum_matches", false}, {"Checksum", checksum}, {"Loca", loca}};
}

// The text table service on a fake transport, with the game log, a memory key-value store and a
// temporary data folder for its chunk cache.
class LocalizationRig {
public:
    explicit LocalizationRig(content::LanguageId system = content::LanguageId::English)
        : root(std::filesystem::temp_directory_path() /
               ("mirelon-loca-" + std::to_string(std::random_device{}()))),
          data(root), logs(locator, bus), device(store, system), folder{data, ""} {
        Build();
    }
    ~LocalizationRig() {
        loca.reset();
        std::filesystem::remove_all(root);
    }

    // A new service over the same device state, as on the next start of the app.
    void Build() {
        loca.reset();
        loca = std::make_unique<content::CachedLocalization>(util, bus, config, device, folder,
                                                             kernel::Later<server::IUserManager>(locator));
        loca->SetUserNameSource([this] { return userName; });
        locator.Provide<content::ILocalization>(loca.get());
    }

    // Starts the service and answers the config call and the language list.
    void Start(const nlohmann::json& languages = {"EN", "DE"}) {
        loca->Initialize();
        remote.Reply("getReplaceAbleKeys", {{"templates", templates}});
        remote.Reply("getLanguageSelection", languages);
    }

    std::filesystem::path root;
    platform::DataFolder data;
    FakeServiceLocator locator;
    kernel::MessageBus bus;
    GameLogRig logs;
    platform::MemoryKeyValueStore store;
    FakeRemote remote;
    server::UtilService util{remote};
    content::LocalizationConfigService config{remote};
    content::DeviceLanguage device;
    content::CacheFolder folder;
    std::unique_ptr<content::CachedLocalization> loca;
    std::optional<std::string> userName = "Rexi";
    nlohmann::json templates = nlohmann::json::array();
};

} // namespace mirelon::testing
