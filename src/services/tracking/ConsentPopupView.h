#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"
#include "services/tracking/ConsentService.h"

#include <functional>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class InputField;
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform

namespace mirelon::services::tracking {

// The consent popup on the screen: one toggle per tracking service of the project (a child of
// _toggles named after the service; the others hide), select-all and OK, the age view with its
// input and, under 13, the response whose button quits.
class SDKAndroidDefaultPopup : public platform::Component {
public:
    platform::SceneObject* _consentView = nullptr;
    platform::SceneObject* _toggles = nullptr;
    platform::Button* _selectAll = nullptr;
    platform::Button* _ok = nullptr;
    platform::SceneObject* _ageView = nullptr;
    platform::InputField* _ageInput = nullptr;
    platform::Button* _ageOk = nullptr;
    platform::SceneObject* _underAgeView = nullptr;
    platform::Button* _underAgeOk = nullptr;

    template <class V> void Visit(V& v) {
        v("_consentView", _consentView);
        v("_toggles", _toggles);
        v("_selectAll", _selectAll);
        v("_ok", _ok);
        v("_ageView", _ageView);
        v("_ageInput", _ageInput);
        v("_ageOk", _ageOk);
        v("_underAgeView", _underAgeView);
        v("_underAgeOk", _underAgeOk);
    }

    void Awake() override;
    // close runs once the player confirmed; the model is not touched after it.
    void Setup(ConsentPopup& model, std::function<void()> close);
    void Refresh();

    void OnSelectAll();
    void OnOk();
    void OnAgeOk();
    void OnUnderAgeOk();

private:
    void Bind();

    ConsentPopup* _model = nullptr;
    std::function<void()> _close;
    bool _bound = false;
};

// Shows the consent popup on a canvas of its own (the popup comes during loading, before the
// game's popup queue).
class SceneConsentPresenter final : public IConsentPopupPresenter {
public:
    static constexpr const char* CanvasTemplate = "Prefabs/UI/Consent/ConsentPopupCanvas";
    static constexpr const char* PopupTemplate = "Prefabs/UI/Consent/SDKAndroidDefaultPopup";

    explicit SceneConsentPresenter(std::function<platform::SceneGraph*()> graph);
    void Present(ConsentPopup& popup) override;

private:
    void Close();

    std::function<platform::SceneGraph*()> _graph;
    platform::SceneRef<platform::SceneObject> _canvas;
};

void RegisterConsentViews(platform::ComponentRegistry& registry);

} // namespace mirelon::services::tracking
