/*
 * Fills the popup from a reward, turns the grant records into action views and animates those
 * views one after the other. ProcessData creates the list provider from which DropRewards later
 * takes its views, so a drop started earlier has nothing to animate. The handle of the running
 * drop is kept, which lets a new drop or the destructor stop it.
 */
#include "server/wallet/PromoReferrerRewardNotification.h"

#include "platform/core/Log.h"
#include "platform/core/LogExcerpt.h"
#include "server/seams/IGrantXpAction.h"
#include "server/seams/IPlacementInputMode.h"

#include <algorithm>
#include <utility>

namespace mirelon::server {

namespace {
constexpr float kDropInterval = 0.01f;
}

PromoReferrerRewardNotification::PromoReferrerRewardNotification(Scene scene, Services services)
    : _scene(scene), _services(services) {}

PromoReferrerRewardNotification::~PromoReferrerRewardNotification() {
    _drop.Stop();
}

void PromoReferrerRewardNotification::ProcessData(const PromoReferrerRewardNotificationData& data) {
    _services.base.ProcessData(data);
    _data = data;
    _reward = data.Reward;

    if (_scene.characterImage != nullptr) {
        _scene.characterImage->SetSprite("char_advisor_big");
        _scene.characterImage->SetNativeSize();
    }

    // Created on the first call and reused later, when it just receives new data. It exists only
    // if the scene has an action config, which is why the config is used further down without
    // another check.
    if (_actionProvider == nullptr && _scene.actionConfig != nullptr) {
        _actionProvider = _scene.actionConfig->CreateProvider(
            [](IActionViewModel& view, const std::shared_ptr<IVisualizableAction>& action, int, int) {
                UpdateView(view, action);
            },
            [](IActionViewModel& view, int) { view.Action(nullptr); });
    }

    std::vector<std::shared_ptr<IVisualizableAction>> actions;
    auto build = [&](const std::vector<nlohmann::json>& records) {
        for (const auto& record : records) {
            auto action = _services.actions.CreateAction(record);
            // A record that yields no action is logged and left out, so the remaining grants still
            // show.
            if (action == nullptr) {
                platform::EngineLog::Warning(
                    "Promo reward " + _reward.Id() +
                    ": skipped an action that could not be built: " + platform::LogExcerpt(record.dump()));
                continue;
            }
            actions.push_back(std::move(action));
        }
    };
    build(_reward.GrantedBalance());
    build(_reward.GrantedProducts());
    // Stable, so actions of equal SortValue keep their build order: balance grants before product
    // grants.
    std::stable_sort(actions.begin(), actions.end(),
                     [](const auto& a, const auto& b) { return a->SortValue() < b->SortValue(); });

    if (_actionProvider != nullptr) {
        _actionProvider->UpdateData(std::move(actions));
        _scene.actionConfig->UpdateDataProvider(*_actionProvider);
    }

    _services.sound.PlaySound("victory_fanfare_01", SoundType::SFX);
}

void PromoReferrerRewardNotification::UpdateView(IActionViewModel& view,
                                                 const std::shared_ptr<IVisualizableAction>& action) {
    // Experience grants are recognised by their interface and balance grants by their type. An
    // empty slot arrives as a null action and gets no drop effect.
    const bool drops = action != nullptr && (action->Type() == ActionType::GrantBalance ||
                                             dynamic_cast<const IGrantXpAction*>(action.get()) != nullptr);
    view.DropEffect(drops);
    view.Action(action);
}

void PromoReferrerRewardNotification::LateInit() {
    auto* mode = _services.input.GetCurrentInputMode();
    // Any other input mode keeps running.
    if (mode != nullptr && dynamic_cast<IPlacementInputMode*>(mode) != nullptr) {
        _services.input.StopInputMode(kernel::InputModeStop::Cancel);
    }
}

platform::RoutineHandle PromoReferrerRewardNotification::DropRewards() {
    std::vector<IActionViewModel*> views;
    if (_actionProvider != nullptr) {
        views = _actionProvider->GetComponents();
    }
    // The previous run has to stop before its handle is overwritten, or two drops would animate
    // the same views.
    _drop.Stop();
    _drop = _services.routines.Start(DropRoutine(std::move(views)));
    return _drop;
}

// The routine owns its copy of the list but not the views, which must live until the last one has
// been animated.
platform::Routine PromoReferrerRewardNotification::DropRoutine(std::vector<IActionViewModel*> views) {
    for (auto* view : views) {
        view->PlayAnimation();
        // The pause also follows the last view: three views make three pauses, 0.03 s in total.
        auto pause = platform::WaitSeconds(kDropInterval);
        co_await pause;
    }
}

void PromoReferrerRewardNotification::PlayDust() {
    if (_scene.dust1 != nullptr) {
        _scene.dust1->Play();
    }
    if (_scene.dust2 != nullptr) {
        _scene.dust2->Play();
    }
}

void PromoReferrerRewardNotification::Close() {
    _services.base.Close();
}

} // namespace mirelon::server
