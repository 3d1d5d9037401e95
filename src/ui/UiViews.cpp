#include "ui/UiViews.h"

#include "platform/anim/Animator.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/binding/Binder.h"
#include "ui/binding/BubblingAction.h"
#include "ui/windows/IntroWindow.h"
#include "ui/windows/Navigator.h"

namespace mirelon::ui {

void RegisterUiViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<Binder>(registry, "Binder");
    platform::RegisterComponent<BubblingAction>(registry, "BubblingAction");
    platform::RegisterComponent<Navigator>(registry, "Navigator");
    platform::RegisterComponent<IntroWindow>(registry, "IntroWindow");
}

} // namespace mirelon::ui
