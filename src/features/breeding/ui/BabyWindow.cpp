/*
 * Drives the window that celebrates new babies or, when there are none but an animal is given,
 * offers to grow it up or extend its youth. SetWindowAction takes the request, ReadAction turns it
 * into the baby list, animal, frozen flag and close callback, and Build picks the mode from these
 * and fills texts, buttons and badges. LateInit relies on the sorted list for its effects. Clicks
 * that leave the window end in Close, at once or through a delayed routine, and Close runs the
 * callback once. Widgets are null-checked, so a missing one only drops its own part.
 */
#include "features/breeding/ui/BabyWindow.h"

#include "features/breeding/AnimalCommands.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BabyWindowRules.h"
#include "features/breeding/ui/ExtendYouthPopup.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/MongoId.h"
#include "platform/core/Log.h"
#include "platform/loop/RoutineHost.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "presentation/photo/PhotoModeMessages.h"
#include "server/account/LocaText.h"
#include "server/seams/ISoundManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/widgets/Displays.h"
#include "ui/windows/WindowActions.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace mirelon::features {

namespace {

// Switches the whole scene object that owns the component, so anything else on that object goes
// with it. A null component is skipped.
template <class C> void ShowComponent(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

void Play(platform::SceneObject* effect) {
    if (effect == nullptr) {
        return;
    }
    effect->SetActive(true);
    for (platform::IParticleSystem* particles :
         effect->GetComponentsInChildren<platform::IParticleSystem>(true)) {
        particles->Play();
    }
}

} // namespace

void BabyViewModel::Setup(const park::VOAnimal* animal, std::int32_t positionIndex,
                          std::int32_t totalIndices) {
    // A null animal never reaches BabyBadgePosition. Both a null animal and an index without a
    // spot hide the badge, and past this check the animal is known to be non-null.
    const auto spot = animal != nullptr ? BabyBadgePosition(positionIndex, totalIndices) : std::nullopt;
    if (!spot) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    ShowComponent(_normalBackground, !animal->Shiny);
    ShowComponent(_normalLevelImage, !animal->Shiny);
    ShowComponent(_shinyBackground, animal->Shiny);
    ShowComponent(_shinyLevelImage, animal->Shiny);
    SetText(_normalLevelText, std::to_string(animal->Level));
    SetText(_shinyLevelText, std::to_string(animal->Level));
    if (auto* rect = Owner().GetComponent<platform::RectTransform>()) {
        rect->SetAnchoredPosition({spot->X, spot->Y});
    }
}

BabyWindow::BabyWindow() = default;
BabyWindow::~BabyWindow() = default;

// Null is accepted too: ReadAction then leaves everything empty, and Build logs an error and
// closes the window.
bool BabyWindow::Accepts(const kernel::BaseWindowAction* action) const {
    return action == nullptr || dynamic_cast<const BabyWindowAction*>(action) != nullptr ||
           dynamic_cast<const ui::TextWindowAction*>(action) != nullptr;
}

void BabyWindow::SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) {
    if (!Accepts(action.get())) {
        throw std::invalid_argument("The window action handed to " + WindowType() + " is of another class");
    }
    // Assigned only after the check, so a refused action throws and leaves the window's current
    // content as it was.
    _windowAction = std::move(action);
    WindowActionInit();
}

void BabyWindow::OnAwake() {
    BaseWindow::OnAwake();
    const auto bind = [](platform::Button* button, auto handler) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(handler));
        }
    };
    bind(_clickAnimalButton, [this] { OnAnimalClicked(); });
    bind(_growButton, [this] { OnGrowAnimalClicked(); });
    bind(_extendYouthButton, [this] { OnExtendYouthClicked(); });
    bind(_closeButton, [this] { CloseAnimalNow(); });
    bind(_photoButton, [this] { OnPhotoButtonClicked(); });
}

void BabyWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BabyWindow::ReadAction() {
    // Everything taken from an earlier action is reset first, because the branches below set only
    // what their kind of action carries; a text request, for example, has no animal and no
    // callback.
    _babies.clear();
    _provider = nullptr;
    _wasFrozen = false;
    _closeAction = nullptr;
    std::vector<std::string> ids;
    // Tested before BabyWindowAction: an object that is both would otherwise take the id branch,
    // and its records would be looked up in the park instead of being used directly.
    if (const auto* bred = dynamic_cast<const BreedingBabyWindowAction*>(_windowAction.get())) {
        // The breeding's records: a baby left in the warehouse shows too.
        _babies = bred->Babies;
        _provider = bred->Animal;
        _wasFrozen = bred->WasFrozen;
        _closeAction = bred->CloseAction;
    } else if (const auto* typed = dynamic_cast<const BabyWindowAction*>(_windowAction.get())) {
        ids = typed->NewBabies;
        _provider = typed->Animal;
        _wasFrozen = typed->WasFrozen;
        _closeAction = typed->CloseAction;
    } else if (const auto* text = dynamic_cast<const ui::TextWindowAction*>(_windowAction.get())) {
        // Parsing with exceptions off yields a discarded value for bad text, which is not an
        // object and so ends in the warning below. Wrongly typed entries inside a valid object are
        // skipped silently.
        const nlohmann::json parsed = nlohmann::json::parse(text->Text, nullptr, false);
        if (parsed.is_object()) {
            if (const auto babies = parsed.find("new_babies"); babies != parsed.end() && babies->is_array()) {
                for (const nlohmann::json& id : *babies) {
                    if (id.is_string()) {
                        ids.push_back(id.get<std::string>());
                    }
                }
            }
            if (const auto frozen = parsed.find("was_frozen");
                frozen != parsed.end() && frozen->is_boolean()) {
                _wasFrozen = frozen->get<bool>();
            }
        } else {
            platform::EngineLog::Warning("[Breeding] the baby window's request is unreadable: " +
                                         text->Text.substr(0, 80));
        }
    }
    for (const std::string& id : ids) {
        // An id without an animal in the own park is dropped, so the list can be shorter than the
        // request, or empty.
        if (AnimalDataProvider* baby = _services.Breeding != nullptr
                                           ? _services.Breeding->FindOwnAnimal(kernel::MongoId(id))
                                           : nullptr) {
            _babies.push_back(baby->GetAnimalData());
        }
    }
    // Shiny babies last, the others in their order.
    std::ranges::stable_partition(_babies, [](const park::VOAnimal& baby) { return !baby.Shiny; });
}

void BabyWindow::WindowActionInit() {
    // ReadAction needs the breeding manager and Build the texts, so the services are fetched here
    // as well as in RegisterServices, whichever runs first.
    _services.FetchOnce(_serviceLocator);
    // A close still pending from the previous action would otherwise shut the window on its new
    // content.
    _delayedClose.Stop();
    _closeOnceOpen.Stop();
    ReadAction();
    Build();
}

void BabyWindow::Build() {
    // The first baby stands for the whole litter. With no baby found, the given animal is the
    // source and the grow window follows. The pointer may lead into _babies, so the list must not
    // change during Build.
    const park::VOAnimal* source = !_babies.empty()       ? &_babies.front()
                                   : _provider != nullptr ? &_provider->GetAnimalData()
                                                          : nullptr;
    if (source == nullptr) {
        platform::EngineLog::Error("No Animal found!");
        CloseOnceOpen();
        return;
    }
    const auto& variant = source->VariantId;
    // An empty variant id counts as none. With animal_id "a" and variant "b" the name key is
    // "product_b_name"; without the variant it is "product_a_name".
    _templateId = variant && !variant->empty() ? *variant : source->animal_id;
    const std::string animalName = _services.Text("product_" + _templateId + "_name");
    SetText(_animalNameText, animalName);
    SetText(_growButtonText, _services.Text("button_grow_up"));
    SetText(_closeButtonText, _services.Text("button_place_baby"));
    _isBaby = true;
    const bool shiny = std::ranges::any_of(_babies, [](const park::VOAnimal& baby) { return baby.Shiny; });
    if (_babies.empty()) {
        // The grow window: only for a baby whose youth ends within 3 s.
        const auto& adult = source->AdultTime;
        // An animal without an adult time is turned away as well. With 4 s left the window closes
        // again, with 3 s left it stays.
        if (!adult || _services.Remaining(adult->ToLong()) > 3) {
            _isBaby = false;
            CloseOnceOpen();
            return;
        }
        ShowComponent(_growButton, true);
        ShowComponent(_extendYouthButton, true);
        ShowComponent(_closeButton, false);
        ShowComponent(_photoButton, false);
        SetText(_headerText, server::LocaText(_services.Loca, "grow_animal_popup", "animal_name",
                                              _services.Text(source->animal_id + "_name")));
        if (_subheader != nullptr) {
            _subheader->SetActive(false);
        }
        // The animal takes the first badge as number 0 of 1; the others get null and hide, which
        // also clears badges left from an earlier litter.
        for (std::size_t i = 0; i < _babyBadges.size(); ++i) {
            if (_babyBadges[i] != nullptr) {
                _babyBadges[i]->Setup(i == 0 ? source : nullptr, 0, 1);
            }
        }
        if (_extendPrice != nullptr) {
            if (const auto price = GetExtendTimePrice()) {
                _extendPrice->VoPrice(*price);
            }
        }
        return;
    }
    // The frozen case wins over the number of babies, so several unfrozen ones still get the
    // unfrozen header with the first one's name.
    if (_wasFrozen) {
        SetText(_headerText,
                server::LocaText(_services.Loca, "new_baby_unfrozen_popup", "animal_name", animalName));
        _isBaby = source->AdultTime.has_value();
    } else if (_babies.size() == 1) {
        SetText(_headerText,
                server::LocaText(_services.Loca, "breeding_successful_popup", "animal_name", animalName));
    } else {
        SetText(_headerText, _services.Text("breeding_successful_multiple_babies_popup"));
    }
    ShowComponent(_growButton, false);
    ShowComponent(_extendYouthButton, false);
    ShowComponent(_closeButton, true);
    ShowComponent(_photoButton, true);
    if (_subheader != nullptr) {
        _subheader->SetActive(shiny);
    }
    const auto count = static_cast<std::int32_t>(_babies.size());
    // With 2 babies and 5 badges, the first two get indices 0 and 1 of 2 and the other three hide.
    // Babies beyond the last badge are not shown, though they still count in the total.
    for (std::size_t i = 0; i < _babyBadges.size(); ++i) {
        if (_babyBadges[i] != nullptr) {
            const auto index = static_cast<std::int32_t>(i);
            _babyBadges[i]->Setup(index < count ? &_babies[i] : nullptr, index, count);
        }
    }
    platform::EngineLog::Info("[Breeding] Baby window: " + std::to_string(count) + " " + _templateId +
                              (count == 1 ? " baby" : " babies") + (_wasFrozen ? ", hatched" : ""));
}

void BabyWindow::LateInit() {
    if (_babies.empty()) {
        return;
    }
    // Shiny babies are sorted last, so the front one is shiny only when all are. One plain and one
    // shiny baby give confetti, while Build still shows the subheader for the shiny one.
    if (_babies.front().Shiny) {
        Play(_shinyStars);
        Play(_shinyFireworks);
    } else {
        Play(_normalConfetti);
    }
    if (_soundManager != nullptr) {
        _soundManager->PlaySound(CheerSound, server::SoundType::SFX);
    }
}

// A species without a sound of its own stays silent.
void BabyWindow::PlayHappy(const std::string& templateId) {
    const auto sound = BabySpeciesSound(templateId);
    if (sound && _soundManager != nullptr) {
        _soundManager->PlaySound(*sound, server::SoundType::Dino);
    }
}

void BabyWindow::OnAnimalClicked() {
    for (const park::VOAnimal& baby : _babies) {
        PlayHappy(baby.animal_id);
    }
    // Build shows the extend button only in the grow window, so its visibility tells the modes
    // apart. There _babies is empty, and a click on the animal neither plays a sound nor closes.
    const bool growWindow = _extendYouthButton != nullptr && _extendYouthButton->Owner().ActiveInHierarchy();
    if (!growWindow) {
        DelayedClose(DelayedCloseSeconds);
    }
}

void BabyWindow::DelayedClose(float seconds) {
    // The first countdown stands: further requests while it runs do not restart or prolong it.
    if (_delayedClose.Running()) {
        return;
    }
    if (_clickAnimalButton != nullptr) {
        // Blocks further clicks on the animal during the countdown; Close makes the button usable
        // again for the next showing.
        _clickAnimalButton->SetInteractable(false);
    }
    _delayedClose = ui::StartRootRoutine(Owner().Graph(), DelayedCloseRoutine(seconds));
}

platform::Routine BabyWindow::DelayedCloseRoutine(float seconds) {
    co_await platform::WaitSeconds(seconds);
    co_await platform::EndOfFrame();
    Close(CloseType::NeverAnimate, false);
}

// Build runs while the action is still being handed over, so a window with nothing to show is
// closed at the end of the frame rather than from inside that call.
void BabyWindow::CloseOnceOpen() {
    _closeOnceOpen = ui::StartRootRoutine(Owner().Graph(), CloseOnceOpenRoutine());
}

platform::Routine BabyWindow::CloseOnceOpenRoutine() {
    co_await platform::EndOfFrame();
    Close(CloseType::NeverAnimate, false);
}

void BabyWindow::OnPhotoButtonClicked() {
    if (_bus == nullptr) {
        return;
    }
    _bus->Publish(presentation::StartPhotoModeMessage(
        _sender, true, std::vector<platform::Component*>{_closeButton, _photoButton}));
}

void BabyWindow::CloseAnimalNow() {
    // The player closes ahead of the countdown; left running, it would call Close a second time
    // later.
    _delayedClose.Stop();
    Close(CloseType::NeverAnimate, false);
}

void BabyWindow::OnGrowAnimalClicked() {
    // Hidden before the countdown starts, so neither growing nor extending can be chosen again
    // while the window waits to close.
    ShowComponent(_growButton, false);
    ShowComponent(_extendYouthButton, false);
    _isBaby = false;
    if (_provider != nullptr) {
        PlayHappy(_provider->AnimalTemplateId());
    }
    DelayedClose(DelayedCloseSeconds);
    if (_provider != nullptr) {
        std::make_shared<GrowAnimalCommand>(_provider->GetAnimalData().InstanceId, *_provider)->Execute();
    }
}

void BabyWindow::OnExtendYouthClicked() {
    if (_provider == nullptr || _bus == nullptr) {
        return;
    }
    // This window stays open under the popup request; nothing is paid or extended here.
    auto data = std::make_shared<ExtendYouthNotificationData>(
        _services.Text("start_breeding_notification_title"), *_provider);
    _bus->Publish(
        kernel::ShowPopupMessage(_popupSender, ExtendYouthNotificationData::PopupType, std::move(data)));
}

// Without an animal or the game constants there is no price, and Build then leaves the price
// display untouched.
std::optional<server::VOPrice> BabyWindow::GetExtendTimePrice() const {
    if (_provider == nullptr || _services.Constants == nullptr) {
        return std::nullopt;
    }
    return ExtendBabyTimeCommand::CalcPrice(*_provider, *_services.Constants);
}

void BabyWindow::Close(CloseType closeType, bool deleteHistory) {
    // The base class closes first, so the callback runs after the window's own closing.
    BaseWindow::Close(closeType, deleteHistory);
    if (_closeAction) {
        // Moved out and cleared before the call, so a callback that closes this window again finds
        // nothing left to run and cannot fire twice.
        auto action = std::move(_closeAction);
        _closeAction = nullptr;
        action();
    }
    if (_clickAnimalButton != nullptr) {
        _clickAnimalButton->SetInteractable(true);
    }
}

// The extend youth view is registered along with the window whose button asks for that popup.
void RegisterBabyViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BabyViewModel>(registry, "BabyViewModel");
    platform::RegisterComponent<BabyWindow>(registry, "BabyWindow");
    platform::RegisterComponent<ExtendYouthNotification>(registry, "ExtendYouthNotification");
}

} // namespace mirelon::features
