/*
 * Connects two settings components to the rest of the program through static events, so neither
 * needs to know who listens. PortalView raises an event when it wakes and when it is destroyed,
 * and whoever receives it can call Setup to fill or hide the view. The delete button just passes
 * its click on.
 */
#include "ui/settings/PortalAccountViews.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"

namespace mirelon::ui {

namespace {

void SetLabel(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

} // namespace

// The event is a function-local static: it is created on first use and shared by all portal views,
// which is why the view is passed along.
platform::Event<PortalView&>& PortalView::EventOnAwake() {
    static platform::Event<PortalView&> event;
    return event;
}

platform::Event<PortalView&>& PortalView::EventOnDestroy() {
    static platform::Event<PortalView&> event;
    return event;
}

void PortalView::Awake() {
    if (_btnComponent != nullptr) {
        _btnComponent->OnClick().AddListener([this] { OnClicked(); });
    }
    EventOnAwake().Raise(*this);
}

void PortalView::OnDestroy() {
    EventOnDestroy().Raise(*this);
}

void PortalView::Setup(const std::optional<PortalViewData>& data) {
    _viewData = data;
    Owner().SetActive(data.has_value());
    if (data) {
        SetLabel(_txtTitle, data->Title);
        SetLabel(_txtDescription, data->Description);
        SetLabel(_txtButton, data->ButtonText);
    }
}

void PortalView::OnClicked() {
    if (_viewData && _viewData->OnClick) {
        // Copied first, because the action may call Setup and so replace the stored function while
        // it is running.
        auto action = _viewData->OnClick;
        action();
    }
}

platform::Event<>& AccountDeletionButton::EventRequested() {
    static platform::Event<> event;
    return event;
}

void AccountDeletionButton::Awake() {
    if (_button != nullptr) {
        _button->OnClick().AddListener([] { EventRequested().Raise(); });
    }
}

void RegisterPortalAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PortalView>(registry, "PortalView");
    platform::RegisterComponent<AccountDeletionButton>(registry, "AccountDeletionButton");
}

} // namespace mirelon::ui
