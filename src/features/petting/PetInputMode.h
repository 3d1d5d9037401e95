#pragma once

#include "input/modes/IInputMode.h"
#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "presentation/camera/CameraSeams.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/seams/ISimulationListener.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
}
namespace mirelon::platform {
class RoutineHost;
class SceneGraph;
} // namespace mirelon::platform
namespace mirelon::input {
class InputManager;
}
namespace mirelon::park {
class ParkSimulator;
}
namespace mirelon::world {
class GameEntity;
}

namespace mirelon::features {

class AnimalDataProvider;

// What the pet mode needs around it; any may be missing (tests leave out the scene).
struct PetModeServices {
    kernel::IMessageBus* Bus = nullptr;
    input::InputManager* Input = nullptr;
    platform::RoutineHost* Routines = nullptr;
    park::ParkSimulator* Simulator = nullptr;
    platform::SceneGraph* Graph = nullptr;
    // Whether the park on screen is the player's own; a friend's park sends no petting.
    std::function<bool()> IsOwnPark;
    // Whether a started timed-petting task of that species is due (unfulfilled, not cooling).
    std::function<bool(const std::string& speciesId)> TimedPettingDue;
    // Whether the pointer over that cell strokes the animal; by default a ray from the main camera
    // through the handled touch that hits the animal's body, or a cell the animal stands on.
    std::function<bool(world::Cell cell)> Strokes;
    // Sends the petting ("petAnimal").
    std::function<void(AnimalDataProvider& animal, bool byTime)> SendPetting;
};

// Petting one animal: the camera closes in, a pointing hand shows the stroke when the player does
// not stroke, strokes raise at most two hearts effects, and three seconds after the first stroke
// the mode commits itself and sends the petting. A cancel sends nothing.
class PetInputMode : public input::InputMode,
                     public presentation::IPetCameraFocus,
                     public ui::IPetInputMode,
                     public world::ISimulationListener {
public:
    static constexpr float PointerDelaySeconds = 2.0f;
    static constexpr float TurnPollSeconds = 0.5f;
    static constexpr float PointerAfterTurnSeconds = 1.0f;
    static constexpr float CommitDelaySeconds = 3.0f;
    static constexpr std::int32_t MaxHearts = 2;
    static constexpr float RevertZoom = 0.7f;

    PetInputMode(AnimalDataProvider& animal, PetModeServices services, bool setLastZoom);
    ~PetInputMode() override;

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool down, world::Cell cell, bool scrolling, bool colliderHit) override;
    bool IsHotZone(world::Cell) override { return true; }
    bool ShouldScrollAtBorder() const override { return false; }

    // The camera's callbacks while it zooms during petting.
    void Focus(bool tween) override;
    void SetCameraZoomed(bool zoomed) override { CameraZoomed = zoomed; }

    void AdvanceSimulation(world::ParkState&) override {}
    // On each game tick a zoom since the last one brings the pointer back at the new place.
    void UpdateSimulation() override;

    bool Started() const { return _started; }
    bool PointerShown() const { return _pointerShown; }
    bool RoutinesRunning() const;
    bool SetLastZoom() const { return _setLastZoom; }
    bool CameraZoomed = false;

protected:
    void OnCurrentCellSet(std::optional<world::Cell> cell, bool changed) override;

private:
    std::shared_ptr<world::GameEntity> Entity() const;
    bool DefaultStroke(world::Cell cell) const;
    void SpawnPointer();
    void EndPointer();
    void CleanUp();
    platform::Routine PointerRoutine();
    platform::Routine CommitRoutine();
    void ReachRotation();

    // Held weakly: a disposed park frees its modules while the entity object may live on.
    std::weak_ptr<AnimalDataProvider> _animal;
    std::string _animalId;
    std::weak_ptr<world::GameEntity> _entity;
    PetModeServices _services;
    bool _setLastZoom;
    bool _started = false;
    bool _didPet = false;
    bool _rotationReached = false;
    bool _pointerShown = false;
    bool _committing = false;
    std::int32_t _particleEffectsCount = 0;
    platform::RoutineHandle _pointerRoutine;
    platform::RoutineHandle _commitRoutine;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
