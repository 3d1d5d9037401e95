#include "ui/UiViews.h"

#include "platform/anim/Animator.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/binding/Binder.h"
#include "ui/binding/BubblingAction.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/SharedPopups.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/windows/IntroWindow.h"
#include "ui/windows/Navigator.h"

namespace mirelon::ui {

void RegisterUiViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<Binder>(registry, "Binder");
    platform::RegisterComponent<BubblingAction>(registry, "BubblingAction");
    platform::RegisterComponent<Navigator>(registry, "Navigator");
    platform::RegisterComponent<IntroWindow>(registry, "IntroWindow");
    platform::RegisterComponent<PopupManager>(registry, "PopupManager");
    platform::RegisterComponent<StandardNotification>(registry, "StandardNotification");
    platform::RegisterComponent<ErrorNotification>(registry, "ErrorNotification");
    platform::RegisterComponent<ConfirmPremiumBuyNotification>(registry, "ConfirmPremiumBuyNotification");
    platform::RegisterComponent<PlaceHolderNotification>(registry, "PlaceHolderNotification");
    platform::RegisterComponent<SpriteLoadIndicator>(registry, "SpriteLoadIndicator");
}

} // namespace mirelon::ui
