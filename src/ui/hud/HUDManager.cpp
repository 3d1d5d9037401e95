/*
 * Swaps the HUD roots as the player moves between parks and tells other code which need panel is
 * open. Waking shows the own-park HUD; from then on bus messages drive the change, one for the own
 * park and one for another player's, whose instance type picks the root. On de-initialisation an
 * open need panel is closed, the own-park HUD comes back and Instance stops returning the manager.
 * Unset scene objects are tolerated throughout.
 */
#include "ui/hud/HUDManager.h"

#include "content/resources/SwitchToOwnParkMessage.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/InstanceType.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "ui/hud/HudSeams.h"
#include "ui/hud/INeedPanel.h"

namespace mirelon::ui {
namespace {

bool PanelShown(const platform::SceneObject* object) {
    const INeedPanel* panel = object != nullptr ? object->GetComponent<INeedPanel>() : nullptr;
    return panel != nullptr && panel->IsVisible();
}

void SetActive(platform::SceneObject* object, bool active) {
    if (object != nullptr) {
        object->SetActive(active);
    }
}

} // namespace

// Being in the scene is not enough: _registered is set at the end of OnAwake and cleared at the
// end of OnDeInitialize, and outside that span a manager that is found still counts as none.
HUDManager* HUDManager::Instance(const platform::SceneGraph& graph) {
    HUDManager* manager = platform::FindKeptComponent<HUDManager>(graph);
    return manager != nullptr && manager->_registered ? manager : nullptr;
}

void HUDManager::OnAwake() {
    ShowOwnPark();
    _registered = true;
}

void HUDManager::Init() {
    if (_bus == nullptr) {
        return;
    }
    AddSubscribtionForCleanup(_bus->Subscribe<server::SwitchToOtherUserParkMessage>(
        [this](const server::SwitchToOtherUserParkMessage& message) { ShowOtherPark(message); }));
    AddSubscribtionForCleanup(_bus->Subscribe<content::SwitchToOwnParkMessage>(
        [this](const content::SwitchToOwnParkMessage&) { ShowOwnPark(); }));
    // This token is held apart from the two cleanup subscriptions above, so a repeated Init finds
    // it active and does not subscribe again; otherwise one message would run OnDeInitialize
    // twice.
    if (!_deInitSubscription.Active()) {
        _deInitSubscription = _bus->Subscribe<kernel::DeInitializeApplicationMessage>(
            [this](const kernel::DeInitializeApplicationMessage&) { OnDeInitialize(); });
    }
}

IFriendHud* HUDManager::GetFriendHud() const {
    return _hudFriendPark != nullptr ? _hudFriendPark->GetComponent<IFriendHud>() : nullptr;
}

bool HUDManager::FeedWidgetActive() const {
    const IFeedWidget* widget = _feedWidget != nullptr ? _feedWidget->GetComponent<IFeedWidget>() : nullptr;
    return widget != nullptr && widget->IsVisible();
}

// The panels are asked in a fixed order and the first visible one wins: with care and play both
// visible the answer is Care.
kernel::NeedPanel HUDManager::ShownNeedPanel() const {
    if (FeedWidgetActive()) {
        return kernel::NeedPanel::Feed;
    }
    if (PanelShown(_careWidget)) {
        return kernel::NeedPanel::Care;
    }
    return PanelShown(_playWidget) ? kernel::NeedPanel::Play : kernel::NeedPanel::None;
}

void HUDManager::ShowOwnPark() {
    SetActive(_hudFriendPark, false);
    SetActive(_hudGuildMemberPark, false);
    SetActive(_hudApplicantPark, false);
    SetActive(_hudMainPark, true);
}

void HUDManager::ShowOtherPark(const server::SwitchToOtherUserParkMessage& message) {
    SetActive(_hudMainPark, false);
    switch (static_cast<park::InstanceType>(message.InstanceTyp())) {
    case park::InstanceType::GuildMember:
        SetActive(_hudGuildMemberPark, true);
        break;
    case park::InstanceType::Applicant:
        SetActive(_hudApplicantPark, true);
        break;
    case park::InstanceType::Friend:
        // The friend is handed over before the root is activated, so the HUD does not come up with
        // the previous friend's data.
        if (IFriendHud* friendHud = GetFriendHud()) {
            friendHud->SetFriend(message.Friend());
        }
        SetActive(_hudFriendPark, true);
        break;
    default:
        // An unknown kind of park gets no HUD rather than one for the wrong owner.
        break;
    }
}

void HUDManager::OnDeInitialize() {
    // A need panel left open would go on reading the enclosure the reload frees (its pointer
    // routine, its drag's cancel): it closes as the back key closes it.
    if (const kernel::NeedPanel panel = ShownNeedPanel();
        panel != kernel::NeedPanel::None && _bus != nullptr) {
        auto* input =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::IInputManager>() : nullptr;
        if (input != nullptr) {
            // The running input mode is cancelled before the closing message goes out. The panel
            // was read once beforehand, so even if the cancel hides it, the matching message is
            // still published.
            input->StopInputMode(kernel::InputModeStop::Cancel);
        }
        switch (panel) {
        case kernel::NeedPanel::Feed:
            _bus->Publish(kernel::ToggleFeedInterfaceMessage(_sender, false, nullptr, false));
            break;
        case kernel::NeedPanel::Care:
            _bus->Publish(kernel::ToggleCareInterfaceMessage(_sender, nullptr, false));
            break;
        case kernel::NeedPanel::Play:
            _bus->Publish(kernel::TogglePlayInterfaceMessage(_sender, nullptr, false));
            break;
        case kernel::NeedPanel::None:
            break;
        }
    }
    // Runs with or without an open panel, and also when there is no bus to close one.
    ShowOwnPark();
    _registered = false;
}

} // namespace mirelon::ui
