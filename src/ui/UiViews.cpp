/*
 * Fills a component registry with the UI layer's scene components by pairing classes with string
 * keys. Most are registered directly; the news, drag-and-drop, portal account, HUD and account
 * groups, and in developer builds the developer group, go through their own functions, which
 * receive the same registry. A key is a separate literal that the compiler does not compare with
 * the class, so a template that names a component depends on the exact spelling used here. The
 * function returns nothing: the registry passed in carries the whole result.
 */
#include "ui/UiViews.h"

#include "input/dragdrop/DragDropCursor.h"
#include "platform/anim/Animator.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"
#include "ui/account/AccountViews.h"
#include "ui/binding/Binder.h"
#include "ui/binding/BubblingAction.h"
#include "ui/dragdrop/DragDropBubblingAction.h"
#include "ui/dropdowns/MultiSelectDropdown.h"
#include "ui/dropdowns/ToggleGroupExpanded.h"
#include "ui/endless/DragDropItem.h"
#include "ui/endless/EndlessSwipeList.h"
#include "ui/endless/ScrollableDragDropItem.h"
#include "ui/endless/SwipeListController.h"
#include "ui/hints/AdvisorHints.h"
#include "ui/hud/HudViews.h"
#ifdef MIRELON_DEVELOPER_BUILD
#include "ui/developer/DeveloperViews.h"
#endif
#include "ui/lists/ListConfig.h"
#include "ui/lists/Pagers.h"
#include "ui/loading/LoadingScreen.h"
#include "ui/menus/ContextMenuManager.h"
#include "ui/menus/ContextMenuViews.h"
#include "ui/menus/StandardContextMenu.h"
#include "ui/news/NewsServices.h"
#include "ui/photo/PhotoModeNotification.h"
#include "ui/photo/PhotoModeWidget.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupManager.h"
#include "ui/popups/PromoReferrerRewardNotification.h"
#include "ui/popups/RewardNotification.h"
#include "ui/popups/SharedPopups.h"
#include "ui/settings/PortalAccountViews.h"
#include "ui/sprites/SpriteLoadIndicator.h"
#include "ui/swipe/ReliableSwipeControlSystem.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListDrag.h"
#include "ui/swipe/SwipeListPagers.h"
#include "ui/swipe/UpdatableWrapContent.h"
#include "ui/terrain/TerrainSelectionBar.h"
#include "ui/utility/MaterialAnimators.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/InputHelpers.h"
#include "ui/widgets/ProgressBar.h"
#include "ui/widgets/ToolTip.h"
#include "ui/windows/IntroWindow.h"
#include "ui/windows/Navigator.h"

namespace mirelon::ui {

// Only the particle system is looked up before it is added. The other direct registrations run
// unconditionally, so what a second call with the same registry does depends on RegisterComponent.
// A new view class needs its header above and a line here, or a line in its area's own function,
// before a template can name it.
void RegisterUiViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<Binder>(registry, "Binder");
    platform::RegisterComponent<BubblingAction>(registry, "BubblingAction");
    // Two classes share the bare name BubblingAction, one in this namespace and one in dragdrop.
    // Each needs its own key, so this one departs from the plain class name; with one key for
    // both, a template could not say which of them it means.
    platform::RegisterComponent<dragdrop::BubblingAction>(registry, "DragDropBubblingAction");
    platform::RegisterComponent<Navigator>(registry, "Navigator");
    platform::RegisterComponent<ContextMenuManager>(registry, "ContextMenuManager");
    platform::RegisterComponent<ContextMenuButton>(registry, "ContextMenuButton");
    platform::RegisterComponent<ContextMenuInfoElement>(registry, "ContextMenuInfoElement");
    platform::RegisterComponent<NativeParkMark>(registry, "NativeParkMark");
    platform::RegisterComponent<StandardContextMenu>(registry, "StandardContextMenu");
    platform::RegisterComponent<MultiSelectDropdown>(registry, "MultiSelectDropdown");
    platform::RegisterComponent<DropdownItem>(registry, "DropdownItem");
    platform::RegisterComponent<ToggleGroupExpanded>(registry, "ToggleGroupExpanded");
    platform::RegisterComponent<IntroWindow>(registry, "IntroWindow");
    platform::RegisterComponent<PopupManager>(registry, "PopupManager");
    platform::RegisterComponent<PhotoModeWidget>(registry, "PhotoModeWidget");
    platform::RegisterComponent<PhotoModeNotification>(registry, "PhotoModeNotification");
    platform::RegisterComponent<LoadingScreen>(registry, "LoadingScreen");
    platform::RegisterComponent<StandardNotification>(registry, "StandardNotification");
    platform::RegisterComponent<TerrainSelectionBar>(registry, "TerrainSelectionBar");
    platform::RegisterComponent<TerrainViewModel>(registry, "TerrainViewModel");
    platform::RegisterComponent<ErrorNotification>(registry, "ErrorNotification");
    platform::RegisterComponent<ConfirmPremiumBuyNotification>(registry, "ConfirmPremiumBuyNotification");
    platform::RegisterComponent<PlaceHolderNotification>(registry, "PlaceHolderNotification");
    platform::RegisterComponent<RewardNotification>(registry, "RewardNotification");
    platform::RegisterComponent<PromoReferrerRewardNotification>(registry, "PromoReferrerRewardNotification");
    platform::RegisterComponent<ActionViewModel>(registry, "ActionViewModel");
    platform::RegisterComponent<ActionToolTip>(registry, "ActionToolTip");
    platform::RegisterComponent<ActionToolTipBubble>(registry, "ActionToolTipBubble");
    // The reward cells' particles.
    if (registry.Find("ParticleSystem") == nullptr) {
        // Reached only when the key is still free. The class belongs to the platform layer, so
        // code that ran earlier may have registered it already, and that entry is then left alone.
        // The lookup sees just what is registered up to this moment: a registration that comes
        // later has to make its own check.
        platform::RegisterComponent<platform::ParticleSystem>(registry, "ParticleSystem");
    }
    // The news classes are added by their own area's function. A class registered there must not
    // be repeated in this list, because two places would then claim the same key.
    RegisterNewsViews(registry);
    platform::RegisterComponent<BigImageStandardNotification>(registry, "BigImageStandardNotification");
    platform::RegisterComponent<MaintenanceNotification>(registry, "MaintenanceNotification");
    platform::RegisterComponent<CashbackRewardNotification>(registry, "CashbackRewardNotification");
    platform::RegisterComponent<InsufficientCurrencyNotification>(registry,
                                                                  "InsufficientCurrencyNotification");
    platform::RegisterComponent<InsufficientLevelNotification>(registry, "InsufficientLevelNotification");
    platform::RegisterComponent<BuyFeatureNotification>(registry, "BuyFeatureNotification");
    platform::RegisterComponent<SpriteLoadIndicator>(registry, "SpriteLoadIndicator");
    // HelpWindow has two fields of this type, one for the tiles it opens with and one for the
    // tiles shown beside the tips. Its Init logs an error and stops while the first of them is
    // null.
    platform::RegisterComponent<SwipeListConfig>(registry, "SwipeListConfig");
    platform::RegisterComponent<WrappedScrollView>(registry, "WrappedScrollView");
    platform::RegisterComponent<UpdatableWrapContent>(registry, "UpdatableWrapContent");
    platform::RegisterComponent<SwipeListPager>(registry, "SwipeListPager");
    platform::RegisterComponent<SwipeListSequencePager>(registry, "SwipeListSequencePager");
    platform::RegisterComponent<SwipeListDotPager>(registry, "SwipeListDotPager");
    platform::RegisterComponent<ReliableSwipeControlSystem>(registry, "ReliableSwipeControlSystem");
    // The key repeats the class name letter for letter. Changing the spelling in the literal alone
    // would still compile, but templates that use the present key would no longer match this
    // class.
    platform::RegisterComponent<SwipeListDragControle>(registry, "SwipeListDragControle");
    platform::RegisterComponent<SwipeListDragObject>(registry, "SwipeListDragObject");
    // These components belong to the input layer, which registers them itself; the swipe list's
    // drag classes just above belong to this layer and are therefore listed directly.
    input::RegisterDragDropComponents(registry);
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
    // HelpWindow shows its tip rows through a field of this type and logs an error instead of
    // listing tips while that field is null.
    platform::RegisterComponent<ListConfig>(registry, "ListConfig");
    platform::RegisterComponent<PagedListConfig>(registry, "PagedListConfig");
    platform::RegisterComponent<PagerViewModel>(registry, "PagerViewModel");
    platform::RegisterComponent<PagedLoadingPagerViewModel>(registry, "PagedLoadingPagerViewModel");
    platform::RegisterComponent<ScrollablePagerViewModel>(registry, "ScrollablePagerViewModel");
    platform::RegisterComponent<SwipebarViewModel>(registry, "SwipebarViewModel");
    platform::RegisterComponent<StandalonePagerViewModel>(registry, "StandalonePagerViewModel");
    platform::RegisterComponent<AmountPager>(registry, "AmountPager");
    platform::RegisterComponent<ToolTip>(registry, "ToolTip");
    platform::RegisterComponent<ToolTipBubble>(registry, "ToolTipBubble");
    platform::RegisterComponent<AdvisorHintViewModel>(registry, "AdvisorHintViewModel");
    platform::RegisterComponent<AdvisorHintsRenderManager>(registry, "AdvisorHintsRenderManager");
    platform::RegisterComponent<ProgressBar>(registry, "ProgressBar");
    platform::RegisterComponent<LocalizedLabel>(registry, "LocalizedLabel");
    platform::RegisterComponent<LimitedLengthText>(registry, "LimitedLengthText");
    platform::RegisterComponent<SliderTextHelper>(registry, "SliderTextHelper");
    platform::RegisterComponent<MinMaxText>(registry, "MinMaxText");
    // This class lives in another namespace, but the key leaves the namespace out. Keys must
    // therefore be unique across the whole registry, not just within one namespace.
    platform::RegisterComponent<corvane::core::ui::EndlessSwipeList>(registry, "EndlessSwipeList");
    RegisterPortalAccountViews(registry);
    platform::RegisterComponent<corvane::core::ui::SwipeListController>(registry, "SwipeListController");
    platform::RegisterComponent<corvane::core::ui::DragDropItem>(registry, "DragDropItem");
    platform::RegisterComponent<corvane::core::ui::ScrollableDragDropItem>(registry,
                                                                           "ScrollableDragDropItem");
    platform::RegisterComponent<corvane::core::ui::DragDropHandle>(registry, "DragDropHandle");
    platform::RegisterComponent<corvane::core::ui::CategoryToggle>(registry, "CategoryToggle");
    namespace animations = corvane::packages::materialanimations;
    // The alias is local to this function and only shortens the type names. It is not part of the
    // keys, so renaming it does not affect templates.
    platform::RegisterComponent<animations::MaterialColorAnimator>(registry, "MaterialColorAnimator");
    platform::RegisterComponent<animations::MaterialFloatAnimator>(registry, "MaterialFloatAnimator");
    platform::RegisterComponent<animations::MaterialTextureOffset>(registry, "MaterialTextureOffset");
    RegisterHudViews(registry);
    // Adds the statistics, event log and help windows with their view models. The list components
    // that the help window's fields point to, ListConfig and SwipeListConfig, are not part of that
    // function; they are registered above.
    RegisterAccountViews(registry);
#ifdef MIRELON_DEVELOPER_BUILD
    // The same macro guards the include of the developer header at the top, and the two conditions
    // have to stay alike: with the call compiled in but the include left out, the function would
    // be undeclared and the build would fail. Without the macro this call does not exist, so
    // nothing is registered through it.
    RegisterDeveloperViews(registry);
#endif
}

} // namespace mirelon::ui
