/*
 * Loads the server's game constants and answers reads by key. InitializeSelf subscribes and sends
 * the request, Process sorts the answer into a number table and a text table, and only then does
 * the service count as initialised. The static Const functions reach the same tables through the
 * service locator, so callers need no reference to the service.
 */
#include "kernel/services/GameConstants.h"

#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/InvariantCulture.h"
#include "platform/core/GameDataError.h"
#include "platform/core/Log.h"

#include <stdexcept>

namespace mirelon::kernel {
namespace {

// Being noreturn, it lets the getters end in this call without a return value.
[[noreturn]] void NotFound(std::string_view key) {
    throw platform::GameDataError("Game Constant not found " + std::string(key));
}

IGameConstants& Registered() {
    IServiceLocator* locator = ServiceLocator::Instance();
    IGameConstants* constants = locator != nullptr ? locator->GetService<IGameConstants>() : nullptr;
    if (constants == nullptr) {
        throw std::logic_error("IGameConstants is not registered");
    }
    return *constants;
}

} // namespace

GameConstants::GameConstants(IGameConstantsSource& utilService, IMessageBus& bus)
    : InitializableService(bus), _utilService(&utilService) {}

void GameConstants::InitializeSelf() {
    if (IsInitializedSelf()) {
        return;
    }
    // The handlers are attached and stored before the request goes out, so that even an immediate
    // answer is received. An error is only logged and leaves the service uninitialised.
    auto [complete, error] = _utilService->AttachGameConstantsTable(
        [this](const GetGameConstantsTableResponse& response) { Process(response); },
        [](const WebError& webError) { Logger::Log(webError); });
    _onComplete = std::move(complete);
    _onError = std::move(error);
    _utilService->GetGameConstantsTable();
}

void GameConstants::DeInitializeSelf() {
    _gameConstants.reset();
    _onComplete.Dispose();
    _onError.Dispose();
    IsInitializedSelf(false);
}

void GameConstants::Process(const GetGameConstantsTableResponse& response) {
    // Both tables start empty, so a key missing from a new answer does not keep its old value.
    _gameConstants.emplace();
    _gameConstantsString.emplace();
    for (const auto& [key, value] : response.entries) {
        switch (value.kind) {
        // Numbers are narrowed to float, which holds whole numbers exactly only up to 16777216;
        // 16777217 is read back as 16777216.
        case GameConstantValue::Kind::Integer:
        case GameConstantValue::Kind::Float:
            (*_gameConstants)[key] = static_cast<float>(value.number);
            break;
        case GameConstantValue::Kind::String:
            // A numeric text joins the numbers: "1.5" is then found by GetNumber but not by
            // GetString.
            if (const auto number = InvariantCulture::ParseDouble(value.text)) {
                (*_gameConstants)[key] = static_cast<float>(*number);
            } else {
                (*_gameConstantsString)[key] = value.text;
            }
            break;
        case GameConstantValue::Kind::Other:
            // A boolean, null, list or object reads as 0: say so, as a "true" would turn a switch off.
            platform::EngineLog::Warning("[GameConstants] " + key +
                                         " is neither a number nor a text; it reads as 0");
            (*_gameConstants)[key] = 0.0f;
            break;
        }
    }
    IsInitializedSelf(true);
}

float GameConstants::GetNumber(std::string_view key) const {
    if (_gameConstants) {
        if (const auto it = _gameConstants->find(key); it != _gameConstants->end()) {
            return it->second;
        }
    }
    // Tells a constant of the wrong type apart from one that is absent.
    if (HasStringConstant(key)) {
        throw platform::GameDataError("Game Constant " + std::string(key) + " is a text, not a number");
    }
    NotFound(key);
}

const std::string& GameConstants::GetString(std::string_view key) const {
    if (_gameConstantsString) {
        if (const auto it = _gameConstantsString->find(key); it != _gameConstantsString->end()) {
            // The reference points into the table and becomes invalid when Process fills it anew;
            // copy the text to keep it longer.
            return it->second;
        }
    }
    NotFound(key);
}

bool GameConstants::HasConstant(std::string_view key) const {
    return _gameConstants && _gameConstants->find(key) != _gameConstants->end();
}

bool GameConstants::HasStringConstant(std::string_view key) const {
    return _gameConstantsString && _gameConstantsString->find(key) != _gameConstantsString->end();
}

float Const::Get(std::string_view key) {
    // Throws std::logic_error without a registered service and GameDataError for an unknown key.
    return Registered().GetNumber(key);
}

bool Const::Has(std::string_view key) {
    IServiceLocator* locator = ServiceLocator::Instance();
    IGameConstants* constants = locator != nullptr ? locator->GetService<IGameConstants>() : nullptr;
    // Unlike Get, a missing locator or service simply gives false, so this can be asked early.
    return constants != nullptr && constants->HasConstant(key);
}

const std::string& Const::GetString(std::string_view key) {
    return Registered().GetString(key);
}

bool Const::HasString(std::string_view key) {
    IServiceLocator* locator = ServiceLocator::Instance();
    IGameConstants* constants = locator != nullptr ? locator->GetService<IGameConstants>() : nullptr;
    // Looks at texts only; a text that was parsed as a number gives false here.
    return constants != nullptr && constants->HasStringConstant(key);
}

} // namespace mirelon::kernel
