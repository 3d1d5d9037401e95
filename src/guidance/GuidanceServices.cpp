/*
 * Registers the guidance area with the rest of the program in two separate steps: services go into
 * the ServiceCatalog, scene components into the ComponentRegistry. Both functions list their own
 * entries and hand over to helpers of the sub-areas for the rest. No feature logic runs here; an
 * entry ties a type to the name or interface by which others reach it.
 */
#include "guidance/GuidanceServices.h"

#include "features/products/ProductViews.h"
#include "guidance/achievements/AchievementServices.h"
#include "guidance/events/CalendarEventViews.h"
#include "guidance/events/CashbackViews.h"
#include "guidance/events/DecoEventViews.h"
#include "guidance/events/DecoEventWindows.h"
#include "guidance/events/EventButtons.h"
#include "guidance/events/EventDecorations.h"
#include "guidance/events/EventManager.h"
#include "guidance/events/EventNeedXpBonuses.h"
#include "guidance/events/EventWindows.h"
#include "guidance/events/PiggyBankViews.h"
#include "guidance/events/PiggyBankWindow.h"
#include "guidance/notifications/PushNotificationManager.h"
#include "guidance/popups/LevelPreviewNotification.h"
#include "guidance/popups/LevelUpNotification.h"
#include "guidance/popups/PlayerPopupServices.h"
#include "guidance/popups/RewardCalenderNotification.h"
#include "guidance/story/Cutscenes.h"
#include "guidance/story/DialogueNotification.h"
#include "guidance/story/Dialogues.h"
#include "guidance/story/StoryServices.h"
#include "guidance/story/TriggerManager.h"
#include "guidance/story/TutorialManager.h"
#include "guidance/story/UnlockManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/startup/ServiceCatalog.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/UserService.h"
#include "server/transport/IRemoteServices.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/lists/ListBinders.h"

#include <memory>

namespace mirelon::guidance {

// With two template arguments the first is the interface that callers ask for and the second the
// class behind it; with one, the class is registered as itself. The string repeats the name of the
// requested type, so it has to follow when that type is renamed.
void AddGuidanceServices(kernel::ServiceCatalog& catalog) {
    catalog.AddSingleton<server::IUnlockManager, UnlockManager>("IUnlockManager");
    // A seam adds no second object of its own here: it names an interface and the already listed
    // service that stands behind it. The unlock manager therefore has to implement
    // ui::IFeaturePurchase too.
    catalog.AddSeam<ui::IFeaturePurchase, server::IUnlockManager>();
    catalog.AddSingleton<TriggerService>("TriggerService");
    catalog.AddSingleton<ui::ITriggerManager, TriggerManager>("ITriggerManager");
    catalog.AddSingleton<CharacterRepository>("CharacterRepository");
    catalog.AddSingleton<CharacterLoader>("CharacterLoader");
    catalog.AddSingleton<DialogueService>("DialogueService");
    catalog.AddSingleton<tasks::IDialogueManager, DialogueManager>("IDialogueManager");
    catalog.AddSingleton<server::IEventManager, EventManager>("IEventManager");
    // The event manager serves five narrower interfaces besides its own, so the park and the user
    // interface can ask for discounts, decorations or currency icons without depending on all of
    // server::IEventManager. A class replacing EventManager has to cover all five.
    catalog.AddSeam<park::IParkUnlockDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IShopUpgradeDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IParkExtensionDiscounts, server::IEventManager>();
    catalog.AddSeam<park::IDecorationEvents, server::IEventManager>();
    catalog.AddSeam<ui::IEventCurrencyIcons, server::IEventManager>();
    // These helpers add their entries to the same catalog, so names must stay distinct across them
    // and the list above.
    AddEventDecorationServices(catalog);
    AddPushNotificationServices(catalog);
    AddAchievementServices(catalog);
    AddPlayerPopupServices(catalog);
    // Built by a function rather than by AddSingleton because the object has to be constructed
    // with its three dependencies and then registered by hand. The dependencies are passed as
    // Later handles made from the service manager, not as finished objects.
    catalog.AddInstances([](kernel::ServiceManager& services) -> std::shared_ptr<void> {
        auto bonuses = std::make_shared<EventNeedXpBonuses>(
            kernel::Later<kernel::IMessageBus>(services), kernel::Later<server::IEventManager>(services),
            kernel::Later<park::IPremiumAccountBonusManager>(services));
        // Only a plain pointer is registered, which keeps nothing alive. The returned shared
        // pointer is the owner and has to be held for as long as the bonuses can be looked up; as
        // shared_ptr<void> it still destroys the object as an EventNeedXpBonuses.
        services.RegisterInstance<features::INeedXpBonuses>(std::nullopt, bonuses.get());
        return bonuses;
    });
}

// Each call ties a component class to the name it is registered by. A renamed class needs its
// string checked by hand, as the compiler does not compare the two.
void RegisterGuidanceViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<LevelUpNotification>(registry, "LevelUpNotification");
    platform::RegisterComponent<LevelPreviewNotification>(registry, "LevelPreviewNotification");
    platform::RegisterComponent<RewardCalenderNotification>(registry, "RewardCalenderNotification");
    platform::RegisterComponent<CalendarDayCell>(registry, "CalendarDayCell");
    platform::RegisterComponent<EventButtonTemplatePair>(registry, "EventButtonTemplatePair");
    platform::RegisterComponent<EventButtonsWidget>(registry, "EventButtonsWidget");
    platform::RegisterComponent<NoEventButton>(registry, "NoEventButton");
    platform::RegisterComponent<XpEventButton>(registry, "XpEventButton");
    platform::RegisterComponent<DiscountEventButton>(registry, "DiscountEventButton");
    platform::RegisterComponent<BreedingEventButton>(registry, "BreedingEventButton");
    platform::RegisterComponent<DecoEventButton>(registry, "DecoEventButton");
    // Windows pass their own Type constant instead of a literal, so the registered name and the
    // one the class declares cannot drift apart. The view models and buttons have their names
    // written out.
    platform::RegisterComponent<XpEventWindow>(registry, XpEventWindow::Type);
    platform::RegisterComponent<XpBonusViewModel>(registry, "XpBonusViewModel");
    platform::RegisterComponent<DiscountEventWindow>(registry, DiscountEventWindow::Type);
    platform::RegisterComponent<EventDiscountViewModel>(registry, "EventDiscountViewModel");
    platform::RegisterComponent<BreedingEventWindow>(registry, BreedingEventWindow::Type);
    platform::RegisterComponent<EventBreedingViewModel>(registry, "EventBreedingViewModel");
    platform::RegisterComponent<DecoEventWindow>(registry, DecoEventWindow::Type);
    platform::RegisterComponent<DecoEventEndWindow>(registry, DecoEventEndWindow::Type);
    platform::RegisterComponent<EventRewardViewModel>(registry, "EventRewardViewModel");
    platform::RegisterComponent<EventShopWindow>(registry, EventShopWindow::Type);
    platform::RegisterComponent<EventShopItemViewModel>(registry, "EventShopItemViewModel");
    platform::RegisterComponent<CashbackEventButton>(registry, "CashbackEventButton");
    platform::RegisterComponent<CashbackEventWindow>(registry, CashbackEventWindow::Type);
    platform::RegisterComponent<CashbackThresholdViewModel>(registry, "CashbackThresholdViewModel");
    platform::RegisterComponent<PiggyBankEventButton>(registry, "PiggyBankEventButton");
    // The piggy bank window, the calendar and the dialogues bring their own registration
    // functions, so a new view of theirs belongs there and not in this list.
    RegisterPiggyBankWindowViews(registry);
    RegisterCalendarEventViews(registry);
    RegisterDialogueViews(registry);
    // Unlike the trigger and unlock managers, this manager is a scene component and is therefore
    // registered here and not in the catalog.
    platform::RegisterComponent<TutorialManager>(registry, "TutorialManager");
    RegisterPlayerPopupViews(registry);
    RegisterAchievementViews(registry);
    RegisterCutsceneViews(registry);
}

} // namespace mirelon::guidance
