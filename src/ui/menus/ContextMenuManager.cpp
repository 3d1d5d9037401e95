/*
 * Keeps at most one context menu open and drives it from bus messages: a show request instantiates
 * the template the provider names, and a hide request or an opened popup closes the menu. Show
 * closes the old menu through Hide before it builds the next, so the closed message goes out
 * before the new opened one. Both methods change the current entity and menu together, and the
 * late update places whatever menu is current. The input mode for moving an entity is owned here
 * too, so it does not end with the menu.
 */
#include "ui/menus/ContextMenuManager.h"

#include "input/modes/CameraMessages.h"
#include "input/modes/InputManager.h"
#include "input/modes/ParkPointerMessages.h"
#include "input/modes/ParkPointerSeams.h"
#include "input/placement/MoveEntityInputMode.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "ui/menus/ContextMenuBase.h"
#include "ui/popups/PopupMessages.h"

#include <algorithm>

namespace mirelon::ui {

ContextMenuManager::ContextMenuManager() = default;
ContextMenuManager::~ContextMenuManager() = default;

input::MoveEntityInputMode*
ContextMenuManager::StartMoveMode(std::unique_ptr<input::MoveEntityInputMode> mode) {
    // Modes are started on the concrete manager, while the locator is asked for the kernel
    // interface, hence the cast. A failed cast counts as no switchboard, and the mode passed in is
    // then destroyed on return.
    auto* input =
        _serviceLocator != nullptr
            ? dynamic_cast<input::InputManager*>(_serviceLocator->GetService<kernel::IInputManager>())
            : nullptr;
    if (input == nullptr || mode == nullptr) {
        platform::EngineLog::Warning("ContextMenuManager: no input switchboard to move with");
        return nullptr;
    }
    // The running mode (perhaps the previous move) is cancelled before it is released.
    input->StartInputMode(*mode);
    _moveMode = std::move(mode);
    return _moveMode.get();
}

void ContextMenuManager::ReleaseMoveMode() {
    _moveMode.reset();
}

void ContextMenuManager::OnLateUpdate(float) {
    if (ContextMenuBase* menu = _currentMenu.Get()) {
        // Placed first, so that the bounds check below works on this frame's position.
        menu->UpdatePosition(false);
        if (menu->DoKeepInBounds) {
            menu->KeepInBounds();
        }
    }
}

void ContextMenuManager::OnAwake() {
    // Without a bus nothing is subscribed, and the menu then reacts only to direct calls of Show
    // and Hide.
    if (_bus == nullptr) {
        return;
    }
    // These live as long as the scene, not only while the manager is enabled.
    _sceneTokens.push_back(_bus->Subscribe<input::ShowContextMenuMessage>(
        [this](const input::ShowContextMenuMessage& message) { Show(message.Entity, message.Provider); }));
    _sceneTokens.push_back(_bus->Subscribe<kernel::HideContextMenuMessage>(
        [this](const kernel::HideContextMenuMessage& message) { Hide(message.ContextMenu()); }));
    _sceneTokens.push_back(
        _bus->Subscribe<PopupOpenedMessage>([this](const PopupOpenedMessage&) { Hide(std::nullopt); }));
}

ContextMenuBase* ContextMenuManager::CurrentMenu() const {
    return _currentMenu.Get();
}

void ContextMenuManager::Show(const world::GameEntityPtr& entity, input::IContextMenuProvider* provider) {
    // The message carries the input layer's interface of the same name; the template name is
    // declared on the derived one of this namespace. A null provider casts to null too and is
    // turned away below.
    const auto* menuProvider = dynamic_cast<IContextMenuProvider*>(provider);
    if (entity == nullptr || entity == _entity || menuProvider == nullptr) {
        return;
    }
    const std::string menuName = menuProvider->ContextMenu();
    if (menuName.empty()) {
        return;
    }
    // From here the old menu is closed even if the new one cannot be built: an unknown template
    // name leaves nothing open, whereas the returns above leave the present menu standing.
    Hide(std::nullopt);
    const auto found = std::find(ContextMenuPrefabs.begin(), ContextMenuPrefabs.end(), menuName);
    if (found == ContextMenuPrefabs.end()) {
        // Not remembered: a menu that never opened must not swallow the next tap on its entity.
        platform::EngineLog::Warning("ContextMenuManager: no menu template named '" + menuName + "'");
        return;
    }
    platform::SceneObject* object = Owner().Graph().Instantiate(*found, RootTransform);
    auto* menu = object != nullptr ? object->GetComponent<ContextMenuBase>() : nullptr;
    // The instance already hangs under the root by now, so one without a menu component has to be
    // destroyed before giving up.
    if (menu == nullptr) {
        platform::EngineLog::Error("ContextMenuManager: template '" + menuName + "' has no context menu");
        if (object != nullptr) {
            Owner().Graph().Destroy(*object);
        }
        return;
    }
    // Set before Init, so that CurrentMenu and CurrentEntity already answer for the new menu while
    // it runs, and a Hide called from there finds a menu to close.
    _entity = entity;
    _currentMenu = platform::RefTo(*menu);
    menu->RootCanvasRectTransform(Owner().GetComponent<platform::RectTransform>());
    menu->Entity(entity);
    menu->Manager = this;
    menu->Init();
    object->SetActive(true);
    if (_bus != nullptr) {
        _bus->Publish(input::ContextMenuOpenedMessage(_sender));
    }
}

void ContextMenuManager::Hide(const std::optional<std::string>& type) {
    ContextMenuBase* menu = _currentMenu.Get();
    if (menu == nullptr) {
        return;
    }
    if (type && *type != Owner().Graph().Components().ClassNameOf(*menu)) {
        return;
    }
    // Forgotten before the menu goes, so that a close the menu itself triggers finds nothing open.
    _entity = nullptr;
    _currentMenu = {};
    // The local pointer still reaches the menu although the member reference has just been
    // cleared.
    menu->HideAndDestroy();
    if (_bus != nullptr) {
        _bus->Publish(input::ContextMenuClosedMessage(_sender));
    }
}

} // namespace mirelon::ui
