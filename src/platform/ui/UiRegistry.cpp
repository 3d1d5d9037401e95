/*
 * Fills a registry supplied by the caller with one entry per component class, each call tying a
 * C++ type to a text key. The enumeration name tables are included above the function so that they
 * are already declared when the registration templates are instantiated for classes with
 * enumeration fields.
 */
#include "platform/ui/UiRegistry.h"

#include "platform/anim/Animator.h"
#include "platform/anim/SkeletonFigure.h"
#include "platform/anim/Timeline.h"
#include "platform/scene/Camera.h"
#include "platform/scene/Physics.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"

namespace mirelon::platform {

// The type and the key are separate arguments and nothing checks that they agree, so renaming a
// class does not rename its key; changing a key changes the name templates have to use.
void RegisterUiComponents(ComponentRegistry& registry) {
    RegisterComponent<RectTransform>(registry, "RectTransform");
    RegisterComponent<Canvas>(registry, "Canvas");
    RegisterComponent<CanvasScaler>(registry, "CanvasScaler");
    RegisterComponent<Camera>(registry, "Camera");
    RegisterComponent<Image>(registry, "Image");
    RegisterComponent<TextLabel>(registry, "TextLabel");
    // The one key here that differs from its C++ class: PlainText is registered as "Text".
    RegisterComponent<PlainText>(registry, "Text");
    RegisterComponent<Shadow>(registry, "Shadow");
    RegisterComponent<Outline>(registry, "Outline");
    RegisterComponent<Selectable>(registry, "Selectable");
    RegisterComponent<Button>(registry, "Button");
    RegisterComponent<Toggle>(registry, "Toggle");
    RegisterComponent<ToggleGroup>(registry, "ToggleGroup");
    RegisterComponent<Scrollbar>(registry, "Scrollbar");
    RegisterComponent<Slider>(registry, "Slider");
    RegisterComponent<InputField>(registry, "InputField");
    RegisterComponent<Dropdown>(registry, "Dropdown");
    RegisterComponent<ScrollRect>(registry, "ScrollRect");
    RegisterComponent<LayoutElement>(registry, "LayoutElement");
    RegisterComponent<HorizontalLayoutGroup>(registry, "HorizontalLayoutGroup");
    // A place in this list does not set the order of work: on one object, UiSystem runs enabled
    // layout groups first, then fitters, then labels.
    RegisterComponent<ContentSizeFitter>(registry, "ContentSizeFitter");
    RegisterComponent<VerticalLayoutGroup>(registry, "VerticalLayoutGroup");
    RegisterComponent<GridLayoutGroup>(registry, "GridLayoutGroup");
    RegisterComponent<Mask>(registry, "Mask");
    RegisterComponent<CanvasGroup>(registry, "CanvasGroup");
    RegisterComponent<GraphicRaycaster>(registry, "GraphicRaycaster");
    RegisterComponent<PhysicsRaycaster>(registry, "PhysicsRaycaster");
    RegisterComponent<EventSystem>(registry, "EventSystem");
    RegisterComponent<StandaloneInputModule>(registry, "StandaloneInputModule");
    RegisterComponent<Animator>(registry, "Animator");
    RegisterComponent<TimelinePlayer>(registry, "TimelinePlayer");
    RegisterComponent<Animation>(registry, "Animation");
    RegisterComponent<SkeletonFigure>(registry, "SkeletonFigure");
    RegisterComponent<BoxCollider>(registry, "BoxCollider");
    RegisterComponent<Renderer>(registry, "Renderer");
}

} // namespace mirelon::platform
