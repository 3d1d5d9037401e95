/*
 * Declares the popup components for messages, login and registration, the presenter that opens
 * them, and the bridge to the settings window's views. Each component exposes its controls by name
 * through Visit and gets its texts and actions through Setup, keeping them in _data for later
 * clicks. ScenePortalPopups serves both the portal and the account deletion interfaces and tracks
 * a single canvas, so opening a popup for one replaces a popup of the other.
 */
#pragma once

#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"
#include "services/portal/AccountDeletion.h"
#include "services/portal/PortalPopups.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
// Forward declarations are enough here, since the header uses these types just as pointers,
// references and template arguments.
class Button;
class ComponentRegistry;
class InputField;
class SceneGraph;
class TextLabel;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::services::portal {

// A message or error: OK and close buttons only where the data has their actions.
class PortalBasePopup : public platform::Component {
public:
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::Button* _button = nullptr;
    platform::Button* _closeButton = nullptr;
    // Passes each control to the visitor under its field name. A control added to the class must
    // be listed here too, or the visitor does not see it and the pointer stays null.
    template <class V> void Visit(V& v) {
        v("_titleText", _titleText);
        v("_descriptionText", _descriptionText);
        v("_button", _button);
        v("_closeButton", _closeButton);
    }

    void Awake() override;
    // Replaces texts, actions and button visibility together, so nothing from an earlier message
    // remains.
    void Setup(PortalBasePopupData data);
    // Uses OnClose when no OnClick is set, and logs a warning when both are missing.
    void OnClick();
    void OnClose();

private:
    PortalBasePopupData _data;
};

// The login form, used both for linking and for plain login; the difference lies entirely in the
// OnClickLogin action it is given.
class PortalLoginPopup : public platform::Component {
public:
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _usernameTitleText = nullptr;
    platform::TextLabel* _passwordTitleText = nullptr;
    platform::TextLabel* _loginButtonText = nullptr;
    platform::TextLabel* _registerButtonText = nullptr;
    platform::TextLabel* _passwordButtonText = nullptr;
    // Read at the moment of the click; a missing field reads as empty text, which blocks the
    // login.
    platform::InputField* _usernameInputField = nullptr;
    platform::InputField* _passwordInputField = nullptr;
    platform::Button* _buttonLogin = nullptr;
    platform::Button* _buttonRegister = nullptr;
    platform::Button* _buttonPassword = nullptr;
    platform::Button* _buttonClose = nullptr;
    template <class V> void Visit(V& v) {
        v("_titleText", _titleText);
        v("_usernameTitleText", _usernameTitleText);
        v("_passwordTitleText", _passwordTitleText);
        v("_loginButtonText", _loginButtonText);
        v("_registerButtonText", _registerButtonText);
        v("_passwordButtonText", _passwordButtonText);
        v("_usernameInputField", _usernameInputField);
        v("_passwordInputField", _passwordInputField);
        v("_buttonLogin", _buttonLogin);
        v("_buttonRegister", _buttonRegister);
        v("_buttonPassword", _buttonPassword);
        v("_buttonClose", _buttonClose);
    }

    void Awake() override;
    void Setup(PortalLoginPopupData data);
    // Only with both fields filled.
    void OnClickLogin();

private:
    // Owns the text table as well as the actions, so the popup does not depend on the service's
    // copy.
    PortalLoginPopupData _data;
};

// The registration form. Its register button needs the terms toggle on to be clickable, and it is
// hidden while an input error is shown.
class PortalRegisterPopup : public platform::Component {
public:
    platform::TextLabel* _titleText = nullptr;
    platform::TextLabel* _usernameTitleText = nullptr;
    platform::TextLabel* _emailTitleText = nullptr;
    platform::TextLabel* _passwordTitleText = nullptr;
    platform::TextLabel* _registerButtonText = nullptr;
    platform::TextLabel* _agbButtonText = nullptr;
    platform::TextLabel* _privacyButtonText = nullptr;
    platform::TextLabel* _agbCheckText = nullptr;
    // Hidden at first and after each finished edit; shown with the check's message when a
    // registration attempt is rejected.
    platform::TextLabel* _errorText = nullptr;
    platform::InputField* _usernameInputField = nullptr;
    platform::InputField* _emailInputField = nullptr;
    platform::InputField* _passwordInputField = nullptr;
    platform::Button* _buttonRegister = nullptr;
    platform::Button* _buttonAgb = nullptr;
    platform::Button* _buttonPrivacy = nullptr;
    platform::Button* _buttonClose = nullptr;
    platform::Toggle* _toggleTerms = nullptr;
    template <class V> void Visit(V& v) {
        v("_titleText", _titleText);
        v("_usernameTitleText", _usernameTitleText);
        v("_emailTitleText", _emailTitleText);
        v("_passwordTitleText", _passwordTitleText);
        v("_registerButtonText", _registerButtonText);
        v("_agbButtonText", _agbButtonText);
        v("_privacyButtonText", _privacyButtonText);
        v("_agbCheckText", _agbCheckText);
        v("_errorText", _errorText);
        v("_usernameInputField", _usernameInputField);
        v("_emailInputField", _emailInputField);
        v("_passwordInputField", _passwordInputField);
        v("_buttonRegister", _buttonRegister);
        v("_buttonAgb", _buttonAgb);
        v("_buttonPrivacy", _buttonPrivacy);
        v("_buttonClose", _buttonClose);
        v("_toggleTerms", _toggleTerms);
    }

    void Awake() override;
    void Setup(PortalRegisterPopupData data);
    // Checks the input and passes it on only if the check returns no message. Unlike the login
    // form it does not close the popup itself; the action does that.
    void OnClickRegister();
    void OnEndEditInputField();
    void OnTermsToggle();

private:
    PortalRegisterPopupData _data;
};

// The portal popups on a canvas of their own, made from the templates under Prefabs/UI/Portal/.
class ScenePortalPopups final : public IPortalPopups, public IDeletionPopups {
public:
    // The graph is asked for when a popup opens: the popups exist before the scene.
    explicit ScenePortalPopups(std::function<platform::SceneGraph*()> graph);
    // Defaulted in the source file and does not call Close, so destroying this object does not
    // itself remove an open canvas.
    ~ScenePortalPopups() override;

    void ShowBase(PortalBasePopupData data) override;
    void ShowLogin(PortalLoginPopupData data) override;
    void ShowRegister(PortalRegisterPopupData data) override;
    void Close() override;
    // The account deletion's popups, on the same kind of canvas.
    void ShowRequest(DeletionRequestData data) override;
    // Reuses the message popup's template, with the text as its description.
    void ShowMessage(const std::string& text) override;

    static constexpr const char* CanvasTemplate = "Prefabs/UI/Portal/PortalPopupCanvas";

private:
    // The new popup in a fresh canvas, or null (logged) when a template is missing.
    platform::SceneObject* Open(const char* popupTemplate);

    // Called on each opening and may return null, in which case the popup is skipped and an error
    // logged.
    std::function<platform::SceneGraph*()> _graph;
    // The canvas of the open popup, empty when none is open. Destroying it takes the popup below
    // it along.
    platform::SceneRef<platform::SceneObject> _canvas;
};

// Hands the settings window's portal views to the portal service as they wake and go.
class PortalViewBridge {
public:
    PortalViewBridge();
    ~PortalViewBridge();

private:
    // Defined in the source file, which is why the destructor above is declared here and defined
    // there.
    struct Adapter;
    // Keyed by the view's address, used purely for lookup. The map owns the adapters, whose
    // addresses stay fixed as entries come and go.
    std::map<const void*, std::unique_ptr<Adapter>> _views;
    // Declared after _views, so both subscriptions are destroyed before the map their callbacks
    // use.
    platform::Subscription _woke;
    platform::Subscription _gone;
};

// Registers the four popup components under their class names, along with the safe area fitters.
void RegisterPortalViews(platform::ComponentRegistry& registry);

} // namespace mirelon::services::portal
