#pragma once

#include "kernel/packages/IGameSerializer.h"
#include "kernel/packages/IInitializeableService.h"
#include "kernel/packages/ISaveDataProcessor.h"
#include "kernel/packages/SaveGameHeader.h"
#include "kernel/packages/ServiceManager.h"
#include "platform/core/Subscription.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/ApplicationEvents.h"
#include "platform/scene/Component.h"

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::platform {
class DataFolder;
}

namespace corvane::services::serialization {

// A save that could not be completed; the save files are as they were before it.
class SerializationException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Saves and restores the state of every registered IGameSerializer, one file per service:
// "|/-" + {"$id":"1","Version":"<release>"} + "-/|" + the service's own JSON text.
//
// Files are read only through each service's own Deserialize: nothing in a file chooses a type.
// A file that cannot be read is logged and ignored (the service keeps its state and counts as
// read). Saving keeps a backup of the folder until every file has been written, and restores it
// when any step fails.
class SerializationService : public mirelon::platform::Component,
                             public initializeable::IInitializeableService,
                             public mirelon::platform::IApplicationPauseHandler,
                             public mirelon::platform::IApplicationQuitHandler {
public:
    static constexpr const char* KeySuffix = "Rq4tV_hm8*Lp#c";

    // New files carry the release of appVersion ("1.23.4" gives "1.23"). With a loop the service
    // saves on its timer; without one Update must be called by the owner.
    SerializationService(core::ServiceManager& registry, const mirelon::platform::DataFolder& dataFolder,
                         std::string_view appVersion, mirelon::platform::IFrameLoop* loop = nullptr);
    ~SerializationService() override;

    float SerializeInterval = 60.0f;
    bool AutoSaving = true;
    std::string SavegameHeader = std::string(DefaultSavegameHeader);

    ISaveDataProcessor* Processor() const { return _processor.get(); }
    void SetDataProcessor(std::unique_ptr<ISaveDataProcessor> processor) {
        _processor = std::move(processor);
    }

    // IService
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override;
    void OnBeforeSceneChanged() override;
    void OnAfterSceneChanged() override;
    void OnSceneReady() override {}

    // IInitializeableService
    bool IsInitialized() const override { return _isInitialized; }
    float Progress() const override { return _progress; }
    std::string InitializeMessage() const override { return _initializeMessage; }
    initializeable::GameInitializingPriorities Priority() const override {
        return initializeable::GameInitializingPriorities::SerializationService;
    }
    mirelon::platform::Routine Initialize() override;
    mirelon::platform::Routine Deinitialize() override;
    void OnEverythingInitialized() override {}

    // Saves every service whose state changed. Throws SerializationException when a service
    // cannot be serialized or a file cannot be written; the files are then restored.
    void SerializeGame();
    void Serialize(IGameSerializer& gameSerializer);
    void Serialize(std::string_view key, std::string_view json, bool isPlayerData);

    void Deserialize(IGameSerializer& gameSerializer);
    void Deserialize(IGameSerializer& gameSerializer, std::string_view key);
    // Throws SaveGameFormatError for a file that cannot be read.
    std::optional<DeserializedData> GetDeserializedData(std::string_view key, bool playerData);

    std::string GetKey(const IGameSerializer& gameSerializer, bool isPlayerData) const;
    static std::string GetTypeHash(std::string_view typeName, std::string_view sceneName);

    void GetGameSerializer();

    // Frame, pause and quit hooks.
    void Update(float dt);
    void OnApplicationPause(bool pause) override;
    void OnApplicationQuit() override;

    bool DeleteSaveGame();
    bool DeleteSaveGame(std::string_view typeName);
    void SaveTo(std::string_view slotName);
    bool LoadFrom(std::string_view slotName);
    void ConvertOldSavegames() {}

private:
    void ApplyData(IGameSerializer& gameSerializer, const DeserializedData& data);
    void RollBack(const std::vector<IGameSerializer*>& written);

    core::ServiceManager& _registry;
    const mirelon::platform::DataFolder& _dataFolder;
    std::string _gameRelease;
    std::unique_ptr<ISaveDataProcessor> _processor;
    std::vector<IGameSerializer*> _gameSerializers;
    float _timer = 0.0f;
    bool _isInitialized = false;
    float _progress = 0.0f;
    std::string _initializeMessage;
    mirelon::platform::Subscription _update;
};

} // namespace corvane::services::serialization
