/*
 * Fills popup views from their data, opens and closes them, and gives them back to the popup
 * manager. SetData reads the data into fields and passes them to the virtual ProcessData, where a
 * derived view runs its base first and then fills its own widgets; Open relies on those stored
 * fields for the animator. A click travels from the widget through its button binding to the
 * handler and, if asked, to Close. Closing plays the sound, calls the popup's callback and ends in
 * CleanUp, at once without an enabled animator, otherwise after a timed routine. Views are reused,
 * so a fill also has to undo what the previous popup left on the widgets.
 */
#include "ui/popups/BaseNotification.h"

#include "content/localisation/CorvaneLanguages.h"
#include "content/localisation/LanguageId.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/startup/Bootstrap.h"
#include "kernel/startup/FrameDriver.h"
#include "kernel/startup/RemoteConfig.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/IParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISoundManager.h"
#include "ui/binding/RootRoutines.h"
#include "ui/popups/BugReportLink.h"
#include "ui/popups/PopupManager.h"

#include <stdexcept>

namespace mirelon::ui {

// The listener captures this binding by raw pointer, so Deregister has to run before the binding
// is destroyed. An empty sprite name leaves the template's own image as it is.
void NotificationButtonBinding::Register(platform::Button& button) {
    _button = platform::RefTo(button);
    button.SetInteractable(_info.BtnInteractable);
    _listener = button.OnClick().AddListener([this] { OnceOnly(); });
    if (auto* label = button.Owner().GetComponentInChildren<platform::TextLabel>(true)) {
        label->SetText(_info.Label);
    }
    if (!_info.Sprite.empty()) {
        if (auto* image = button.Owner().GetComponentInChildren<platform::Image>(true)) {
            image->SetSprite(_info.Sprite);
            image->Owner().SetActive(true);
        }
    }
}

void NotificationButtonBinding::OnceOnly() {
    if (_clicked) {
        return;
    }
    // Set first: the handler may close the popup, which deregisters this button.
    _clicked = true;
    OnClickHandler();
}

void NotificationButtonBinding::OnClickHandler() {
    // A handler that closes the popup removes its buttons, this binding with them: nothing of the
    // binding, the handler's own captures included, may be read after the call.
    BaseNotification* notification = Notification;
    if (notification == nullptr) {
        return;
    }
    // Copied to the stack together with the handler below: closing from inside the handler may
    // destroy this binding, and the function being run must survive that. The notification itself
    // has to outlive the handler, because Close may still be called on it.
    const bool closeOnClick = _info.CloseOnClick;
    if (const auto onClick = _info.OnClick) {
        onClick(*notification);
    }
    if (closeOnClick) {
        notification->Close();
    }
}

// Clears the button's whole listener list, not just the listener added by Register. The reference
// gives null once the button is gone, and then there is nothing to detach.
void NotificationButtonBinding::Deregister() {
    if (auto* button = _button.Get()) {
        button->OnClick().RemoveAllListeners();
    }
    _button = {};
}

// The animator is optional. Without one, or with it disabled, closing skips the routine and cleans
// up immediately.
void BaseNotification::OnAwake() {
    if (auto* animator = Owner().GetComponent<platform::Animator>()) {
        _animator = platform::RefTo(*animator);
    }
    RegisterMethod("TriggerParticles", [this](const platform::MethodArgument&) { TriggerParticles(); });
    RegisterMethod("OnCloseAnimationFinished",
                   [this](const platform::MethodArgument&) { OnCloseAnimFinished(); });
}

void BaseNotification::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _soundManager = _serviceLocator->GetService<server::ISoundManager>();
    }
}

void BaseNotification::Init() {
    ViewModelBehavior::Init();
    // OnCloseMessage is virtual, so this one subscription also serves views that react
    // differently, such as the error popup, whose override does nothing.
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<kernel::CloseCurrentPopupMessage>([this](const auto&) { OnCloseMessage(); }));
    }
}

// The data goes even when Close returned early because the popup was not open. An animated close
// already under way is not disturbed: its routine reads the delay and clip length from members,
// not from the fields.
void BaseNotification::OnCloseMessage() {
    Close();
    _data.reset();
    _fields.reset();
}

std::optional<std::string> BaseNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (!ReadPopupFields(&data).has_value()) {
        return "its data carries no popup config";
    }
    return std::nullopt;
}

// Null forgets the data but leaves the widgets as they were last filled. Unsuitable data throws
// before anything is stored, so the previous data stays in place.
void BaseNotification::SetData(std::shared_ptr<kernel::INotificationData> data) {
    if (data == nullptr) {
        _data.reset();
        _fields.reset();
        return;
    }
    // The fields are dereferenced unchecked further down, so an override of MissingRequirement
    // must still refuse data for which ReadPopupFields returns nothing.
    if (auto missing = MissingRequirement(*data)) {
        throw std::invalid_argument(ClassName() + " cannot show this popup: " + *missing);
    }
    auto fields = ReadPopupFields(data.get());
    _data = std::move(data);
    // Stored before ProcessData runs, because an override may adjust the stored fields, as the
    // error popup does with AllowOverlayClose.
    _fields = std::move(fields);
    ProcessData(*_fields);
}

// Sets the parts both ways, shown or hidden, so that nothing of an earlier popup remains. The
// title is the exception: an empty title keeps the text the label already has. The close sound is
// tied to whether the popup uses the overlay.
void BaseNotification::ProcessData(const PopupFields& fields) {
    _playCloseSound = fields.ShowPopupOverlay;
    _closeAnimDelay = fields.CloseAnimDelay;
    if (_titel != nullptr && !fields.TitleText.empty()) {
        _titel->SetText(fields.TitleText);
    }
    if (_description != nullptr) {
        const bool shown = !fields.DescriptionText.empty();
        _description->Owner().SetActive(shown);
        if (shown) {
            _description->SetText(fields.DescriptionText);
        }
    }
    _onClose = fields.OnClose;
    if (_image != nullptr) {
        const bool shown = !fields.ImageName.empty();
        _image->Owner().SetActive(shown);
        if (shown) {
            _image->SetSprite(fields.ImageName);
        }
    }
    // Walks the labels of the view, not the texts of the data. With three labels and one text,
    // label 0 is filled, labels 1 and 2 are hidden and two warnings are logged. With three labels
    // and five texts, the last two texts are dropped without a warning. An empty list hides all
    // labels silently.
    for (std::size_t i = 0; i < _additionalTexts.size(); ++i) {
        platform::TextLabel* label = _additionalTexts[i];
        if (label == nullptr) {
            continue;
        }
        if (i < fields.AdditionalTexts.size() && !fields.AdditionalTexts[i].empty()) {
            label->SetText(fields.AdditionalTexts[i]);
            label->Owner().SetActive(true);
        } else {
            if (!fields.AdditionalTexts.empty()) {
                platform::EngineLog::Warning("Your notification data contains more or less additional text "
                                             "strings than you wanted to use in your notification");
            }
            label->Owner().SetActive(false);
        }
    }
    // Same matching by index as for the texts: a missing or empty name hides the image, and warns
    // if the data named any images at all.
    for (std::size_t i = 0; i < _additionalImages.size(); ++i) {
        platform::Image* image = _additionalImages[i];
        if (image == nullptr) {
            continue;
        }
        if (i < fields.AdditionalImagesNames.size() && !fields.AdditionalImagesNames[i].empty()) {
            image->SetSprite(fields.AdditionalImagesNames[i]);
            image->Owner().SetActive(true);
        } else {
            if (!fields.AdditionalImagesNames.empty()) {
                platform::EngineLog::Warning("Your notification data contains more or less additional images "
                                             "strings than you wanted to use in your notification");
            }
            image->Owner().SetActive(false);
        }
    }
    // Must come before the close button is bound: it deregisters the bindings of the previous
    // fill, the close button's among them, and would take the new one away again.
    RemoveButtons();
    if (_closeButton != nullptr) {
        std::string ok = "OK";
        if (auto* loca =
                _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr) {
            ok = loca->Get("alert_button_ok");
        }
        // A new binding per fill starts unclicked, so the close button works again on a reused
        // view. The button belongs to the layout and is therefore not listed in _createdButtons,
        // which RemoveButtons destroys.
        auto binding = std::make_unique<NotificationButtonBinding>(
            kernel::NotificationButton(ok, [this](kernel::INotification&) { Close(); }));
        binding->Notification = this;
        binding->Register(*_closeButton);
        _additionalNotificationBtns.push_back(std::move(binding));
        // Close disables this button, so a reused view has to enable it again.
        _closeButton->SetEnabled(true);
    }
    if (fields.Config == nullptr || fields.Config->NotificationButtons.empty()) {
        HideButtons();
    } else {
        ShowButtons();
        AddButtons(fields.Config->NotificationButtons);
    }
}

// Returns null when the prefab name or container is missing or the prefab cannot be instantiated;
// in these cases nothing is recorded for later removal.
platform::SceneObject* BaseNotification::AddButton(const kernel::NotificationButton& buttonInfo) {
    if (_btnPrefab.empty() || _buttonsContainer == nullptr) {
        platform::EngineLog::Error("<color=#ff0000>[ERROR]</color> no button prefab or container assigned "
                                   "for creating notification buttons!");
        return nullptr;
    }
    platform::SceneObject* object = Owner().Graph().Instantiate(_btnPrefab, _buttonsContainer);
    if (object == nullptr) {
        return nullptr;
    }
    _createdButtons.push_back(object->Ref());
    auto binding = std::make_unique<NotificationButtonBinding>(buttonInfo);
    if (auto* button = object->GetComponent<platform::Button>()) {
        binding->Notification = this;
        binding->Register(*button);
    }
    // Kept even when the prefab has no Button component: RemoveButtons returns early on an empty
    // binding list, and the created object would then never be destroyed.
    _additionalNotificationBtns.push_back(std::move(binding));
    // Each added button takes the selection, so after adding three buttons the third one is
    // selected.
    if (auto* events = platform::EventSystem::Current(Owner())) {
        events->SetSelectedGameObject(object);
    }
    return object;
}

void BaseNotification::AddButtons(const std::vector<kernel::NotificationButton>& buttons) {
    for (const kernel::NotificationButton& button : buttons) {
        AddButton(button);
    }
}

void BaseNotification::RefreshButtons(const std::vector<kernel::NotificationButton>& buttons) {
    // Copied first, since the caller's list may belong to something that goes away with the old
    // buttons.
    const std::vector<kernel::NotificationButton> copy = buttons;
    RemoveButtons();
    AddButtons(copy);
}

void BaseNotification::RemoveButtons() {
    if (_additionalNotificationBtns.empty()) {
        return;
    }
    // Listeners are detached before the bindings are freed, because they point at them. The
    // created objects go last, through references that yield null if an object has already been
    // destroyed.
    for (auto& binding : _additionalNotificationBtns) {
        binding->Deregister();
    }
    _additionalNotificationBtns.clear();
    for (const auto& created : _createdButtons) {
        if (platform::SceneObject* object = created.Get()) {
            Owner().Graph().Destroy(*object);
        }
    }
    _createdButtons.clear();
}

void BaseNotification::HideButtons() {
    if (_buttonsContainer != nullptr) {
        _buttonsContainer->SetActive(false);
    }
}

void BaseNotification::ShowButtons() {
    if (_buttonsContainer != nullptr) {
        _buttonsContainer->SetActive(true);
    }
}

// Expects SetData to have run: without fields the animator keeps whatever enabled state it had.
void BaseNotification::Open() {
    if (auto* animator = _animator.Get(); animator != nullptr && _fields.has_value()) {
        if (_fields->AnimatePopup != animator->Enabled()) {
            animator->SetEnabled(_fields->AnimatePopup);
        }
        // With the animator off no opening animation places the container, so its y is set to 0
        // here; x stays as designed.
        if (!animator->Enabled() && _container != nullptr) {
            if (auto* rect = _container->GetComponent<platform::RectTransform>()) {
                auto position = rect->AnchoredPosition();
                position.y = 0.0f;
                rect->SetAnchoredPosition(position);
            }
        }
    }
    Owner().SetActive(true);
    SetOpen(true);
}

// Moves the flag and the animator trigger together, so that _isOpen matches the last trigger sent.
void BaseNotification::SetOpen(bool open) {
    _isOpen = open;
    if (auto* animator = _animator.Get()) {
        animator->SetTrigger(open ? "Open" : "Close");
    }
}

void BaseNotification::Close() {
    if (!_isOpen) {
        return;
    }
    if (_closeButton != nullptr) {
        _closeButton->SetEnabled(false);
    }
    auto* animator = _animator.Get();
    // Without an animation the data is dropped before the close callback runs, so GetData() is
    // already null there. With one, the data stays until OnCloseAnimFinished, a close message or
    // the next SetData.
    if (animator == nullptr || !animator->Enabled()) {
        _data.reset();
    }
    InternalClose();
}

// The callback runs before the closing starts, and members of the view are read after it, so it
// must not destroy the view.
void BaseNotification::InternalClose() {
    if (_playCloseSound && _soundManager != nullptr) {
        _soundManager->PlaySound("button_tap_2_appsgamesui", server::SoundType::SFX);
    }
    if (_onClose) {
        // Once per fill: a reused view does not call the previous popup's callback again.
        auto onClose = std::exchange(_onClose, {});
        onClose(*this);
    }
    auto* animator = _animator.Get();
    if (animator != nullptr && animator->Enabled()) {
        // The routine is started on the scene graph and holds a scene reference, so it can notice
        // that the view has gone in the meantime.
        StartRootRoutine(Owner().Graph(), CloseRoutine(platform::RefTo(*this)));
        // The next opening starts again with the first effect.
        _particleIndex = 0;
        for (platform::SceneObject* effect : _particleEffects) {
            if (effect != nullptr) {
                effect->SetActive(false);
            }
        }
    } else {
        CleanUp();
    }
}

// Uses the reference and never this, and checks it again after each wait, because the view may be
// destroyed while the routine sleeps. With a delay of 0.5 s and a clip of 1 s, the "Close" trigger
// fires after 0.5 s and CleanUp follows about 0.99 s later, just before the clip ends. Without a
// clip length the second wait is 0.3 s.
platform::Routine BaseNotification::CloseRoutine(platform::SceneRef<BaseNotification> view) {
    if (view.Get() == nullptr) {
        co_return;
    }
    if (const float delay = view.Get()->_closeAnimDelay; delay > 0.0f) {
        co_await platform::WaitSeconds(delay);
    }
    if (view.Get() == nullptr) {
        co_return;
    }
    view.Get()->SetOpen(false);
    co_await platform::EndOfFrame();
    if (view.Get() == nullptr) {
        co_return;
    }
    const float clip = view.Get()->_closeAnimLength;
    co_await platform::WaitSeconds(clip > 0.0f ? clip - 0.01f : 0.3f);
    if (auto* self = view.Get()) {
        self->CleanUp();
    }
}

// Reached through the name registered in OnAwake. Unlike the end of CloseRoutine, it also drops
// the data.
void BaseNotification::OnCloseAnimFinished() {
    CleanUp();
    _data.reset();
}

// Called from routines and clicks, so a standard exception ends here as a warning; the steps after
// the one that threw are skipped. An animated close has already cleared _isOpen, which keeps the
// "Close" trigger from being sent twice.
void BaseNotification::CleanUp() {
    try {
        if (_isOpen) {
            SetOpen(false);
        }
        RemoveButtons();
        if (Manager != nullptr) {
            Manager->ClosePopup(Owner());
        }
    } catch (const std::exception& error) {
        platform::EngineLog::Warning(std::string("[Popup] closing failed: ") + error.what());
    }
}

// Each call plays the next effect. With two effects, the first call plays index 0, the second
// index 1, and a third does nothing. A null entry plays nothing but still uses up its turn.
void BaseNotification::TriggerParticles() {
    if (!_fields.has_value() || !_fields->AnimatePopup || _particleIndex >= _particleEffects.size()) {
        return;
    }
    platform::EngineLog::Warning("Animating particles!");
    if (platform::SceneObject* effect = _particleEffects[_particleIndex]) {
        effect->SetActive(true);
        for (auto* particles : effect->GetComponentsInChildren<platform::IParticleSystem>(true)) {
            particles->Play();
        }
    }
    ++_particleIndex;
}

void PopupPriceSlot::Show(PriceDisplay* display, const server::IBasePrice* price) {
    if (display == nullptr) {
        return;
    }
    // Remembers the designed setting before the first overwrite. If the template says false and
    // one popup shows a gain, the flag becomes true; the next popup with a cost computes false ||
    // false and gets the designed value back. A slot must therefore stay with one display.
    if (!_templateDontChangeColor.has_value()) {
        _templateDontChangeColor = display->DontChangeColor;
    }
    display->Owner().SetActive(price != nullptr);
    if (price == nullptr) {
        return;
    }
    // Another kind of price gives null here and falls back to the template's setting.
    const auto* currencyPrice = dynamic_cast<const server::VOPrice*>(price);
    display->DontChangeColor =
        *_templateDontChangeColor || (currencyPrice != nullptr && currencyPrice->IsPriceGain());
    display->BasePrice(price);
}

void StandardNotification::ProcessData(const PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    if (_containerAddittionalData != nullptr) {
        // It is the list of texts that counts, not its content: a list holding just empty strings
        // still shows the container.
        _containerAddittionalData->SetActive(!fields.ImageName.empty() || !fields.AdditionalTexts.empty());
    }
    _price.Show(_priceDisplay, fields.Price.get());
    if (_discountBanner != nullptr) {
        _discountBanner->Owner().SetActive(fields.Price != nullptr && fields.Price->Discounted());
    }
    _additionalPrice.Show(_priceDisplayAdditional,
                          fields.AdditionalPrice.has_value() ? &*fields.AdditionalPrice : nullptr);
    if (Toggle != nullptr) {
        Toggle->Owner().SetActive(fields.ShowToggle);
        if (fields.ShowToggle) {
            // Set on each fill that shows the toggle, so the player's choice in an earlier popup
            // does not carry over.
            Toggle->SetIsOn(fields.ToggleDefaultValue);
            if (_toggleText != nullptr) {
                _toggleText->SetText(fields.ToggleText);
            }
        }
    }
    if (_closeButton != nullptr) {
        _closeButton->Owner().SetActive(!fields.HideCloseButton);
    }
}

void BigImageStandardNotification::ProcessData(const PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    if (_productImageOutline != nullptr && !fields.ImageName.empty()) {
        // A case-sensitive search anywhere in the name: "shop_product_12" gets the outline,
        // "event_banner" does not. Without an image the outline keeps its state.
        _productImageOutline->SetEnabled(fields.ImageName.find("product") != std::string::npos);
    }
}

ErrorNotification::~ErrorNotification() {
    Unregister();
}

void ErrorNotification::OnAwake() {
    StandardNotification::OnAwake();
    RegisterMethod("RestartGame", [this](const platform::MethodArgument&) { RestartGame(); });
    RegisterMethod("OpenBugReport", [this](const platform::MethodArgument&) { OpenBugReport(); });
}

// Clears the hash so that a reused popup does not report the previous error. The overlay setting
// is changed in the stored fields, as the parameter is const.
void ErrorNotification::ProcessData(const PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    _hash.clear();
    // Whatever data it shows, the error popup is left only through its buttons.
    if (_fields.has_value()) {
        _fields->AllowOverlayClose = false;
    }
}

void ErrorNotification::Open() {
    StandardNotification::Open();
    if (auto* canvas = Owner().GetComponent<platform::Canvas>()) {
        canvas->SetOverrideSorting(true);
        canvas->SetSortingOrder(SortingOrder);
    }
    // Gives up a registration left from an earlier Open before asking for the logger again.
    Unregister();
    _errorLogger = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ErrorLogger>() : nullptr;
    if (_errorLogger != nullptr) {
        _errorLogger->SetErrorNotification(this);
    }
}

void ErrorNotification::Unregister() {
    // The reporter forgets the popup after handing it a hash; until then it must not outlive us.
    if (_errorLogger != nullptr) {
        _errorLogger->ResetErrorNotification();
        _errorLogger = nullptr;
    }
}

// The hash is kept even without a description label, since the bug report needs it. It is put in
// front of the text already shown.
void ErrorNotification::AddErrorHash(const std::string& hash) {
    _errorLogger = nullptr; // the reporter has forgotten this popup
    _hash = hash;
    if (_description != nullptr) {
        // The hash comes from outside: escaped, it cannot close or open markup of the line.
        _description->SetText(
            "<align=\"center\"><b> <color=\"red\"> ERROR: " + content::EscapeRichText(hash) +
            "</color> </b>\n\n<align=\"left\">" + _description->Text());
        _description->Owner().SetActive(true);
    }
    kernel::ILoca* loca = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
    // The fill hides the container when the data brought no buttons, and the report button would
    // be invisible in it.
    ShowButtons();
    AddButton(kernel::NotificationButton(loca != nullptr ? loca->Get("btn_report_bug") : "btn_report_bug",
                                         [this](kernel::INotification&) { OpenBugReport(); }));
}

// Gathers whatever facts are available; settings that are not configured and a user who is not
// there leave their fields at the defaults. BugReportUrl then decides whether an address can be
// built, and without one no link is opened.
void ErrorNotification::OpenBugReport() {
    auto* root = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::Bootstrap>() : nullptr;
    if (root == nullptr) {
        platform::EngineLog::Warning("[Popup] no scene root to open the bug report with");
        return;
    }
    const kernel::IConfig& config = root->Config();
    BugReportFacts facts;
    if (config.HasValue(SupportPageSetting)) {
        facts.SupportPage = config.GetValue(SupportPageSetting);
    }
    if (config.HasValue(SupportGameSetting)) {
        facts.GameId = config.GetValue(SupportGameSetting);
    }
    // An unrecognised system language falls back to English.
    const auto language = content::LanguageFromName(root->Device().systemLanguage);
    facts.LanguageCode =
        corvane::languages::LanguageHelper::GetLanguageCode(language.value_or(content::LanguageId::English));
    facts.Hash = _hash;
    if (auto* users = _serviceLocator->GetService<server::IUserManager>()) {
        if (const server::IUser* user = users->User()) {
            facts.UserId = user->Id().ToString();
            facts.UserName = user->Username();
            facts.UserLevel = user->CurrentLevel();
        }
    }
    facts.ClientVersion = root->Device().appVersion;
    const auto url = BugReportUrl(facts);
    if (!url.has_value()) {
        platform::EngineLog::Error(std::string("[Popup] the bug report needs an https address in \"") +
                                   SupportPageSetting + "\"");
        return;
    }
    root->OpenLink(*url);
}

void ErrorNotification::RestartGame() {
    if (Manager != nullptr) {
        Manager->ResetOverlaySorting();
        Manager->ClearCurrentQueue();
    }
    // The delayed call captures this pointer and not the popup, which may no longer exist in the
    // next frame.
    auto* root = _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::Bootstrap>() : nullptr;
    if (root == nullptr) {
        platform::EngineLog::Warning("[Popup] no scene root to reload the game with");
        return;
    }
    // Next frame: the reload de-initialises the popups, this one among them.
    root->Frames().WaitTillNextFrame([root] { root->ReloadGame(true); });
}

// The two steps after the base call also run when the popup was not open. By then the base may
// already have handed the view to Manager->ClosePopup, so the view must still be alive when that
// returns.
void ErrorNotification::Close() {
    StandardNotification::Close();
    Unregister();
    if (Manager != nullptr) {
        Manager->ResetOverlaySorting();
    }
}

} // namespace mirelon::ui
