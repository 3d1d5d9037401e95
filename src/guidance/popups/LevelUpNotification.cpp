/*
 * Fills a popup with reward cells and shop cards from one LevelUpNotificationData, then reports
 * the level and plays reward effects on closing. ProcessData creates a provider for each
 * configured list and calls Refresh, which refills them. Open relies on that: DropRewards animates
 * the cells that Refresh has filled. Close takes what it needs from the data before the base lets
 * go of it.
 */
#include "guidance/popups/LevelUpNotification.h"

#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IMessageBus.h"
#include "platform/scene/SceneObject.h"
#include "server/account/LevelMessages.h"
#include "server/seams/IProductManager.h"
#include "server/seams/ISoundManager.h"
#include "server/seams/LevelUpNotificationData.h"
#include "tasks/actions/Action.h"
#include "ui/swipe/SwipeListConfig.h"

#include <algorithm>

namespace mirelon::guidance {

namespace {

constexpr std::uint32_t DecorationFlag = 8;

// Decorations sort between enclosures (2) and buildings (4).
std::uint32_t UnlockKey(const server::IProduct& product) {
    // The flag is tested as a bit, so categories 8 and 10 both give key 3, while 2 and 4 stay as
    // they are.
    const std::uint32_t category = product.ShopCategory();
    return (category & DecorationFlag) != 0 ? 3u : category;
}

} // namespace

// Works on its own copy of the list, so the order in the popup's data is untouched. Categories 8,
// 4, 2, 4 come out as 2, 8, 4, 4, with the two 4s in their former order. The key reads through
// each pointer, so entries must not be null.
std::vector<server::IProduct*> SortLevelUnlocks(std::vector<server::IProduct*> products) {
    std::stable_sort(
        products.begin(), products.end(),
        [](const server::IProduct* a, const server::IProduct* b) { return UnlockKey(*a) < UnlockKey(*b); });
    return products;
}

// Refuses a different data type with a reason before the base is asked. ProcessData and Refresh
// repeat the cast and leave the lists alone when it fails.
std::optional<std::string>
LevelUpNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const server::LevelUpNotificationData*>(&data) == nullptr) {
        return "its data is no level-up";
    }
    return BaseNotification::MissingRequirement(data);
}

void LevelUpNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const server::LevelUpNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    _showCollectEffect = data->ShowCollectEffect;
    if (_unlockLabel != nullptr) {
        _unlockLabel->SetActive(!data->UnlockProducts.empty());
    }
    // Created once and then kept; later data goes through Refresh. The delegates capture nothing,
    // so they do not depend on the popup or on one set of data.
    if (!_rewardProvider && _rewardsActionConfig != nullptr) {
        _rewardProvider = std::make_unique<RewardProvider>(*_rewardsActionConfig);
        _rewardProvider->UpdateDelegate = [](ui::ActionViewModel& row,
                                             const std::shared_ptr<server::IVisualizableAction>& action,
                                             std::int32_t, std::int32_t) {
            row.ForceText = true;
            row.Action(action);
        };
        // A reset row holds a null action, which is how DropRewards tells it from a filled one.
        _rewardProvider->ResetDelegate = [](ui::ActionViewModel& row, std::int32_t) { row.Action(nullptr); };
    }
    if (!_unlockedListProvider && _unlockedListConfig != nullptr) {
        _unlockedListProvider = std::make_unique<UnlockProvider>(*_unlockedListConfig);
        _unlockedListProvider->UpdateDelegate = [](features::ProductViewModel& card,
                                                   const features::VOProduct* product, std::int32_t,
                                                   std::int32_t) {
            card.Product(product);
            card.UseBanner(true);
        };
        _unlockedListProvider->ResetDelegate = [](features::ProductViewModel& card, std::int32_t) {
            card.Product(nullptr);
        };
    }
    Refresh();
}

void LevelUpNotification::Refresh() {
    const auto* data = dynamic_cast<const server::LevelUpNotificationData*>(_data.get());
    if (data == nullptr) {
        return;
    }
    if (_rewardProvider) {
        _rewardProvider->UpdateData(data->RewardActions);
        // The config needs no null test here, because the provider is only created when the config
        // is set.
        _rewardsActionConfig->UpdateDataProvider(*_rewardProvider);
    }
    if (_unlockedListProvider) {
        std::vector<const features::VOProduct*> products;
        for (server::IProduct* product : SortLevelUnlocks(data->UnlockProducts)) {
            // Products that are not a VOProduct are left out of the list, though they still count
            // when ProcessData decides whether to show the label.
            if (const auto* shopProduct = dynamic_cast<const features::VOProduct*>(product)) {
                products.push_back(shopProduct);
            }
        }
        _unlockedListProvider->UpdateData(products);
        _unlockedListConfig->UpdateDataProvider(*_unlockedListProvider);
    }
}

void LevelUpNotification::Open() {
    BaseNotification::Open();
    PlaySounds();
    DropRewards();
}

void LevelUpNotification::PlaySounds() {
    if (_soundManager == nullptr) {
        return;
    }
    _soundManager->PlaySound("victory_fanfare_01", server::SoundType::SFX);
    _soundManager->PlaySound("crowd_cheering_success_applaus", server::SoundType::SFX, 3.0f, true);
}

// Rows are gathered as SceneRefs and not as bare pointers, because the routine outlives this call
// and a cell may be gone by its turn.
void LevelUpNotification::DropRewards() {
    if (!_rewardProvider) {
        return;
    }
    std::vector<platform::SceneRef<ui::ActionViewModel>> rows;
    for (ui::ActionViewModel* row : _rewardProvider->GetComponents()) {
        if (row->Action() != nullptr) {
            rows.push_back(platform::RefTo(*row));
        }
    }
    StartRoutine(DropRoutine(std::move(rows)));
}

// The list is taken by value so that it lives in the coroutine itself; a reference would dangle
// once DropRewards returns. Three rows start at about 0, 0.1 and 0.2 s, and a vanished cell still
// uses up its pause.
platform::Routine
LevelUpNotification::DropRoutine(std::vector<platform::SceneRef<ui::ActionViewModel>> rows) {
    for (const auto& row : rows) {
        if (ui::ActionViewModel* cell = row.Get()) {
            cell->PlayAnimation();
        }
        co_await platform::WaitSeconds(0.1f);
    }
}

void LevelUpNotification::Close() {
    // Read before the base closes, so that closing an already closed popup announces nothing.
    const bool wasOpen = IsOpen();
    // The base forgets the data when it closes.
    const auto data = std::dynamic_pointer_cast<const server::LevelUpNotificationData>(_data);
    BaseNotification::Close();
    if (!wasOpen || !_showCollectEffect || data == nullptr) {
        return;
    }
    // Cleared before publishing, so a handler that closes this popup again cannot cause a second
    // announcement.
    _showCollectEffect = false;
    if (_bus != nullptr) {
        _bus->Publish(server::LevelReachedMessage(_sender, data->Level));
    }
    for (const auto& action : data->RewardActions) {
        // Coins and premium flew when the level-up paid them.
        if (action == nullptr || action->Type() == server::ActionType::GrantBalance) {
            continue;
        }
        // Only actions that are a VisualizableAction have an effect to play here; others are
        // passed over.
        if (auto* shown = dynamic_cast<tasks::VisualizableAction*>(action.get())) {
            shown->PlayExecuteEffect(nullptr, tasks::VisualizableAction::ExecuteSortingOrder);
        }
    }
}

} // namespace mirelon::guidance
