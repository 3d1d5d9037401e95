/*
 * Connects the portal popups and settings views to the actions supplied by the services.
 * ScenePortalPopups builds a canvas and one popup from templates, then gives the popup its data
 * through Setup; the buttons hooked in Awake run the actions held in that data. Such an action
 * often closes the popup it came from, so handlers copy what they need before calling it.
 * PortalViewBridge works separately, wrapping each settings view in an adapter and raising the
 * view events the portal service subscribes to.
 */
#include "services/portal/PortalViews.h"

#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "services/portal/PortalRecords.h"
#include "services/portal/SafeAreaFitter.h"
#include "ui/settings/PortalAccountViews.h"

namespace mirelon::services::portal {

namespace {

void SetLabel(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Like the other helpers here, it accepts null, so a template may leave out a control without
// breaking the popup.
void Hook(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

void Show(platform::Component* component, bool shown) {
    if (component != nullptr) {
        // Switches the whole owning object, so anything placed under it in the template appears
        // and disappears with it.
        component->Owner().SetActive(shown);
    }
}

std::string FieldText(const platform::InputField* field) {
    return field != nullptr ? field->Text() : std::string();
}

} // namespace

void PortalBasePopup::Awake() {
    // The listeners read _data when clicked, not when hooked, so Awake can run before Setup has
    // supplied the actions.
    Hook(_button, [this] { OnClick(); });
    Hook(_closeButton, [this] { OnClose(); });
}

void PortalBasePopup::Setup(PortalBasePopupData data) {
    _data = std::move(data);
    // A button is shown exactly when its action is set, so a message with a null OnClose has no
    // close button.
    Show(_button, static_cast<bool>(_data.OnClick));
    Show(_closeButton, static_cast<bool>(_data.OnClose));
    SetLabel(_titleText, _data.Title);
    SetLabel(_descriptionText, _data.Description);
}

void PortalBasePopup::OnClick() {
    // Copied: the action may close this popup.
    if (auto action = _data.OnClick ? _data.OnClick : _data.OnClose) {
        action();
    } else {
        platform::EngineLog::Warning(Owner().Name() + " has no OnClick or OnClose Action!");
    }
}

void PortalBasePopup::OnClose() {
    if (auto action = _data.OnClose) {
        action();
    } else {
        platform::EngineLog::Warning(Owner().Name() + " has no OnClose Action!");
    }
}

void PortalLoginPopup::Awake() {
    Hook(_buttonClose, [this] {
        if (auto action = _data.OnClickClose) {
            action();
        }
    });
    Hook(_buttonLogin, [this] { OnClickLogin(); });
    // The action is copied before the call because opening the register popup closes this one, and
    // _data may go with it.
    Hook(_buttonRegister, [this] {
        if (auto action = _data.OnClickRegister) {
            action();
        }
    });
    Hook(_buttonPassword, [this] {
        if (auto action = _data.OnClickPassword) {
            action();
        }
    });
}

void PortalLoginPopup::Setup(PortalLoginPopupData data) {
    _data = std::move(data);
    // Refers into _data, so it has to be taken after the move above.
    const PortalTexts& texts = _data.Language;
    SetLabel(_titleText, texts.Get("LoginTitle"));
    SetLabel(_usernameTitleText, texts.Get("UsernameTitle"));
    SetLabel(_passwordTitleText, texts.Get("PasswordTitle"));
    SetLabel(_loginButtonText, texts.Get("LoginButtonText"));
    SetLabel(_registerButtonText, texts.Get("RegisterButtonText"));
    SetLabel(_passwordButtonText, texts.Get("PasswordButtonText"));
}

void PortalLoginPopup::OnClickLogin() {
    const std::string user = FieldText(_usernameInputField);
    const std::string password = FieldText(_passwordInputField);
    // An empty field makes the click do nothing: no request, no message, and the popup stays open.
    if (user.empty() || password.empty()) {
        return;
    }
    // Both actions are copied to locals, as are the typed texts, because login closes the popup
    // and no member may be touched afterwards.
    auto login = _data.OnClickLogin;
    auto close = _data.OnClickClose;
    if (login) {
        login(user, password);
    }
    if (close) {
        close();
    }
}

void PortalRegisterPopup::Awake() {
    Hook(_buttonClose, [this] {
        if (auto action = _data.OnClickClose) {
            action();
        }
    });
    Hook(_buttonRegister, [this] { OnClickRegister(); });
    Hook(_buttonAgb, [this] {
        if (auto action = _data.OnClickAgb) {
            action();
        }
    });
    Hook(_buttonPrivacy, [this] {
        if (auto action = _data.OnClickData) {
            action();
        }
    });
    for (platform::InputField* field : {_usernameInputField, _emailInputField, _passwordInputField}) {
        if (field != nullptr) {
            field->OnEndEdit().AddListener([this](const std::string&) { OnEndEditInputField(); });
        }
    }
    if (_toggleTerms != nullptr) {
        // Unticks the box without raising the change event, so the matching disabled state of the
        // register button is set by hand below.
        _toggleTerms->SetIsOnWithoutNotify(false);
        _toggleTerms->OnValueChanged().AddListener([this](bool) { OnTermsToggle(); });
    }
    if (_buttonRegister != nullptr) {
        _buttonRegister->SetInteractable(false);
    }
    Show(_errorText, false);
}

void PortalRegisterPopup::Setup(PortalRegisterPopupData data) {
    _data = std::move(data);
    const PortalTexts& texts = _data.Language;
    SetLabel(_titleText, texts.Get("RegisterTitle"));
    SetLabel(_usernameTitleText, texts.Get("UsernameTitle"));
    SetLabel(_emailTitleText, texts.Get("EmailTitle"));
    SetLabel(_passwordTitleText, texts.Get("PasswordTitle"));
    SetLabel(_agbCheckText, texts.Get("AgbCheckText"));
    SetLabel(_agbButtonText, texts.Get("AgbButtonText"));
    SetLabel(_privacyButtonText, texts.Get("PrivacyButtonText"));
    SetLabel(_registerButtonText, texts.Get("RegisterButtonText"));
}

void PortalRegisterPopup::OnClickRegister() {
    const std::string user = FieldText(_usernameInputField);
    const std::string email = FieldText(_emailInputField);
    const std::string password = FieldText(_passwordInputField);
    // An empty message means the input passed the check; a toggle missing from the template counts
    // as terms not accepted.
    const std::string message =
        RegisterCheckMessage(user, email, password, _toggleTerms != nullptr && _toggleTerms->IsOn());
    if (!message.empty()) {
        // The error replaces the register button, and finishing an edit in one of the fields swaps
        // them back, so the player has to revisit the form before trying again.
        Show(_buttonRegister, false);
        SetLabel(_errorText, message);
        Show(_errorText, true);
        return;
    }
    if (auto action = _data.OnClickRegister) {
        // The order changes here: the check above takes the email before the password, while this
        // action takes the password first. All three are strings, so the compiler would not notice
        // a swap.
        action(user, password, email);
    }
}

void PortalRegisterPopup::OnEndEditInputField() {
    Show(_errorText, false);
    Show(_buttonRegister, true);
}

void PortalRegisterPopup::OnTermsToggle() {
    if (_buttonRegister != nullptr) {
        // Interactable is separate from the visibility that OnClickRegister and
        // OnEndEditInputField switch: a button shown again after an error still follows the terms
        // toggle.
        _buttonRegister->SetInteractable(_toggleTerms != nullptr && _toggleTerms->IsOn());
    }
}

// Lets the portal service fill a settings view through IPortalView without depending on the UI
// class. It holds a plain reference, so it must not outlive the view.
struct PortalViewBridge::Adapter final : IPortalView {
    explicit Adapter(ui::PortalView& v) : view(v) {}
    void SetViewData(const PortalViewData& data) override { view.Setup(data); }
    ui::PortalView& view;
};

PortalViewBridge::PortalViewBridge() {
    _woke = ui::PortalView::EventOnAwake().Subscribe([this](ui::PortalView& view) {
        auto& adapter = _views[&view];
        // Stored in the map before Woke is raised, because the portal service keeps a pointer to
        // the adapter after the event returns.
        adapter = std::make_unique<Adapter>(view);
        IPortalView::Woke().Raise(*adapter);
    });
    _gone = ui::PortalView::EventOnDestroy().Subscribe([this](ui::PortalView& view) {
        if (const auto it = _views.find(&view); it != _views.end()) {
            // Raised while the adapter still exists, so the service can compare its address and
            // drop its pointer. Erasing first would leave a dangling reference.
            IPortalView::Gone().Raise(*it->second);
            _views.erase(it);
        }
    });
}

// Defined here, where Adapter is a complete type, as destroying the unique_ptr values in the map
// requires.
PortalViewBridge::~PortalViewBridge() = default;

ScenePortalPopups::ScenePortalPopups(std::function<platform::SceneGraph*()> graph)
    : _graph(std::move(graph)) {}

ScenePortalPopups::~ScenePortalPopups() = default;

platform::SceneObject* ScenePortalPopups::Open(const char* popupTemplate) {
    // One popup at a time: the previous canvas goes before the new one is built, even if building
    // then fails.
    Close();
    platform::SceneGraph* graph = _graph();
    if (graph == nullptr) {
        platform::EngineLog::Error("No popup canvas defined");
        return nullptr;
    }
    platform::SceneObject* canvas = graph->Instantiate(CanvasTemplate);
    if (canvas == nullptr) {
        platform::EngineLog::Error("No popup canvas defined");
        return nullptr;
    }
    // Remembered before the popup is created, so that the Close call below can remove the canvas
    // when the popup template is missing.
    _canvas = canvas->Ref();
    platform::SceneObject* container = canvas->FindChild("Container");
    // The canvas itself becomes the parent when its template has no child named "Container".
    platform::SceneObject* popup =
        graph->Instantiate(popupTemplate, container != nullptr ? container : canvas);
    if (popup == nullptr) {
        platform::EngineLog::Error(std::string("No popup defined: ") + popupTemplate);
        Close();
    }
    return popup;
}

void ScenePortalPopups::ShowBase(PortalBasePopupData data) {
    if (platform::SceneObject* popup = Open("Prefabs/UI/Portal/PortalBasePopup")) {
        if (auto* view = popup->GetComponent<PortalBasePopup>()) {
            // Logged before the data is moved into the popup, after which the title could no
            // longer be relied on.
            platform::EngineLog::Info("[Portal] popup: " + data.Title);
            view->Setup(std::move(data));
        }
    }
}

void ScenePortalPopups::ShowLogin(PortalLoginPopupData data) {
    if (platform::SceneObject* popup = Open("Prefabs/UI/Portal/PortalLoginPopup")) {
        if (auto* view = popup->GetComponent<PortalLoginPopup>()) {
            view->Setup(std::move(data));
        }
    }
}

void ScenePortalPopups::ShowRegister(PortalRegisterPopupData data) {
    if (platform::SceneObject* popup = Open("Prefabs/UI/Portal/PortalRegisterPopup")) {
        if (auto* view = popup->GetComponent<PortalRegisterPopup>()) {
            view->Setup(std::move(data));
        }
    }
}

void ScenePortalPopups::ShowRequest(DeletionRequestData data) {
    if (platform::SceneObject* popup = Open("Prefabs/UI/AccountDeletion/UserAccountDeletionRequestPopup")) {
        if (auto* view = popup->GetComponent<UserAccountDeletionRequestPopup>()) {
            platform::EngineLog::Info("[AccountDeletion] confirmation popup: " + data.Header);
            view->Setup(std::move(data));
        }
    }
}

void ScenePortalPopups::ShowMessage(const std::string& text) {
    if (platform::SceneObject* popup = Open("Prefabs/UI/Portal/PortalBasePopup")) {
        if (auto* view = popup->GetComponent<PortalBasePopup>()) {
            platform::EngineLog::Info("[AccountDeletion] popup: " + text);
            auto close = [this] { Close(); };
            // The text goes into the description under an empty title, and OK and close both just
            // close the popup.
            view->Setup({"", text, close, close});
        }
    }
}

void ScenePortalPopups::Close() {
    if (platform::SceneObject* canvas = _canvas.Get()) {
        canvas->Graph().Destroy(*canvas);
    }
    // Resetting the reference makes a second Close do nothing, which matters because a login click
    // can close the popup twice.
    _canvas = {};
}

void RegisterPortalViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PortalBasePopup>(registry, "PortalBasePopup");
    platform::RegisterComponent<PortalLoginPopup>(registry, "PortalLoginPopup");
    platform::RegisterComponent<PortalRegisterPopup>(registry, "PortalRegisterPopup");
    platform::RegisterComponent<UserAccountDeletionRequestPopup>(registry, "UserAccountDeletionRequestPopup");
    RegisterSafeAreaFitters(registry);
}

} // namespace mirelon::services::portal
