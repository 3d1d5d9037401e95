/*
 * Fills the popup that announces a new premium-account level, plays its sounds and registers the
 * premium-account views. ProcessData turns the popup's data and the account state into a sorted
 * bonus list, writes the labels and passes the list to a provider that it creates on first use.
 * PlaySounds runs separately, through the two entry points that OnAwake sets up.
 */
#include "store/premium/ui/PremiumAccountViews.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/seams/ISoundManager.h"
#include "store/premium/PremiumAccountBonusManager.h"
#include "store/premium/PremiumAccountLevelCommands.h"
#include "store/premium/PremiumAccountManager.h"
#include "store/premium/ui/ExtendPremiumAccountWindow.h"
#include "store/premium/ui/PremiumAccountHudButton.h"
#include "store/premium/ui/PremiumAccountLevelWindow.h"
#include "store/premium/ui/PremiumAccountWindow.h"
#include "store/premium/ui/StampChooseAnimalNotification.h"
#include "store/premium/ui/StampNotification.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/widgets/Displays.h"

namespace mirelon::store {

PremiumAccountLevelUpNotification::PremiumAccountLevelUpNotification() = default;
PremiumAccountLevelUpNotification::~PremiumAccountLevelUpNotification() = default;

void PremiumAccountLevelUpNotification::OnAwake() {
    StandardNotification::OnAwake();
    // The same name is offered twice, as a binder operation and as a callable method, and both end
    // in PlaySounds. The lambdas capture this, so they must not be called once the popup is gone.
    PublishOperation("PlaySounds", [this](const ui::BinderParameters&) { PlaySounds(); });
    RegisterMethod("PlaySounds", [this](const platform::MethodArgument&) { PlaySounds(); });
}

void PremiumAccountLevelUpNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    // Gives null when the data is absent or of another type. The labels are then left alone and
    // the bonus list ends up empty.
    const auto* data = dynamic_cast<const PremiumAccountLevelUpNotificationData*>(_data.get());
    PremiumAccountManager* manager = FindPremiumAccountManager(_serviceLocator);
    // Cleared before the checks, so a popup filled a second time cannot show the bonuses of the
    // previous call.
    _shown.clear();
    if (data != nullptr && manager != nullptr) {
        const std::int32_t level = data->NewLevel.Level();
        PremiumAccountBonusManager& bonuses = manager->BonusManager();
        // An enabled account shows its active bonuses; otherwise the list covers everything up to
        // the new level. The clamp comes before the cast because a level of -2 would otherwise
        // become 4294967294 and match every level.
        _shown = SortPremiumAccountBonuses(
            manager->IsAccountEnabled()
                ? bonuses.GetActiveBonuses()
                : bonuses.GetAllBonusesUpToLevel(static_cast<std::uint32_t>(std::max(level, 0))));
        // Stays empty when there is no user manager or user; the bubble text is still set.
        std::string name;
        if (auto* users = _serviceLocator->GetService<server::IUserManager>()) {
            if (const server::IUser* user = users->User()) {
                name = user->Username();
            }
        }
        if (_bubbleText != nullptr) {
            // The vector alternates key and value, for example username, Ann, level, 5. The name
            // is escaped so that markup characters typed by a player appear as text and do not
            // format the bubble.
            _bubbleText->SetText(
                content::Loca::Get("popup_pma_levelup_bubble_text",
                                   std::vector<std::string>{"username", content::EscapeRichText(name),
                                                            "level", std::to_string(level)}));
        }
        if (_newLevelText != nullptr) {
            _newLevelText->SetText(std::to_string(level));
        }
    }
    // Stands outside the data check on purpose of the empty case: UpdateData must also run with no
    // bonuses to remove old cells.
    if (_bonusList != nullptr && _bonusList->Prefab != nullptr && _bonusList->LayoutGroup != nullptr) {
        // Built once and reused. The delegate is set before the first UpdateData, so even the
        // first cells receive their bonus.
        if (!_bonusProvider) {
            _bonusProvider =
                std::make_unique<ui::ListProvider<BonusPtr, PremiumAccountBonusViewModel>>(*_bonusList);
            _bonusProvider->UpdateDelegate = [](PremiumAccountBonusViewModel& cell, const BonusPtr& bonus) {
                cell.Bonus(bonus);
            };
        }
        _bonusProvider->UpdateData(_shown);
    }
}

void PremiumAccountLevelUpNotification::PlaySounds() {
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("victory_fanfare_01", server::SoundType::SFX);
        _soundManager->PlaySound("crowd_cheering_success_applaus", server::SoundType::SFX, 3.0f, true);
    }
}

// Registers this file's popup directly and leaves the other views to their own functions.
void RegisterPremiumAccountViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<PremiumAccountLevelUpNotification>(registry,
                                                                   "PremiumAccountLevelUpNotification");
    RegisterPremiumAccountHudViews(registry);
    RegisterPremiumAccountWindowViews(registry);
    RegisterExtendPremiumAccountViews(registry);
    RegisterPremiumAccountLevelViews(registry);
    RegisterStampViews(registry);
    RegisterStampChooseAnimalViews(registry);
}

} // namespace mirelon::store
