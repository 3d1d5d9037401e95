/*
 * Shows an enclosure's breeding on its lair and lets the player act on it. Each simulation update
 * reads the breeding slot through Slot() and sets the two pins and the nest's eggs to match. Pin
 * clicks and menu buttons lead to the breeding window, the start popup, the no-slot popup or the
 * finish of the breeding. The slot is fetched anew for each decision, so what is kept here is the
 * pins, a reference to the nest and the services, not the breeding itself.
 */
#include "features/enclosures/lair/EnclosureObjectLairModule.h"

#include "features/enclosures/EnclosureObjectDataProvider.h"
#include "features/enclosures/lair/NestingSite.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/DateUtils.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"
#include "world/entities/PinModule.h"

#include <memory>

namespace mirelon::features {

namespace {

// The lifetime is unlimited, so a lair pin stays until UpdateSimulation or CommitPinAction hides
// it.
world::PinConfig MakeLairPin(const char* type, world::PinBaseType base, const char* icon, bool forcePopIn) {
    world::PinConfig pin(type, base);
    pin.IconName = icon;
    pin.Depth = -1;
    pin.LifeTime = world::PinConfig::Forever;
    pin.ForceAnimatePopIn = forcePopIn;
    return pin;
}

// A null enclosure is allowed and opens the window without one, as the no-slot popup does.
// Otherwise the window action shares ownership of the enclosure.
void PublishBreedingWindow(kernel::IMessageBus& bus, const kernel::MessageSender& sender,
                           std::shared_ptr<world::GameEntity> enclosure, bool isImpossible) {
    kernel::NavigateOptions options;
    options.Mode = kernel::WindowMode::RessourcesUsable;
    options.ShowFadeIn = true;
    options.ShowAdvisor = true;
    options.StartNewTracking = false;
    options.Tracking = true;
    options.DeleteHistory = false;
    options.ShowNextWindowInHistory = true;
    options.ForceWindowClose = true;
    options.TypedWindowAction =
        std::make_shared<EnclosureBreedingWindowAction>(std::move(enclosure), isImpossible);
    bus.Publish(kernel::Navigate(sender, "BreedingWindow", kernel::NavigateAction::Show, options));
}

} // namespace

// The pins are built once and kept as members, because CommitPinAction recognises them by address
// and the same objects are passed to each show and hide.
EnclosureObjectLairModule::EnclosureObjectLairModule(EnclosureObjectDataProvider& dataProvider,
                                                     Services services)
    : _dataProvider(dataProvider), _services(std::move(services)),
      _breedingPin(MakeLairPin(BreedingPinType, world::PinBaseType::AccelerationPin, "breeding", false)),
      _finishBreedingPin(
          MakeLairPin(FinishBreedingPinType, world::PinBaseType::CollectMoneyPin, "icon_check", true)) {}

// Null both when no lookup was supplied and when the lookup finds no manager yet, so callers check
// the result on each use.
ILairBreeding* EnclosureObjectLairModule::Breeding() const {
    return _services.Breeding ? _services.Breeding() : nullptr;
}

// The raw pointer does not share ownership, so it is for use within the current call and not for
// keeping.
world::GameEntity* EnclosureObjectLairModule::GetEnclosureContaining() const {
    return _dataProvider.EnclosureEntity().get();
}

// Empty for a lair outside an enclosure, for a missing breeding manager and for an enclosure
// without a slot; callers do not tell these apart.
std::optional<LairBreedingSlot> EnclosureObjectLairModule::Slot() const {
    const world::GameEntity* enclosure = GetEnclosureContaining();
    const ILairBreeding* breeding = Breeding();
    if (enclosure == nullptr || breeding == nullptr) {
        return std::nullopt;
    }
    return breeding->BreedingSlotFor(*enclosure);
}

bool EnclosureObjectLairModule::IsBreeding() const {
    const std::optional<LairBreedingSlot> slot = Slot();
    // A slot alone is not enough: one that is merely being cleaned has no breeding end and counts
    // as not breeding.
    return slot && slot->BreedingEnd.has_value();
}

bool EnclosureObjectLairModule::BreedingButtonUsable() const {
    const std::optional<LairBreedingSlot> slot = Slot();
    // No slot means usable; the answer is false only while an existing slot is being cleaned.
    return !slot || !slot->Cleaning;
}

world::PinModule* EnclosureObjectLairModule::Pins() const {
    world::GameEntity* owner = Owner();
    return owner != nullptr ? owner->GetModule<world::PinModule>() : nullptr;
}

void EnclosureObjectLairModule::PlayClick() const {
    if (_services.Sound != nullptr) {
        _services.Sound->PlaySound("back-button-03", server::SoundType::SFX);
    }
}

// Picks one of three states on each call: no breeding hides both pins, a running one shows the
// countdown, a due one shows the finish pin. The opposite pin is hidden each time, so the two are
// not left showing together. A lair without a pin module returns early and leaves the nest alone
// too.
void EnclosureObjectLairModule::UpdateSimulation() {
    world::PinModule* pins = Pins();
    if (pins == nullptr) {
        return;
    }
    const std::optional<LairBreedingSlot> slot = Slot();
    if (!slot || !slot->BreedingEnd) {
        pins->HidePin(_breedingPin);
        pins->HidePin(_finishBreedingPin);
        UpdateNest(false, false);
        return;
    }
    // Without a clock the countdown shows: only a known end may finish.
    if (_services.Clock != nullptr && slot->BreedingEnd->GetRemainingSeconds(*_services.Clock) < 1) {
        pins->HidePin(_breedingPin);
        pins->ShowPin(_finishBreedingPin);
        UpdateNest(true, true);
        return;
    }
    // Set before the pin is shown, so that the countdown has the current end even if it changed
    // since the last update.
    _breedingPin.AdditionalData = *slot->BreedingEnd;
    pins->HidePin(_finishBreedingPin);
    pins->ShowPin(_breedingPin);
    UpdateNest(true, false);
}

void EnclosureObjectLairModule::UpdateNest(bool active, bool finished) {
    // The reference is empty at first and whenever the nest no longer exists; in both cases the
    // nest is looked up again.
    NestingSiteComponent* nest = _nest.Get();
    if (nest == nullptr) {
        world::GameEntity* owner = Owner();
        auto* view =
            owner != nullptr ? dynamic_cast<world::GameEntityComponent*>(owner->EntityComponent()) : nullptr;
        // The view may not exist yet. Nothing is stored, so the next update tries again.
        if (view == nullptr) {
            return;
        }
        nest = view->Owner().GetComponentInChildren<NestingSiteComponent>(true);
        if (nest == nullptr) {
            // A view without a modelled nest gets a plain one: eggs under the lair.
            platform::SceneObject& site = view->Owner().Graph().CreateObject("NestingSite", &view->Owner());
            nest = &site.AddComponent<NestingSiteComponent>();
            nest->Eggs = &site.Graph().CreateObject("Eggs", &site);
            nest->Eggs->SetActive(false);
        }
        // Later updates then skip the search and do not create a second plain nest.
        _nest = platform::RefTo(*nest);
    }
    nest->SetEggs(active, finished);
}

// Identifies the pin by address, so a copy of the configuration matches neither branch and is
// ignored without being hidden. A handled pin is hidden after its action; the next
// UpdateSimulation shows it again if the slot still calls for it.
void EnclosureObjectLairModule::CommitPinAction(world::PinConfig& pin) {
    world::PinModule* pins = Pins();
    if (&pin == &_breedingPin) {
        PlayClick();
        OpenBreedingWindow(true, false);
    } else if (&pin == &_finishBreedingPin) {
        PlayClick();
        // A finish pin left over from a slot that went away only hides.
        const world::GameEntity* enclosure = GetEnclosureContaining();
        ILairBreeding* breeding = Breeding();
        if (enclosure != nullptr && breeding != nullptr && breeding->BreedingSlotFor(*enclosure)) {
            breeding->FinishBreeding(*enclosure);
        }
    } else {
        return;
    }
    if (pins != nullptr) {
        pins->HidePin(pin);
    }
}

std::vector<ui::ContextMenuInfoElementConfig> EnclosureObjectLairModule::GetContextMenuInfoElementConfigs() {
    std::vector<ui::ContextMenuInfoElementConfig> rows;
    if (const std::optional<LairBreedingSlot> slot = Slot()) {
        // The countdown goes with the label while the breeding runs.
        rows.emplace_back(server::LocaText(_services.Loca, "remaining_time"), "icon_breeding", "",
                          slot->BreedingEnd);
    }
    // This row appears with or without a slot; at upgrade stage 2 it ends in "2/3".
    rows.emplace_back(server::LocaText(_services.Loca, "upgrade_level") + " " +
                          std::to_string(_dataProvider.Data().UpgradeStage) + "/3",
                      "icon_breeding", "");
    return rows;
}

std::vector<ui::ContextMenuButtonConfig> EnclosureObjectLairModule::GetContextMenuButtonConfigs() {
    std::vector<ui::ContextMenuButtonConfig> buttons;
    // The upgrade callbacks capture this pointer and the breeding button captures the module, so
    // both must outlive the buttons.
    EnclosureObjectDataProvider* data = &_dataProvider;
    if (_dataProvider.GetCurrentUpgrade() != nullptr) {
        buttons.emplace_back(
            "button_accelerate", "fast_forward",
            [data](ui::ContextMenuButton&) { data->AccelerateUpgrade(); }, true, "",
            "tt_context_menu_accelerate_text");
    } else {
        buttons.emplace_back(
            "button_upgrade", "quest_upgrades_big",
            [data](ui::ContextMenuButton&) { data->ShowUpgradePopup(); }, true, "",
            "tt_context_menu_upgrade_text");
    }
    // With no manager the readiness and event flags are false, while BreedingButtonUsable()
    // returns true because there is no slot.
    const ILairBreeding* breeding = Breeding();
    buttons.emplace_back(
        "button_breeding_select_enclosure", "icon_breeding",
        [this](ui::ContextMenuButton&) { OnShowBreedingWindow(); },
        breeding != nullptr && breeding->IsBreedingBuildingReady(), "", "tt_context_menu_start_breeding",
        BreedingButtonUsable(), -1.0f, ui::ContextMenuButtonClicked{}, std::nullopt, platform::Vector2{}, "",
        false, breeding != nullptr && breeding->IsBreedingEventActive());
    return buttons;
}

void EnclosureObjectLairModule::OnShowBreedingWindow() {
    // Tested first, so an enclosure that is already breeding gets its window and not the start
    // checks below.
    if (IsBreeding()) {
        OpenBreedingWindow(true, false);
        return;
    }
    world::GameEntity* enclosure = GetEnclosureContaining();
    ILairBreeding* breeding = Breeding();
    if (enclosure != nullptr && breeding != nullptr && breeding->CheckIfEnclosureIsBreedable(*enclosure)) {
        if (breeding->HasAvailableBreedingSlot()) {
            breeding->ShowStartBreedingPopup(*enclosure);
        } else {
            ShowNoSlotPopup();
        }
        return;
    }
    // Reached when the enclosure is missing, the manager is missing or the enclosure is not
    // breedable; the second flag marks breeding as impossible.
    OpenBreedingWindow(true, true);
}

// The enclosure is passed as a shared pointer, which lets the window keep it beyond this call.
void EnclosureObjectLairModule::OpenBreedingWindow(bool forThisEnclosure, bool isImpossible) {
    if (_services.Bus != nullptr) {
        PublishBreedingWindow(*_services.Bus, _sender,
                              forThisEnclosure ? _dataProvider.EnclosureEntity() : nullptr, isImpossible);
    }
}

void EnclosureObjectLairModule::ShowNoSlotPopup() {
    if (_services.Bus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        server::LocaText(_services.Loca, "alert_button_ok"),
        // The popup may outlive the lair (a park switch): it keeps what it sends with.
        [bus = _services.Bus,
         sender = std::make_shared<kernel::MessageSender>(_services.Bus)](kernel::INotification& popup) {
            // Opens the window without an enclosure and not marked impossible, since the lack of a
            // slot is not specific to this lair.
            PublishBreedingWindow(*bus, *sender, nullptr, false);
            popup.Close();
        })};
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("StandardNotification", std::move(buttons)),
        server::LocaText(_services.Loca, "breeding_impossible_no_slots_notification_title"),
        server::LocaText(_services.Loca, "breeding_impossible_no_slots_notification_desc"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    _services.Bus->Publish(kernel::ShowPopupMessage(_sender, "StandardNotification", std::move(data),
                                                    kernel::ShowPopupOptions{0.0f, true, false}));
}

} // namespace mirelon::features
