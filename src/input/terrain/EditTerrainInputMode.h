#pragma once

#include "input/ground/IGroundInputMode.h"
#include "input/modes/IInputMode.h"
#include "kernel/messages/MessageBase.h"
#include "park/land/ChangeTerrainCommand.h"
#include "world/factories/placement/NotPlaceableReason.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::park {
class IExtensionManager;
class ITerrainManager;
class ITerrainTemplate;
class VOParkHolder;
} // namespace mirelon::park
namespace mirelon::server {
class IBalanceProvider;
class IPaymentManager;
} // namespace mirelon::server
namespace mirelon::world {
class IParkInstanceView;
}

namespace mirelon::input {

class EditTerrainInputMode;

// The terrain editor starts (Show) or ends; the ground-mode button bar follows it.
class EditTerrainModeStartetMessage : public kernel::MessageBase {
public:
    EditTerrainModeStartetMessage(kernel::SenderRef sender, bool show, EditTerrainInputMode* mode)
        : MessageBase(std::move(sender)), Show(show), InputMode(mode) {}
    bool Show;
    EditTerrainInputMode* InputMode;
};

// What the editor works with; the running client fills it from the locator (FromLocator).
struct EditTerrainServices {
    kernel::IMessageBus* Bus = nullptr;
    park::ITerrainManager* Terrain = nullptr;
    park::IExtensionManager* Extensions = nullptr;
    // The entities of the park on screen.
    const world::IParkInstanceView* Instances = nullptr;
    server::IBalanceProvider* Balance = nullptr;
    server::IPaymentManager* Payments = nullptr;
    kernel::IInputManager* Input = nullptr;
    // Takes the new terrain into the current park record; may be null.
    park::VOParkHolder* Parks = nullptr;
    // The reason texts; without it the keys are shown.
    const kernel::ILoca* Loca = nullptr;

    static EditTerrainServices FromLocator();
};

// The terrain editor: the finger paints the selected terrain in 2 x 2 blocks of unlocked cells
// that no object there forbids, as long as the fuel lasts; confirming pays the running price with
// "changeTerrain", cancelling puts every block back. A new editor is made for every edit.
class EditTerrainInputMode : public InputMode, public ITerrainGroundInputMode {
public:
    explicit EditTerrainInputMode(EditTerrainServices services);
    EditTerrainInputMode(const EditTerrainInputMode&) = delete;
    EditTerrainInputMode& operator=(const EditTerrainInputMode&) = delete;

    // The block a cell belongs to: its coordinates rounded down to even, negative ones too.
    static Cell BlockOrigin(Cell cell);
    // Whether an object with these terrain flags lets its cell be painted water (or ground); none
    // when it does, else the reason shown.
    static std::optional<world::NotPlaceableReason> TerrainRefusal(bool waterPlaceable, bool groundPlaceable,
                                                                   bool paintingWater);

    void Start() override;
    void CommitInternal() override;
    void CancelInternal() override;
    void SetDown(bool down, Cell cell, bool scrolling, bool colliderHit) override;
    bool IsHotZone(Cell) override { return !_initialDragCompleted; }
    bool ShouldScrollAtBorder() const override { return true; }

    // Selecting the selected kind again deselects it; an unknown id selects nothing.
    void SetActiveTerrain(const std::string& terrainId) override;
    const park::ITerrainTemplate* ActiveTerrain() const { return _terrain; }
    // The ground panel's buttons. Commit asks for the confirmation while the editor is still
    // current; cancel goes through the switchboard, which cancels the editor.
    void ForwardCommitInternal() override { CommitInternal(); }
    void ForwardCancelInternal() override;
    bool ToggleCameraMode() override;
    bool ToggleMoveMode() override { return false; }
    bool IsDragging() const override { return _initialDragCompleted; }
    std::int32_t GetPriceAmount() const override;
    std::string GetAmountText() const override { return {}; }
    std::vector<std::shared_ptr<world::GameEntity>> GetEntities() const override { return {}; }
    // Per kind, the edited blocks now showing it; none before the first painted block.
    const std::optional<std::map<std::string, std::int32_t>>& TerrainDic() const { return _terrainDic; }
    const std::vector<world::NotPlaceableReason>& Reasons() const { return _reasons; }
    // The paid command of the edit so far, as the confirmation asks to pay it; null before the
    // first painted block.
    std::shared_ptr<park::ChangeTerrainCommand> EditCommand() const;
    // Announces the end of the editor; the input manager's stop has already run or is running.
    void CleanUp();

protected:
    void OnCurrentCellSet(std::optional<Cell> cell, bool changed) override;

private:
    using Origin = std::pair<std::int32_t, std::int32_t>;

    void Paint(Cell cell);
    // The reason an object on the cell refuses the kind; none when it allows it.
    std::optional<world::NotPlaceableReason> EntityRefusal(Cell cell, bool water) const;
    bool CheckPrice(Origin block);
    std::uint32_t OnPriceUpdated();
    void SetBlock(Origin block, const park::ITerrainTemplate* terrain);
    void AddReason(const world::NotPlaceableReason& reason);
    std::int64_t FuelBalance() const;
    static std::uint32_t Amount(const park::ITerrainTemplate* terrain);

    EditTerrainServices _services;
    kernel::MessageSender _sender{this};
    const park::ITerrainTemplate* _terrain = nullptr;
    // Per block edited so far, the terrain it had before its first change.
    std::map<Origin, const park::ITerrainTemplate*> _changedTerrain;
    std::optional<std::map<std::string, std::int32_t>> _terrainDic;
    park::ChangeTerrainCommand::Serialized _oldSerializedTerrain;
    std::uint32_t _price = 0;
    std::vector<world::NotPlaceableReason> _reasons;
    bool _initialDragCompleted = false;
    std::shared_ptr<park::ChangeTerrainCommand> _command;
    bool _paid = false;
};

} // namespace mirelon::input
