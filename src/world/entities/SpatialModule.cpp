/*
 * Keeps an entity's place on the grid as a reference cell plus an offset, and tells two audiences
 * about changes: watchers of the place event and the owner's spatial listeners. The base class
 * writes the place and raises the event; the derived modules then renew their cells and run a
 * listener pass. In a move or reset of a footprint module the event comes first, so its watchers
 * still find the former occupied cells. The old cells are copied before the renewal, because the
 * passes hand them out. The walking variant keeps one set that moving leaves alone.
 */
#include "world/entities/SpatialModule.h"

#include "platform/core/Event.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityListeners.h"

#include <cmath>
#include <stdexcept>

namespace mirelon::world {

namespace {

// An empty tile matches no node, so the first change of cell records a ground tile.
bool SameBlock(const std::optional<PathNode>& tile, const PathNode& node) {
    return tile.has_value() && tile->X == node.X && tile->Y == node.Y;
}

} // namespace

// Floor rounds down on both sides of zero: an x of 2.75 gives cell 2 and offset 0.75, an x of
// -0.25 gives cell -1 and the same offset.
void SpatialModuleBase::SetPosition(float x, float y) {
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    // Converting a non-finite or huge float to an integer is undefined; the cell would be out of
    // range anyway.
    constexpr float limit = 2147483520.0f; // the largest float below 2^31
    // The negated form also catches NaN, for which both comparisons are false. Both axes are
    // checked before a field is written, so a throw leaves the place as it was.
    if (!(fx >= -limit && fx <= limit)) {
        throw std::out_of_range("x");
    }
    if (!(fy >= -limit && fy <= limit)) {
        throw std::out_of_range("y");
    }
    const Cell cell = Cell::GetCell(static_cast<std::int32_t>(fx), static_cast<std::int32_t>(fy));
    const float offsetX = x - fx;
    const float offsetY = y - fy;
    // Repeating the current place raises no event. Otherwise all three fields are written first,
    // so watchers read a whole position.
    if (cell == _cell && offsetX == _offsetX && offsetY == _offsetY) {
        return;
    }
    _cell = cell;
    _offsetX = offsetX;
    _offsetY = offsetY;
    TellPlaceChanged();
}

void SpatialModuleBase::SetCell(Cell cell) {
    if (!(cell == _cell)) {
        _cell = cell;
        TellPlaceChanged();
    }
}

void SpatialModuleBase::SetRotation(std::int32_t rotation) {
    if (rotation != _rotation) {
        _rotation = rotation;
        TellPlaceChanged();
    }
}

void SpatialModuleBase::SetScale(float scale) {
    if (scale != _scale) {
        _scale = scale;
        TellPlaceChanged();
    }
}

SpatialModuleBase::SpatialModuleBase(GameEntity* owner) {
    SetOwner(owner);
}

SpatialModuleBase::~SpatialModuleBase() = default;

void SpatialModuleBase::TellPlaceChanged() const {
    if (_placeChanged) {
        _placeChanged->Raise();
    }
}

platform::Event<>& SpatialModuleBase::PlaceChanged() {
    if (!_placeChanged) {
        _placeChanged = std::make_unique<platform::Event<>>();
    }
    return *_placeChanged;
}

void SpatialModuleBase::AddOffset(float dx, float dy) {
    if (dx == 0.0f && dy == 0.0f) {
        return;
    }
    _offsetX += dx;
    _offsetY += dy;
    // Whole steps move the cell, x first; the fraction stays in the offset (it may be negative).
    if (std::fabs(_offsetX) >= 1.0f) {
        // Trunc rounds toward zero, unlike the floor in SetPosition. An offset of 0.75 plus 0.5
        // makes 1.25: the cell steps by 1 and 0.25 stays. An offset of 0.25 minus 0.5 makes -0.25:
        // the cell stays, where SetPosition would pick the cell before it. X() is the same sum
        // either way.
        const float whole = std::trunc(_offsetX);
        _cell = _cell.Translated(static_cast<std::int32_t>(whole), 0);
        _offsetX -= whole;
    }
    if (std::fabs(_offsetY) >= 1.0f) {
        const float whole = std::trunc(_offsetY);
        _cell = _cell.Translated(0, static_cast<std::int32_t>(whole));
        _offsetY -= whole;
    }
    TellPlaceChanged();
}

// A copy, because OccupiedCells returns a reference to the live set, which the next renewal
// overwrites.
std::vector<Cell> SpatialModuleBase::CopyOccupied() const {
    const CellSet& cells = OccupiedCells();
    return std::vector<Cell>(cells.begin(), cells.end());
}

void SpatialModuleBase::Notify(const std::function<void(ISpatialStateListener&)>& call) {
    if (_owner != nullptr) {
        _owner->ForEachModule<ISpatialStateListener>(call);
    }
}

void SpatialModuleBase::MovedNotification(Cell oldCell, Cell newCell, std::span<const Cell> oldCells) {
    if (oldCell == newCell) {
        return;
    }
    ++_stateRevision;
    const PathNode node = PathNode::Get(newCell);
    // Cells can share a path node. A move between two such cells leaves both tiles alone, so the
    // last ground tile is the previous different node, not the previous cell. Revision and tiles
    // are settled before the pass, so listeners read the new state.
    if (!SameBlock(_groundTile, node)) {
        _lastGroundTile = _groundTile;
        _groundTile = node;
    }
    Notify([&](ISpatialStateListener& l) { l.OnSpatialMoved(oldCell, newCell, oldCells); });
}

// Works on the local cells, so the result is relative to the reference cell. The empty check also
// guards the division by the count.
std::optional<Cell> SpatialModuleBase::PinCenterCell() const {
    const CellSet& cells = LocalCells();
    if (cells.Empty()) {
        return std::nullopt;
    }
    double sumX = 0.0;
    double sumY = 0.0;
    for (const Cell& cell : cells) {
        sumX += cell.X();
        sumY += cell.Y();
    }
    const double count = static_cast<double>(cells.Count());
    // The mean can fall on a cell outside the set, as in an L-shaped footprint, so the closest
    // member is taken.
    return cells.GetClosest(static_cast<float>(sumX / count), static_cast<float>(sumY / count));
}

std::vector<Cell> SpatialModuleBase::ToGlobal(const CellSet& cells) const {
    std::vector<Cell> result;
    result.reserve(static_cast<std::size_t>(cells.Count()));
    for (const Cell& cell : cells) {
        result.push_back(ToGlobal(cell));
    }
    return result;
}

std::vector<Cell> SpatialModuleBase::ToLocal(const CellSet& cells) const {
    std::vector<Cell> result;
    result.reserve(static_cast<std::size_t>(cells.Count()));
    for (const Cell& cell : cells) {
        result.push_back(ToLocal(cell));
    }
    return result;
}

// Positive puts this module after the other, negative before it. The first four tests look for a
// gap along one axis: with a.X 5, b.X2 3, b.Y 0 and a.Y2 2 the first one answers 1.
std::int32_t SpatialModuleBase::CompareRenderOrder(const ISpatialModule& other) const {
    const Rectangle2D a = OccupiedCells().Bounds();
    const Rectangle2D b = other.OccupiedCells().Bounds();
    if (a.X >= b.X2() && b.Y < a.Y2()) {
        return 1;
    }
    if (a.Y >= b.Y2() && b.X < a.X2()) {
        return 1;
    }
    if (b.X >= a.X2() && a.Y < b.Y2()) {
        return -1;
    }
    if (b.Y >= a.Y2() && a.X < b.X2()) {
        return -1;
    }
    // Reached when the boxes overlap, or when one lies further along x and the other further along
    // y. The squared distance of the far corner from the origin decides: corners (6, 2) and (3, 6)
    // give 40 and 45, so the answer is -1.
    const double da = static_cast<double>(a.X2()) * a.X2() + static_cast<double>(a.Y2()) * a.Y2();
    const double db = static_cast<double>(b.X2()) * b.X2() + static_cast<double>(b.Y2()) * b.Y2();
    return da < db ? -1 : (da > db ? 1 : 0);
}

// SharedFootprint -------------------------------------------------------------------------------

std::shared_ptr<const SharedFootprint>
SharedFootprint::Mirrored(const std::shared_ptr<const SharedFootprint>& footprint) {
    if (!footprint) {
        return nullptr;
    }
    if (footprint->_mirror) {
        return footprint->_mirror;
    }
    // A footprint that is itself a mirror answers with the one it came from. Once that one is
    // gone, the lock fails and a new mirror is made below.
    if (std::shared_ptr<const SharedFootprint> back = footprint->_mirrorOf.lock()) {
        return back;
    }
    auto mirror = std::make_shared<SharedFootprint>(footprint->_cells.Flipped());
    mirror->_mirrorOf = footprint;
    footprint->_mirror = mirror;
    return mirror;
}

// SpatialModule ---------------------------------------------------------------------------------

namespace {

// LocalCells and InnerArea hand out a reference and a pointer, so the empty case needs a set that
// outlives the call.
const CellSet& NoCells() {
    static const CellSet none;
    return none;
}

} // namespace

const CellSet& SpatialModule::LocalCells() const {
    return _localCells ? _localCells->Cells() : NoCells();
}

const CellSet* SpatialModule::InnerArea() const {
    return _innerArea ? &_innerArea->placed : &NoCells();
}

namespace {

std::shared_ptr<const SharedFootprint> OwnFootprint(CellSet cells) {
    return cells.Empty() ? nullptr : std::make_shared<const SharedFootprint>(std::move(cells));
}

} // namespace

void SpatialModule::Adopt(CellSet localOccupiedCells) {
    _localCells = OwnFootprint(std::move(localOccupiedCells));
}

// Has to follow a change of the reference cell or the footprint, or the occupied cells go stale. A
// local cell (1, 2) under reference cell (10, 5) is placed at (11, 7).
void SpatialModule::RenewGlobalCells() {
    LocalCells().TranslatedCopyTo(_cell.X(), _cell.Y(), _occupiedCells);
    if (_hasInnerArea && _innerArea && _innerArea->local.has_value()) {
        _innerArea->local->TranslatedCopyTo(_cell.X(), _cell.Y(), _innerArea->placed);
    }
}

void SpatialModule::Init(float x, float y, CellSet localOccupiedCells) {
    Init(x, y, OwnFootprint(std::move(localOccupiedCells)));
}

void SpatialModule::Init(float x, float y, std::shared_ptr<const SharedFootprint> localOccupiedCells) {
    const Cell oldCell = _cell;
    SetPosition(x, y);
    _localCells = std::move(localOccupiedCells);
    // SetPosition does not touch the occupied cells, so this still copies those of the old place.
    const std::vector<Cell> oldCells = CopyOccupied();
    RenewGlobalCells();
    ++_stateRevision;
    const Cell newCell = _cell;
    Notify([&](ISpatialStateListener& l) {
        l.OnSpatialMoved(oldCell, newCell, oldCells);
        l.OnDeformed(oldCells);
    });
}

void SpatialModule::Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet> innerArea) {
    ResetTo(x, y, &localOccupiedCells, std::move(innerArea));
}

void SpatialModule::ResetTo(float x, float y, CellSet* localOccupiedCells, std::optional<CellSet> innerArea) {
    const Cell oldCell = _cell;
    SetPosition(x, y);
    // Read before the set is moved from below.
    _hasInnerArea = innerArea.has_value() && !innerArea->Empty();
    if (innerArea.has_value() && !_innerArea) {
        _innerArea = std::make_unique<InnerAreaSets>();
    }
    if (_innerArea) {
        _innerArea->local = std::move(innerArea);
    }
    const std::vector<Cell> oldCells = CopyOccupied();
    // Null comes from MoveTo and means the footprint stays.
    const bool deformed = localOccupiedCells != nullptr && !(*localOccupiedCells == LocalCells());
    if (deformed) {
        Adopt(std::move(*localOccupiedCells));
    }
    const bool moved = !(oldCell == _cell);
    if (moved || deformed) {
        RenewGlobalCells();
    }
    // A reset that deforms and moves raises the revision twice, here and in MovedNotification, and
    // both passes carry the same old cells.
    if (deformed) {
        ++_stateRevision;
        Notify([&](ISpatialStateListener& l) { l.OnDeformed(oldCells); });
    }
    if (moved) {
        MovedNotification(oldCell, _cell, oldCells);
    }
}

// Whole coordinates leave no fraction, so this drops the offset to zero.
void SpatialModule::MoveTo(Cell cell) {
    MoveTo(static_cast<float>(cell.X()), static_cast<float>(cell.Y()));
}

void SpatialModule::MoveTo(float x, float y) {
    // Within its own cell a move changes only the place in the cell: no cells to renew and
    // nobody to tell, so nothing to copy.
    if (std::floor(x) == static_cast<float>(_cell.X()) && std::floor(y) == static_cast<float>(_cell.Y())) {
        SetPosition(x, y);
        // The same rule as in ResetTo, so a move overrides a value given to SetHasInnerArea on
        // this path too.
        _hasInnerArea = _innerArea && _innerArea->local.has_value() && !_innerArea->local->Empty();
        return;
    }
    // The inner area is handed back as a copy, since a reset without one would clear it.
    ResetTo(x, y, nullptr, _innerArea ? _innerArea->local : std::nullopt);
}

void SpatialModule::Move(float dx, float dy) {
    const std::vector<Cell> oldCells = CopyOccupied();
    const Cell oldCell = _cell;
    AddOffset(dx, dy);
    if (!(oldCell == _cell)) {
        RenewGlobalCells();
        MovedNotification(oldCell, _cell, oldCells);
    }
}

void SpatialModule::Flip() {
    SetFlipped(!Flipped());
    const std::vector<Cell> oldCells = CopyOccupied();
    // Other entities may hold this footprint, so it is swapped for its mirror, while the inner
    // area belongs to this module and is flipped in place.
    _localCells = SharedFootprint::Mirrored(_localCells);
    if (_hasInnerArea && _innerArea && _innerArea->local.has_value()) {
        _innerArea->local->Flip();
    }
    RenewGlobalCells();
    ++_stateRevision;
    Notify([&](ISpatialStateListener& l) { l.OnSpatialFlipped(oldCells); });
}

void SpatialModule::RotateAround(float rotX, float rotY, float rotation) {
    _occupiedCells.RotateAround(rotX, rotY, static_cast<double>(rotation) * 3.141592653589793 / 180.0);
    _lastSeenRotation = static_cast<float>(Rotation());
    // Comes before the shifts, which read the new reference cell to turn the rotated cells back
    // into local ones.
    SetCell(_occupiedCells.GetBottomLeftCell());
    const auto shiftX = static_cast<std::int32_t>(std::trunc(_offsetX + static_cast<float>(_cell.X())));
    const auto shiftY = static_cast<std::int32_t>(std::trunc(_offsetY + static_cast<float>(_cell.Y())));
    CellSet local;
    _occupiedCells.TranslatedCopyTo(-shiftX, -shiftY, local);
    Adopt(std::move(local));
    // The sign is dropped, so -90 sets the flag just as 90 does; 0 and 180 clear it.
    const float seen = std::fabs(_lastSeenRotation);
    SetFlipped(seen == 90.0f || seen == 270.0f);
    ++_stateRevision;
    const auto degree = static_cast<std::int32_t>(std::trunc(rotation));
    Notify([&](ISpatialStateListener& l) { l.OnSpatialRotated(rotX, rotY, degree); });
}

void SpatialModule::UpdateBottomLeftCell() {
    SetCell(_occupiedCells.GetBottomLeftCell());
}

// SimpleSpatialModule ---------------------------------------------------------------------------

void SimpleSpatialModule::Init(float x, float y, CellSet localOccupiedCells) {
    const Cell oldCell = _cell;
    const std::vector<Cell> oldCells = CopyOccupied();
    SetPosition(x, y);
    _cells = std::move(localOccupiedCells);
    // Sends nothing when the cell is unchanged, even if the set is new.
    MovedNotification(oldCell, _cell, oldCells);
}

void SimpleSpatialModule::Reset(float x, float y, CellSet localOccupiedCells, std::optional<CellSet>) {
    const Cell oldCell = _cell;
    SetPosition(x, y);
    _cells = std::move(localOccupiedCells);
    const std::vector<Cell> adopted = CopyOccupied();
    MovedNotification(oldCell, _cell, adopted);
}

void SimpleSpatialModule::MoveTo(Cell cell) {
    if (cell == _cell) {
        return;
    }
    const Cell oldCell = _cell;
    // Keeps the offset, unlike the same call on SpatialModule.
    SetCell(cell);
    const std::vector<Cell> cells = CopyOccupied();
    MovedNotification(oldCell, _cell, cells);
}

void SimpleSpatialModule::MoveTo(float x, float y) {
    // Reset takes a copy of the set and moves it back, so the cells stay equal.
    Reset(x, y, _cells, std::nullopt);
}

void SimpleSpatialModule::Move(float dx, float dy) {
    const Cell oldCell = _cell;
    AddOffset(dx, dy);
    const std::vector<Cell> cells = CopyOccupied();
    MovedNotification(oldCell, _cell, cells);
}

void SimpleSpatialModule::Flip() {
    // Only the flag and the revision change; the cells are not mirrored.
    SetFlipped(!Flipped());
    ++_stateRevision;
    const std::vector<Cell> cells = CopyOccupied();
    Notify([&](ISpatialStateListener& l) { l.OnSpatialFlipped(cells); });
}

} // namespace mirelon::world
