#pragma once

#include "kernel/services/IGameConstants.h"
#include "kernel/services/InitializableService.h"
#include "kernel/services/ServiceManager.h"
#include "kernel/services/WebError.h"
#include "platform/core/Subscription.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {

class IMessageBus;

// One value of the server's constants table, by its JSON kind.
struct GameConstantValue {
    enum class Kind { Integer, Float, String, Other };
    Kind kind = Kind::Other;
    double number = 0.0;
    std::string text;
};

// The reply of util.getGameConstantsTable: the table's keys in the server's order.
struct GetGameConstantsTableResponse {
    std::vector<std::pair<std::string, GameConstantValue>> entries;
};

// Where the constants table comes from (the util service of the server layer).
class IGameConstantsSource {
public:
    virtual ~IGameConstantsSource() = default;
    // Both handlers receive every reply of the table call until the subscriptions are disposed.
    [[nodiscard]] virtual std::pair<platform::Subscription, platform::Subscription>
    AttachGameConstantsTable(std::function<void(const GetGameConstantsTableResponse&)> onComplete,
                             std::function<void(const WebError&)> onError) = 0;
    virtual void GetGameConstantsTable() = 0;
};

// The server's table of game constants, fetched in phase PreInit1. Number texts are read with the
// invariant culture ("." as the decimal mark), whatever the device's locale.
class GameConstants : public InitializableService, public IGameConstants {
public:
    using Inject = kernel::Inject<IGameConstantsSource, IMessageBus>;
    GameConstants(IGameConstantsSource& utilService, IMessageBus& bus);

    InitPriority Priority() const override { return InitPriority::PreInit1; }
    bool NickPageAutoInit() const override { return false; }

    float GetNumber(std::string_view key) const override;
    const std::string& GetString(std::string_view key) const override;
    bool HasConstant(std::string_view key) const override;
    bool HasStringConstant(std::string_view key) const override;

    void Process(const GetGameConstantsTableResponse& response);

protected:
    void InitializeSelf() override;
    void DeInitializeSelf() override;

private:
    IGameConstantsSource* _utilService; // never null
    std::optional<std::map<std::string, float, std::less<>>> _gameConstants;
    std::optional<std::map<std::string, std::string, std::less<>>> _gameConstantsString;
    platform::Subscription _onComplete;
    platform::Subscription _onError;
};

// Shortcuts to the registered IGameConstants, fetched from the service locator on every call.
class Const {
public:
    static float Get(std::string_view key);
    static bool Has(std::string_view key);
    static const std::string& GetString(std::string_view key);
    static bool HasString(std::string_view key);
};

} // namespace mirelon::kernel
