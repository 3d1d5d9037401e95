#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "services/tracking/ConsentService.h"
#include "services/tracking/PopupLanguageAsset.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class InputField;
class SceneGraph;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::services::tracking {

// One tracking service's toggle on the configure page; its label is the service's member name.
class SDKToggleHelper : public platform::Component {
public:
    platform::Toggle* Toggle = nullptr;
    std::string SdkIdentifier; // the member name
    platform::TextLabel* _labelText = nullptr;

    template <class V> void Visit(V& v) {
        v("Toggle", Toggle);
        v("SdkIdentifier", SdkIdentifier);
        v("_labelText", _labelText);
    }

    std::optional<tracking::SDKIdentifier> Identifier() const;
    // A service outside the project hides the whole toggle; a necessary one cannot be switched
    // and is greyed. The toggle shows the popup's value.
    void Setup(const ConsentPopup& model);
    // The label in red: the service asks for attention.
    void Highlight();
    bool InProject() const { return _inProject; }

private:
    bool _inProject = false;
};

// A heading over some toggles, shown only while one of them belongs to the project.
class SDKToggleTitleHelper : public platform::Component {
public:
    std::vector<SDKToggleHelper*> _sdkToggles;

    template <class V> void Visit(V& v) { v("_sdkToggles", _sdkToggles); }

    void Setup();
};

// The age gate of the region "usa": the age entered, then under 13 the response panel whose
// button quits; 13 or more hides the view and raises EventClosed.
class AgeVerificationView : public platform::Component {
public:
    platform::TextLabel* TxtLabel = nullptr;
    platform::TextLabel* TxtInput = nullptr;
    platform::TextLabel* TxtResponse = nullptr;
    platform::TextLabel* TxtDataPrivacy = nullptr;
    platform::TextLabel* TxtConfirmAge = nullptr;
    platform::TextLabel* TxtResponseOk = nullptr;
    platform::InputField* InpAge = nullptr;
    platform::Button* BtnConfirmAge = nullptr;
    platform::SceneObject* ViewResponse = nullptr;
    platform::Button* BtnResponseOk = nullptr;

    template <class V> void Visit(V& v) {
        v("TxtLabel", TxtLabel);
        v("TxtInput", TxtInput);
        v("TxtResponse", TxtResponse);
        v("TxtDataPrivacy", TxtDataPrivacy);
        v("TxtConfirmAge", TxtConfirmAge);
        v("TxtResponseOk", TxtResponseOk);
        v("InpAge", InpAge);
        v("BtnConfirmAge", BtnConfirmAge);
        v("ViewResponse", ViewResponse);
        v("BtnResponseOk", BtnResponseOk);
    }

    void Awake() override;
    void Init(const SDKLanguageEntry& entry, ConsentPopup& model);
    void OnInputChanged(const std::string& text);
    void OnClickEnterAge();
    void CheckAge();
    void OnClickOk();

    platform::Event<>& EventClosed() { return _eventClosed; }

private:
    void Bind();

    ConsentPopup* _model = nullptr;
    bool _bound = false;
    platform::Event<> _eventClosed;
};

// The consent popup on the screen: the start page (text, OK, configure), the configure page
// (a toggle per tracking service under its heading, select-all, OK) and the age view over both.
class SDKAndroidDefaultPopup : public platform::Component {
public:
    platform::SceneObject* StartView = nullptr;
    platform::SceneObject* ConfigureView = nullptr;
    platform::TextLabel* ContentText = nullptr;
    platform::TextLabel* ButtonOkText = nullptr;
    platform::TextLabel* ButtonConfigureText = nullptr;
    platform::TextLabel* ToggleSelectAllText = nullptr;
    platform::TextLabel* ConfigureHighlightText = nullptr;
    platform::TextLabel* LabelData = nullptr;
    platform::TextLabel* LabelAds = nullptr;
    platform::TextLabel* ButtonOkTextConfigure = nullptr;
    platform::TextLabel* LabelInfo = nullptr;
    tracking::AgeVerificationView* AgeVerificationView = nullptr;
    platform::Toggle* _toggleAllToggle = nullptr;
    std::vector<SDKToggleHelper*> _sdkToggles;
    std::vector<SDKToggleTitleHelper*> _titles;
    platform::Button* _btnOk = nullptr;
    platform::Button* _btnConfigure = nullptr;
    platform::Button* _btnOkConfigure = nullptr;
    platform::Button* _btnInfo = nullptr;

    template <class V> void Visit(V& v) {
        v("StartView", StartView);
        v("ConfigureView", ConfigureView);
        v("ContentText", ContentText);
        v("ButtonOkText", ButtonOkText);
        v("ButtonConfigureText", ButtonConfigureText);
        v("ToggleSelectAllText", ToggleSelectAllText);
        v("ConfigureHighlightText", ConfigureHighlightText);
        v("LabelData", LabelData);
        v("LabelAds", LabelAds);
        v("ButtonOkTextConfigure", ButtonOkTextConfigure);
        v("LabelInfo", LabelInfo);
        v("AgeVerificationView", AgeVerificationView);
        v("_toggleAllToggle", _toggleAllToggle);
        v("_sdkToggles", _sdkToggles);
        v("_titles", _titles);
        v("_btnOk", _btnOk);
        v("_btnConfigure", _btnConfigure);
        v("_btnOkConfigure", _btnOkConfigure);
        v("_btnInfo", _btnInfo);
    }

    void Awake() override;
    // close runs once the popup has closed; the model is not touched after it. The services
    // named in highlight open the configure page with their labels in red.
    void OpenWindow(ConsentPopup& model, const SDKLanguageEntry& entry,
                    const std::vector<SDKIdentifier>& highlight, std::function<void()> close);

    void OnAndroidOKButtonClicked();
    void OnAndroidConfigureButtonClicked();
    void OnAndroidToggleAllButtonClicked();
    void OnAndroidInfoButtonClicked();
    // What the info button opens.
    void SetInfoAction(std::function<void()> action) { _info = std::move(action); }

private:
    void Bind();
    void RefreshToggles();
    void CloseWindow();

    ConsentPopup* _model = nullptr;
    std::function<void()> _close;
    std::function<void()> _info;
    platform::Subscription _ageClosed;
    bool _bound = false;
};

// Shows the consent popup on a canvas of its own (the popup comes during loading, before the
// game's popup queue).
class SceneConsentPresenter final : public IConsentPopupPresenter {
public:
    static constexpr const char* CanvasTemplate = "Prefabs/UI/Consent/ConsentPopupCanvas";
    static constexpr const char* PopupTemplate = "Prefabs/UI/Consent/SDKAndroidDefaultPopup";

    // languageCode: the device's, two letters; privacyPage: the privacy page's address with the
    // placeholder "<lang>" for it, handed to openUrl by the popup's info button.
    SceneConsentPresenter(std::function<platform::SceneGraph*()> graph, std::string languageCode,
                          std::string privacyPage = {}, std::function<void(const std::string&)> openUrl = {});
    // The popup's view holds the service's popup model: it goes with the presenter.
    ~SceneConsentPresenter() override;
    void Present(ConsentPopup& popup) override;

private:
    void Close();

    std::function<platform::SceneGraph*()> _graph;
    std::string _languageCode;
    std::string _privacyPage;
    std::function<void(const std::string&)> _openUrl;
    platform::SceneRef<platform::SceneObject> _canvas;
};

void RegisterConsentViews(platform::ComponentRegistry& registry);

} // namespace mirelon::services::tracking
