#pragma once

#include "input/placement/MoveEntityInputMode.h"
#include "server/wallet/VOPrice.h"

#include <functional>
#include <memory>
#include <optional>

namespace mirelon::server {
class IBalanceProvider;
class IStorePaymentManager;
} // namespace mirelon::server

namespace mirelon::input {

class IEnclosureExtensions;
class IPlacementPopups;
class PlacementModeRunner;

struct EnclosureExtensionServices {
    MoveEntityServices Move;
    IEnclosureExtensions* Extensions = nullptr;
    // The placement rule of the bare piece for an enclosure type (no path, unlocked, free).
    std::function<std::shared_ptr<world::IPlaceableModule>(world::GameEntity& piece, const std::string& type)>
        MakePiecePlaceable;
    PlacementModeRunner* Runner = nullptr;
    server::IBalanceProvider* Balance = nullptr;
    IPlacementPopups* Popups = nullptr;
    server::IStorePaymentManager* Store = nullptr;
};

// Grows an enclosure by a 4 × 4 piece, or in removal mode cuts one away: a bare piece moves over the
// candidate places around (or inside) the enclosure, the enclosure shows the new shape while it
// moves, and a confirm sends the paid extension or the removal and starts the next mode.
class EnclosureExtensionInputMode : public MoveEntityInputMode {
public:
    static constexpr std::int32_t PieceSize = 4;

    EnclosureExtensionInputMode(world::GameEntityPtr enclosureEntity, std::optional<Cell> previousCell,
                                bool removalMode, EnclosureExtensionServices services);
    ~EnclosureExtensionInputMode() override;

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool, Cell, bool, bool) override {}
    void ConfirmPlacement(std::function<void(bool)> callback) override;
    void RenewArrows() override {}

    // The placement bar's toggle between extending and removing.
    void ToggleMode();
    // The enclosure renderer found the previewed shape in more than one piece.
    void SetInvalidIntegrity();

    const world::GameEntityPtr& EnclosureEntity() const { return _enclosure; }
    bool RemovalMode() const { return _removalMode; }
    const server::VOPrice& ExtensionPrice() const { return _extensionPrice; }
    const CellSet& ValidExtensionCells() const { return _validExtensionCells; }

    // A coordinate on the enclosure's 4-cell grid (remainders truncated toward zero).
    Cell Aligned(Cell cell) const;
    static std::vector<Cell> GetNeighbours(Cell cell);

protected:
    void OnCurrentCellSet(std::optional<Cell> cell, bool changed) override;
    void ShowPlacementButtons(bool invalid) override;

private:
    void ComputeCandidates();
    void PlaceOnStart();
    void PutPiece(Cell cell);
    void UpdatePreview();
    void ResetEnclosure();
    void StartNext(bool removalMode);
    void ShowInsufficientPopup();
    void DisposePiece();
    bool CellIsToTheTop(Cell cell) const;
    bool CellIsToTheRight(Cell cell) const;

    EnclosureExtensionServices _extension;
    world::GameEntityPtr _enclosure;
    std::optional<Cell> _previousCell;
    std::optional<Cell> _previousTargetCell;
    CellSet _originalOccupiedCells;
    CellSet _originalLocalCells;
    Cell _originalCell;
    CellSet _validExtensionCells;
    server::VOPrice _extensionPrice;
    bool _removalMode = false;
    bool _invalidIntegrity = false;
};

} // namespace mirelon::input
