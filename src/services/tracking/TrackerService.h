#pragma once

#include "kernel/packages/IGameSerializer.h"
#include "kernel/packages/IInitializeableService.h"
#include "services/tracking/ConsentService.h"

#include <string>
#include <string_view>

namespace mirelon::services::tracking {

// What the trackers share as package services: loaded first (-2030, before the consent that
// switches them on), nothing to do on registration or scene changes, their queue a save-game
// entry with the serialiser's flags. Each keeps its own initialisation, queue and consent answer.
class TrackerService : public corvane::services::initializeable::IInitializeableService,
                       public corvane::services::serialization::IGameSerializer,
                       public IConsentService {
public:
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}

    bool IsInitialized() const override { return _isInitialized; }
    float Progress() const override { return _isInitialized ? 1.0f : 0.0f; }
    corvane::services::initializeable::GameInitializingPriorities Priority() const override {
        return static_cast<corvane::services::initializeable::GameInitializingPriorities>(-2030);
    }
    void OnEverythingInitialized() override {}

    std::string ConvertOldJson(std::string_view oldJson, int, int) override { return std::string(oldJson); }
    void OnAllDeserialized() override {}
    bool Serialized() const override { return _serialized; }
    void SetSerialized(bool serialized) override { _serialized = serialized; }
    bool DeSerialized() const override { return _deSerialized; }
    void SetDeSerialized(bool deSerialized) override { _deSerialized = deSerialized; }

protected:
    bool _isInitialized = false;
    // Cleared by every change of the queue, set once the save game has it.
    bool _serialized = true;
    bool _deSerialized = false;
};

} // namespace mirelon::services::tracking
