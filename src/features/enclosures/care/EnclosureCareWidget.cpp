/*
 * Runs the wiping of an enclosure's footprints, from the drag that wipes them to the command that
 * reports the cleaning. A toggle message opens the panel, which starts a drag with its own cursor
 * unless one exists already. Each removed footprint comes back as a message and moves the bar or
 * cheers an animal. When the drag commits or cancels, the input mode compares the care module's
 * count of removed footprints with the number needed, asks the panel to close and sends the
 * command. Panel and mode share their state through that care module, not through each other.
 */
#include "features/enclosures/care/EnclosureCareWidget.h"

#include "content/localisation/Loca.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/EnclosureNeedCommands.h"
#include "features/enclosures/EnclosureNeedMessages.h"
#include "features/enclosures/EnclosureNeedModule.h"
#include "features/enclosures/FootPrintsSpawner.h"
#include "features/enclosures/care/EnclosureCarePin.h"
#include "input/dragdrop/DragDropCursor.h"
#include "input/dragdrop/DragDropManager.h"
#include "input/hints/AdvisorHintMessages.h"
#include "input/placement/PlacementZoom.h"
#include "kernel/messages/EnclosureInterfaceMessages.h"
#include "kernel/seams/IInputManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "movement/IActorController.h"
#include "movement/IAnimator.h"
#include "movement/agents/AgentModule.h"
#include "park/records/AnimalNeedType.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/EventSystem.h"
#include "presentation/camera/CameraMessages.h"
#include "server/seams/ISettingsManager.h"
#include "server/seams/Settings.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/pins/PinUIRenderManager.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/WorldGUIUtils.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/ISpatialModule.h"
#include "world/entities/WeakModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>

namespace mirelon::features {
namespace {

constexpr const char* Tag = "[Cleaning] ";

// A null handle, or one that is not a GameEntity, gives null, so callers need just one check.
world::GameEntity* EntityOf(kernel::IEntityHandle* handle) {
    return dynamic_cast<world::GameEntity*>(handle);
}

EnclosureCareModule* CareModuleOf(world::GameEntity* entity) {
    return entity != nullptr ? entity->GetModule<EnclosureCareModule>() : nullptr;
}

// An enclosure without a container gives an empty list, which CheckProgress treats as nothing to
// clean for.
std::vector<AnimalDataProvider*> AnimalsIn(world::GameEntity& enclosure) {
    auto* container = enclosure.GetModule<EnclosureContainerModule>();
    return container != nullptr ? container->GetContainedModules<AnimalDataProvider>()
                                : std::vector<AnimalDataProvider*>{};
}

// The agent, its controller and its animator may each be missing; the animal then simply keeps its
// animation state.
void StopSad(AnimalDataProvider& animal) {
    world::GameEntity* entity = animal.Owner();
    auto* agent = entity != nullptr ? entity->GetModule<movement::AgentModule>() : nullptr;
    movement::IActorController* actor = agent != nullptr ? agent->Controller() : nullptr;
    if (actor != nullptr && actor->Animator() != nullptr) {
        actor->Animator()->SetBool("Sad", false);
    }
}

// The acceleration's confirmation is the payment request's own popup.
class CareAcceleration : public AccelerateEnclosureCareRequest {
public:
    using AccelerateEnclosureCareRequest::AccelerateEnclosureCareRequest;
    using AccelerateEnclosureCareRequest::ShowConfirmationPopup;
};

} // namespace

// --- EnclosureCareControl ---

EnclosureCareControl::EnclosureCareControl(std::any draggedObject, EnclosureDataProvider* enclosure)
    : DragDropControl(std::move(draggedObject)),
      _enclosure(enclosure != nullptr ? world::WeakModuleOf(*enclosure)
                                      : std::weak_ptr<EnclosureDataProvider>()) {
    ShouldScrollAtBorder(true);
}

std::unique_ptr<input::DragDropInputMode>
EnclosureCareControl::CreateInputMode(input::DragDropManager& manager, kernel::IMessageBus* messageBus,
                                      const std::any& draggedObject, platform::Image& icon) {
    // The mode copies the control's weak enclosure reference in its constructor, so its own hold
    // on the enclosure does not depend on the control.
    return std::make_unique<EnclosureCareInputMode>(manager, messageBus, draggedObject, icon, *this);
}

// --- EnclosureCareInputMode ---

EnclosureCareInputMode::EnclosureCareInputMode(input::DragDropManager& manager, kernel::IMessageBus* bus,
                                               const std::any& draggedObject, platform::Image& cursor,
                                               EnclosureCareControl& control)
    : PinDragInputMode(control, manager, bus, draggedObject, cursor), _enclosure(control.HeldEnclosure()),
      _hadEnclosure(!_enclosure.expired()) {
    LayerMask = platform::LayerMask::GetMask("FootPrint");
    // Pins are hidden from construction on, before Start; CommitInternal and CancelInternal are
    // the two places that show them again, so a new way of ending the mode must do so too.
    SetPinsShown(false);
}

// Switches the container as a whole, so pins of other kinds in it vanish and return as well.
// Without a manager or container nothing happens.
void EnclosureCareInputMode::SetPinsShown(bool shown) {
    if (auto* pins = ui::PinUIRenderManager::Instance()) {
        if (pins->PinContainer != nullptr) {
            pins->PinContainer->SetActive(shown);
        }
    }
}

void EnclosureCareInputMode::Start() {
    PinDragInputMode::Start();
    // The cursor stays grabbable, so a lifted finger can take it up again.
    SetCursorRaycastTarget(true);
}

void EnclosureCareInputMode::SetDown(bool down, input::Cell, bool, bool) {
    // Lifting the finger does not end the wipe.
    if (!down) {
        return;
    }
    // Pressing makes the cursor the event system's selected object, provided both the cursor and
    // an event system exist.
    if (platform::Image* cursor = Cursor()) {
        if (auto* system = platform::EventSystem::Current(cursor->Owner())) {
            system->SetSelectedGameObject(&cursor->Owner());
        }
    }
}

void EnclosureCareInputMode::OnDrag(platform::PointerEventData& eventData) {
    // The cursor takes the drag over from whatever the finger started on.
    if (input::DragDropCursor* cursor = _manager->Cursor()) {
        platform::SceneObject* current = eventData.pointerDrag.Get();
        // The handover runs once per drag: afterwards pointerDrag is the cursor and this test
        // fails. The old object gets its end event before pointerDrag changes and the cursor its
        // begin event after, so both handlers see matching event data.
        if (current != &cursor->Owner()) {
            if (current != nullptr) {
                platform::ExecuteEvents::Execute<platform::IEndDragHandler>(
                    current, [&](platform::IEndDragHandler& handler) { handler.OnEndDrag(eventData); });
            }
            eventData.pointerDrag = cursor->Owner().Ref();
            platform::ExecuteEvents::Execute<platform::IBeginDragHandler>(
                &cursor->Owner(),
                [&](platform::IBeginDragHandler& handler) { handler.OnBeginDrag(eventData); });
        }
    }
    // A drag that started on the care pin opens the panel through the pin's click (once per
    // showing of the pin).
    if (platform::SceneObject* element = eventData.pointerCurrentRaycast.gameObject.Get();
        element != nullptr && element->GetComponent<platform::RectTransform>() != nullptr) {
        // The finger may hit the pin object or its Icon child. The icon has no pin component at or
        // below it, so the second lookup goes one step up, to the parent that carries it.
        EnclosureCarePinComponent* pin = element->GetComponentInChildren<EnclosureCarePinComponent>();
        if (pin == nullptr && element->Parent() != nullptr) {
            pin = element->Parent()->GetComponent<EnclosureCarePinComponent>();
        }
        if (pin != nullptr) {
            pin->OnClick();
        }
    }
    // The footprint under the finger wipes itself while the panel is shown.
    DragDropDragMode::OnDrag(eventData);
}

// Decides whether the wipe is complete and, if so, closes the panel and sends the command. It is
// run by both commit and cancel, and may be called with the wipe unfinished, the need already met
// or the enclosure gone; each of these returns false.
bool EnclosureCareInputMode::CheckProgress() {
    const std::shared_ptr<EnclosureDataProvider> enclosure = _enclosure.lock();
    world::GameEntity* entity = enclosure != nullptr ? enclosure->Owner() : nullptr;
    if (entity == nullptr) {
        // Tells an enclosure that has disappeared, which is worth a warning, from a drag that
        // never had one, which ends silently.
        if (_hadEnclosure) {
            platform::EngineLog::Warning(std::string(Tag) + "the enclosure is gone: no cleaning sent");
        }
        return false;
    }
    EnclosureCareModule* care = CareModuleOf(entity);
    const std::vector<AnimalDataProvider*> animals = AnimalsIn(*entity);
    // At least five footprints are needed, and one per animal beyond that: 3 animals need 5, 8
    // animals need 8.
    const std::int32_t needed = std::max<std::int32_t>(5, static_cast<std::int32_t>(animals.size()));
    if (care == nullptr || animals.empty() || care->RemovedFootPrints < needed) {
        // The wipe is unfinished, so the cursor must stay touchable for the finger to take it up
        // again.
        SetCursorRaycastTarget(true);
        return false;
    }
    if (_state->messageBus != nullptr) {
        // The null enclosure makes OnToggleUI skip its comparison of ids and hide the panel
        // whatever it shows. That path also leaves out StopDrag, so the closing does not cancel
        // the input a second time from within this commit or cancel.
        _state->messageBus->Publish(kernel::ToggleCareInterfaceMessage(_sender, nullptr, false));
    }
    // Checked after the closing message, so the panel closes even if the need was met in another
    // way meanwhile, but no command goes out for it.
    if (!care->HasNeed()) {
        return false;
    }
    care->HideNeedPin();
    // The enclosure pointer locked at the top keeps the data provider alive until the command has
    // been executed.
    const server::CommandResult result = std::make_shared<EnclosureCareCommand>(*enclosure)->Execute();
    platform::EngineLog::Info(std::string(Tag) + "all " + std::to_string(care->RemovedFootPrints) +
                              " footprints wiped: cleanEnclosure " +
                              (result.Ok() ? std::string("sent") : "refused: " + result.Reason()));
    return result.Ok();
}

void EnclosureCareInputMode::CommitInternal() {
    PinDragInputMode::CommitInternal();
    CheckProgress();
    // Shown last, after CheckProgress has had the chance to hide the need pin of a cleaned
    // enclosure.
    SetPinsShown(true);
}

void EnclosureCareInputMode::CancelInternal() {
    // Not the base cancel: the cursor goes, and a cleaning finished meanwhile still counts.
    _state->running = false;
    _manager->ResetCursor();
    ClearArrows();
    _manager->CancelInput();
    SetCursorRaycastTarget(true);
    CheckProgress();
    SetPinsShown(true);
}

// --- EnclosureCareWidget ---

input::DragDropControl* EnclosureCareWidget::CursorSource::DragControl() {
    // The enclosure is read at the moment the drag starts, which is why OnToggleUI sets it before
    // showing the panel. Assigning a new control destroys that of the previous wipe; the caller
    // only borrows the pointer.
    _control = std::make_unique<EnclosureCareControl>(std::any(&_panel), _panel.Enclosure());
    return _control.get();
}

void EnclosureCareWidget::OnAwake() {
    EnclosureNeedWidget::OnAwake();
    // Operations are published under plain strings, so renaming a method here does not rename its
    // operation.
    PublishOperation("OnCancel", [this](const ui::BinderParameters&) { OnCancel(); });
    PublishOperation("Accelerate", [this](const ui::BinderParameters&) { Accelerate(); });
}

void EnclosureCareWidget::Init() {
    EnclosureNeedWidget::Init();
    if (auto* global = kernel::ServiceLocator::Instance()) {
        // May still be null at this point; ToggleVisible looks the manager up again when the panel
        // is shown or hidden.
        _dragDropManager = global->GetService<input::DragDropManager>();
    }
    // Without a bus there are no subscriptions, so neither toggle messages nor wiped footprints
    // reach the panel.
    if (_bus == nullptr) {
        return;
    }
    // The handlers capture this, so the subscriptions are handed over for cleanup and must not
    // outlive the panel.
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::ToggleCareInterfaceMessage>(
        [this](const kernel::ToggleCareInterfaceMessage& m) { OnToggleUI(m); }));
    AddSubscribtionForCleanup(_bus->Subscribe<FootPrintRemovedMessage>(
        [this](const FootPrintRemovedMessage& m) { OnFootPrintRemoved(m); }));
}

// The entity is locked only inside this call. The returned pointer does not keep the module alive,
// so fetch it anew for each use and do not store it.
EnclosureCareModule* EnclosureCareWidget::CareModule() const {
    const std::shared_ptr<world::GameEntity> entity = _careEntity.lock();
    return CareModuleOf(entity.get());
}

// Ends the drag from the panel's side: the cursor goes, an empty arrows message clears the arrows,
// then the drag manager and the input manager cancel. Each service is optional and its step is
// skipped when it is missing.
void EnclosureCareWidget::StopDrag() {
    if (_dragDropManager != nullptr) {
        _dragDropManager->ResetCursor();
    }
    if (_bus != nullptr) {
        _bus->Publish(world::ShowEntityHighlightArrowsMessage(_sender, {}, std::nullopt, {}, {}, false));
    }
    if (_dragDropManager != nullptr) {
        _dragDropManager->CancelInput();
    }
    if (_inputManager != nullptr) {
        _inputManager->StopInputMode(kernel::InputModeStop::Cancel);
    }
}

void EnclosureCareWidget::OnToggleUI(const kernel::ToggleCareInterfaceMessage& message) {
    world::GameEntity* target = EntityOf(message.Enclosure());
    const std::shared_ptr<world::GameEntity> shown = _careEntity.lock();
    // A request to hide that names an enclosure counts only for the one on show: with enclosure 9
    // open, hiding enclosure 7 returns without touching anything. Ids are compared, not pointers,
    // and a missing data provider on either side also means no match.
    if (IsVisible() && !message.Show() && target != nullptr && shown != nullptr) {
        const auto* a = target->GetModule<EnclosureDataProvider>();
        const auto* b = shown->GetModule<EnclosureDataProvider>();
        if (a == nullptr || b == nullptr || a->Id() != b->Id()) {
            return;
        }
        StopDrag();
        ToggleVisible(false);
        return;
    }
    // Reached by every request to show, and by a request to hide that names no enclosure or finds
    // the panel hidden or its entity gone. The entity is replaced before ToggleVisible, which
    // reads the care module through it.
    _careEntity = target != nullptr ? target->weak_from_this() : std::weak_ptr<world::GameEntity>();
    if (message.Show()) {
        SetEnclosure(target != nullptr ? target->GetModule<EnclosureDataProvider>() : nullptr);
        ToggleVisible(true);
    } else {
        ToggleVisible(false);
    }
}

// Showing fills the bar from the care module and starts cursor, pointer routine, zoom and hint;
// hiding undoes the pointer, the animals' flags and the zoom. The base call comes first, so the
// pointer routine finds the panel visible.
void EnclosureCareWidget::ToggleVisible(bool visible) {
    EnclosureNeedWidget::ToggleVisible(visible);
    if (_dragDropManager == nullptr) {
        if (auto* global = kernel::ServiceLocator::Instance()) {
            _dragDropManager = global->GetService<input::DragDropManager>();
        }
    }
    if (visible) {
        // A drag of the care pin brought its own cursor already.
        if (_dragDropManager != nullptr && _dragDropManager->Cursor() == nullptr) {
            _dragDropManager->DoDragDrop(_cursorSource);
        }
        if (const EnclosureCareModule* care = CareModule(); care != nullptr && ProgressBar != nullptr) {
            // Both values come from the care module, so a panel opened again halfway continues
            // there: with 2 of 5 footprints wiped the bar starts at 2 of 5.
            ProgressBar->MaxAmount(static_cast<float>(care->SpawnedFootPrints));
            ProgressBar->CurrentAmount(static_cast<float>(care->RemovedFootPrints));
        }
        // Must be set before the routine starts, as EndPointer clears it to call the pointer off.
        _showTutorialPointer = true;
        _pointer = StartRoutine(TutorialPointer());
        ZoomAndHint();
        if (const EnclosureCareModule* care = CareModule()) {
            platform::EngineLog::Info(std::string(Tag) +
                                      "panel open: " + std::to_string(care->RemovedFootPrints) + " of " +
                                      std::to_string(care->SpawnedFootPrints) + " footprints wiped");
        }
        return;
    }
    EndPointer();
    for (AnimalDataProvider* animal : AnimalDataProviders()) {
        // The flags last for one showing of the panel; the footprint counts in the care module are
        // not touched here.
        animal->NeedFulfilledInMinigame = false;
    }
    // The camera is reverted only if auto zoom was on when the panel was last shown.
    if (_zoomEnabled && _bus != nullptr) {
        _bus->Publish(presentation::ZoomCameraMessage(_sender, presentation::ZoomType::REVERT, 0.7f, true,
                                                      platform::Vector3{}, true));
    }
}

void EnclosureCareWidget::ZoomAndHint() {
    const auto* settings = _serviceLocator->GetService<server::ISettingsManager>();
    const int strength = input::AutoZoomStrength(settings);
    // Stored before the early return for a missing bus, so the hiding later sees the current
    // setting and not that of an earlier showing.
    _zoomEnabled = strength != 0;
    const std::shared_ptr<world::GameEntity> entity = _careEntity.lock();
    if (_bus == nullptr) {
        return;
    }
    if (_zoomEnabled && entity != nullptr && entity->Spatial() != nullptr) {
        // The strength scales the zoom value linearly: 1 gives 0.3, 2 gives 0.6 and 3 gives 0.9.
        // The camera aims at the barycenter of the cells the enclosure occupies.
        _bus->Publish(presentation::ZoomCameraMessage(
            _sender, presentation::ZoomType::FIXEDVALUE, static_cast<float>(strength) / 3.0f * 0.9f, true,
            entity->Spatial()->OccupiedCells().CalcBarycenter(), true));
    }
    const auto record = settings != nullptr ? settings->Settings() : nullptr;
    // The hint is left out only when the settings say so; with no settings available it is shown.
    if (record != nullptr && record->HideAdvisorHints()) {
        return;
    }
    if (_advisorContainer != nullptr) {
        _advisorContainer->SetActive(true);
    }
    constexpr const char* hint = "advisor_hint_clean_enclosure_input";
    _bus->Publish(
        input::ShowAdvisorHintMessage(_sender, input::AdvisorHintConfig(hint, content::Loca::Get(hint))));
}

// The last n footprints stand for one animal each. With 5 spawned and 3 animals, 1 removed gives 1
// + 3 - 5 = -1, clamped to 0; 3 removed give 1 and all 5 give 3. UpdateNeedProgress uses the same
// threshold, so change both together.
std::int32_t EnclosureCareWidget::GetProgress() const {
    const EnclosureCareModule* care = CareModule();
    if (care == nullptr) {
        return 0;
    }
    const auto animals = static_cast<std::int32_t>(AnimalDataProviders().size());
    return std::max<std::int32_t>(0, care->RemovedFootPrints + animals - care->SpawnedFootPrints);
}

void EnclosureCareWidget::OnFootPrintRemoved(const FootPrintRemovedMessage& message) {
    // Footprints can be removed while the panel is hidden; those do not move the bar or cheer an
    // animal.
    if (!IsVisible()) {
        return;
    }
    UpdateNeedProgress({message.Position.x, message.Position.y, message.Position.z});
    // The first wipe shows that the player has understood, so the pointer is ended or, if still
    // waiting, called off.
    EndPointer();
}

// Finds the spawner below the entity's view, inactive objects included, and returns the first
// footprint that is active in the scene. Null means there is no entity, view or spawner, or that
// no active footprint is left.
platform::SceneObject* EnclosureCareWidget::FirstActiveFootPrint() const {
    const std::shared_ptr<world::GameEntity> entity = _careEntity.lock();
    auto* view =
        entity != nullptr ? dynamic_cast<world::GameEntityComponent*>(entity->EntityComponent()) : nullptr;
    const FootPrintsSpawner* spawner =
        view != nullptr ? view->Owner().GetComponentInChildren<FootPrintsSpawner>(true) : nullptr;
    if (spawner == nullptr) {
        return nullptr;
    }
    for (platform::SceneObject* print : spawner->SpawnedFootPrints()) {
        if (print != nullptr && print->ActiveInHierarchy()) {
            return print;
        }
    }
    return nullptr;
}

platform::Routine EnclosureCareWidget::TutorialPointer() {
    // Five waits of one second, with visibility checked before each and once more after the last.
    // Waiting in steps lets the routine end within about a second of the panel being hidden.
    for (std::int32_t wait = 0;; ++wait) {
        if (!IsVisible()) {
            co_return;
        }
        if (wait == PointerWaits) {
            break;
        }
        co_await platform::WaitSeconds(PointerWaitSeconds);
    }
    // Looked up after the waits, since the cursor and the footprints may have changed during those
    // seconds.
    input::DragDropCursor* cursor = _dragDropManager != nullptr ? _dragDropManager->Cursor() : nullptr;
    platform::SceneObject* footPrint = FirstActiveFootPrint();
    if (!_showTutorialPointer || cursor == nullptr || footPrint == nullptr || _bus == nullptr) {
        co_return;
    }
    // From the cursor to a footprint, again and again, until the first wipe or the panel's hiding.
    std::vector<platform::Vector2> positions{
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), cursor->Owner().Position(), "UI_Ingame",
                                                 true),
        ui::WorldGUIUtils::WorldToScreenPosition(Owner().Graph(), footPrint->Position(), "UI_Ingame")};
    platform::EngineLog::Info(std::string(Tag) + "tutorial pointer from the cursor to a footprint");
    _bus->Publish(ui::StartHighlightMessage(_sender, cursor->Owner().Ref(), true, std::move(positions),
                                            ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
}

// Clearing the flag stops a routine that is still waiting; the message ends a highlight that is
// already running. It is sent on every wipe, whether or not a highlight was started, but needs a
// cursor to name as its target.
void EnclosureCareWidget::EndPointer() {
    _showTutorialPointer = false;
    input::DragDropCursor* cursor = _dragDropManager != nullptr ? _dragDropManager->Cursor() : nullptr;
    if (cursor != nullptr && _bus != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(cursor->Owner().Ref(), _sender, true, std::nullopt));
    }
}

void EnclosureCareWidget::UpdateNeedProgress(platform::Vector3 position) {
    const EnclosureCareModule* care = CareModule();
    const std::vector<AnimalDataProvider*> animals = AnimalDataProviders();
    if (care == nullptr || animals.empty()) {
        EnclosureNeedWidget::UpdateNeedProgress(position);
        return;
    }
    const auto n = static_cast<std::int32_t>(animals.size());
    // With 5 spawned and 3 animals the limit is 2: counts 1 and 2 only move the bar, while 3, 4
    // and 5 each cheer an animal. This relies on RemovedFootPrints already including the footprint
    // just wiped.
    if (care->RemovedFootPrints <= care->SpawnedFootPrints - n) {
        if (ProgressBar != nullptr) {
            ProgressBar->CurrentAmount(ProgressBar->CurrentAmount() + 1.0f);
        }
        return;
    }
    for (AnimalDataProvider* animal : animals) {
        // One footprint cheers one animal: those already flagged are passed over and the loop
        // returns after the first that is not.
        if (animal->NeedFulfilledInMinigame) {
            continue;
        }
        animal->NeedFulfilledInMinigame = true;
        StopSad(*animal);
        animal->PlaySound();
        animal->Cheer(false);
        const world::Vector3 at = animal->ActorPosition();
        // The base step gets the animal's position instead of the footprint's, so its effect
        // belongs to the animal just cheered.
        EnclosureNeedWidget::UpdateNeedProgress({at.x, at.y, at.z});
        return;
    }
    // Reached when every animal is flagged already; the base step then runs at the footprint.
    EnclosureNeedWidget::UpdateNeedProgress(position);
}

void EnclosureCareWidget::OnCancel() {
    // Hiding comes before StopDrag because EndPointer can end the highlight only while the manager
    // still has its cursor.
    ToggleVisible(false);
    StopDrag();
}

// Checks that there is still something to pay for, then leaves the rest to the popup's callback,
// which may run much later or not at all.
void EnclosureCareWidget::Accelerate() {
    EnclosureCareModule* care = CareModule();
    if (care == nullptr || !care->HasNeed() ||
        (ProgressBar != nullptr && ProgressBar->CurrentAmount() >= ProgressBar->MaxAmount())) {
        return;
    }
    auto request = std::make_shared<CareAcceleration>(*care);
    // The panel may be destroyed while the popup is open, so the callback holds a scene reference
    // and tests it. The request is captured as a shared pointer, which keeps it alive until the
    // callback is released.
    const platform::SceneRef<EnclosureCareWidget> self = platform::RefTo(*this);
    request->ShowConfirmationPopup(
        content::Loca::Get("accelerate_care_popup_title"), content::Loca::Get("accelerate_care_popup_text"),
        [self, request] {
            EnclosureCareWidget* panel = self.Get();
            // The price is validated again on confirmation, since the player's means may have
            // changed while the popup was open.
            if (panel == nullptr || !request->ValidatePrice(false) || panel->PaymentManager == nullptr) {
                return;
            }
            panel->PaymentManager->ExecuteRequest(*request);
            // The XP flies once as a single sum, and then every animal cheers, unlike the wipe,
            // which goes animal by animal.
            panel->FlyXpToHud(panel->GetMaxXp());
            for (AnimalDataProvider* animal : panel->AnimalDataProviders()) {
                StopSad(*animal);
                animal->Cheer(false);
            }
        },
        CursorSprite, "fast_forward", "", nullptr, "alert_button_yes", false, false, "", "", true);
}

park::AnimalNeedType EnclosureCareWidget::NeedType() const {
    return park::AnimalNeedType::Care;
}

} // namespace mirelon::features
