#include "services/tracking/ConsentPopupView.h"

#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Selectables.h"
#include "services/portal/SafeAreaFitter.h"

#include <algorithm>

namespace mirelon::services::tracking {

namespace {

void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

void OnClick(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

// Each toggle under the container, with the object that names its service.
void ForEachToggle(platform::SceneObject* toggles,
                   const std::function<void(platform::SceneObject&, platform::Toggle&)>& visit) {
    if (toggles == nullptr) {
        return;
    }
    for (platform::SceneObject* child : toggles->Children()) {
        if (auto* toggle = child != nullptr ? child->GetComponent<platform::Toggle>() : nullptr) {
            visit(*child, *toggle);
        }
    }
}

} // namespace

void SDKAndroidDefaultPopup::Awake() {
    Bind();
}

void SDKAndroidDefaultPopup::Bind() {
    if (_bound) {
        return;
    }
    _bound = true;
    OnClick(_selectAll, [this] { OnSelectAll(); });
    OnClick(_ok, [this] { OnOk(); });
    OnClick(_ageOk, [this] { OnAgeOk(); });
    OnClick(_underAgeOk, [this] { OnUnderAgeOk(); });
    ForEachToggle(_toggles, [this](platform::SceneObject& child, platform::Toggle& toggle) {
        toggle.OnValueChanged().AddListener([this, name = child.Name(), &toggle](bool on) {
            if (_model == nullptr) {
                return;
            }
            for (const ConsentToggle& entry : _model->Toggles()) {
                if (SdkName(entry.Identifier) == name && !_model->SetToggle(entry.Identifier, on)) {
                    toggle.SetIsOnWithoutNotify(entry.On); // locked: it keeps its value
                }
            }
        });
    });
}

void SDKAndroidDefaultPopup::Setup(ConsentPopup& model, std::function<void()> close) {
    Bind();
    _model = &model;
    _close = std::move(close);
    Refresh();
}

void SDKAndroidDefaultPopup::Refresh() {
    if (_model == nullptr) {
        return;
    }
    const bool ageGate = _model->AgeViewShown();
    const bool underAge = _model->UnderAgeResponseShown();
    Show(_ageView, ageGate && !underAge);
    Show(_underAgeView, underAge);
    Show(_consentView, !ageGate && !underAge);
    const std::vector<ConsentToggle>& toggles = _model->Toggles();
    ForEachToggle(_toggles, [&toggles](platform::SceneObject& child, platform::Toggle& toggle) {
        const auto entry = std::find_if(toggles.begin(), toggles.end(), [&](const ConsentToggle& t) {
            return SdkName(t.Identifier) == child.Name();
        });
        // A service outside the project has no say here.
        child.SetActive(entry != toggles.end());
        if (entry != toggles.end()) {
            toggle.SetIsOnWithoutNotify(entry->On);
            toggle.SetInteractable(!entry->Locked);
        }
    });
}

void SDKAndroidDefaultPopup::OnSelectAll() {
    if (_model != nullptr) {
        _model->SelectAll(true);
        Refresh();
    }
}

void SDKAndroidDefaultPopup::OnOk() {
    if (_model == nullptr) {
        return;
    }
    std::string allowed;
    for (const ConsentToggle& toggle : _model->Toggles()) {
        if (toggle.On) {
            allowed += (allowed.empty() ? "" : ", ") + SdkName(toggle.Identifier);
        }
    }
    if (!_model->Confirm()) {
        return;
    }
    platform::EngineLog::Info("[Consent] confirmed on the screen: tracking allowed for " +
                              (allowed.empty() ? std::string("none") : allowed));
    // The service lets go of the model once its wait ends.
    _model = nullptr;
    if (_close) {
        std::function<void()> close = std::move(_close);
        close();
    }
}

void SDKAndroidDefaultPopup::OnAgeOk() {
    if (_model == nullptr || _ageInput == nullptr) {
        return;
    }
    if (!_model->SubmitAge(_ageInput->Text())) {
        platform::EngineLog::Info("[Consent] the age field holds no whole number");
    }
    Refresh();
}

void SDKAndroidDefaultPopup::OnUnderAgeOk() {
    if (_model != nullptr && _model->UnderAgeResponseShown()) {
        _model->OnUnderAgeOk();
    }
}

SceneConsentPresenter::SceneConsentPresenter(std::function<platform::SceneGraph*()> graph)
    : _graph(std::move(graph)) {}

void SceneConsentPresenter::Present(ConsentPopup& popup) {
    Close();
    platform::SceneGraph* graph = _graph ? _graph() : nullptr;
    platform::SceneObject* canvas = graph != nullptr ? graph->Instantiate(CanvasTemplate) : nullptr;
    if (canvas == nullptr) {
        platform::EngineLog::Error("[Consent] no consent popup canvas: the popup cannot be shown");
        return;
    }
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
    view->Setup(popup, [this] { Close(); });
}

void SceneConsentPresenter::Close() {
    if (platform::SceneObject* canvas = _canvas.Get()) {
        canvas->Graph().Destroy(*canvas);
    }
    _canvas = {};
}

void RegisterConsentViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<SDKAndroidDefaultPopup>(registry, "SDKAndroidDefaultPopup");
    portal::RegisterSafeAreaFitters(registry);
}

} // namespace mirelon::services::tracking
