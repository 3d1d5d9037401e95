/*
 * Shows the context menu of one entity: info rows, a fan of buttons on an arc, name, pictures and
 * level badge. Init runs the base set-up and then fills rows and buttons from the providers;
 * AddButtons ends in Refresh, which updates the header and starts the routine that places and
 * reveals the buttons. A click either closes the menu or strips the buttons and builds them again.
 * Moving goes to the input manager, removal to the entity's data provider, and popups and camera
 * focus go out over the message bus.
 */
#include "ui/menus/StandardContextMenu.h"

#include "content/resources/SpriteCache.h"
#include "input/modes/InputManager.h"
#include "input/placement/MoveEntityInputMode.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/messages/WindowMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "movement/actors/BaseActorController.h"
#include "park/objects/ParkObjectDataProvider.h"
#include "park/paths/PathDataProviderModule.h"
#include "park/records/AllParksManager.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IUnlockManager.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/ReFocusContextMenuMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"
#include "world/factories/placement/PlacementRoles.h"
#include "world/seams/IGameEntityView.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace mirelon::ui {
namespace {

// Without an unlock manager every feature counts as unlocked, so a missing service never takes
// buttons away.
bool IsUnlocked(const server::IUnlockManager* unlocks, server::UnlockFeature feature) {
    return unlocks == nullptr || unlocks->IsFeatureUnlocked(feature);
}

// The animal and the advisor turn to the camera and strike a pose while their menu is open.
movement::BaseActorController* PosingActor(const world::GameEntityPtr& entity) {
    if (entity == nullptr || entity->EntityComponent() == nullptr) {
        return nullptr;
    }
    if (!entity->HasModule<world::IAnimalDataProvider>() && !entity->HasModule<IContextMenuAdvisor>()) {
        return nullptr;
    }
    // An actor of another class gives null here as well, so callers need a single test before
    // posing.
    return dynamic_cast<movement::BaseActorController*>(entity->EntityComponent()->Actor());
}

// A button whose config DeInitAllButtons has cleared counts as hidden too, so it takes no place on
// the arc and adds nothing to the bounds.
bool Shown(const ContextMenuButton& button) {
    return button.Config() && !button.Config()->Hidden;
}

// The rectangles of the object and what is shown below it, in the space of `space`; the object
// itself counts even while it waits to be shown.
platform::UiRect SubtreeRect(const platform::SceneObject& object, const platform::SceneObject& space) {
    platform::UiRect bounds;
    // Tells "no corner yet" from a rectangle at the origin; without it the point (0, 0) would be
    // part of every result.
    bool any = false;
    // A lambda cannot call itself by name, so it receives itself as its second argument to walk
    // down the tree.
    const auto add = [&](const platform::SceneObject& o, const auto& self) -> void {
        if (const auto* rect = o.GetComponent<platform::RectTransform>()) {
            for (const platform::Vector3& corner : rect->GetWorldCorners()) {
                const platform::Vector3 local = space.InverseTransformPoint(corner);
                // The first corner starts a rectangle of no size and later ones stretch it: (10,
                // 5) followed by (30, 25) gives x 10, y 5, width 20, height 20.
                if (!any) {
                    bounds = {local.x, local.y, 0.0f, 0.0f};
                    any = true;
                    continue;
                }
                const float x0 = std::min(bounds.XMin(), local.x);
                const float y0 = std::min(bounds.YMin(), local.y);
                bounds = {x0, y0, std::max(bounds.XMax(), local.x) - x0,
                          std::max(bounds.YMax(), local.y) - y0};
            }
        }
        for (const platform::SceneObject* child : o.Children()) {
            if (child->ActiveSelf()) {
                self(*child, self);
            }
        }
    };
    add(object, add);
    return bounds;
}

// The smallest rectangle around both: {0, 0, 10, 10} and {20, 5, 5, 5} give {0, 0, 25, 10}. A
// rectangle of no size still counts as a point and can stretch the result.
platform::UiRect Union(const platform::UiRect& a, const platform::UiRect& b) {
    const float x0 = std::min(a.XMin(), b.XMin());
    const float y0 = std::min(a.YMin(), b.YMin());
    return {x0, y0, std::max(a.XMax(), b.XMax()) - x0, std::max(a.YMax(), b.YMax()) - y0};
}

} // namespace

// The largest absolute cosine is the furthest sideways reach of the fan, as a share of the radius.
// With a half width of 200 and a button half width of 50 the room is 150; if the outermost button
// sits at 202.5 degrees (cosine about 0.924 in size), the radius may be at most about 162. The
// designed radius is kept whenever it fits.
float StandardContextMenu::FittedRadius(const std::vector<float>& angles, float halfWidth,
                                        float buttonHalfWidth) {
    float widest = 0.0f;
    for (const float angle : angles) {
        widest = std::max(widest, std::fabs(std::cos(angle * std::numbers::pi_v<float> / 180.0f)));
    }
    const auto designed = static_cast<float>(ButtonRadius);
    const float room = halfWidth - buttonHalfWidth;
    // Also covers an empty list and a lone button at 270 degrees, where the reach is practically
    // zero and the division below would blow up.
    if (widest < 1e-3f || designed * widest <= room) {
        return designed;
    }
    // On a canvas narrower than the button the room is negative; clamping it puts the buttons at
    // the centre instead of mirroring them to the opposite side.
    return std::max(room, 0.0f) / widest;
}

platform::UiRect StandardContextMenu::Bounds() const {
    platform::UiRect bounds = MoveToGameObject::Bounds();
    // The button container is left out here and its buttons are measured one by one below: those
    // still waiting for their reveal are inactive, and SubtreeRect passes over inactive children.
    for (const platform::SceneObject* child : Owner().Children()) {
        if (child->ActiveSelf() && child != _contextMenuButtonContainer) {
            bounds = Union(bounds, SubtreeRect(*child, Owner()));
        }
    }
    for (const ContextMenuButton* button : _currentContextMenuButtons) {
        if (Shown(*button)) {
            bounds = Union(bounds, SubtreeRect(button->Owner(), Owner()));
        }
    }
    return bounds;
}

// Spreads the buttons between 180 and 360 degrees, centred on 270 for up to five. One button gets
// 270; two get 247.5 and 292.5; three get 225, 270 and 315; four run from 202.5 to 337.5; five run
// from 180 to 360 in steps of 45. Zero gives an empty list.
std::vector<float> StandardContextMenu::RadialAngles(std::size_t count) {
    const auto n = static_cast<std::int32_t>(count);
    float step = 45.0f;
    float offset = 0.0f;
    std::int32_t index = 0;
    if (n < 6) {
        if (n % 2 == 1) {
            offset = static_cast<float>(5 - n) * 45.0f * 0.5f;
        } else {
            offset = 22.5f;
            // Two buttons skip the first slot of the four-button pattern, which leaves them in its
            // middle.
            index = n == 2 ? 1 : 0;
        }
    } else {
        // An integer division, so the step is a whole number of degrees: 36 for six buttons, 30
        // for seven, 25 for eight. It is reached from six buttons on, so the divisor is at least
        // 5.
        step = static_cast<float>(180 / (n - 1));
    }
    std::vector<float> angles;
    for (std::int32_t i = 0; i < n; ++i, ++index) {
        angles.push_back(step * static_cast<float>(index) + offset + 180.0f);
    }
    return angles;
}

// The decision rests on the icon alone, whatever the label or the click does. A provider button
// with an icon not named here passes even while both features are locked.
bool StandardContextMenu::PassesLockFilter(const std::string& icon, const server::IUnlockManager* unlocks) {
    if (icon == ContextMenuIcons::Sell || icon == ContextMenuIcons::Free ||
        icon == ContextMenuIcons::Remove) {
        return IsUnlocked(unlocks, server::UnlockFeature::sell);
    }
    if (icon == ContextMenuIcons::Extend || icon == ContextMenuIcons::Buy) {
        return IsUnlocked(unlocks, server::UnlockFeature::shop);
    }
    return true;
}

// Charges take precedence: an object that has charges and also belongs to a running event gets the
// charge texts. With neither, the button key serves as the title as well.
RemoveConfirmationTexts StandardContextMenu::ChooseRemoveConfirmation(bool enclosureObjectWithCharges,
                                                                      bool runningEventDecoration) {
    if (enclosureObjectWithCharges) {
        return {"alert_button_yes", "popup_enclosuredeco_charges_title", "popup_enclosuredeco_charges_desc"};
    }
    if (runningEventDecoration) {
        return {"alert_button_remove", "popup_confirm_event_deco_removal_title",
                "popup_confirm_event_deco_removal_content"};
    }
    return {"alert_button_remove", "alert_button_remove", "popup_confirm_building_removal_upgrades_title"};
}

float StandardContextMenu::FocusYOffset(float zoom) {
    // Zoom 0.4 gives 0.6 * 2 = 1.2. From zoom 0.99 upwards the floor holds the offset at 0.02, so
    // it never reaches zero or turns negative.
    return std::max(1.0f - zoom, 0.01f) * 2.0f;
}

void StandardContextMenu::Init() {
    _moveWithEntity = false;
    DoKeepInBounds = true;
    // Starts with an empty list, so a second Init keeps no token from the first.
    _tokens.emplace();
    if (auto* bus = Service<kernel::IMessageBus>()) {
        _tokens->push_back(bus->Subscribe<ReFocusContextMenuMessage>(
            [this](const ReFocusContextMenuMessage& message) { FocusOwner(message.Tween); }));
    }
    ContextMenuBase::Init();
    AddInfoElements();
    AddButtons();
    if (_bus != nullptr) {
        _bus->Publish(kernel::CloseCurrentWindowMessage(_menuSender, false));
    }
}

void StandardContextMenu::AddInfoElements() {
    for (IContextMenuProvider* provider : _providers) {
        // The provider returns the list by value and the loop keeps that temporary alive, so each
        // config can be moved into its row.
        for (ContextMenuInfoElementConfig& config : provider->GetContextMenuInfoElementConfigs()) {
            platform::SceneObject* row =
                Owner().Graph().Instantiate(_infoElementPrefab, _infoElementContainer);
            auto* element = row != nullptr ? row->GetComponent<ContextMenuInfoElement>() : nullptr;
            // Returns at the first failure, so a missing template is logged once rather than for
            // every row; the pose below is then not started either.
            if (element == nullptr) {
                platform::EngineLog::Error("StandardContextMenu: no info row template '" +
                                           _infoElementPrefab + "'");
                return;
            }
            element->Config(std::move(config));
        }
    }
    if (auto* actor = PosingActor(_entity)) {
        actor->StartContextMenuPose(true);
    }
}

void StandardContextMenu::AddButtons() {
    // Without providers the existing buttons are left alone and only the header and the layout are
    // refreshed.
    if (!_providers.empty()) {
        for (ContextMenuButton* button : _currentContextMenuButtons) {
            Owner().Graph().Destroy(button->Owner());
        }
        // The list holds raw pointers to the objects just destroyed, so it has to be emptied
        // before Bounds or the layout reads it again.
        _currentContextMenuButtons.clear();
        _buttonListeners.clear();
        const auto* unlocks = Service<server::IUnlockManager>();
        for (IContextMenuProvider* provider : _providers) {
            // Base buttons are added before the providers' own ones, and the order of adding is
            // the order along the arc.
            for (const ContextMenuBaseButtonConfig& base : provider->GetContextMenuBaseButtonConfigs()) {
                // Carries over the enabled state, the tooltip and the disabled-click handler from
                // the base entry; label, icon and click are supplied per type.
                const auto standard = [&](std::string label, std::string icon,
                                          ContextMenuButtonClicked click) {
                    return ContextMenuButtonConfig(std::move(label), std::move(icon), std::move(click),
                                                   base.Enabled, base.ToolTipTitle, base.ToolTipText, true,
                                                   -1.0f, base.ClickWhileDisabledDelegate);
                };
                if (base.Type == ContextMenuBaseButtonConfig::BaseButtonType::Move) {
                    AddButton(standard("tt_context_menu_move_text", ContextMenuIcons::Move,
                                       [this](ContextMenuButton&) { OnMoveClicked(); }));
                } else {
                    _removeConfig = base;
                    // Copied out because the click happens long after this loop, when the list
                    // that base refers to no longer exists.
                    const bool confirm = base.ShowConfirm;
                    auto click = [this, confirm](ContextMenuButton&) {
                        confirm ? OnRemoveConfirmClicked() : OnRemoveClicked();
                    };
                    // A locked sell feature leaves Remove out altogether instead of showing it
                    // disabled; Move has no such condition.
                    if (IsUnlocked(unlocks, server::UnlockFeature::sell)) {
                        AddButton(
                            standard("tt_context_menu_to_warehouse_text", ContextMenuIcons::Remove, click));
                    }
                }
            }
        }
        for (IContextMenuProvider* provider : _providers) {
            for (ContextMenuButtonConfig& config : provider->GetContextMenuButtonConfigs()) {
                if (PassesLockFilter(config.Icon, Service<server::IUnlockManager>())) {
                    AddButton(std::move(config));
                }
            }
        }
    }
    Refresh();
}

// Turns one config into a button of the fan, which stays inactive until the layout routine gives
// it its turn. If the template is missing, the error is logged and neither list changes.
void StandardContextMenu::AddButton(ContextMenuButtonConfig config) {
    platform::SceneObject* object =
        Owner().Graph().Instantiate(_contextMenuButtonPrefab, _contextMenuButtonContainer);
    auto* button = object != nullptr ? object->GetComponent<ContextMenuButton>() : nullptr;
    if (button == nullptr) {
        platform::EngineLog::Error("StandardContextMenu: no button template '" + _contextMenuButtonPrefab +
                                   "'");
        return;
    }
    // Named by its icon, so that a path finds one button of the fan ("Buttons/icon_move").
    object->SetName(config.Icon);
    object->SetLocalPosition({});
    object->SetLocalScale({1.0f, 1.0f, 1.0f});
    object->SetActive(false);
    // Takes the config by move, so the icon has to be read for the object's name before this line.
    button->Config(std::move(config));
    _currentContextMenuButtons.push_back(button);
    // Added in step with the button list, so the same index leads to a button and its listener;
    // DeInitAllButtons relies on that pairing.
    _buttonListeners.push_back(
        button->OnClicked().AddListener([this](ContextMenuButton& b) { OnButtonClicked(b); }));
}

void StandardContextMenu::Refresh() {
    if (_entity == nullptr) {
        Close();
        return;
    }
    if (const auto* names = _entity->GetModule<IContextMenuNameProvider>()) {
        const std::vector<std::string> list = names->GetName();
        if (_objectName != nullptr) {
            _objectName->SetText(list.empty() ? std::string() : list.front());
        }
        if (_objectSubName != nullptr) {
            _objectSubName->Owner().SetActive(list.size() > 1);
            // The last name becomes the subtitle: with two names that is the second, with three
            // the middle one is not shown. A single name switches the subtitle off.
            if (list.size() > 1) {
                _objectSubName->SetText(list.back());
            }
        }
    }
    if (const auto* image = _entity->GetModule<IContextMenuImageProvider>();
        image != nullptr && _contextMenuImage) {
        const std::string name = "Sprites/" + image->ImageName();
        auto* sprites = Service<content::SpriteUtils>();
        // The sprite is looked up before it is set, so an image name without a sprite hides the
        // picture. A missing sprite service does the same.
        const bool found = sprites != nullptr && sprites->GetSprite(name) != nullptr;
        _contextMenuImage->Owner().SetActive(found);
        if (found) {
            _contextMenuImage->SetSprite(name);
        }
    }
    if (_genderImage != nullptr) {
        if (const auto* gender = _entity->GetModule<IContextMenuGenderProvider>()) {
            _genderImage->SetSprite(gender->GetGender() == ContextMenuGender::MALE ? "Male_icn_2"
                                                                                   : "Female_icn_2");
        } else {
            platform::Color colour = _genderImage->GetColor();
            colour.a = 0.0f;
            _genderImage->SetColor(colour);
        }
    }
    if (_enclosureImage != nullptr) {
        if (const auto* enclosure = _entity->GetModule<world::IEnclosureDataProvider>()) {
            _enclosureImage->SetSprite("icon_enclosure_" + enclosure->EnclosureType());
            // Full white undoes the transparent black of the other branch when the menu is
            // refreshed.
            _enclosureImage->SetColor({1, 1, 1, 1});
        } else {
            _enclosureImage->SetColor({0, 0, 0, 0});
        }
    }
    RefreshLevelAndNativeParks();
    // The routine is started only while the menu is active in the scene. Otherwise the request is
    // noted in _layoutPending and OnEnable starts it; without that, buttons added to an inactive
    // menu would stay hidden.
    if (Owner().ActiveInHierarchy()) {
        _layoutPending = false;
        StartRoutine(PositionButtonsInRadialMenu(ButtonDelaySeconds));
    } else {
        _layoutPending = true;
    }
}

void StandardContextMenu::OnEnable() {
    ContextMenuBase::OnEnable();
    if (_layoutPending) {
        // Cleared before starting, so that switching the menu off and on again does not replay the
        // reveal unless a refresh asked for it meanwhile.
        _layoutPending = false;
        StartRoutine(PositionButtonsInRadialMenu(ButtonDelaySeconds));
    }
}

void StandardContextMenu::RefreshLevelAndNativeParks() {
    // The three parts are needed together: a menu lacking one of them shows no level and no park
    // marks.
    if (_levelImage == nullptr || _shinyLevelImage == nullptr || _nativeParksContainer == nullptr) {
        return;
    }
    if (_objectName != nullptr) {
        _objectName->SetAlignment(platform::TextAnchor::MiddleCenter);
    }
    _levelImage->Owner().SetActive(false);
    _shinyLevelImage->Owner().SetActive(false);
    _nativeParksContainer->SetActive(false);
    // Works on a copy of the child list, since destroying a child may change the container's own
    // list during the loop.
    const std::vector<platform::SceneObject*> old = _nativeParksContainer->Children();
    for (platform::SceneObject* child : old) {
        Owner().Graph().Destroy(*child);
    }
    // The reset above comes first on purpose: an entity without a level ends here with both badges
    // off, the marks gone and the name centred.
    const auto* animal = _entity->GetModule<IContextMenuAnimalLevel>();
    if (animal == nullptr) {
        return;
    }
    if (_objectName != nullptr) {
        _objectName->SetAlignment(platform::TextAnchor::MiddleLeft);
    }
    platform::Image* badge = animal->Shiny() ? _shinyLevelImage : _levelImage;
    platform::TextLabel* level = animal->Shiny() ? _shinyLevelText : _levelText;
    badge->Owner().SetActive(true);
    if (level != nullptr) {
        level->SetText(std::to_string(animal->Level()));
    }
    const auto* parks = Service<park::IAllParksManager>();
    const std::vector<park::VOParkTemplate>* templates = parks != nullptr ? parks->ParkTemplates() : nullptr;
    if (templates == nullptr) {
        return;
    }
    for (const park::ParkType type : animal->NativeParks()) {
        const bool known = std::any_of(templates->begin(), templates->end(),
                                       [type](const park::VOParkTemplate& t) { return t.Type() == type; });
        // A native park without a matching template gets no mark: with two native types of which
        // one is known, one mark appears.
        if (!known) {
            continue;
        }
        platform::SceneObject* object =
            Owner().Graph().Instantiate(_nativeParkViewModelPrefab, _nativeParksContainer);
        auto* mark = object != nullptr ? object->GetComponent<NativeParkMark>() : nullptr;
        if (mark == nullptr) {
            platform::EngineLog::Error("StandardContextMenu: no native-park template '" +
                                       _nativeParkViewModelPrefab + "'");
            return;
        }
        mark->SetParkType(type);
        // Switched on with the first mark, so the container stays hidden when no type is known.
        _nativeParksContainer->SetActive(true);
    }
}

// Places the shown buttons on the arc and then reveals them one after another. Buttons are held as
// scene references rather than pointers because a click can destroy and rebuild them while the
// routine waits; each use asks the reference again.
platform::Routine StandardContextMenu::PositionButtonsInRadialMenu(float delay) {
    // Hidden buttons stay hidden: they take no place on the circle.
    std::vector<platform::SceneRef<ContextMenuButton>> shown;
    for (ContextMenuButton* button : _currentContextMenuButtons) {
        if (Shown(*button)) {
            shown.push_back(platform::RefTo(*button));
        }
    }
    const std::vector<float> angles = RadialAngles(shown.size());
    // A narrow screen takes a smaller circle; every place is set at once, so that the menu is kept
    // on screen with the buttons still to appear.
    const platform::RectTransform* canvas = RootCanvasRectTransform();
    if (canvas != nullptr && !shown.empty()) {
        // Measured in the button's own space, so its current position does not matter. The first
        // button stands for the width of the others.
        const platform::UiRect button =
            SubtreeRect(shown.front().Get()->Owner(), shown.front().Get()->Owner());
        // Takes the wider side, as the pivot may be off centre: a button reaching from -30 to 50
        // counts as 50.
        const float buttonHalfWidth = std::max(-button.XMin(), button.XMax());
        _radius = FittedRadius(angles, canvas->GetRect().width / 2.0f - ScreenMargin, buttonHalfWidth);
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const float radians = angles[i] * std::numbers::pi_v<float> / 180.0f;
        if (ContextMenuButton* button = shown[i].Get()) {
            button->Owner().SetLocalPosition(
                {std::cos(radians) * _radius, std::sin(radians) * _radius, 0.0f});
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // The wait precedes each button, the first included, so three buttons appear after one,
        // two and three delays.
        co_await platform::WaitSeconds(delay);
        if (ContextMenuButton* button = shown[i].Get()) {
            button->Owner().SetActive(true);
        }
    }
}

void StandardContextMenu::OnButtonClicked(ContextMenuButton& button) {
    // A click that arrives while the menu is inactive must neither close nor rebuild it.
    if (!Owner().ActiveInHierarchy()) {
        return;
    }
    if (button.Config() && button.Config()->CloseOnClick) {
        Close();
        return;
    }
    // Listeners must be removed before AddButtons runs, because it empties the listener list. The
    // rebuild asks the providers again, so the fan follows what the click changed.
    DeInitAllButtons();
    AddButtons();
}

// Strips the buttons without destroying them; they remain in the list until AddButtons replaces
// them.
void StandardContextMenu::DeInitAllButtons() {
    for (std::size_t i = 0; i < _currentContextMenuButtons.size(); ++i) {
        ContextMenuButton* button = _currentContextMenuButtons[i];
        button->Config(std::nullopt);
        // The listener list can be shorter, for instance on a second call in a row, when it is
        // already empty.
        if (i < _buttonListeners.size()) {
            button->OnClicked().RemoveListener(_buttonListeners[i]);
        }
    }
    _buttonListeners.clear();
}

// A move mode for the owner, or null (with a warning) for an owner that cannot be moved, such as
// one without a placeable module: a menu click must not end in an exception.
std::unique_ptr<input::MoveEntityInputMode> StandardContextMenu::MakeMoveMode(std::int32_t placementSteps) {
    if (_entity == nullptr || Manager == nullptr) {
        return nullptr;
    }
    try {
        return std::make_unique<input::MoveEntityInputMode>(
            _entity, false, false, placementSteps, true,
            input::MoveEntityServices::FromLocator(Owner().Graph()));
    } catch (const std::invalid_argument& error) {
        platform::EngineLog::Warning(std::string("StandardContextMenu: cannot move this object: ") +
                                     error.what());
        return nullptr;
    }
}

void StandardContextMenu::OnMoveClicked() {
    const std::int32_t steps =
        _entity != nullptr && _entity->HasModule<park::PathDataProviderModule>() ? 4 : 1;
    if (auto mode = MakeMoveMode(steps)) {
        Manager->StartMoveMode(std::move(mode));
    }
}

void StandardContextMenu::OnFlipClicked() {
    if (auto mode = MakeMoveMode(1)) {
        // Ownership has gone to the manager, so the flip must use the pointer it returns, and is
        // skipped when that is null.
        if (input::MoveEntityInputMode* started = Manager->StartMoveMode(std::move(mode))) {
            started->Flip();
        }
    }
}

void StandardContextMenu::OnRemoveClicked() {
    if (auto* data = _entity != nullptr ? _entity->GetModule<park::ParkObjectDataProvider>() : nullptr) {
        data->CommitEntityRemoval();
    }
}

RemoveConfirmationTexts StandardContextMenu::RemoveConfirmation() const {
    bool charged = false;
    if (_entity != nullptr && _entity->HasModule<world::IEnclosureObjectDataProvider>()) {
        if (const auto* data = _entity->GetModule<park::ParkObjectDataProvider>()) {
            // A record of another class gives null and counts as having no charges, as does a
            // record with zero charges.
            const auto* record = dynamic_cast<const park::VOEnclosureObject*>(&data->Data());
            charged = record != nullptr && record->Charges > 0;
        }
    }
    const auto* decoration = _entity != nullptr ? _entity->GetModule<IContextMenuEventDecoration>() : nullptr;
    return ChooseRemoveConfirmation(charged, decoration != nullptr && decoration->EventRunning());
}

void StandardContextMenu::OnRemoveConfirmClicked() {
    // Without a bus there is no way to ask, so nothing is removed.
    if (_bus == nullptr) {
        return;
    }
    const RemoveConfirmationTexts keys = RemoveConfirmation();
    const auto* loca = Service<kernel::ILoca>();
    // Without a localisation service the key itself is shown, so the popup still opens.
    const auto text = [loca](const std::string& key) { return loca != nullptr ? loca->Get(key) : key; };
    // Held weakly: the popup may outlive the park (a reload, the game's end), and an entity kept by
    // it would end after the services its modules reach on their way out.
    std::weak_ptr<world::GameEntity> weak = _entity;
    kernel::NotificationButtonOptions options;
    // The handler below closes the popup itself, after the removal and also when there was nothing
    // left to remove.
    options.CloseOnClick = false;
    kernel::NotificationButton button(
        text(keys.ButtonKey),
        [weak](kernel::INotification& popup) {
            const world::GameEntityPtr entity = weak.lock();
            // The entity can be disposed while something else still holds it, so a successful lock
            // alone is not enough.
            auto* data = entity != nullptr && !entity->Disposed()
                             ? entity->GetModule<park::ParkObjectDataProvider>()
                             : nullptr;
            if (data != nullptr) {
                data->CommitEntityRemoval();
            }
            popup.Close();
        },
        options);
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", {std::move(button)}), text(keys.TitleKey),
        text(keys.TextKey), true, std::string(), kernel::PopupPriority::PRIORITY_STANDARD, false);
    kernel::ShowPopupOptions popupOptions;
    popupOptions.DoublicatsOfTypeAllowed = true;
    _bus->Publish(kernel::ShowPopupMessage(_menuSender, "StandardNotification", data, popupOptions));
}

// Predicts where the focus point will be once the actor has turned into its pose, by rotating it
// about the vertical axis through the actor. With actor yaw 0 and camera yaw 90, a is 170 and the
// difference -80 wraps to 280 and then becomes -80, so the point swings by -80 degrees. The height
// stays as it was, and a point straight above the actor does not move.
platform::Vector3 StandardContextMenu::PreCalculate(platform::Vector3 focus, platform::Vector3 actorPosition,
                                                    float actorYaw, float cameraYaw) {
    const auto normalised = [](float degrees) {
        // fmod keeps the sign of its input, so negative results are lifted by a full turn: -80
        // becomes 280.
        const float wrapped = std::fmod(degrees, 360.0f);
        return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
    };
    float a = normalised(actorYaw) + 170.0f;
    if (a > 360.0f) {
        a -= 360.0f;
    }
    float d = normalised(normalised(cameraYaw) - a);
    if (d > 180.0f) {
        d -= 360.0f;
    }
    const platform::Vector3 pivot{actorPosition.x, focus.y, actorPosition.z};
    const platform::Vector3 offset{focus.x - pivot.x, 0.0f, focus.z - pivot.z};
    const platform::Vector3 turned = platform::Quaternion::AngleAxis(d, {0.0f, 1.0f, 0.0f}) * offset;
    return {pivot.x + turned.x, focus.y, pivot.z + turned.z};
}

// Picks the point for the camera in order of preference: the view's own focus transform, then the
// centre of the occupied cells, then the anchor cell.
void StandardContextMenu::FocusOwner(bool tween) {
    if (_entity == nullptr || _bus == nullptr) {
        return;
    }
    std::optional<platform::Vector3> target;
    if (const auto* spatial = _entity->Spatial()) {
        const platform::Vector3 centre = spatial->OccupiedCells().CalcBarycenter();
        const float squared = centre.x * centre.x + centre.y * centre.y + centre.z * centre.z;
        // A centre within a hair of the origin is treated as no centre, and the anchor cell is
        // used instead. The cell's Y becomes the world's z, since the ground lies in the x-z
        // plane.
        if (squared < 1e-10f) {
            const world::Cell anchor = spatial->GetCell();
            target = platform::Vector3{static_cast<float>(anchor.X()), 0.0f, static_cast<float>(anchor.Y())};
        } else {
            target = centre;
        }
    }
    if (auto* view = _entity->EntityComponent()) {
        if (auto* focus = view->FocusTransformProvider(); focus != nullptr && focus->FocusTransform()) {
            // Replaces the centre found from the cells. Without an actor or a camera this point is
            // used unturned.
            target = focus->FocusTransform();
            // An actor that will turn into its pose moves the point with it.
            const auto* actor = dynamic_cast<const movement::BaseActorController*>(view->Actor());
            const auto* camera = Service<IContextMenuCamera>();
            if (actor != nullptr && camera != nullptr) {
                target = PreCalculate(*target, actor->GetPosition(), actor->GetRotation().EulerAngles().y,
                                      camera->Yaw());
            }
        }
    }
    // With neither a spatial module nor a focus transform there is no point to show, and the
    // camera is left where it is.
    if (!target) {
        return;
    }
    _bus->Publish(
        world::FocusTransformMessage(_menuSender, *target, FocusYOffset(CameraZoom()), false, tween, false));
}

void StandardContextMenu::DeInit() {
    ContextMenuBase::DeInit();
    if (_tokens) {
        // The refocus handler captures this menu, so its token must not outlive it. The list
        // itself stays in place, empty.
        _tokens->clear();
    }
}

void StandardContextMenu::HideAndDestroy() {
    // Ends the pose begun in AddInfoElements before the base tears the menu down; otherwise the
    // actor would be left posing with no menu open.
    if (auto* actor = PosingActor(_entity)) {
        actor->EndContextMenuPose(true);
    }
    ContextMenuBase::HideAndDestroy();
}

} // namespace mirelon::ui
