#pragma once

#include "input/ground/IGroundInputMode.h"
#include "input/modes/IInputMode.h"
#include "input/modes/ParkPointerSeams.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/assets/Asset.h"
#include "platform/scene/SceneRef.h"
#include "world/entities/IEntityManager.h"
#include "world/factories/placement/NotPlaceableReason.h"
#include "world/grid/Cell.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace mirelon::kernel {
class IGameConstants;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Renderer;
class SceneGraph;
} // namespace mirelon::platform
namespace mirelon::server {
class IBalanceProvider;
class IPaymentManager;
} // namespace mirelon::server
namespace mirelon::ui {
class GroundInputButtonProvider;
}
namespace mirelon::world {
class IPinUIRenderManager;
}

namespace mirelon::features {

// What the bulldozer works with; each may be missing (tests leave out what they do not look at).
struct BulldozerServices {
    kernel::IMessageBus* Bus = nullptr;
    kernel::IInputManager* Input = nullptr;
    // The own park's entities, taken when the mode is made.
    world::IEntityManager* Entities = nullptr;
    server::IBalanceProvider* Balance = nullptr;
    server::IPaymentManager* Payments = nullptr;
    // Whether the park owns the land of a cell; without it every cell counts as owned.
    std::function<bool(world::Cell)> IsPositionUnlocked;
    const kernel::IGameConstants* Constants = nullptr;
    world::IPinUIRenderManager* Pins = nullptr;
    // The ground panel; null while there is none.
    std::function<ui::GroundInputButtonProvider*()> Bar;
    // Locks (true) or frees the park camera's rotation.
    std::function<void(bool)> LockCameraRotation;
    // Localised texts; without it the keys and the amount are shown as they are.
    std::function<std::string(const std::string& key, const std::optional<std::int32_t>& amount)> Text;

    // The running client's: from the locator, the bar and the camera found in the graph.
    static BulldozerServices FromLocator(platform::SceneGraph* graph);
};

// The bulldozer: the player marks decorations by dragging a rectangle (both corner cells
// included) or tapping them, as many as the selection limit and the fuel balance allow (event
// decorations always), then either sends them all back into the warehouse or moves and turns them
// as one group; each marked object costs one fuel. A new mode is made for each use; it ends with
// ReopenWindowMessage, once, however it ends.
class BulldozerInputMode : public input::InputMode,
                           public input::IBulldozerGroundInputMode,
                           public input::IBulldozerInputMode {
public:
    static constexpr const char* SelectionLimitConstant = kernel::constkeys::BulldozerSelectionLimit;
    static constexpr const char* NoFuelText = "no_fuel_scrolling_message";
    static constexpr const char* AmountText = "input_multiple_object_amount";
    static constexpr const char* LimitReachedText = "input_multiple_object_amount_limit_reached";
    // The marking look: parts with the swaying-tree, unlit or waving-surface shader wear the
    // marking material instead (the tree's picture and cut-out carried over); parts drawn in their
    // colour alone turn red; any other part keeps its look.
    static constexpr const char* MarkingShader = "Shader Graphs/RedSelected";
    static constexpr const char* SwayingTreeShader = "Shader Graphs/TreeSwingUnlit";
    static constexpr const char* UnlitShader = "unlit";
    static constexpr const char* WavingShader = "Shader Graphs/WavingSurface";
    static constexpr const char* TreeCutoutProperty = "Vector1_F73270C8";
    static constexpr const char* MarkingCutoutProperty = "_alphaCutout";
    static constexpr platform::Rgba MarkingRed{0.9f, 0.1f, 0.1f, 1.0f};

    explicit BulldozerInputMode(BulldozerServices services);
    ~BulldozerInputMode() override;
    BulldozerInputMode(const BulldozerInputMode&) = delete;
    BulldozerInputMode& operator=(const BulldozerInputMode&) = delete;

    // The cells from one corner to the other, both included, in rows from the lowest.
    static std::vector<world::Cell> GetSetFromCorners(world::Cell a, world::Cell b);
    // The cell with the smallest X, among those the smallest Y; (0, 0) for none.
    static world::Cell GetTopLeftCell(const std::vector<world::Cell>& cells);

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool down, world::Cell cell, bool scrolling, bool colliderHit) override;
    void OnClicked(world::Cell cell) override;
    void OnEntitySelected(world::GameEntity* entity) override;
    bool IsHotZone(world::Cell cell) override;
    bool ShouldScrollAtBorder() const override { return false; }

    // The ground panel's.
    void ForwardCommitInternal() override { CommitInternal(); }
    void ForwardCancelInternal() override { CancelInternal(); }
    bool ToggleCameraMode() override;
    bool ToggleMoveMode() override;
    std::int32_t GetPriceAmount() const override { return static_cast<std::int32_t>(_markedEntities.size()); }
    std::string GetAmountText() const override;
    bool IsDragging() const override { return _initialDragCompleted; }
    std::vector<std::shared_ptr<world::GameEntity>> GetEntities() const override { return _markedEntities; }
    bool MoveModeActive() const override { return _moveModeactive; }
    // Turns the marked group about the middle of its bounding box; visualize also shows the
    // reasons the new place is refused.
    void SpinSelected(std::int32_t degree, bool visualize) override;
    bool InitialDragCompleted() const override { return _initialDragCompleted; }

    // Ends the mode as a cancel through the input manager.
    void ToggleInputMode();
    // Sends the marking back into the warehouse without asking for the price first.
    void RemoveAllSelectedDecoration();
    bool AddEntityWithCheck(const world::GameEntityPtr& entity);
    bool MayAddToSelection(const world::GameEntity& entity) const;
    void MoveTo(world::Cell target);
    void CleanUp();

    // For the panel, the gauge and tests.
    bool Started() const { return _started; }
    std::int32_t SelectedCount() const { return _selectedCount; }
    float Degree() const { return _degree; }
    bool Invalid() const { return _invalid; }
    const std::vector<world::NotPlaceableReason>& InvalidReasons() const { return _invalidReasons; }

protected:
    void OnCurrentCellSet(std::optional<world::Cell> cell, bool changed) override;

private:
    // A renderer as it was before it was marked: its materials (put back when they were swapped
    // for the marking material) and its colour.
    struct PaintedRenderer {
        const platform::Renderer* Key = nullptr;
        platform::SceneRef<platform::Renderer> Renderer;
        std::vector<std::shared_ptr<platform::Material>> Materials;
        platform::Rgba Colour;
        bool Swapped = false;
    };

    void UpdateCurrentSelection(world::Cell a, world::Cell b);
    void ClearCurrentSelection();
    std::vector<world::Cell> GetAllOccupiedCells() const;
    bool IsMarked(const world::GameEntity* entity) const;
    void Mark(const world::GameEntityPtr& entity);
    static void RestorePainted(const PaintedRenderer& painted);
    std::int64_t FuelBalance() const;
    void RenewInvalidCells();
    void RenewArrows();
    void ClearArrows();
    void ClearInValidCells();
    void ShowCells(std::optional<std::vector<world::Cell>> valid,
                   std::optional<std::vector<world::Cell>> invalid);
    void ShowMessages(world::Cell cell);
    void ShowText(const std::string& text, float r, float g, float b, world::Cell cell, bool fading);
    void ShowRotationEffect(std::int32_t rotation);
    void CleanupMoveMode();
    void RefreshBar();
    void ShowPins(bool visible);
    void ChangeToRedMaterial(const world::GameEntity& entity);
    void ChangeToOrigMaterial(const world::GameEntity& entity);
    void ChangeAllToOrigMaterial();
    void PaintMarkingRed();
    std::string Localised(const std::string& key, const std::optional<std::int32_t>& amount) const;

    BulldozerServices _services;
    kernel::MessageSender _sender{this};
    bool _started = false;
    // In marking order: the limits take entities in the order the rectangle meets them.
    std::vector<world::GameEntityPtr> _markedEntities;
    std::vector<world::GameEntityPtr> _currentSelection;
    // The same entities for the look-ups of every drag frame, which would otherwise walk the lists
    // once per cell of the rectangle.
    std::unordered_set<const world::GameEntity*> _markedSet;
    std::unordered_set<const world::GameEntity*> _currentSet;
    // Marked by the marking gesture that just ended: the tap that ends the same gesture does not
    // unmark them again.
    std::vector<const world::GameEntity*> _justMarked;
    ui::GroundInputButtonProvider* _bulldozerButtonProvider = nullptr;
    std::int32_t _selectedCount = 0;
    std::int32_t _selectionLimit = 0;
    std::unordered_map<const world::GameEntity*, std::vector<PaintedRenderer>> _originalEntityMaterials;
    std::unordered_set<const platform::Renderer*> _paintedRenderers;
    bool _initialDragCompleted = false;
    std::optional<world::Cell> _startCell;
    bool _moveModeactive = false;
    std::optional<world::Cell> _referenceCell;
    std::int32_t _stepSize = 1;
    float _degree = 0.0f;
    std::optional<world::Cell> _rotationCell;
    world::Cell _startCorner;
    std::vector<world::NotPlaceableReason> _invalidReasons;
    bool _invalid = false;
    kernel::MessageSubscriptionToken _arrowClicked;
};

// Keeps the running client's bulldozer: each start makes a new mode and starts it, the one
// before is kept until then so the input manager never holds a freed mode.
class BulldozerStarter {
public:
    explicit BulldozerStarter(platform::SceneGraph& graph) : _graph(graph) {}
    ~BulldozerStarter();
    BulldozerStarter(const BulldozerStarter&) = delete;
    BulldozerStarter& operator=(const BulldozerStarter&) = delete;

    // False while no input manager is registered or the own park is not shown.
    bool StartBulldozer();
    BulldozerInputMode* Current() const { return _mode.get(); }

private:
    platform::SceneGraph& _graph;
    std::unique_ptr<BulldozerInputMode> _mode;
};

} // namespace mirelon::features
