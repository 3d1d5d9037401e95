/*
 * Connects the popup view to the server layer's reward logic, so that data and closing go through
 * the logic and come back to the base view through the nested adapter. Services must be resolved
 * before the view awakes, because the logic is built there and takes them by reference. If a
 * service is absent no logic exists: incoming data is refused, and closing falls back to the base.
 */
#include "ui/popups/PromoReferrerRewardNotification.h"

#include "kernel/seams/IInputManager.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IAction.h"
#include "server/wallet/PromoReferrerRewardNotification.h"
#include "server/wallet/PromoReferrerRewardNotificationData.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::ui {

PromoReferrerRewardNotification::PromoReferrerRewardNotification() = default;
PromoReferrerRewardNotification::~PromoReferrerRewardNotification() = default;

void PromoReferrerRewardNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    if (_serviceLocator != nullptr) {
        _actions = _serviceLocator->GetService<server::IActionFactory>();
        _input = _serviceLocator->GetService<kernel::IInputManager>();
    }
}

void PromoReferrerRewardNotification::OnAwake() {
    BaseNotification::OnAwake();
    // Both methods are registered before the service check below, so they exist even when no logic
    // does; each tests the pointer when called and then does nothing.
    RegisterMethod("PlayDust", [this](const platform::MethodArgument&) {
        if (_logic != nullptr) {
            _logic->PlayDust();
        }
    });
    RegisterMethod("DropRewards", [this](const platform::MethodArgument&) {
        if (_logic != nullptr) {
            _logic->DropRewards();
        }
    });
    // Without these the popup cannot show its reward; MissingRequirement refuses its data.
    if (_actions == nullptr || _soundManager == nullptr || _input == nullptr) {
        return;
    }
    // Without a list config the logic is handed a null list.
    if (_actionConfig != nullptr) {
        _actionList = std::make_unique<ActionSwipeList>(*_actionConfig);
    }
    _routines = std::make_unique<platform::RoutineHost>(Owner().Graph().Loop());
    _logic = std::make_unique<server::PromoReferrerRewardNotification>(
        server::PromoReferrerRewardNotification::Scene{_characterImage, _dust1, _dust2, _actionList.get()},
        server::PromoReferrerRewardNotification::Services{_base, *_actions, *_soundManager, *_input,
                                                          *_routines});
}

std::optional<std::string>
PromoReferrerRewardNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const server::PromoReferrerRewardNotificationData*>(&data) == nullptr) {
        return "its data is no promotion reward";
    }
    if (_logic == nullptr) {
        return "the view lacks the action factory, the sound or the input service";
    }
    return BaseNotification::MissingRequirement(data);
}

// Dereferences the logic and casts by reference without a check, relying on MissingRequirement
// having accepted the data first; a wrong type would throw std::bad_cast. The fields go unused
// because the adapter reads them again from the data.
void PromoReferrerRewardNotification::ProcessData(const PopupFields&) {
    _logic->ProcessData(dynamic_cast<const server::PromoReferrerRewardNotificationData&>(*_data));
}

void PromoReferrerRewardNotification::LateInit() {
    BaseNotification::LateInit();
    if (_logic != nullptr) {
        _logic->LateInit();
    }
}

void PromoReferrerRewardNotification::Close() {
    if (_logic != nullptr) {
        _logic->Close();
    } else {
        BaseNotification::Close();
    }
}

void PromoReferrerRewardNotification::Base::ProcessData(const kernel::INotificationData& data) {
    // The qualified call skips virtual dispatch; a plain one would land in the override above and
    // enter the logic again. Data that yields no fields is ignored.
    if (auto fields = ReadPopupFields(&data)) {
        _view.BaseNotification::ProcessData(*fields);
    }
}

void PromoReferrerRewardNotification::Base::Close() {
    _view.BaseNotification::Close();
}

} // namespace mirelon::ui
