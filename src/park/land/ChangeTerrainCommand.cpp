/*
 * Charges fuel for an edited terrain, brings the local park record up to date and works out which
 * terrain kinds differ from before the edit. The caller hands in the serialized terrain from
 * before the edit and the count per kind; the state after it is read from the terrain manager at
 * execution. That manager is held by reference, so it has to outlive the command.
 */
#include "park/land/ChangeTerrainCommand.h"

#include "kernel/seams/ILoca.h"
#include "kernel/services/ServiceLocator.h"
#include "park/land/ITerrainManager.h"
#include "park/records/VOPark.h"
#include "park/records/VOParkHolder.h"
#include "server/account/IStatistics.h"
#include "server/account/StatisticTypes.h"

#include <memory>
#include <utility>

namespace mirelon::park {
namespace {

Bytes ToBytes(const std::vector<std::uint8_t>& data) {
    return Bytes{std::string(data.begin(), data.end())};
}

} // namespace

// _changedAmount is the total over all kinds: counts of 3 and 5 give 8.
ChangeTerrainCommand::ChangeTerrainCommand(ITerrainManager& terrain, VOParkHolder* holder,
                                           Serialized oldSerializedTerrain, std::uint32_t fuelPrice,
                                           std::map<std::string, std::int32_t> changedTerrain)
    : BasePaymentRequest(std::make_unique<server::VOPrice>(fuelPrice, server::Currency::Fuel), 1),
      _terrain(terrain), _holder(holder), _oldSerializedTerrain(std::move(oldSerializedTerrain)),
      _price(fuelPrice, server::Currency::Fuel), _changedTerrain(std::move(changedTerrain)) {
    for (const auto& [id, count] : _changedTerrain) {
        _changedAmount += count;
    }
}

// The text keys double as fallback: without a locator or a localisation service the popup shows
// the keys themselves.
void ChangeTerrainCommand::ShowConfirmation(std::function<void()> onConfirmed) {
    std::string title = "terrain_confirmation_popup_title";
    std::string text = "terrain_confirmation_popup_text";
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        if (const auto* loca = locator->GetService<kernel::ILoca>()) {
            title = loca->Get(title);
            text = loca->Get(text);
        }
    }
    ShowConfirmationPopup(title, text, std::move(onConfirmed), "", "", "", {}, "alert_button_yes", false,
                          false, "", "", false);
}

void ChangeTerrainCommand::ExecutePaidCommand() {
    if (_statistics != nullptr) {
        _statistics->IncrementStat(std::string(server::StatisticTypes::TYPE_TERRAIN_EDITED),
                                   static_cast<float>(_changedAmount));
        for (const auto& [id, count] : _changedTerrain) {
            _statistics->IncrementStat(id + std::string(server::StatisticTypes::TYPE_TERRAIN_TYPE_EDITED),
                                       static_cast<float>(count));
        }
    }

    // Read once, so that the park record and the diff are built from the same state.
    const Serialized now = _terrain.GetSerializedTerrainData();
    if (_holder != nullptr) {
        if (const std::shared_ptr<VOPark>& park = _holder->GetCurrentVoPark()) {
            // Cleared first because emplace doesn't overwrite: a kind already there would keep its
            // old bytes, and one painted away would stay.
            park->_terrain.clear();
            for (const auto& [id, bytes] : now) {
                park->_terrain.emplace(id, ToBytes(bytes));
            }
            _holder->ReplaceCurrentVOPark(park);
        }
    }
    // Starts empty, so a second execution can't keep entries from the first. With old {a: 1, b: 2}
    // and now {a: 1, c: 3}, the first loop adds c, the second adds b with empty bytes, and the
    // unchanged a is left out.
    _terrainDiff.clear();
    for (const auto& [id, bytes] : now) {
        const auto old = _oldSerializedTerrain.find(id);
        if (old == _oldSerializedTerrain.end() || old->second != bytes) {
            _terrainDiff.emplace(id, ToBytes(bytes));
        }
    }
    // A kind painted over completely must be cleared on the server as well.
    for (const auto& [id, bytes] : _oldSerializedTerrain) {
        if (now.find(id) == now.end()) {
            _terrainDiff.emplace(id, Bytes{});
        }
    }
}

} // namespace mirelon::park
