/*
 * Keeps the list of park extensions and a byte map of unlocked cells in step with the park record.
 * SetPark stores the record, loads the template's list and rebuilds the map; ownership questions
 * then read the list and the record, while position questions read only the map. ExtendPark edits
 * the record, opens the cells and announces it on the bus, and the handler subscribed at
 * initialisation opens the cells such messages name. Revoking edits the record and rebuilds the
 * whole map.
 */
#include "park/land/ExtensionManager.h"

#include "kernel/services/IMessageBus.h"
#include "park/land/ParkExtendedMessage.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkTemplate.h"

#include <algorithm>
#include <limits>

namespace mirelon::park {
namespace {

constexpr std::int32_t BoundsOriginY = 20;

bool Contains(const std::vector<std::string>& list, const std::string& id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

} // namespace

// ASCII case is ignored, so "Default" is soft too, while a misspelt name counts as premium. The
// length is compared first because std::equal reads as many characters of soft as text has.
server::Currency IParkExtension::PriceCurrency() const {
    const std::string& text = Currency();
    constexpr std::string_view soft = "default";
    const bool isDefault =
        text.size() == soft.size() && std::equal(text.begin(), text.end(), soft.begin(), [](char a, char b) {
            return (a >= 'A' && a <= 'Z' ? a + 32 : a) == b;
        });
    return isDefault ? server::Currency::Default : server::Currency::Premium;
}

ExtensionManager::ExtensionManager(kernel::IMessageBus& bus)
    : InitializableService(bus), _map(static_cast<std::size_t>(MapSize) * MapSize, 0) {}

ExtensionManager::~ExtensionManager() = default;

void ExtensionManager::InitializeSelf() {
    // The flag keeps a repeated initialisation from adding a second handler for the same message.
    if (!_subscribed) {
        _subscribed = true;
        AddSubscribtionForCleanup(_bus->Subscribe<ParkExtendedMessage>(
            [this](const ParkExtendedMessage& message) { OnParkExtended(message); }));
    }
    IsInitializedSelf(true);
}

void ExtensionManager::DeInitializeSelf() {
    IsInitializedSelf(false);
}

// The result points into _extensions, so it dangles once SetExtensionTemplates replaces the list.
// The same holds for what GetExtension and GetUserExtensions return.
const VOParkExtension* ExtensionManager::Find(const kernel::MongoId& id) const {
    const auto found = std::find_if(_extensions.begin(), _extensions.end(),
                                    [&](const VOParkExtension& e) { return e.id() == id; });
    return found != _extensions.end() ? &*found : nullptr;
}

const IParkExtension* ExtensionManager::GetExtension(const kernel::MongoId& id) const {
    return Find(id);
}

// An initially unlocked extension counts as owned even if the record does not list it, but without
// a park nothing counts.
bool ExtensionManager::HasUserExtension(const std::string& id) const {
    if (_park == nullptr) {
        return false;
    }
    const VOParkExtension* extension = Find(kernel::MongoId(id));
    if (extension != nullptr && extension->InitiallyUnlocked()) {
        return true;
    }
    return Contains(_park->UnlockedExtensions(), id);
}

bool ExtensionManager::HasPlayingUserExtension(const std::string& id) const {
    return _park != nullptr && Contains(_park->UnlockedExtensions(), id);
}

std::vector<const IParkExtension*> ExtensionManager::GetUserExtensions() const {
    std::vector<const IParkExtension*> owned;
    for (const VOParkExtension& extension : _extensions) {
        if (!extension.id().IsNull() && HasUserExtension(extension.id().ToString())) {
            owned.push_back(&extension);
        }
    }
    return owned;
}

void ExtensionManager::GetMaxParkSize(std::int32_t& maxX, std::int32_t& maxY) const {
    maxX = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        _bounds.X2(), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
    maxY = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        _bounds.Y2(), std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

bool ExtensionManager::IsPositionUnlocked(std::int32_t x, std::int32_t y) const {
    // Must come before the index is formed: (1, -1) would otherwise read entry MapSize - 1, which
    // belongs to cell (0, MapSize - 1).
    if (x < 0 || y < 0 || x >= MapSize || y >= MapSize) {
        return false;
    }
    return _map[static_cast<std::size_t>(x) * MapSize + static_cast<std::size_t>(y)] == 1;
}

void ExtensionManager::SetExtensionTemplates(std::vector<VOParkExtension> extensions) {
    _extensions = std::move(extensions);
    // Wide sums: a record's coordinates come from the server and may reach the 32-bit limits.
    std::int64_t minX = std::numeric_limits<std::int32_t>::max();
    std::int64_t maxX2 = 0;
    std::int64_t maxY2 = 0;
    for (const VOParkExtension& e : _extensions) {
        minX = std::min<std::int64_t>(minX, e.CellX());
        maxX2 = std::max<std::int64_t>(maxX2, std::int64_t{e.CellX()} + e.Width());
        maxY2 = std::max<std::int64_t>(maxY2, std::int64_t{e.CellY()} + e.Height());
    }
    const auto narrow = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, std::numeric_limits<std::int32_t>::min(),
                                                                  std::numeric_limits<std::int32_t>::max()));
    };
    // For one extension at (30, 25) sized 10 x 10 and one at (40, 10) sized 5 x 20, minX is 30,
    // maxX2 is 45 and maxY2 is 35, giving origin (30, 20), width 15 and height 15. The rows from
    // 10 to 19 stay outside the bounds, though UnlockArea still opens them.
    _bounds =
        world::Rectangle2D(narrow(minX), BoundsOriginY, narrow(maxX2 - minX), narrow(maxY2 - BoundsOriginY));
}

void ExtensionManager::UnlockArea(const kernel::MongoId& id) {
    const VOParkExtension* extension = Find(id);
    if (extension == nullptr) {
        return;
    }
    // Clips the area to the map with exclusive ends, so the loops cannot index outside _map. CellX
    // -2 with Width 5 opens x 0 to 2; an area wholly outside opens nothing.
    const std::int64_t x0 = std::max<std::int64_t>(extension->CellX(), 0);
    const std::int64_t y0 = std::max<std::int64_t>(extension->CellY(), 0);
    const std::int64_t x1 =
        std::min<std::int64_t>(std::int64_t{extension->CellX()} + extension->Width(), MapSize);
    const std::int64_t y1 =
        std::min<std::int64_t>(std::int64_t{extension->CellY()} + extension->Height(), MapSize);
    for (std::int64_t x = x0; x < x1; ++x) {
        for (std::int64_t y = y0; y < y1; ++y) {
            _map[static_cast<std::size_t>(x * MapSize + y)] = 1;
        }
    }
}

void ExtensionManager::RebuildMap() {
    std::fill(_map.begin(), _map.end(), std::uint8_t{0});
    for (const VOParkExtension& extension : _extensions) {
        if (extension.InitiallyUnlocked()) {
            UnlockArea(extension.id());
        }
    }
    if (_park != nullptr) {
        for (const std::string& id : _park->UnlockedExtensions()) {
            UnlockArea(kernel::MongoId(id));
        }
    }
}

// The record and the list must both be in place before RebuildMap, which reads the one and looks
// ids up in the other. The record is shared, not copied, so later edits here show to its other
// holders.
void ExtensionManager::SetPark(const std::shared_ptr<VOPark>& park, const IParkTemplate* parkTemplate) {
    _park = park;
    SetExtensionTemplates(parkTemplate != nullptr ? parkTemplate->ExtensionTemplates()
                                                  : std::vector<VOParkExtension>{});
    RebuildMap();
}

void ExtensionManager::ExtendPark(const std::string& id) {
    if (_park != nullptr) {
        std::vector<std::string>& unlocked = _park->UnlockedExtensions();
        if (!Contains(unlocked, id)) {
            unlocked.push_back(id);
        }
        std::erase(_park->AvailableExtensions, id);
    }
    // The cells open before the message goes out, so its receivers already find them unlocked.
    // OnParkExtended then opens the same cells again, which changes nothing.
    UnlockArea(kernel::MongoId(id));
    _bus->Publish(ParkExtendedMessage(_sender, _park, kernel::MongoId(id)));
}

void ExtensionManager::RevokeExtension(const std::string& id) {
    if (_park == nullptr) {
        return;
    }
    std::erase(_park->UnlockedExtensions(), id);
    if (!Contains(_park->AvailableExtensions, id)) {
        _park->AvailableExtensions.push_back(id);
    }
    // Clearing just this extension's cells could lock ones that an overlapping extension still
    // opens, hence the full rebuild. An initially unlocked extension stays open.
    RebuildMap();
}

void ExtensionManager::OnParkExtended(const ParkExtendedMessage& message) {
    UnlockArea(message.ExtensionId());
}

} // namespace mirelon::park
