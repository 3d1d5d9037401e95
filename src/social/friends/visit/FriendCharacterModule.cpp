/*
 * Drives one friend's figure in the player's park: its floating name, its pin and its context
 * menu. UpdateSimulation picks the pin icon from the friend's relation and the received gifts, and
 * CommitPinAction later reads that icon back to decide what a tap does. The pin and the help
 * button both end in OnHelp, which publishes the switch to the friend's park. The friend record is
 * shared and its relation can be replaced or cleared between calls, so the methods that need it
 * check it again each time.
 */
#include "social/friends/visit/FriendCharacterModule.h"

#include "content/localisation/ILocalization.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IUpdater.h"
#include "kernel/values/StringUtils.h"
#include "movement/IActorController.h"
#include "movement/agents/AgentModule.h"
#include "park/instances/IInstanceManager.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/window/FriendViewModel.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/PinModule.h"
#include "world/seams/IPinUIRenderManager.h"

#include <algorithm>

namespace mirelon::social {

namespace {

// The icon is left open here, because UpdateSimulation chooses it on each pass before the pin is
// shown.
world::PinConfig MakePinConfig() {
    world::PinConfig config("FriendCharacterPin", world::PinBaseType::FriendCharacterPin, -1.0f);
    config.Depth = -1;
    // A click does not take the pin away by itself, so CommitPinAction hides the gift pin
    // explicitly.
    config.RemoveOnClick = false;
    config.PixelOffsetY = 130;
    config.AnimatePopOut = true;
    return config;
}

} // namespace

// The pin module and the friend manager are held by reference and must outlive this module. The
// services struct is copied, but its pointers are not owned.
FriendCharacterModule::FriendCharacterModule(std::shared_ptr<VOFriend> friendRecord,
                                             world::PinModule& pinModule, IFriendManager& friends,
                                             FriendCharacterServices services)
    : _friend(std::move(friendRecord)), _pinModule(pinModule), _friendManager(friends), _services(services),
      _friendCharacterPinConfig(MakePinConfig()) {}

// The length limit is applied to the raw login before escaping, so characters added by the
// escaping do not count against MaxNameLength. Without a record the name is empty.
std::string FriendCharacterModule::Text() const {
    // The name floats as rich text: another player's login must not be able to style it.
    return _friend != nullptr ? content::EscapeRichText(kernel::StringUtils::CheckNameLength(
                                    _friend->Login, static_cast<int>(MaxNameLength)))
                              : std::string();
}

world::Cell FriendCharacterModule::Cell() const {
    const world::GameEntity* owner = Owner();
    return owner != nullptr && owner->Spatial() != nullptr ? owner->Spatial()->GetCell()
                                                           : world::Cell::Empty();
}

// Reads the position from the actor that the agent controls, not from the grid cell. If the owner,
// the agent or the controller is missing, the result is a default vector.
platform::Vector3 FriendCharacterModule::WorldPosition() const {
    const world::GameEntity* owner = Owner();
    const auto* agent = owner != nullptr ? owner->GetModule<movement::AgentModule>() : nullptr;
    const movement::IActorController* actor = agent != nullptr ? agent->Controller() : nullptr;
    return actor != nullptr ? actor->GetPosition() : platform::Vector3{};
}

// Each pass ends in one of three ways: the figure is disposed, the pin is hidden, or the pin is
// shown with a gift or help icon. A friend who both sent a gift and helped shows the gift first.
// Once that gift has left ReceivedGifts, the next pass falls through to the help icon.
void FriendCharacterModule::UpdateSimulation() {
    world::GameEntity* owner = Owner();
    if (_friend == nullptr || !_friend->Relation) {
        _pinModule.HideAllPins();
        // The owner may already be disposed when a further pass arrives, so this keeps it from
        // being disposed twice. The return below also protects the relation accesses that follow.
        if (owner != nullptr && !owner->Disposed()) {
            owner->Dispose();
        }
        return;
    }
    const std::string relationId = _friend->Relation->Id();
    const auto& gifts = _friendManager.ReceivedGifts();
    // The relation id is a string, so the gift's invite id is converted to text for the
    // comparison.
    const bool sentGift = std::any_of(gifts.begin(), gifts.end(), [&](const ReceivedFriendGifts& gift) {
        return gift.InviteId.ToString() == relationId;
    });
    if (sentGift) {
        _friendCharacterPinConfig.IconName = GiftIcon;
    } else if (_friend->Relation->FriendHelped(_friend->Id, _friendManager.Clock()) &&
               !_friend->Relation->HelpedFriend(_friend->Id, _friendManager.Clock())) {
        // Help is offered only while it is owed: the friend has helped, and the player has not yet
        // helped in return.
        _friendCharacterPinConfig.IconName = HelpIcon;
    } else {
        _pinModule.HideAllPins();
        // Leaves before ShowPin, since the config may still carry the icon of an earlier pass.
        return;
    }
    _pinModule.ShowPin(_friendCharacterPinConfig);
}

// Acts on the icon in the config it is handed, not on a fresh look at gifts and help. A config
// with another icon does nothing. The gift pin is hidden at once, but UpdateSimulation shows it
// again for as long as the gift stays listed.
void FriendCharacterModule::CommitPinAction(world::PinConfig& pinConfig) {
    if (_friend == nullptr || !_friend->Relation) {
        return;
    }
    if (pinConfig.IconName == GiftIcon) {
        PlayTap();
        _friendManager.ShowReceivedFriendsGift(_friend->Relation->Id());
        _pinModule.HidePin(pinConfig);
    } else if (pinConfig.IconName == HelpIcon) {
        PlayTap();
        OnHelp();
    }
}

// Repeats the relation and help checks because the menu button calls it directly, and the state
// may have changed since the button or pin was built.
void FriendCharacterModule::OnHelp() {
    if (_friend == nullptr || !_friend->Relation ||
        _friend->Relation->HelpedFriend(_friend->Id, _friendManager.Clock()) || _services.Bus == nullptr) {
        return;
    }
    kernel::IMessageBus* bus = _services.Bus;
    // Serves as a shared sender identity, so the message that hides the loading screen carries the
    // same sender as the switch. The callback captures this and the bus but not the module, so it
    // does not depend on the figure still existing.
    auto sender = std::make_shared<int>(0);
    platform::EngineLog::Info("[Friends] visiting the park of " + _friend->Id.ToString() +
                              " from its figure");
    bus->Publish(server::SwitchToOtherUserParkMessage(
        sender, _friend->Id.ToString(), 1,
        [bus, sender] { bus->Publish(kernel::HideLoadingScreenMessage(sender, false)); },
        std::make_shared<VisitedFriend>(*_friend)));
}

std::vector<ui::ContextMenuInfoElementConfig> FriendCharacterModule::GetContextMenuInfoElementConfigs() {
    const std::int32_t hearts =
        _friend != nullptr && _friend->Relation ? _friend->Relation->GetHeartCount(_friend->Id) : 0;
    return {ui::ContextMenuInfoElementConfig(std::to_string(hearts), "help_icn_einzeln", "tooltip")};
}

// The button callbacks capture this module, so the buttons must not be used after it is gone.
// CanStillHelpFriend is evaluated when the list is built, which is why OnHelp checks again at the
// tap.
std::vector<ui::ContextMenuButtonConfig> FriendCharacterModule::GetContextMenuButtonConfigs() {
    if (_friend == nullptr) {
        return {};
    }
    std::vector<ui::ContextMenuButtonConfig> buttons;
    buttons.emplace_back(
        "button_help", _friendManager.DetermineHelpImageString(*_friend),
        [this](ui::ContextMenuButton&) { OnHelp(); }, _friendManager.CanStillHelpFriend(*_friend), "",
        "tt_context_menu_friend_help");
    buttons.emplace_back(
        "button_message", "message", [this](ui::ContextMenuButton&) { OpenFriendWindow(true); }, true, "",
        "tt_context_menu_friend_message");
    buttons.emplace_back(
        "button_info", "icon_info", [this](ui::ContextMenuButton&) { OpenFriendWindow(false); }, true, "",
        "tt_context_menu_friend_info");
    return buttons;
}

std::vector<ui::ContextMenuBaseButtonConfig> FriendCharacterModule::GetContextMenuBaseButtonConfigs() {
    // A figure can be neither moved nor stored: no base button.
    return {};
}

// Gives two lines, the name and the help status. A missing relation, a missing entry for this
// friend and an entry without a date all read as never helped.
std::vector<std::string> FriendCharacterModule::GetName() const {
    if (_friend == nullptr) {
        return {};
    }
    std::vector<std::string> lines{Text()};
    const VORelationInfo* info = _friend->Relation ? _friend->Relation->FriendEntry(_friend->Id) : nullptr;
    if (info == nullptr || !info->JobDoneDate) {
        lines.push_back(Loca("context_menu_friend_never_helped"));
    } else {
        // Kept as a named local because Loca takes the dictionary by pointer and reads it during
        // the call.
        const content::TokenDictionary tokens{
            {"help_date", FriendShortDate(_services.Root, *info->JobDoneDate)}};
        lines.push_back(Loca("context_menu_friend_last_helped", &tokens));
    }
    return lines;
}

void FriendCharacterModule::PlayTap() {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound(TapSound, server::SoundType::SFX);
    }
}

// Serves both the message and the info button. The flag only selects the action type handed to the
// window.
void FriendCharacterModule::OpenFriendWindow(bool messages) {
    if (_friend == nullptr || _services.Bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::FullyModal;
    options.TypedWindowAction = std::make_shared<FriendWindowAction>(
        messages ? FriendActionType::Message : FriendActionType::Detail, *_friend);
    _services.Bus->Publish(
        kernel::Navigate(_sender, "FriendWindow", kernel::NavigateAction::Show, std::move(options)));
}

std::string FriendCharacterModule::Loca(const std::string& key,
                                        const content::TokenDictionary* tokens) const {
    // Falls back to the key itself, so the menu still has text when no localisation service is
    // set.
    if (_services.Loca == nullptr) {
        return key;
    }
    return tokens != nullptr ? _services.Loca->GetStringWithReplaceableKeys(key, *tokens)
                             : _services.Loca->GetString(key);
}

} // namespace mirelon::social
