/*
 * Enters the HUD's component classes in the registry the caller passes in, tying a string name to
 * each class. One function does this in a flat run of calls, keeping no state and returning
 * nothing. The platform headers serve the registered classes: MenuViews.h, for one, only
 * forward-declares Animator, Canvas and ParticleSystem, whose pointers its Visit members hand on.
 */
#include "ui/hud/HudViews.h"

#include "platform/anim/Animator.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "ui/hud/AnimatedPanelContent.h"
#include "ui/hud/CounterBadges.h"
#include "ui/hud/GroundInputButtonProvider.h"
#include "ui/hud/HUDManager.h"
#include "ui/hud/HUDWidget.h"
#include "ui/hud/MenuViews.h"
#include "ui/hud/MenuWidget.h"
#include "ui/settings/ProfileView.h"
#include "ui/settings/SettingsMenuWindow.h"
#include "ui/settings/SettingsViews.h"
#include "ui/widgets/Displays.h"
#include "ui/widgets/ToolTip.h"

namespace mirelon::ui {

// The string is what templates refer to, and it is independent of the C++ type: renaming a class
// leaves its string unchanged, while changing the string breaks the match with templates that
// still use the old one. A new view of this area needs its own line here.
void RegisterHudViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<HUDManager>(registry, "HUDManager");
    platform::RegisterComponent<HUDWidget>(registry, "HUDWidget");
    platform::RegisterComponent<CheatDisplay>(registry, "CheatDisplay");
    platform::RegisterComponent<AnimatedPanelContent>(registry, "AnimatedPanelContent");
    platform::RegisterComponent<AchievementsCounterWidget>(registry, "AchievementsCounterWidget");
    platform::RegisterComponent<BoosterCounterWidget>(registry, "BoosterCounterWidget");
    platform::RegisterComponent<FriendnewsCounterWidget>(registry, "FriendnewsCounterWidget");
    platform::RegisterComponent<NewWarehouseProductsCounterWidget>(registry,
                                                                   "NewWarehouseProductsCounterWidget");
    platform::RegisterComponent<MenuButtonViewModel>(registry, "MenuButtonViewModel");
    platform::RegisterComponent<MenuDropdown>(registry, "MenuDropdown");
    platform::RegisterComponent<HudMenuBar>(registry, "HudMenuBar");
    platform::RegisterComponent<MenuWidget>(registry, "MenuWidget");
    platform::RegisterComponent<PetWidget>(registry, "PetWidget");
    platform::RegisterComponent<GroundInputButtonProvider>(registry, "GroundInputButtonProvider");
    // HudMenuBar names this window by the same string in its Navigate message.
    platform::RegisterComponent<SettingsMenuWindow>(registry, "SettingsMenuWindow");
    platform::RegisterComponent<SettingsView>(registry, "SettingsView");
    platform::RegisterComponent<GameInfoView>(registry, "GameInfoView");
    platform::RegisterComponent<ProfileView>(registry, "ProfileView");
    platform::RegisterComponent<PushNotificationsView>(registry, "PushNotificationsView");
    platform::RegisterComponent<CheatView>(registry, "CheatView");
    platform::RegisterComponent<StandaloneResolutionSettingsView>(registry,
                                                                  "StandaloneResolutionSettingsView");
    platform::RegisterComponent<QualityChangedNotification>(registry, "QualityChangedNotification");
}

} // namespace mirelon::ui
