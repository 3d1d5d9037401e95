/*
 * Drives a bare piece over candidate cells beside or inside an enclosure and turns its position
 * into a new enclosure shape. The constructor copies the enclosure's cell and footprint, derives
 * the candidates from them and puts the piece on a start place. A pointer move picks the nearest
 * candidate, lets the base class move the piece and rebuilds the preview from the copied shape.
 * The enclosure itself carries the preview, so leaving without a change needs ResetEnclosure. A
 * commit requests the change, may start a following mode through the runner, and then disposes the
 * piece.
 */
#include "input/placement/EnclosureExtensionInputMode.h"

#include "input/modes/InputManager.h"
#include "input/placement/EnclosureExtensionSeams.h"
#include "input/placement/PlacementMessages.h"
#include "input/placement/PlacementModeRunner.h"
#include "input/placement/ProductPlacementSeams.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/core/Log.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "world/entities/EntityMessages.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/SpatialModule.h"
#include "world/factories/placement/IPlaceableModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

namespace mirelon::input {

namespace {

std::string EnclosureTypeOf(const world::GameEntity& enclosure) {
    const auto* data = enclosure.GetModule<world::IEnclosureDataProvider>();
    return data != nullptr ? data->EnclosureType() : std::string();
}

// Distances are only compared with each other, so no root is needed: (0, 0) to (3, 4) gives 25.
// The wider type keeps the differences from overflowing.
std::int64_t SquaredDistance(Cell a, Cell b) {
    const std::int64_t dx = static_cast<std::int64_t>(a.X()) - b.X();
    const std::int64_t dy = static_cast<std::int64_t>(a.Y()) - b.Y();
    return dx * dx + dy * dy;
}

// The bare piece: a spatial module with the 4 × 4 rectangle and the piece's placement rule.
world::GameEntityPtr MakePiece(const world::GameEntityPtr& enclosure,
                               const EnclosureExtensionServices& services) {
    // This runs while the base class is being built, so it also guards the constructor body, which
    // uses the enclosure and its spatial module unchecked.
    if (enclosure == nullptr || enclosure->Spatial() == nullptr) {
        throw std::invalid_argument("EnclosureExtensionInputMode needs an enclosure with a spatial module");
    }
    if (!services.MakePiecePlaceable) {
        throw std::invalid_argument("EnclosureExtensionInputMode needs the piece's placement rule");
    }
    auto piece = world::GameEntity::Create();
    auto spatial = std::make_shared<world::SpatialModule>(piece.get());
    piece->SetSpatial(spatial);
    const Cell at = enclosure->Spatial()->GetCell();
    spatial->Init(
        static_cast<float>(at.X()), static_cast<float>(at.Y()),
        CellSet(0, 0, EnclosureExtensionInputMode::PieceSize, EnclosureExtensionInputMode::PieceSize));
    // The base constructor throws for an entity without a spatial or placeable module, so both
    // must be on the piece before it is returned.
    piece->AddModule(services.MakePiecePlaceable(*piece, EnclosureTypeOf(*enclosure)));
    return piece;
}

} // namespace

// The base class is initialised first, so the piece is made from services before they are moved
// into _extension. The base arguments mean no drag, no messages for a first invalid spot, and a
// step of 1, which leaves candidate cells unchanged when the base snaps them.
EnclosureExtensionInputMode::EnclosureExtensionInputMode(world::GameEntityPtr enclosureEntity,
                                                         std::optional<Cell> previousCell, bool removalMode,
                                                         EnclosureExtensionServices services)
    : MoveEntityInputMode(MakePiece(enclosureEntity, services), false, true, 1, false, services.Move),
      _extension(std::move(services)), _enclosure(std::move(enclosureEntity)), _previousCell(previousCell),
      _removalMode(removalMode) {
    // The shape found here counts as the real one from now on; a preview still lying on the
    // enclosure would be taken for it.
    world::ISpatialModule& spatial = *_enclosure->Spatial();
    _originalCell = spatial.GetCell();
    _originalOccupiedCells = spatial.OccupiedCells();
    _originalLocalCells = spatial.LocalCells();
    if (_extension.Extensions != nullptr) {
        _extensionPrice = _extension.Extensions->ExtensionPrice(*_enclosure);
    }
    ComputeCandidates();
    PlaceOnStart();
}

EnclosureExtensionInputMode::~EnclosureExtensionInputMode() {
    DisposePiece();
}

Cell EnclosureExtensionInputMode::Aligned(Cell cell) const {
    const std::int32_t ox = _originalCell.X() % PieceSize;
    const std::int32_t oy = _originalCell.Y() % PieceSize;
    // With the enclosure at x 10 the remainder ox is 2, so x 15 gives 15 - 13 % 4 = 14. Below ox
    // the remainder is negative, and x 1 goes up to 2.
    return Cell::GetCell(cell.X() - (cell.X() - ox) % PieceSize, cell.Y() - (cell.Y() - oy) % PieceSize);
}

std::vector<Cell> EnclosureExtensionInputMode::GetNeighbours(Cell cell) {
    // Each neighbour is a whole piece away, in the order top, right, bottom, left: (10, 10) gives
    // (10, 14), (14, 10), (10, 6) and (6, 10).
    return {cell.Translated(0, PieceSize), cell.Translated(PieceSize, 0), cell.Translated(0, -PieceSize),
            cell.Translated(-PieceSize, 0)};
}

bool EnclosureExtensionInputMode::CellIsToTheTop(Cell cell) const {
    return _originalOccupiedCells.Contains(cell.Translated(0, -1));
}

bool EnclosureExtensionInputMode::CellIsToTheRight(Cell cell) const {
    return _originalOccupiedCells.Contains(cell.Translated(-1, 0));
}

void EnclosureExtensionInputMode::ComputeCandidates() {
    _validExtensionCells = CellSet();
    if (_removalMode) {
        for (const Cell cell : _originalOccupiedCells) {
            _validExtensionCells.Add(Aligned(cell));
        }
        return;
    }
    static constexpr std::pair<int, int> Sides[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    for (const Cell occupied : _originalOccupiedCells) {
        for (const auto& [dx, dy] : Sides) {
            const Cell border = occupied.Translated(dx, dy);
            if (_originalOccupiedCells.Contains(border)) {
                continue;
            }
            // The piece whose bottom-left is the candidate covers the bordering cell.
            Cell candidate = Aligned(border);
            // Above and to the right the piece starts at the border itself, even where the shape's
            // size is not a multiple of 4. For a 4 × 4 enclosure at (10, 10), border (11, 14)
            // gives (10, 14), while border (11, 9) below it keeps the aligned (10, 6).
            if (CellIsToTheTop(border)) {
                candidate = Cell::GetCell(candidate.X(), border.Y());
            } else if (CellIsToTheRight(border)) {
                candidate = Cell::GetCell(border.X(), candidate.Y());
            }
            _validExtensionCells.Add(candidate);
        }
    }
}

void EnclosureExtensionInputMode::PutPiece(Cell cell) {
    _entity->Spatial()->Reset(static_cast<float>(cell.X()), static_cast<float>(cell.Y()),
                              CellSet(0, 0, PieceSize, PieceSize), std::nullopt);
}

void EnclosureExtensionInputMode::PlaceOnStart() {
    const Cell reference = _previousCell.value_or(_originalOccupiedCells.CenterCell());
    std::vector<Cell> ordered(_validExtensionCells.begin(), _validExtensionCells.end());
    std::stable_sort(ordered.begin(), ordered.end(), [reference](Cell a, Cell b) {
        return SquaredDistance(a, reference) < SquaredDistance(b, reference);
    });
    std::vector<world::NotPlaceableReason> reasons;
    for (const Cell candidate : ordered) {
        PutPiece(candidate);
        // When removing, the nearest candidate is taken unchecked. When extending, the first free
        // one wins; if none is free, the piece stays on the last and farthest one tried.
        if (_removalMode || _placeableModule->GetInvalidCells(reasons).empty()) {
            return;
        }
    }
}

void EnclosureExtensionInputMode::Start() {
    MoveEntityInputMode::Start();
    if (!_removalMode) {
        std::string type = EnclosureTypeOf(*_enclosure);
        std::transform(type.begin(), type.end(), type.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (type == "water") {
            SetWaterOffset(true);
        }
    }
    UpdatePreview();
}

void EnclosureExtensionInputMode::OnCurrentCellSet(std::optional<Cell> cell, bool changed) {
    if (!changed || !cell || !Started() || _validExtensionCells.Empty()) {
        return;
    }
    // The pointer counts from the corner of its 4-cell square on the enclosure's grid.
    const Cell pointer = Cell::GetCell(cell->X() - std::abs(cell->X() - _originalCell.X()) % PieceSize,
                                       cell->Y() - std::abs(cell->Y() - _originalCell.Y()) % PieceSize);
    Cell target = *_validExtensionCells.begin();
    for (const Cell candidate : _validExtensionCells) {
        if (SquaredDistance(candidate, pointer) < SquaredDistance(target, pointer)) {
            target = candidate;
        }
    }
    // A pointer move that leads to the same candidate stops here, which saves a new preview and
    // its messages. The first move gets through because no target is stored yet.
    if (_previousTargetCell == target) {
        return;
    }
    // Cleared before the base call, which in removal mode chooses the buttons by this flag, and
    // before UpdatePreview, whose new shape may set it again.
    _invalidIntegrity = false;
    // With a reference cell left over, the base would shift the piece by a difference instead of
    // placing it on the target.
    ResetGrip();
    MoveEntityInputMode::OnCurrentCellSet(target, true);
    ResetGrip();
    UpdatePreview();
    _previousTargetCell = target;
}

void EnclosureExtensionInputMode::UpdatePreview() {
    // Starting from the original shape each time keeps earlier previews from adding up.
    ResetEnclosure();
    CellSet local = _originalLocalCells;
    const Cell piece = _entity->Spatial()->GetCell();
    const std::int32_t dx = piece.X() - _originalCell.X();
    const std::int32_t dy = piece.Y() - _originalCell.Y();
    for (const Cell cell : _entity->Spatial()->LocalCells()) {
        // Piece cells are relative to the piece, enclosure cells to the enclosure. With the
        // enclosure at (10, 10) and the piece at (14, 10), local (0, 0) becomes (4, 0).
        const Cell inEnclosure = cell.Translated(dx, dy);
        if (_removalMode) {
            local.Remove(inEnclosure);
        } else {
            local.Add(inEnclosure);
        }
    }
    world::ISpatialModule& spatial = *_enclosure->Spatial();
    spatial.Reset(spatial.X(), spatial.Y(), std::move(local), std::nullopt);
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::EntityDeformedMessage(Sender(), _enclosure));
    }
}

void EnclosureExtensionInputMode::ResetEnclosure() {
    _enclosure->Spatial()->Reset(static_cast<float>(_originalCell.X()), static_cast<float>(_originalCell.Y()),
                                 _originalLocalCells, std::nullopt);
    if (_services.Bus != nullptr) {
        _services.Bus->Publish(world::EntityDeformedMessage(Sender(), _enclosure));
    }
}

void EnclosureExtensionInputMode::ShowPlacementButtons(bool invalid) {
    // Extending uses the base buttons. Removing offers no rotation, and confirm drops out while
    // the shape is in pieces; the invalid argument plays no part there.
    if (!_removalMode) {
        MoveEntityInputMode::ShowPlacementButtons(invalid);
        return;
    }
    if (_services.Bus != nullptr) {
        const PlacementButtonTypes types = _invalidIntegrity
                                               ? PlacementButtonTypes::Cancel
                                               : PlacementButtonTypes::Confirm | PlacementButtonTypes::Cancel;
        _services.Bus->Publish(SetPlacementButtonActiveMessage(Sender(), types, std::nullopt));
    }
}

void EnclosureExtensionInputMode::SetInvalidIntegrity() {
    _invalidIntegrity = true;
    ShowPlacementButtons(true);
}

void EnclosureExtensionInputMode::ConfirmPlacement(std::function<void(bool)> callback) {
    // What the buttons allow: a whole shape when removing, a free spot when extending.
    callback(_removalMode ? !_invalidIntegrity : !Invalid());
}

// The new mode gets the piece's present cell as its previous cell and reads the enclosure's
// present shape as the original. So the piece must not be disposed yet, and the enclosure must
// already have the shape to go on from.
void EnclosureExtensionInputMode::StartNext(bool removalMode) {
    if (_extension.Runner == nullptr) {
        platform::EngineLog::Warning("Enclosure extension: no runner to go on with");
        return;
    }
    _extension.Runner->Start(std::make_unique<EnclosureExtensionInputMode>(
        _enclosure, _entity->Spatial()->GetCell(), removalMode, _extension));
}

void EnclosureExtensionInputMode::ShowInsufficientPopup() {
    if (_extensionPrice.Currency() == server::Currency::Premium) {
        if (_extension.Store != nullptr) {
            _extension.Store->OpenPaymentWindow();
        }
        return;
    }
    if (_extension.Popups == nullptr) {
        return;
    }
    // With premium currency in hand the button's label names the missing currency; without it the
    // label names premium and the payment window opens regardless of PaymentModuleInitialized.
    const bool canTrade = _extension.Balance != nullptr &&
                          _extension.Balance->Balance().GetBalance(server::Currency::Premium) > 0;
    std::string currency(server::CurrencyName(_extensionPrice.Currency()));
    std::transform(currency.begin(), currency.end(), currency.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const auto text = [this](const std::string& key) {
        return _services.Loca != nullptr ? _services.Loca->Get(key) : key;
    };
    InsufficientCurrencyPopup popup;
    popup.Title = text("purchase_error_balance_" + currency + "_title");
    popup.Text = text("purchase_error_balance_" + currency + "_text");
    popup.ButtonLabel = text("purchase_go_to_bank_" + (canTrade ? currency : std::string("premium")));
    popup.Price = _extensionPrice;
    server::IStorePaymentManager* store = _extension.Store;
    kernel::IMessageBus* bus = _services.Bus;
    // The popup can outlive this mode, so the handler captures the two service pointers and not
    // this; both services must still exist when the button is pressed.
    popup.OnButton = [bus, store, force = !canTrade] {
        if (bus != nullptr) {
            bus->Publish(kernel::CloseCurrentPopupMessage(std::make_shared<const int>(0)));
        }
        if (store != nullptr && (force || store->PaymentModuleInitialized())) {
            store->OpenPaymentWindow();
        }
    };
    _extension.Popups->ShowInsufficientCurrency(std::move(popup));
}

void EnclosureExtensionInputMode::CommitInternal() {
    if (!Started()) {
        CancelInternal();
        return;
    }
    const Cell pieceCell = _entity->Spatial()->GetCell();
    const CellSet pieceCells = _entity->Spatial()->OccupiedCells();
    if (_removalMode) {
        if (_extension.Extensions != nullptr) {
            _extension.Extensions->RemoveEnclosureExtension(*_enclosure, pieceCell, pieceCells);
        }
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(world::EntityDeformedMessage(Sender(), _enclosure));
        }
        if (_extension.Extensions != nullptr &&
            _extension.Extensions->MayRemoveEnclosureExtension(*_enclosure)) {
            StartNext(true);
        }
    } else if (_extension.Balance == nullptr ||
               _extension.Balance->HasSufficientBalance(_extensionPrice, 1) != server::PaymentFailure::None) {
        // A missing balance service also leads here and counts as unable to pay. The enclosure
        // gets its old shape back and no further mode starts.
        ShowInsufficientPopup();
        ResetEnclosure();
    } else {
        const Cell centre = pieceCells.CenterCell();
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(park::ShowTextEffectMessageMessage(
                Sender(), "-" + std::to_string(_extensionPrice.Price()), {1.0f, 0.0f, 0.0f, 1.0f}, centre,
                _extensionPrice.GetIcon(), true));
        }
        // ExtendEnclosure takes the new shape from the enclosure, so the preview must still be on
        // it.
        if (_extension.Extensions != nullptr) {
            _extension.Extensions->ExtendEnclosure(*_enclosure, _extensionPrice, centre);
        }
        if (_services.Bus != nullptr) {
            _services.Bus->Publish(world::EntityDeformedMessage(Sender(), _enclosure));
            _services.Bus->Publish(world::RespawnFootPrintsMessage(Sender(), _enclosure));
        }
        StartNext(false);
        if (_services.Sound != nullptr) {
            _services.Sound->PlaySound("gangland_stomp_nova_sound", server::SoundType::SFX);
        }
    }
    DisposePiece();
    CleanUp();
}

void EnclosureExtensionInputMode::CancelInternal() {
    // A second cancel would work on a disposed piece and reset an enclosure that a following mode
    // may already be changing.
    if (CleanedUp()) {
        return;
    }
    MoveEntityInputMode::CancelInternal();
    ResetEnclosure();
    DisposePiece();
}

void EnclosureExtensionInputMode::ToggleMode() {
    // The next mode reads its original shape from the enclosure, and the removal question below
    // concerns the real shape, so the preview goes first.
    ResetEnclosure();
    if (_removalMode) {
        StartNext(false);
        return;
    }
    if (_extension.Extensions != nullptr && _extension.Extensions->MayRemoveEnclosureExtension(*_enclosure)) {
        StartNext(true);
        return;
    }
    // Reached in extension mode when nothing may be removed. The mode cancels itself only while it
    // is the current one, so no other mode is stopped in its place.
    if (_services.Input != nullptr && _services.Input->GetCurrentInputMode() == this) {
        _services.Input->StopInputMode(InputModeStop::Cancel);
    }
}

void EnclosureExtensionInputMode::DisposePiece() {
    if (_entity != nullptr && !_entity->Disposed()) {
        _entity->Dispose();
    }
}

} // namespace mirelon::input
