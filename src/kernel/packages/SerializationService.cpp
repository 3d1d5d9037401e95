/*
 * Moves the state of the registered serializers to and from save files. OnAllRegistered creates
 * the processor and collects the serializers, Initialize reads them one per frame, and only then
 * do the timed saves in Update start. Timer, pause, quit and scene change all end in
 * SerializeGame, which hands the text of each changed service to the processor and then flushes.
 * The flags DeSerialized and Serialized on the services decide what is read and written, and
 * RollBack clears Serialized again when a save fails.
 */
#include "kernel/packages/SerializationService.h"

#include "kernel/packages/StandardSaveDataProcessor.h"
#include "kernel/packages/TypeNames.h"
#include "kernel/values/CryptoHelper.h"
#include "kernel/values/GameVersionUtilities.h"
#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cctype>

namespace corvane::services::serialization {

using core::LogTypes;
using core::RuntimeTypeName;
using mirelon::platform::Routine;

namespace {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // The size test comes first because std::equal reads as many characters from b as a has. The
    // casts are needed since tolower is undefined for a negative char.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string SceneNameOf(const IGameSerializer& gameSerializer) {
    if (const auto* component = dynamic_cast<const mirelon::platform::Component*>(&gameSerializer)) {
        if (const auto* scene = component->Owner().GetScene()) {
            return scene->Name();
        }
    }
    return {};
}

} // namespace

SerializationService::SerializationService(core::ServiceManager& registry,
                                           const mirelon::platform::DataFolder& dataFolder,
                                           std::string_view appVersion, mirelon::platform::IFrameLoop* loop)
    : _registry(registry), _dataFolder(dataFolder),
      _gameRelease(mirelon::kernel::GameVersionUtilities::GetGameRelease(appVersion)) {
    if (loop != nullptr) {
        // The callback captures this. _update is the last member declared, so it is destroyed
        // before the other members that Update reads.
        _update = loop->OnUpdate([this](float dt) { Update(dt); });
    }
}

SerializationService::~SerializationService() = default;

void SerializationService::OnAllRegistered() {
    // Replaces a processor given to SetDataProcessor earlier, so a custom one must be set after
    // this hook.
    _processor = std::make_unique<StandardSaveDataProcessor>(_dataFolder);
    GetGameSerializer();
}

void SerializationService::GetGameSerializer() {
    _gameSerializers = _registry.GetServices<IGameSerializer>();
}

void SerializationService::OnBeforeSceneChanged() {
    if (AutoSaving) {
        SerializeGame();
    }
}

void SerializationService::OnAfterSceneChanged() {
    // Stops the timed saves until Initialize has run again for the services of the new scene.
    _isInitialized = false;
    GetGameSerializer();
}

Routine SerializationService::Initialize() {
    if (!_processor) {
        throw std::logic_error("save games cannot be loaded before every package service is registered");
    }
    _initializeMessage = "Loading savegame...";
    std::vector<IGameSerializer*> unDeserialized;
    std::copy_if(_gameSerializers.begin(), _gameSerializers.end(), std::back_inserter(unDeserialized),
                 [](const IGameSerializer* s) { return !s->DeSerialized(); });
    const std::size_t n = unDeserialized.size();
    for (std::size_t i = 0; i < n; ++i) {
        IGameSerializer& gameSerializer = *unDeserialized[i];
        _initializeMessage = "Loading savegame - " + RuntimeTypeName(gameSerializer);
        Deserialize(gameSerializer);
        _progress = static_cast<float>(i) / static_cast<float>(n);
        // One service per frame lets progress and message change between loads. The list holds raw
        // pointers across frames, so its services must outlive the routine.
        co_await mirelon::platform::NextFrame();
    }
    // A second pass, so that OnAllDeserialized runs once the whole list has been read and a
    // service may use the state of the others.
    for (IGameSerializer* gameSerializer : unDeserialized) {
        if (gameSerializer->DeSerialized()) {
            gameSerializer->OnAllDeserialized();
        }
    }
    // The first timed save waits at least 120 seconds: an interval of 60 gives 120, an interval of
    // 300 gives 300.
    _timer = std::max(SerializeInterval, 120.0f);
    _isInitialized = true;
}

Routine SerializationService::Deinitialize() {
    co_return;
}

std::string SerializationService::GetTypeHash(std::string_view typeName, std::string_view sceneName) {
    std::string text(typeName);
    text.append(sceneName);
    text += KeySuffix;
    // The hash is the key by which a file is found again. A renamed class or scene, or another
    // suffix, gives another key, and the existing file is no longer found.
    return mirelon::kernel::MD5Helper::CalculateHash(text);
}

std::string SerializationService::GetKey(const IGameSerializer& gameSerializer, bool isPlayerData) const {
    return GetTypeHash(RuntimeTypeName(gameSerializer),
                       SceneNameOf(gameSerializer) + (isPlayerData ? "PlayerData" : ""));
}

void SerializationService::Deserialize(IGameSerializer& gameSerializer) {
    Deserialize(gameSerializer, GetKey(gameSerializer, false));
    // Set even when there was no file or it was ignored. SerializeGame skips a service without
    // this flag, so it would otherwise not be saved.
    gameSerializer.SetDeSerialized(true);
}

void SerializationService::Deserialize(IGameSerializer& gameSerializer, std::string_view key) {
    // An unreadable file must not stop the other services from loading; the service keeps its
    // current state, and the file is replaced by the next save of that service.
    try {
        auto data = GetDeserializedData(key, false);
        if (data) {
            ApplyData(gameSerializer, *data);
        }
    } catch (const std::exception& e) {
        _registry.Logger().Log(*this, RuntimeTypeName(gameSerializer) + " - savegame ignored: " + e.what(),
                               LogTypes::Error);
    }
}

void SerializationService::ApplyData(IGameSerializer& gameSerializer, const DeserializedData& data) {
    const std::string typeName = RuntimeTypeName(gameSerializer);
    // Data of the same release goes in directly. Data of another release, such as "1.22" read by
    // "1.23", goes through ConvertOldJson, and so does data whose direct read throws. An exception
    // from the converted text is left to the calling Deserialize, which logs it.
    if (data.Version == _gameRelease) {
        try {
            gameSerializer.Deserialize(data.Json);
            return;
        } catch (const std::exception&) {
            _registry.Logger().Log(*this, typeName + " - Serialization failed: converting old savegame...",
                                   LogTypes::Warning);
        }
    } else {
        _registry.Logger().Log(*this, typeName + " - converting old savegame...", LogTypes::Log);
    }
    std::string converted = gameSerializer.ConvertOldJson(data.Json, data.GameVersion(), data.PatchVersion());
    gameSerializer.Deserialize(converted);
}

std::optional<DeserializedData> SerializationService::GetDeserializedData(std::string_view key,
                                                                          bool playerData) {
    if (!_processor) {
        return std::nullopt;
    }
    auto text = _processor->LoadSaveData(key, playerData);
    if (!text) {
        return std::nullopt;
    }
    return ParseSaveGame(*text);
}

void SerializationService::Serialize(IGameSerializer& gameSerializer) {
    // Must give the same key as GetKey with isPlayerData false, or Deserialize would not find the
    // file. This method neither flushes nor sets the Serialized flag; SerializeGame does both.
    std::string key = GetTypeHash(RuntimeTypeName(gameSerializer), SceneNameOf(gameSerializer));
    Serialize(key, gameSerializer.Serialize(), false);
}

void SerializationService::Serialize(std::string_view key, std::string_view json, bool isPlayerData) {
    _processor->WriteSaveData(key, ComposeSaveGame(SavegameHeader, _gameRelease, json), isPlayerData);
}

void SerializationService::RollBack(const std::vector<IGameSerializer*>& written) {
    // The buffered texts are dropped with the failed save, so these services must be saved again.
    for (IGameSerializer* gameSerializer : written) {
        gameSerializer->SetSerialized(false);
    }
    if (auto* standard = dynamic_cast<StandardSaveDataProcessor*>(_processor.get())) {
        // Discarded before the restore, so that a later Flush cannot write texts of the failed
        // save over the restored files.
        standard->DiscardPending();
        try {
            if (standard->ReStoreBackup()) {
                standard->DeleteBackup();
            }
        } catch (const std::exception& e) {
            // The backup stays in its folder for the next attempt.
            _registry.Logger().Log(*this, std::string("Could not restore the savegame backup: ") + e.what(),
                                   LogTypes::Error);
        }
    }
}

void SerializationService::SerializeGame() {
    if (!_processor) {
        return;
    }
    auto* standard = dynamic_cast<StandardSaveDataProcessor*>(_processor.get());
    if (standard != nullptr) {
        try {
            // Taken before any service is asked for its text, so a failure here needs no RollBack:
            // nothing has been handed over or flagged yet.
            standard->StoreBackup();
        } catch (const std::exception& e) {
            throw SerializationException(std::string("Could not back up the savegame because of: ") +
                                         e.what());
        }
    }

    std::string names;
    std::vector<IGameSerializer*> written;
    for (IGameSerializer* gameSerializer : _gameSerializers) {
        try {
            // An unchanged service has nothing new to write. One not yet read must not be saved,
            // or its starting state would replace the file still to be loaded.
            if (gameSerializer->Serialized() || !gameSerializer->DeSerialized()) {
                continue;
            }
            if (auto* initializeable = dynamic_cast<initializeable::IInitializeableService*>(gameSerializer);
                initializeable != nullptr && !initializeable->IsInitialized()) {
                continue;
            }
            Serialize(*gameSerializer);
            // Set before Flush has succeeded, so written records which services RollBack has to
            // unflag.
            gameSerializer->SetSerialized(true);
            written.push_back(gameSerializer);
            names += RuntimeTypeName(*gameSerializer) + ", ";
        } catch (const std::exception& e) {
            RollBack(written);
            throw SerializationException("Could not serialize " + RuntimeTypeName(*gameSerializer) +
                                         " because of: " + e.what());
        }
    }

    // The backup goes only once every file has been replaced.
    try {
        _processor->Flush();
    } catch (const std::exception& e) {
        RollBack(written);
        throw SerializationException(std::string("Could not write the savegame because of: ") + e.what());
    }
    if (standard != nullptr) {
        standard->DeleteBackup();
    }
    _registry.Logger().Log(*this, "Serialized all: " + names, LogTypes::Log);
}

void SerializationService::Update(float dt) {
    if (!AutoSaving || SerializeInterval <= 0.0f || !_isInitialized) {
        return;
    }
    // With an interval of 60, a timer of 0.01 and a dt of 0.03 give -0.02, then one save and a new
    // timer of 59.98, so the overshoot is taken off the next period.
    _timer -= dt;
    if (_timer <= 0.0f) {
        // Scheduled before saving, so that a failing save is retried a period later, not every frame.
        _timer += SerializeInterval;
        SerializeGame();
    }
}

void SerializationService::OnApplicationPause(bool pause) {
    if (pause && AutoSaving) {
        SerializeGame();
    }
}

void SerializationService::OnApplicationQuit() {
    if (AutoSaving) {
        SerializeGame();
    }
}

bool SerializationService::DeleteSaveGame() {
    return _processor && _processor->DeleteAllData();
}

bool SerializationService::DeleteSaveGame(std::string_view typeName) {
    for (IGameSerializer* gameSerializer : _gameSerializers) {
        if (EqualsIgnoreCase(RuntimeTypeName(*gameSerializer), typeName)) {
            // The first match decides, and only the saved data is deleted: the service keeps its
            // state in memory and its flags.
            return _processor && _processor->DeleteSaveData(GetKey(*gameSerializer, false));
        }
    }
    return false;
}

void SerializationService::SaveTo(std::string_view slotName) {
    if (auto* standard = dynamic_cast<StandardSaveDataProcessor*>(_processor.get())) {
        // Cleared first, so that files from an earlier save in this slot do not mix with the new
        // ones. SerializeGame is not called here; a caller that wants the latest state in the slot
        // must save first.
        standard->ClearSlot(slotName);
        standard->SaveTo(slotName);
    }
}

bool SerializationService::LoadFrom(std::string_view slotName) {
    auto* standard = dynamic_cast<StandardSaveDataProcessor*>(_processor.get());
    // The services in memory stay as they are until they are deserialized again, and Initialize
    // skips those whose DeSerialized flag is still set.
    return standard != nullptr && standard->LoadFrom(slotName);
}

} // namespace corvane::services::serialization
