#include "ui/UiViews.h"

#include "platform/anim/Animator.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "ui/binding/Binder.h"
#include "ui/binding/BubblingAction.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/SharedPopups.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/InputHelpers.h"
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
    platform::RegisterComponent<GrayableButton>(registry, "GrayableButton");
    platform::RegisterComponent<ButtonExpanded>(registry, "ButtonExpanded");
    platform::RegisterComponent<FillButtonExpanded>(registry, "FillButtonExpanded");
    platform::RegisterComponent<FilterButton>(registry, "FilterButton");
    platform::RegisterComponent<RepeatTimerButton>(registry, "RepeatTimerButton");
    platform::RegisterComponent<InactiveClickButton>(registry, "InactiveClickButton");
    platform::RegisterComponent<PointerDownButtonComponent>(registry, "PointerDownButtonComponent");
    platform::RegisterComponent<DragDetector>(registry, "DragDetector");
    platform::RegisterComponent<ExternalLinkButton>(registry, "ExternalLinkButton");
    platform::RegisterComponent<PinVisibilityComponent>(registry, "PinVisibilityComponent");
    platform::RegisterComponent<OverlayBlockChecker>(registry, "OverlayBlockChecker");
    platform::RegisterComponent<PriceDisplay>(registry, "PriceDisplay");
    platform::RegisterComponent<BuyCountDisplay>(registry, "BuyCountDisplay");
    platform::RegisterComponent<InventoryCountDisplay>(registry, "InventoryCountDisplay");
    platform::RegisterComponent<TimeDisplay>(registry, "TimeDisplay");
    platform::RegisterComponent<EnclosureTypeDisplay>(registry, "EnclosureTypeDisplay");
}

} // namespace mirelon::ui
