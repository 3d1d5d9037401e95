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

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace mirelon::testing {

// Keeps every queued request; a test answers the latest one of a method.
class FakeRemote : public server::IRemoteServices {
public:
    struct Sent {
        server::IAsyncCall* call;
        std::shared_ptr<server::WebMessage> message;
        nlohmann::json body;
    };

    std::shared_ptr<server::WebMessage> CreateMessage() override {
        return std::make_shared<server::WebMessage>(++_id);
    }
    const std::string& Endpoint() const override { return _endpoint; }
    void Endpoint(std::string endpoint) override { _endpoint = std::move(endpoint); }
    void QueueMessage(server::IAsyncCall& call, std::shared_ptr<server::WebMessage> message) override {
        sent.push_back({&call, message, nlohmann::json::parse(message->postData)});
    }
    const server::IJsonConverter& Converter() const override { return _converter; }
    bool LogsReplyBodies() const override { return false; }

    std::vector<nlohmann::json> Params(const std::string& method) const {
        std::vector<nlohmann::json> params;
        for (const auto& s : sent) {
            if (s.body.at("method") == method) {
                params.push_back(s.body.at("params"));
            }
        }
        return params;
    }
    void Reply(const std::string& method, const nlohmann::json& result) {
        Answer(method, nlohmann::json{{"jsonrpc", "2.0"}, {"id", "1"}, {"result", result}});
    }
    void Fail(const std::string& method, const std::string& message) {
        Answer(method, nlohmann::json{{"jsonrpc", "2.0"},
                                      {"id", "1"},
                                      {"error", {{"code", -32000}, {"message", message}}}});
    }

    std::vector<Sent> sent;

private:
    void Answer(const std::string& method, const nlohmann::json& envelope) {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
            if (it->body.at("method") == method) {
                const Sent target = *it; // handlers may queue more requests
                target.call->HandleResult(target.message, envelope.dump());
                return;
            }
        }
        ADD_FAILURE() << "no request " << method;
    }

    std::int32_t _id = 0;
    std::string _endpoint = "http://127.0.0.1/";
    server::StandardJsonConverter _converter;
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
