#pragma once

#include "input/modes/IInputMode.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/IMessageBus.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/NotPlaceableReason.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ILoca;
}
namespace mirelon::platform {
class IFrameLoop;
class SceneGraph;
class Tween;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class IPlaceableModule;
}

namespace mirelon::input {

class InputManager;
class MoveArrowClickedMessage;

// What the move mode works with; the running client fills it from the locator (FromLocator).
struct MoveEntityServices {
    kernel::IMessageBus* Bus = nullptr;
    // Takes the entity's cell as the handled touch; may be null.
    InputManager* Input = nullptr;
    // The reason texts; without it the keys are shown.
    const kernel::ILoca* Loca = nullptr;
    server::ISoundManager* Sound = nullptr;
    // Where the delayed start waits for the end of the frame.
    platform::IFrameLoop* Loop = nullptr;
    // The set-down lift; without it the object only gets its "SetDown" trigger.
    platform::TweenManager* Tweens = nullptr;
    // The cell under the pointer now (the park pointer input).
    std::function<std::optional<world::Cell>()> PointerCell;
    // Shows or hides the layer of pins over the park.
    std::function<void(bool)> ShowPinLayer;
    // The park camera may turn while an object is moved.
    std::function<void()> UnlockCameraRotation;
    // A mode started by dragging an object out of a list asks that the drag continue on the park
    // (the input module's take-over) under the same finger.
    std::function<void()> RequestDragOverride;

    // The running client's: the locator's bus, switchboard, texts, sounds and pin layer, the
    // graph's frame loop and its park pointer input. The camera lock stays unset until its scene
    // part exists.
    static MoveEntityServices FromLocator(platform::SceneGraph& graph);
};

// The mode in which the player moves one park object over the grid: it follows the pointer in
// grid steps keeping its grip, the overlay shows its cells valid or not, the arrows nudge it, it
// turns and flips, a release on a blocked spot tries the eight neighbours, a confirm commits
// through the entity's data provider and a cancel puts everything back.
class MoveEntityInputMode : public InputMode, public IPlacementInputMode, public IMoveEntityInputMode {
public:
    // The release search, in this order.
    static constexpr std::pair<int, int> ReleaseOffsets[8] = {{1, 0}, {0, 1},  {-1, 0},  {0, -1},
                                                              {1, 1}, {-1, 1}, {-1, -1}, {1, -1}};

    // placementSteps: 4 for path tiles, 1 otherwise. The entity goes to state Placing at once.
    MoveEntityInputMode(world::GameEntityPtr entity, bool drag, bool discardFirstInvalidMsg,
                        std::int32_t placementSteps, bool firstPlacement, MoveEntityServices services);
    ~MoveEntityInputMode() override;
    MoveEntityInputMode(const MoveEntityInputMode&) = delete;
    MoveEntityInputMode& operator=(const MoveEntityInputMode&) = delete;

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool down, Cell cell, bool scrolling, bool colliderHit) override;
    bool ShouldScrollAtBorder() const override { return true; }
    bool IsHotZone(Cell cell) override;

    CellSet OccupiedCells() const override;
    void Flip() override;
    world::GameEntity* Entity() const override { return _entity.get(); }
    void ConfirmPlacement(std::function<void(bool)> callback) override;

    void Rotate(std::int32_t degree);
    void RenewArrows() override;
    // The snapped form of a cell: each coordinate less its remainder (truncated) by the step.
    Cell Snapped(Cell cell) const;

    bool Started() const { return _started; }
    // The mode has ended (committed or cancelled) and will not run again.
    bool CleanedUp() const { return _cleanedUp; }
    bool Invalid() const { return _invalid; }
    const std::vector<world::NotPlaceableReason>& InvalidReasons() const { return _invalidReasons; }
    // Cleared when the rotate effect ends, at once for enclosures, and by the input-mode listener.
    bool IsRotating = false;

protected:
    void OnCurrentCellSet(std::optional<Cell> cell, bool changed) override;
    virtual void PostStart();
    virtual void CleanUp();
    virtual void RenewInvalidCells();
    virtual void ShowPlacementButtons(bool invalid);

    void MoveTo(Cell target);
    bool CheckCell(Cell cell);
    void ShowMessages(Cell cell);
    void ClearInValidCells();
    void ClearArrows();
    void OnMoveArrowClicked(const MoveArrowClickedMessage& message);
    void PlaySetDownSound();
    // The object drops onto the ground: lifted to 4 and lowered over 0.15 s, "SetDown" on its
    // animators (all of an enclosure's, else the first).
    void ShowSetDownEffect();
    // A puff of dust along every rim tile of the object's outline.
    void ShowDustEffects();
    // The turn: from a quarter back to the new rotation in 1 s while it squashes and stretches.
    void ShowRotateEffect();
    void TogglePlacementAnimators(bool active);
    // One second after the mode ends, unless the object is being placed again by then.
    void SwitchOffPlacementAnimatorsLater();
    bool IsAnimal() const;
    bool IsEnclosure() const;
    // An arriving animal shows its ice block ("construction_melted" once less than half of the
    // time is left, else "construction"); a baby shows its own state.
    void ShowAnimalPlacingState();
    // Whether the clean-up hides the advisor's move hint (a run that goes on keeps it).
    void HideAdvisorAtCleanUp(bool hide) { _hideAdvisor = hide; }
    const kernel::MessageSender& Sender() const { return _sender; }
    // Forgets where the pointer grabbed the object.
    void ResetGrip() { _referenceCell.reset(); }
    void SetWaterOffset(bool needed) { _needsWaterOffset = needed; }

    MoveEntityServices _services;
    world::GameEntityPtr _entity;
    world::IPlaceableModule* _placeableModule = nullptr;

private:
    bool _started = false;
    Cell _startCell;
    bool _startFlipped = false;
    std::optional<CellSet> _startLocalCells;
    bool _drag = false;
    bool _cellSet = false;
    std::vector<world::NotPlaceableReason> _invalidReasons;
    std::optional<Cell> _referenceCell;
    bool _discardFirstInvalidMsg = false;
    std::int32_t _initialRotation = 0;
    kernel::MessageSender _sender{this};
    kernel::MessageSubscriptionToken _token;
    Cell _initialRotationCenterCell;
    bool _invalid = false;
    std::int32_t _placementSteps = 1;
    bool _firstPlacement = false;
    bool _hideAdvisor = true;
    bool _needsWaterOffset = false;
    bool _cleanedUp = false;
    std::weak_ptr<platform::Tween> _setDownLift;
    std::weak_ptr<platform::Tween> _rotationSequence;
    // Expires with the mode, so the delayed start of a mode already gone does nothing.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

} // namespace mirelon::input
