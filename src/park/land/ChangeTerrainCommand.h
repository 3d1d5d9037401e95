#pragma once

#include "park/records/Bytes.h"
#include "server/wallet/BasePaymentRequest.h"
#include "server/wallet/VOPrice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace mirelon::park {

class ITerrainManager;
class VOParkHolder;

// Pays for a terrain edit in fuel ("changeTerrain", amount 1). The map already shows the new
// terrain; executing stores it in the current park record and sends only the kinds whose bytes
// differ from the snapshot taken when the editor started.
class ChangeTerrainCommand : public server::BasePaymentRequest<ChangeTerrainCommand> {
public:
    using Serialized = std::map<std::string, std::vector<std::uint8_t>>;

    // changedTerrain: per terrain kind, the edited 2 x 2 blocks that now show it. holder may be
    // null (the record is then not updated).
    ChangeTerrainCommand(ITerrainManager& terrain, VOParkHolder* holder, Serialized oldSerializedTerrain,
                         std::uint32_t fuelPrice, std::map<std::string, std::int32_t> changedTerrain);

    std::string CommandName() const override { return "changeTerrain"; }
    template <class V> void Visit(V& v) {
        v("price", _price);
        v("terrain", _terrainDiff);
        v("changed_terrain", _changedTerrain);
    }

    // The player's question before paying; a free edit confirms at once. The popup stays open on
    // confirmation: the caller closes it once it has acted.
    void ShowConfirmation(std::function<void()> onConfirmed);

    std::int32_t ChangedAmount() const { return _changedAmount; }

protected:
    void ExecutePaidCommand() override;

private:
    ITerrainManager& _terrain;
    VOParkHolder* _holder;
    Serialized _oldSerializedTerrain;
    server::VOPrice _price;
    std::map<std::string, std::int32_t> _changedTerrain;
    std::int32_t _changedAmount = 0;
    std::map<std::string, Bytes> _terrainDiff;
};

} // namespace mirelon::park
