#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <functional>
#include <optional>
#include <string>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

struct PortalViewData {
    std::string Title;
    std::string Description;
    std::string ButtonText;
    std::function<void()> OnClick;
};

// The portal view of the settings window: whether the park is linked to a portal account, and
// the button that links it. It announces itself when it wakes; the portal service fills it.
class PortalView : public platform::Component {
public:
    platform::TextLabel* _txtTitle = nullptr;
    platform::TextLabel* _txtDescription = nullptr;
    platform::TextLabel* _txtButton = nullptr;
    platform::Button* _btnComponent = nullptr;
    template <class V> void Visit(V& v) {
        v("_txtTitle", _txtTitle);
        v("_txtDescription", _txtDescription);
        v("_txtButton", _txtButton);
        v("_btnComponent", _btnComponent);
    }

    static platform::Event<PortalView&>& EventOnAwake();
    static platform::Event<PortalView&>& EventOnDestroy();

    void Awake() override;
    void OnDestroy() override;
    // Without data the view hides.
    void Setup(const std::optional<PortalViewData>& data);
    void OnClicked();
    const std::optional<PortalViewData>& ViewData() const { return _viewData; }

private:
    std::optional<PortalViewData> _viewData;
};

// The settings window's delete-account button: asks the account deletion for its confirmation.
class AccountDeletionButton : public platform::Component {
public:
    platform::Button* _button = nullptr;
    template <class V> void Visit(V& v) { v("_button", _button); }

    static platform::Event<>& EventRequested();
    void Awake() override;
};

void RegisterPortalAccountViews(platform::ComponentRegistry& registry);

} // namespace mirelon::ui
