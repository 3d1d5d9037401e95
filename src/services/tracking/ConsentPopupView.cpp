/*
 * Puts the consent popup on the screen and turns clicks, switches and typed ages into calls on a
 * ConsentPopup, which holds the choices and decides what is accepted. The presenter instantiates a
 * canvas and the popup template, then OpenWindow gives the view its model, texts, toggles and, if
 * the model asks for it, the age view. After a change the views read the model again instead of
 * keeping choices of their own. A successful confirm ends in CloseWindow, whose callback lets the
 * presenter destroy the canvas. The model is held as a raw pointer, so it must outlive the open
 * window.
 */
#include "services/tracking/ConsentPopupView.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "services/portal/SafeAreaFitter.h"
#include "services/tracking/TextExtensions.h"

#include <algorithm>

namespace mirelon::services::tracking {

namespace {

constexpr platform::Color Black{0, 0, 0, 1};
constexpr platform::Color Red{1, 0, 0, 1};
constexpr platform::Color Grey{0.5f, 0.5f, 0.5f, 1};

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// The cast comes first so that an ExtendableText gets its own SetText. A null label fails the cast
// and then the null test, so an unset template field is passed over.
void SetText(platform::TextLabel* label, const std::string& text) {
    if (auto* extendable = dynamic_cast<ExtendableText*>(label)) {
        extendable->SetText(text);
    } else if (label != nullptr) {
        label->SetText(text);
    }
}

void OnClick(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

// The result points into the model's own list and holds only while that list is unchanged. Null
// means the service is not part of the project.
const ConsentToggle* FindToggle(const ConsentPopup& model, SDKIdentifier identifier) {
    for (const ConsentToggle& toggle : model.Toggles()) {
        if (toggle.Identifier == identifier) {
            return &toggle;
        }
    }
    return nullptr;
}

} // namespace

// Compares names from value 0 upwards, so the template's text must equal SdkName exactly, case
// included. GoogleAdmob has to stay the highest value: a service numbered above it would not be
// found, and Setup would hide its toggle.
std::optional<SDKIdentifier> SDKToggleHelper::Identifier() const {
    for (std::int32_t value = 0; value <= static_cast<std::int32_t>(SDKIdentifier::GoogleAdmob); ++value) {
        const auto identifier = static_cast<SDKIdentifier>(value);
        if (SdkName(identifier) == SdkIdentifier) {
            return identifier;
        }
    }
    return std::nullopt;
}

// Can be run again to bring the toggle back to the model's value, which also turns a highlighted
// label black. A name that matches no service and a service the model does not list end the same
// way, with the owner inactive.
void SDKToggleHelper::Setup(const ConsentPopup& model) {
    const std::optional<SDKIdentifier> identifier = Identifier();
    const ConsentToggle* entry = identifier ? FindToggle(model, *identifier) : nullptr;
    _inProject = entry != nullptr;
    Owner().SetActive(_inProject);
    if (_labelText != nullptr) {
        _labelText->SetText(SdkIdentifier);
        _labelText->SetColor(Black);
    }
    if (entry == nullptr || Toggle == nullptr) {
        return;
    }
    // Set without notifying, because the listener added in SDKAndroidDefaultPopup::Bind would take
    // the model's own value for a click, call SetToggle and, on a refusal, refresh again.
    Toggle->SetIsOnWithoutNotify(entry->On);
    Toggle->SetInteractable(!entry->Locked);
    if (entry->Locked) {
        for (platform::Image* image : Toggle->Owner().GetComponentsInChildren<platform::Image>(true)) {
            image->SetColor(Grey);
        }
    }
}

void SDKToggleHelper::Highlight() {
    if (_labelText != nullptr) {
        _labelText->SetColor(Red);
    }
}

// Reads the flags that SDKToggleHelper::Setup leaves behind, so the toggles must be set up first.
// An empty list hides the heading.
void SDKToggleTitleHelper::Setup() {
    Owner().SetActive(std::any_of(_sdkToggles.begin(), _sdkToggles.end(), [](const SDKToggleHelper* toggle) {
        return toggle != nullptr && toggle->InProject();
    }));
}

void AgeVerificationView::Awake() {
    Bind();
}

// Called from Awake and from Init, whichever comes first. The flag keeps the listeners from being
// added twice, which would make one click submit the age twice.
void AgeVerificationView::Bind() {
    if (_bound) {
        return;
    }
    _bound = true;
    OnClick(BtnResponseOk, [this] { OnClickOk(); });
    OnClick(BtnConfirmAge, [this] { OnClickEnterAge(); });
    // Starts hidden; OnInputChanged shows the button while the field holds text.
    if (BtnConfirmAge != nullptr) {
        BtnConfirmAge->Owner().SetActive(false);
    }
    if (InpAge != nullptr) {
        InpAge->OnValueChanged().AddListener([this](const std::string& text) { OnInputChanged(text); });
    }
}

// Ends with CheckAge because the model may already know an age below the minimum from an earlier
// start; the response panel then opens without a new entry.
void AgeVerificationView::Init(const SDKLanguageEntry& entry, ConsentPopup& model) {
    Bind();
    _model = &model;
    SetText(TxtLabel, entry.COPPAAgeLabel);
    SetText(TxtInput, entry.COPPAEnterAge);
    SetText(TxtResponse, entry.COPPAResponse);
    SetText(TxtDataPrivacy, entry.LabelInfo);
    SetText(TxtConfirmAge, entry.ButtonOk);
    SetText(TxtResponseOk, entry.ButtonOk);
    Show(ViewResponse, false);
    CheckAge();
}

void AgeVerificationView::OnInputChanged(const std::string& text) {
    if (BtnConfirmAge != nullptr) {
        BtnConfirmAge->Owner().SetActive(!text.empty());
    }
}

// Parsing and storing are left to the model. When it refuses the text, the view stays as it is and
// the player can correct the entry.
void AgeVerificationView::OnClickEnterAge() {
    if (_model == nullptr || InpAge == nullptr) {
        return;
    }
    if (!_model->SubmitAge(InpAge->Text())) {
        platform::EngineLog::Info("[Consent] the age field holds no whole number");
        return;
    }
    CheckAge();
}

// Brings the view in line with the model: too young opens the response panel, an accepted age
// hides the view, and with no age yet nothing changes.
void AgeVerificationView::CheckAge() {
    if (_model == nullptr) {
        return;
    }
    if (_model->UnderAgeResponseShown()) {
        Show(ViewResponse, true);
        return;
    }
    if (!_model->AgeViewShown()) {
        Owner().SetActive(false);
        // Raised as the last step, since a subscriber may close the whole popup and have its
        // canvas destroyed.
        _eventClosed.Raise();
    }
}

void AgeVerificationView::OnClickOk() {
    if (_model != nullptr && _model->UnderAgeResponseShown()) {
        _model->OnUnderAgeOk();
    }
}

void SDKAndroidDefaultPopup::Awake() {
    Bind();
}

void SDKAndroidDefaultPopup::Bind() {
    if (_bound) {
        return;
    }
    _bound = true;
    // Both OK buttons share one handler, so OK on the start page confirms the toggles as they
    // stand. On a first run they all start on, and a player who never opens the configure page
    // thereby allows each listed service.
    OnClick(_btnOk, [this] { OnAndroidOKButtonClicked(); });
    OnClick(_btnOkConfigure, [this] { OnAndroidOKButtonClicked(); });
    OnClick(_btnConfigure, [this] { OnAndroidConfigureButtonClicked(); });
    OnClick(_btnInfo, [this] { OnAndroidInfoButtonClicked(); });
    if (_toggleAllToggle != nullptr) {
        _toggleAllToggle->OnValueChanged().AddListener([this](bool) { OnAndroidToggleAllButtonClicked(); });
    }
    for (SDKToggleHelper* helper : _sdkToggles) {
        if (helper == nullptr || helper->Toggle == nullptr) {
            continue;
        }
        helper->Toggle->OnValueChanged().AddListener([this, helper](bool on) {
            const std::optional<SDKIdentifier> identifier = helper->Identifier();
            // Without an open window there is no model, and a switch changes nothing.
            if (_model == nullptr || !identifier) {
                return;
            }
            if (!_model->SetToggle(*identifier, on)) {
                RefreshToggles(); // a necessary service keeps its value
                return;
            }
            platform::EngineLog::Info("[Consent] toggle " + helper->SdkIdentifier + " switched " +
                                      (on ? "on" : "off"));
        });
    }
}

void SDKAndroidDefaultPopup::OpenWindow(ConsentPopup& model, const SDKLanguageEntry& entry,
                                        const std::vector<SDKIdentifier>& highlight,
                                        std::function<void()> close) {
    Bind();
    _model = &model;
    _close = std::move(close);
    // A language without a font of its own takes the default language's; if neither names one, the
    // labels are left alone.
    const std::optional<std::string>& font =
        entry.Font ? entry.Font : PopupLanguageAsset::Shipped().Default().Font;
    if (font) {
        for (platform::TextLabel* label : Owner().GetComponentsInChildren<platform::TextLabel>(true)) {
            label->SetFallbackFont(*font);
        }
    }
    SetText(ContentText, entry.DefaultPopupContentText);
    SetText(ButtonOkText, entry.ButtonOk);
    SetText(ButtonConfigureText, entry.ButtonConfigure);
    SetText(ToggleSelectAllText, entry.ButtonSelectAll);
    SetText(ConfigureHighlightText, entry.DefaultPopupConfigureHighlightText);
    SetText(LabelData, entry.LabelData);
    SetText(LabelAds, entry.LabelAds);
    SetText(ButtonOkTextConfigure, entry.ButtonOk);
    SetText(LabelInfo, entry.LabelInfo);
    // One of the two pages is shown: the start page for an empty highlight list, the configure
    // page otherwise.
    Show(StartView, highlight.empty());
    Show(ConfigureView, !highlight.empty());
    if (ConfigureHighlightText != nullptr) {
        ConfigureHighlightText->Owner().SetActive(!highlight.empty());
    }
    // Must come before the highlighting below, because Setup paints each label black again.
    RefreshToggles();
    for (SDKToggleHelper* helper : _sdkToggles) {
        const std::optional<SDKIdentifier> identifier =
            helper != nullptr ? helper->Identifier() : std::nullopt;
        if (identifier && std::find(highlight.begin(), highlight.end(), *identifier) != highlight.end()) {
            helper->Highlight();
        }
    }
    // Drops the subscription of an earlier opening, so that its handler cannot close this one.
    _ageClosed = {};
    if (AgeVerificationView != nullptr) {
        if (model.AgeViewShown()) {
            AgeVerificationView->Owner().SetActive(true);
            // Opened for the age alone: a confirmed age closes the whole popup.
            if (!model.NeedConsent()) {
                // A valid age of 20, say, makes SubmitAge confirm the model itself; the age view
                // then raises EventClosed and the window follows. When consent is needed too,
                // nothing is subscribed and the pages below remain for the player's answer.
                _ageClosed = AgeVerificationView->EventClosed().Subscribe([this] {
                    if (_model != nullptr && _model->Closed()) {
                        CloseWindow();
                    }
                });
            }
            AgeVerificationView->Init(entry, model);
        } else {
            AgeVerificationView->Owner().SetActive(false);
        }
    }
}

// The toggles go first, as the headings look at which of them belong to the project.
void SDKAndroidDefaultPopup::RefreshToggles() {
    if (_model == nullptr) {
        return;
    }
    for (SDKToggleHelper* helper : _sdkToggles) {
        if (helper != nullptr) {
            helper->Setup(*_model);
        }
    }
    for (SDKToggleTitleHelper* title : _titles) {
        if (title != nullptr) {
            title->Setup();
        }
    }
}

void SDKAndroidDefaultPopup::OnAndroidConfigureButtonClicked() {
    Show(StartView, false);
    Show(ConfigureView, true);
    platform::EngineLog::Info("[Consent] configure page opened");
}

void SDKAndroidDefaultPopup::OnAndroidInfoButtonClicked() {
    if (_info) {
        _info();
    }
}

void SDKAndroidDefaultPopup::OnAndroidToggleAllButtonClicked() {
    if (_model == nullptr || _toggleAllToggle == nullptr) {
        return;
    }
    // The model changes first and the toggles are then redrawn from it without notifying, so their
    // own listeners do not run for each one.
    _model->SelectAll(_toggleAllToggle->IsOn());
    RefreshToggles();
}

void SDKAndroidDefaultPopup::OnAndroidOKButtonClicked() {
    if (_model == nullptr) {
        return;
    }
    // The names are gathered before Confirm, as the model is not read again after it succeeds.
    std::string allowed;
    for (const ConsentToggle& toggle : _model->Toggles()) {
        if (toggle.On) {
            allowed += (allowed.empty() ? "" : ", ") + SdkName(toggle.Identifier);
        }
    }
    // Refused while the age question is open, for a player under the minimum age, or when already
    // confirmed; the window then stays open.
    if (!_model->Confirm()) {
        return;
    }
    platform::EngineLog::Info("[Consent] confirmed on the screen: tracking allowed for " +
                              (allowed.empty() ? std::string("none") : allowed));
    CloseWindow();
}

void SDKAndroidDefaultPopup::CloseWindow() {
    // The service lets go of the model once its wait ends.
    _model = nullptr;
    _ageClosed = {};
    if (_close) {
        // Moved to a local first: the presenter's callback destroys the canvas that carries this
        // view, and the function must not be destroyed with it while it runs.
        std::function<void()> close = std::move(_close);
        close();
    }
}

SceneConsentPresenter::SceneConsentPresenter(std::function<platform::SceneGraph*()> graph,
                                             std::string languageCode, std::string privacyPage,
                                             std::function<void(const std::string&)> openUrl)
    : _graph(std::move(graph)), _languageCode(std::move(languageCode)), _privacyPage(std::move(privacyPage)),
      _openUrl(std::move(openUrl)) {}

SceneConsentPresenter::~SceneConsentPresenter() {
    Close();
}

// An earlier canvas is removed first, so the presenter has at most one up. The popup is used by
// reference and stays the caller's.
void SceneConsentPresenter::Present(ConsentPopup& popup) {
    Close();
    platform::SceneGraph* graph = _graph ? _graph() : nullptr;
    platform::SceneObject* canvas = graph != nullptr ? graph->Instantiate(CanvasTemplate) : nullptr;
    if (canvas == nullptr) {
        platform::EngineLog::Error("[Consent] no consent popup canvas: the popup cannot be shown");
        return;
    }
    // Kept before the popup is created, so that Close can remove the canvas again when the
    // template turns out to be missing.
    _canvas = canvas->Ref();
    platform::SceneObject* container = canvas->FindChild("Container");
    platform::SceneObject* object =
        graph->Instantiate(PopupTemplate, container != nullptr ? container : canvas);
    auto* view = object != nullptr ? object->GetComponent<SDKAndroidDefaultPopup>() : nullptr;
    if (view == nullptr) {
        platform::EngineLog::Error("[Consent] no consent popup template: the popup cannot be shown");
        Close();
        return;
    }
    platform::EngineLog::Info(std::string("[Consent] consent popup shown on the screen (needs consent: ") +
                              (popup.NeedConsent() ? "yes" : "no") +
                              ", age gate: " + (popup.AgeViewShown() ? "yes" : "no") + ")");
    view->SetInfoAction([this] {
        // Anything but a two-letter code falls back to English here: "de" stays "de", while
        // "pt-BR" becomes "en". The popup's texts are looked up with the unchanged code.
        const std::string lang = _languageCode.size() == 2 ? _languageCode : "en";
        std::string url = _privacyPage;
        if (const auto at = url.find("<lang>"); at != std::string::npos) {
            // Six is the length of "<lang>". The first placeholder is replaced; an address without
            // one is opened as it is.
            url.replace(at, 6, lang);
        }
        if (!url.empty() && _openUrl) {
            platform::EngineLog::Info("[Consent] opening the privacy page " + url);
            _openUrl(url);
        }
    });
    view->OpenWindow(popup, PopupLanguageAsset::Shipped().GetForLanguage(_languageCode), {},
                     [this] { Close(); });
}

// Also run by Present and the destructor, and does nothing when no canvas is up.
void SceneConsentPresenter::Close() {
    if (platform::SceneObject* canvas = _canvas.Get()) {
        canvas->Graph().Destroy(*canvas);
    }
    _canvas = {};
}

// Includes the text types, so that SetText can meet an ExtendableText among a template's labels.
void RegisterConsentViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SDKAndroidDefaultPopup>(registry, "SDKAndroidDefaultPopup");
    platform::RegisterComponent<SDKToggleHelper>(registry, "SDKToggleHelper");
    platform::RegisterComponent<SDKToggleTitleHelper>(registry, "SDKToggleTitleHelper");
    platform::RegisterComponent<AgeVerificationView>(registry, "AgeVerificationView");
    platform::RegisterComponent<ExtendableText>(registry, "ExtendableText");
    platform::RegisterComponent<UnderlineSupport>(registry, "UnderlineSupport");
    portal::RegisterSafeAreaFitters(registry);
}

} // namespace mirelon::services::tracking
