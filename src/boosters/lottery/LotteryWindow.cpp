/*
 * Runs one opening of the treasure chest, from asking the server for the reward to crediting it.
 * Init builds the template rewards, subscribes to the answer and sends the request;
 * OnLotteryMessage turns the answer into the prize, which SetRewards then mixes into the wheel. A
 * click on collect starts the spin, and the close buttons appear once the marker has stopped and
 * blinked. EndCollect credits the prize and closes the window, while DeInit credits it if that has
 * not happened yet. The steps share _prize, which stays null until a readable answer arrives, so
 * code that can run earlier checks it first.
 */
#include "boosters/lottery/LotteryWindow.h"

#include "boosters/lottery/LotteryCommands.h"
#include "boosters/lottery/LotteryManager.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/Logger.h"
#include "platform/core/Log.h"
#include "platform/core/RandomSeed.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/ILotteryManager.h"
#include "tasks/actions/GrantActions.h"
#include "tasks/actions/ItemGrantActions.h"

#include <random>
#include <string>

namespace mirelon::boosters {

namespace {

void Show(platform::SceneObject* object, bool show) {
    if (object != nullptr) {
        object->SetActive(show);
    }
}

void ShowButton(platform::Button* button, bool show) {
    if (button != nullptr) {
        button->Owner().SetActive(show);
    }
}

std::size_t RandomIndex(std::size_t count) {
    static std::mt19937 generator{platform::NextRandomSeed()};
    // The distribution includes both of its bounds, hence count - 1: a count of 12 gives 0 to 11.
    // A count of 0 is answered first, because 0 - 1 would wrap round to the largest std::size_t.
    return count == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, count - 1)(generator);
}

} // namespace

// The action must not be null. Its own effect is switched off because EndCollect plays it later,
// and a currency grant is told to leave the balance alone, so that Execute can run as soon as the
// answer arrives without paying out before Credit.
LotteryPrize::LotteryPrize(std::shared_ptr<server::IVisualizableAction> action) : _action(std::move(action)) {
    _action->PlayEffect(false);
    if (auto* grant = dynamic_cast<tasks::GrantBalanceAction*>(_action.get())) {
        grant->ChangeBalanceOnExecute = false;
    }
}

void LotteryPrize::Execute() {
    server::GlobalActionParams params;
    _action->Execute(params);
}

// Does nothing for a prize that is not a currency grant, since Execute has already handled it.
// EndCollect and DeInit both call this for the same prize, and _credited lets only the first call
// through.
void LotteryPrize::Credit() {
    auto* grant = dynamic_cast<tasks::GrantBalanceAction*>(_action.get());
    if (grant == nullptr || _credited) {
        return;
    }
    // Set before the grant runs, so a call that comes back here during Execute returns at once.
    // The balance flag is on only around this one Execute.
    _credited = true;
    grant->ChangeBalanceOnExecute = true;
    server::GlobalActionParams params;
    grant->Execute(params);
    grant->ChangeBalanceOnExecute = false;
}

void LotteryWindow::RegisterServices() {
    WindowWithAction::RegisterServices();
    // The window needs the concrete manager, not just the interface. If the registered service is
    // of another type the cast gives null, and Init then fails as it does without a template.
    _manager = dynamic_cast<LotteryManager*>(_serviceLocator->GetService<server::ILotteryManager>());
    _actions = _serviceLocator->GetService<server::IActionFactory>();
}

// The same three handlers are registered under two mechanisms, so one press may arrive twice.
// OnCollectClicked ignores a second call while the spin runs, and EndCollect ignores it once
// _isClosing is set.
void LotteryWindow::OnAwake() {
    WindowWithAction::OnAwake();
    RegisterMethod("OnCollectClicked", [this](const platform::MethodArgument&) { OnCollectClicked(); });
    RegisterMethod("EndCollect", [this](const platform::MethodArgument&) { EndCollect(false); });
    RegisterMethod("EndCollectSlow", [this](const platform::MethodArgument&) { EndCollect(true); });
    // The buttons' bubbling actions ask the published operations, not the animation methods.
    PublishOperation("OnCollectClicked", [this](const ui::BinderParameters&) { OnCollectClicked(); });
    PublishOperation("EndCollect", [this](const ui::BinderParameters&) { EndCollect(false); });
    PublishOperation("EndCollectSlow", [this](const ui::BinderParameters&) { EndCollect(true); });
}

void LotteryWindow::HideAll() {
    ShowButton(_closeButton, false);
    ShowButton(_slowCloseButton, false);
    ShowButton(_collectButton, false);
    ShowButton(_bigCollectButton, false);
    Show(_selected, false);
    // Parts are found by name, Part0 to Part11. ShowPart builds the same names, so the two must
    // change together.
    for (std::size_t i = 0; i < LotteryWheelParts && _parts != nullptr; ++i) {
        Show(_parts->FindChild("Part" + std::to_string(i)), false);
    }
}

void LotteryWindow::Init() {
    WindowWithAction::Init();
    HideAll();
    // State from an earlier opening is dropped before anything can fail, so DeInit cannot meet an
    // old prize after an early return.
    _isClosing = false;
    _prize.reset();
    _wheel.clear();
    _templateRewards.clear();
    const server::TreasureChestTemplate* chest = _manager != nullptr ? _manager->FirstTemplate() : nullptr;
    if (chest == nullptr || _actions == nullptr) {
        Fail("no treasure-chest template");
        return;
    }
    for (const server::TreasureChestAction& reward : chest->Actions()) {
        auto action = _actions->CreateAction(reward.Action());
        if (auto* random = dynamic_cast<tasks::AddRandomProductOfCategoryAction*>(action.get())) {
            random->Reset();
        }
        // A record that gives no action is left out, so the pool may hold fewer rewards than the
        // chest lists.
        if (action != nullptr) {
            _templateRewards.push_back(std::move(action));
        }
    }
    if (_manager->GetRemainingSecondsToNextChest() >= 1) {
        // Its callers open it on a ready chest only.
        Fail("the chest is not ready");
        return;
    }
    Show(_loadingObject, true);
    // Subscribed before the request goes out, so an answer published during the call below is not
    // missed.
    if (_bus != nullptr) {
        _subToken = _bus->Subscribe<LotteryMessage>(
            [this](const LotteryMessage& message) { OnLotteryMessage(message); });
    }
    if (!_manager->GetRewardActionAndCollect()) {
        Fail("the chest could not be opened");
    }
}

void LotteryWindow::Fail(const std::string& reason) {
    kernel::Logger::Log("[Lottery] " + reason + ": the wheel closes", kernel::LogLevel::Error);
    _subToken = {};
    Close(CloseType::NeverAnimate, false);
}

// Messages about other lottery commands are ignored and keep the subscription alive. The first
// answer to the opening ends it, whether it succeeded or not, as one opening expects one answer.
void LotteryWindow::OnLotteryMessage(const LotteryMessage& message) {
    auto* open = dynamic_cast<OpenTreasureChestCommand*>(message.Command.get());
    if (open == nullptr) {
        return;
    }
    _subToken = {};
    if (!message.CommandSuccess) {
        Fail("openTreasureChest failed");
        return;
    }
    auto drawn = _actions != nullptr ? _actions->CreateAction(open->ActionRecord()) : nullptr;
    if (drawn == nullptr) {
        Fail("the drawn reward cannot be read: " + open->ActionRecord().dump());
        return;
    }
    _prize = std::make_unique<LotteryPrize>(std::move(drawn));
    // A product is added here, before the player spins; the wheel only reveals what has been
    // decided.
    _prize->Execute();
    Show(_loadingObject, false);
    OnCollectReady();
}

void LotteryWindow::OnCollectReady() {
    ShowButton(_collectButton, true);
    ShowButton(_bigCollectButton, true);
    if (_collectButton != nullptr) {
        _collectButton->SetInteractable(true);
    }
    SetRewards();
}

void LotteryWindow::SetRewards() {
    // Needs _prize to be set. Matching parts receive the very pointer held by the prize, which
    // CollectAnimation relies on to find them.
    _wheel = FillLotteryWheel(_templateRewards, _prize->Action(), RandomIndex);
    for (std::size_t i = 0; i < _wheel.size(); ++i) {
        ShowPart(i);
    }
    kernel::Logger::Log("[Lottery] the wheel holds " + std::to_string(_wheel.size()) + " rewards",
                        kernel::LogLevel::Log);
}

void LotteryWindow::ShowPart(std::size_t index) {
    platform::SceneObject* part =
        _parts != nullptr ? _parts->FindChild("Part" + std::to_string(index)) : nullptr;
    if (part == nullptr) {
        return;
    }
    // An empty part holds a null pointer, which casts to null: its text and icon stay as they are,
    // but the part is still shown.
    const auto* visual = dynamic_cast<const tasks::VisualizableAction*>(_wheel[index].get());
    if (visual != nullptr) {
        if (auto* amount = part->FindChild("Amount"); amount != nullptr) {
            if (auto* text = amount->GetComponent<platform::TextLabel>()) {
                text->SetText(visual->GetAmountText());
            }
        }
        if (auto* icon = part->FindChild("Icon"); icon != nullptr) {
            if (auto* image = icon->GetComponent<platform::Image>()) {
                // A currency grant shows its sub icon, other rewards their icon name.
                const bool balance = dynamic_cast<const tasks::GrantBalanceAction*>(visual) != nullptr;
                image->SetSprite(balance ? visual->GetSubIcon() : visual->GetIconName());
            }
        }
    }
    part->SetActive(true);
}

// Ignored until the server's answer has produced a prize, and while the marker is spinning.
void LotteryWindow::OnCollectClicked() {
    if (_prize == nullptr || _collectAnimation.Running()) {
        return;
    }
    ShowButton(_collectButton, false);
    ShowButton(_bigCollectButton, false);
    _collectAnimation = StartRoutine(CollectAnimation());
}

platform::Routine LotteryWindow::CollectAnimation() {
    std::vector<bool> matches;
    for (const auto& reward : _wheel) {
        // Compares pointers, not contents: FillLotteryWheel has already put the drawn reward
        // itself in the parts that match it.
        matches.push_back(reward == _prize->Action());
    }
    const LotterySpinPlan plan = PlanLotterySpin(matches);
    Show(_selected, true);
    for (const LotterySpinStep& step : plan.Steps) {
        if (_selected != nullptr) {
            // Each part covers 360 / 12 = 30 degrees and the sign is negative, so part 3 puts the
            // marker at -90 degrees.
            _selected->SetLocalRotation(platform::Quaternion::Euler(
                0, 0, -360.0f * static_cast<float>(step.Part) / LotteryWheelParts));
        }
        co_await platform::WaitSeconds(step.WaitSeconds);
    }
    _chosenPart = plan.Chosen.value_or(0);
    kernel::Logger::Log("[Lottery] the marker stops on part " + std::to_string(_chosenPart) + " after " +
                            std::to_string(plan.Steps.size()) + " steps",
                        kernel::LogLevel::Log);
    // The marker is visible when this starts, so an even number of toggles leaves it visible. Six
    // of them take 6 * 0.25 = 1.5 seconds.
    for (int blink = 0; blink < 6; ++blink) {
        if (_selected != nullptr) {
            _selected->SetActive(!_selected->ActiveSelf());
        }
        co_await platform::WaitSeconds(0.25f);
    }
    ShowButton(_closeButton, true);
    ShowButton(_slowCloseButton, true);
}

void LotteryWindow::EndCollect(bool waitForEffect) {
    if (_isClosing) {
        return;
    }
    _isClosing = true;
    if (_prize != nullptr) {
        // Credited before the effect and the wait, so the balance does not depend on either of
        // them finishing.
        _prize->Credit();
        if (auto* visual = dynamic_cast<tasks::VisualizableAction*>(_prize->Action().get())) {
            visual->PlayExecuteEffect(nullptr, 8);
        }
    }
    if (waitForEffect) {
        StartRoutine(WaitForEffect());
    } else {
        OnCloseClicked();
    }
}

platform::Routine LotteryWindow::WaitForEffect() {
    // Keeps the window open for two seconds while the effect plays; the other path closes at once.
    co_await platform::WaitSeconds(2.0f);
    OnCloseClicked();
}

void LotteryWindow::DeInit() {
    // Closed before collecting: the prize is the player's all the same.
    if (_prize != nullptr) {
        _prize->Credit();
    }
    // The routine uses this window's objects after each wait, so it is stopped before the base
    // class tears down.
    if (_collectAnimation.Running()) {
        StopRoutine(_collectAnimation);
    }
    _subToken = {};
    WindowWithAction::DeInit();
}

} // namespace mirelon::boosters
