/*
 * Creates the UI root from its stored template, marks it to survive scene changes and wires up its
 * placement panel. The wiring finds the panel's children by name, gathers their components in one
 * record for the provider it adds, and then ties each button to one of the provider's operations.
 * The names in the template and in this code must therefore match.
 */
#include "UiRoot.h"

#include "input/placement/PlacementButtonProvider.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"

#include <functional>
#include <string>

namespace mirelon::app {
namespace {

// Null stands both for a missing child and for a child without a Button; the wiring below copes
// with either.
platform::Button* ButtonOf(platform::SceneObject& panel, const std::string& name) {
    platform::SceneObject* object = panel.FindChild(name);
    return object != nullptr ? object->GetComponent<platform::Button>() : nullptr;
}

// The placement bar takes its parts by code (its fields are a record the templates cannot set),
// and its buttons call its operations.
void ConnectPlacementBar(platform::SceneObject& root) {
    // Without the panel only the placement bar is lost: the error is logged and CreateUiRoot still
    // returns the root.
    platform::SceneObject* panel = root.FindChild("PlacementButtons");
    if (panel == nullptr) {
        platform::EngineLog::Error("[UI] the UI root has no PlacementButtons panel");
        return;
    }
    auto& bar = panel->AddComponent<input::PlacementButtonProvider>();
    input::PlacementButtonParts parts;
    parts.ConfirmButton = ButtonOf(*panel, "Confirm");
    parts.RotateButton = ButtonOf(*panel, "Rotate");
    parts.CancelButton = ButtonOf(*panel, "Cancel");
    parts.EnclosureExtensionButton = ButtonOf(*panel, "Extension");
    parts.FindFreeEnclosureButton = ButtonOf(*panel, "FindEnclosure");
    if (platform::SceneObject* prices = panel->FindChild("Prices")) {
        parts.PriceDisplayLayoutGroup = prices->GetComponent<platform::HorizontalLayoutGroup>();
    }
    if (platform::SceneObject* space = panel->FindChild("EnclosureSpace")) {
        parts.EnclosureSpaceContainer = space->GetComponent<platform::HorizontalLayoutGroup>();
        if (platform::SceneObject* text = space->FindChild("Text")) {
            parts.EnclosureSpaceText = text->GetComponent<platform::TextLabel>();
        }
    }
    if (platform::SceneObject* count = panel->FindChild("AnimalCount")) {
        parts.AnimalCountContainer = count->GetComponent<platform::HorizontalLayoutGroup>();
        if (platform::SceneObject* text = count->FindChild("Text")) {
            parts.AnimalCountText = text->GetComponent<platform::TextLabel>();
        }
    }
    // The parts are handed over before any listener is added, so a click cannot reach the bar
    // while it lacks them.
    bar.SetParts(parts);
    // The actions hold the bar by reference, so it must live as long as its buttons can be
    // clicked; it sits on the panel they belong to.
    const std::pair<platform::Button*, std::function<void()>> actions[] = {
        {parts.ConfirmButton, [&bar] { bar.ConfirmInputMode(); }},
        {parts.RotateButton, [&bar] { bar.Rotate(); }},
        {parts.CancelButton, [&bar] { bar.CancelInputMode(); }},
        {parts.EnclosureExtensionButton, [&bar] { bar.ToggleEnclosureExtensionMode(); }},
        {parts.FindFreeEnclosureButton, [&bar] { bar.FindFreeEnclosure(); }}};
    for (const auto& [button, action] : actions) {
        // A template without, say, the Rotate button loses that one action, and the other buttons
        // still work.
        if (button != nullptr) {
            button->OnClick().AddListener(action);
        }
    }
}

} // namespace

platform::SceneObject* CreateUiRoot(platform::SceneGraph& graph) {
    platform::SceneObject* root = graph.Instantiate("Prefabs/UI/UIRoot");
    if (root == nullptr) {
        return nullptr;
    }
    root->SetName("UIRoot");
    graph.SetKeepAcrossScenes(*root);
    ConnectPlacementBar(*root);
    return root;
}

} // namespace mirelon::app
