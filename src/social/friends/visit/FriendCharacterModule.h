#pragma once

#include "content/localisation/ITranslationPropertyReference.h"
#include "kernel/messages/MessageSender.h"
#include "platform/core/Event.h"
#include "presentation/texts/TextEffectMessages.h"
#include "social/friends/FriendRecords.h"
#include "ui/menus/ContextMenuConfigs.h"
#include "world/entities/EntityModule.h"
#include "world/entities/GameEntityListeners.h"
#include "world/entities/IGameEntityModule.h"
#include "world/seams/ISimulationListener.h"
#include "world/seams/PinConfig.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::content {
class ILocalization;
}
namespace mirelon::kernel {
class Bootstrap;
class IMessageBus;
class IUpdater;
} // namespace mirelon::kernel
namespace mirelon::park {
class IInstanceManager;
}
namespace mirelon::platform {
class RoutineHost;
}
namespace mirelon::server {
class ISoundManager;
}
namespace mirelon::world {
class IPinUIRenderManager;
class PinModule;
} // namespace mirelon::world

namespace mirelon::social {

class IFriendManager;

// What the friend figures of the own park reach; any may be missing (that part is then skipped).
struct FriendCharacterServices {
    kernel::IMessageBus* Bus = nullptr;
    park::IInstanceManager* Instances = nullptr;
    world::IPinUIRenderManager* Pins = nullptr;
    kernel::IUpdater* Updater = nullptr;
    platform::RoutineHost* Routines = nullptr;
    server::ISoundManager* Sound = nullptr;
    content::ILocalization* Loca = nullptr;
    // For the device's date format.
    const kernel::Bootstrap* Root = nullptr;
};

// One accepted friend strolling through the own park: the name floats above the figure, a pin
// offers the friend's gift or the return of the friend's help, and a tap opens the context menu
// with the hearts and the help, message and detail buttons.
class FriendCharacterModule : public world::GameEntityModule,
                              public world::IEntityClickedModule,
                              public presentation::ITextEffectMessageStateProvider,
                              public world::IPinActionHandler,
                              public world::ISimulationListener,
                              public ui::IContextMenuProvider,
                              public ui::IContextMenuNameProvider {
public:
    static constexpr std::size_t MaxNameLength = 15;
    static constexpr const char* GiftIcon = "gift";
    static constexpr const char* HelpIcon = "help_icn_3";
    static constexpr const char* TapSound = "back-button-03";

    // The record is shared with the spawner, which refreshes its relation in place.
    FriendCharacterModule(std::shared_ptr<VOFriend> friendRecord, world::PinModule& pinModule,
                          IFriendManager& friends, FriendCharacterServices services);

    const std::shared_ptr<VOFriend>& Friend() const { return _friend; }
    const world::PinConfig& PinConfig() const { return _friendCharacterPinConfig; }

    bool EntityClicked(bool ownPark) override { return ownPark; }
    bool AvoidContextMenuWhenHandled() const override { return false; }

    std::string Text() const override;
    bool CurrentlyTweening() const override { return _currentlyTweening; }
    void CurrentlyTweening(bool value) override { _currentlyTweening = value; }
    world::Cell Cell() const override;
    platform::Vector3 WorldPosition() const override;
    [[nodiscard]] platform::Subscription OnKill(std::function<void()> handler) override {
        return _kill.Subscribe(std::move(handler));
    }

    void CommitPinAction(world::PinConfig& pinConfig) override;
    void AdvanceSimulation(world::ParkState&) override {}
    // The gift first, then the help to return; neither hides the pin.
    void UpdateSimulation() override;

    std::string ContextMenu() const override { return "StandardContextMenu"; }
    std::vector<ui::ContextMenuInfoElementConfig> GetContextMenuInfoElementConfigs() override;
    std::vector<ui::ContextMenuButtonConfig> GetContextMenuButtonConfigs() override;
    std::vector<ui::ContextMenuBaseButtonConfig> GetContextMenuBaseButtonConfigs() override;
    std::vector<std::string> GetName() const override;

    // Visits the friend's park to help, unless the player helped the friend today.
    void OnHelp();

private:
    void PlayTap();
    void OpenFriendWindow(bool messages);
    std::string Loca(const std::string& key, const content::TokenDictionary* tokens = nullptr) const;

    std::shared_ptr<VOFriend> _friend;
    world::PinModule& _pinModule;
    IFriendManager& _friendManager;
    FriendCharacterServices _services;
    world::PinConfig _friendCharacterPinConfig;
    bool _currentlyTweening = false;
    platform::Event<> _kill;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::social
