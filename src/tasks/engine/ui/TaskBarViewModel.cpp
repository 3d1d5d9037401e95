/*
 * Turns the followed, running tasks into rows of open conditions and scrolls the bar that holds
 * them. A refresh runs from the task manager's list through TaskBarOrder and TaskBarRows to the
 * list provider, which fills row views through UpdateCondition, and ends with a layout fix over
 * the next frames. Init ties that refresh to bus messages, and the refresh reads the services
 * found in RegisterServices. Scrolling uses normalized positions, 1 at the top and 0 at the
 * bottom; the arrows follow from OnScrollValueChanged, and _scrollToTweener holds the latest
 * scroll.
 */
#include "tasks/engine/ui/TaskBarViewModel.h"

#include "kernel/messages/InitializationMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/scene/KeptComponent.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Layout.h"
#include "tasks/actions/Action.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "tasks/engine/ui/ConditionViewModel.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"

#include <algorithm>
#include <cstdio>

namespace mirelon::tasks {

namespace {

bool IsTimed(const ITask& task) {
    return task.GetTaskType() == TaskType::Challenge || task.GetTaskType() == TaskType::Event;
}

} // namespace

// Reverses the given order, then moves challenges and events to the front; the stable sort keeps
// the reversed order inside both groups. Plain A, event B, plain C, challenge D become D, B, C, A.
std::vector<std::shared_ptr<Task>> TaskBarOrder(std::vector<std::shared_ptr<Task>> tasks) {
    std::reverse(tasks.begin(), tasks.end());
    std::stable_sort(tasks.begin(), tasks.end(),
                     [](const std::shared_ptr<Task>& a, const std::shared_ptr<Task>& b) {
                         return IsTimed(*a) && !IsTimed(*b);
                     });
    return tasks;
}

// Rows hold bare condition pointers, so the tasks passed in must outlive them. The starter pack
// comes first, without clock or connection.
std::vector<TaskBarRow> TaskBarRows(const std::vector<std::shared_ptr<Task>>& ordered,
                                    ui::ICondition* starterPack, const kernel::DateUtils* clock) {
    std::vector<TaskBarRow> rows;
    if (starterPack != nullptr) {
        rows.push_back({starterPack, false, false});
    }
    for (const auto& task : ordered) {
        if (task->State() != TaskState::Started || !task->Follow()) {
            continue;
        }
        const auto& expiration = task->ChallengeExpirationTime();
        // An expired task or a missing DateUtils shows no clock icon, but the rows stay.
        const bool clockShown = expiration && clock != nullptr && expiration->GetRemainingSeconds(*clock) > 0;
        const auto& conditions = task->Conditions();
        for (std::size_t i = 0; i < conditions.size(); ++i) {
            if (!conditions[i] || conditions[i]->Fulfilled()) {
                continue;
            }
            // The connection marker says that another open condition of the same task follows.
            // With A open, B fulfilled and C open, A gets it and C does not.
            const bool laterOpen =
                std::any_of(conditions.begin() + static_cast<std::ptrdiff_t>(i) + 1, conditions.end(),
                            [](const auto& later) { return later && !later->Fulfilled(); });
            rows.push_back({conditions[i].get(), clockShown, laterOpen});
        }
    }
    return rows;
}

// Gives the normalized position that puts y in the middle of the viewport, with y counted from the
// content's top and negative downwards. Viewport 200, content 1000 and y -500 give (1000 - 100 -
// 500) / 800 = 0.5; y -50 gives 1.06, clamped to 1.
float TaskBarScrollTarget(float viewportHeight, float contentHeight, float y) {
    // Content that fits has nothing to scroll; the early return also keeps the divisor below
    // greater than zero.
    if (viewportHeight >= contentHeight) {
        return 1.0f;
    }
    const float target = (contentHeight - viewportHeight / 2.0f + y) / (contentHeight - viewportHeight);
    return std::clamp(target, 0.0f, 1.0f);
}

TaskBarViewModel::~TaskBarViewModel() = default;

TaskBarViewModel* TaskBarViewModel::Instance(const platform::SceneGraph& graph) {
    return platform::FindKeptComponent<TaskBarViewModel>(graph);
}

// Before Init has made the provider, a shared empty list is returned so that the reference stays
// valid.
const std::vector<ConditionViewModel*>& TaskBarViewModel::RowViews() const {
    static const std::vector<ConditionViewModel*> none;
    return _provider ? _provider->DataProvider() : none;
}

void TaskBarViewModel::OnAwake() {
    PublishOperation("OnScrollUp", [this](const ui::BinderParameters&) { OnScrollUp(); });
    PublishOperation("OnScrollDown", [this](const ui::BinderParameters&) { OnScrollDown(); });
    if (_scrollRect != nullptr) {
        _scrollRect->OnValueChanged().AddListener([this](platform::Vector2) { OnScrollValueChanged(); });
    }
}

void TaskBarViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    if (_serviceLocator != nullptr) {
        _taskManager = _serviceLocator->GetService<ITaskManager>();
        _starterPack = _serviceLocator->GetService<ITaskBarStarterPack>();
    }
}

void TaskBarViewModel::Init() {
    // DeInit leaves the provider in place, so a repeated Init reuses it, whereas the subscriptions
    // below are made anew.
    if (!_provider && _listConfig != nullptr) {
        _provider = std::make_unique<ui::ListProvider<TaskBarRow, ConditionViewModel>>(*_listConfig);
        _provider->UpdateDelegate = [this](ConditionViewModel& row, const TaskBarRow& data) {
            UpdateCondition(row, data);
        };
    }
    if (_bus == nullptr) {
        return;
    }
    // The messages' contents are ignored: the list is rebuilt from the task manager, so one
    // generic handler serves these types.
    auto refresh = [this](const auto&) { RefreshConditionList(); };
    AddSubscribtionForCleanup(_bus->Subscribe<TasksReceivedMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<TaskFollowingChangedMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<UpdateTaskbarMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<TaskAcceptedMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<TaskFailedMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::AllCoresInitializedMessage>(refresh));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkSwitchedMessage>(refresh));
    AddSubscribtionForCleanup(
        _bus->Subscribe<ui::UnlockedNewFeatureMessage>([this](const ui::UnlockedNewFeatureMessage& message) {
            if (message.Feature == server::UnlockFeature::advisorui) {
                ShowContent(true);
                RefreshConditionList();
            }
        }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<ui::SetupFeaturesMessage>([this](const ui::SetupFeaturesMessage&) {
            auto* unlocks =
                _serviceLocator != nullptr ? _serviceLocator->GetService<server::IUnlockManager>() : nullptr;
            // Sets visibility both ways, unlike the unlock message above, which can just reveal
            // the bar. A missing unlock manager counts as locked.
            ShowContent(unlocks != nullptr && unlocks->IsFeatureUnlocked(server::UnlockFeature::advisorui));
            RefreshConditionList();
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
        [this](const park::ParkBackendSimulationMessage&) {
            // Simulation messages matter here for the starter pack alone; without that service the
            // rebuild is spared.
            if (_starterPack != nullptr) {
                RefreshConditionList();
            }
        }));
}

// The running tween's callback uses this and the scroll rect, so it must not outlast the bar.
void TaskBarViewModel::DeInit() {
    if (_scrollToTweener) {
        _scrollToTweener->Kill(false);
        _scrollToTweener.reset();
    }
}

void TaskBarViewModel::ShowContent(bool shown) {
    if (_content != nullptr) {
        _content->Owner().SetActive(shown);
    }
    if (_pager != nullptr) {
        _pager->SetActive(shown);
    }
}

void TaskBarViewModel::RefreshConditionList() {
    ui::ICondition* starterPack = _starterPack != nullptr ? _starterPack->StarterPackCondition() : nullptr;
    // _ordered is a member so that the tasks stay alive while _rows points at their conditions.
    _ordered = _taskManager != nullptr ? TaskBarOrder(_taskManager->GetTasks(true))
                                       : std::vector<std::shared_ptr<Task>>{};
    const auto* clock =
        _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::DateUtils>() : nullptr;
    _rows = TaskBarRows(_ordered, starterPack, clock);
    if (_provider) {
        _provider->UpdateData(_rows);
    }
    platform::EngineLog::Info("[TaskBar] " + std::to_string(_rows.size()) + " condition rows of " +
                              std::to_string(_ordered.size()) + " tasks");
    // Comes after UpdateData, as the content has to take the height of the new rows.
    FixContentSizeFitter();
}

void TaskBarViewModel::UpdateCondition(ConditionViewModel& row, const TaskBarRow& data) {
    row.SetPreviewData(data.Condition, data.Clock, data.Connection, _progressInfoHolder,
                       _progressInfoTemplate);
}

void TaskBarViewModel::OnScrollValueChanged() {
    if (_scrollRect == nullptr || _content == nullptr || _contentParent == nullptr) {
        return;
    }
    const bool taller = _content->GetRect().height > _contentParent->GetRect().height;
    const float position = _scrollRect->VerticalNormalizedPosition();
    if (_downButton != nullptr) {
        _downButton->SetActive(taller && position > 0.0f);
    }
    if (_upButton != nullptr) {
        _upButton->SetActive(taller && position < 1.0f);
    }
}

void TaskBarViewModel::OnScrollUp() {
    if (_scrollRect != nullptr) {
        const platform::Vector2 v = _scrollRect->Velocity();
        // The current speed counts twice, so repeated taps build up: -1000 from rest, then -3000
        // if tapped again before it slows. Negative is upwards.
        _scrollRect->SetVelocity({v.x, v.y + (v.y - 1000.0f)});
    }
}

// Mirrors OnScrollUp: 1000 from rest, then 3000.
void TaskBarViewModel::OnScrollDown() {
    if (_scrollRect != nullptr) {
        const platform::Vector2 v = _scrollRect->Velocity();
        _scrollRect->SetVelocity({v.x, v.y + (v.y + 1000.0f)});
    }
}

void TaskBarViewModel::FixContentSizeFitter() {
    StartActionRoutine(FixLayout(platform::RefTo(*this)));
}

platform::Routine TaskBarViewModel::FixLayout(platform::SceneRef<TaskBarViewModel> bar) {
    // The content's layout stands in for its size fitter: off for a frame and on again, so the
    // content takes the height of the rows made this frame.
    co_await platform::EndOfFrame();
    // The bar may be destroyed during a wait, so the handle is tested after each one, and the
    // layout is looked up again rather than kept across frames.
    platform::LayoutGroup* layout = bar && bar->_content != nullptr
                                        ? bar->_content->Owner().GetComponent<platform::LayoutGroup>()
                                        : nullptr;
    if (layout != nullptr) {
        layout->SetEnabled(false);
    }
    co_await platform::EndOfFrame();
    if (!bar) {
        co_return;
    }
    layout =
        bar->_content != nullptr ? bar->_content->Owner().GetComponent<platform::LayoutGroup>() : nullptr;
    if (layout != nullptr) {
        layout->SetEnabled(true);
    }
    co_await platform::EndOfFrame();
    if (bar && bar->_scrollRect != nullptr) {
        bar->_scrollRect->SetVelocity({0.0f, -10.0f});
    }
}

// Needs _content to be set, since a reference cannot stand for a missing one.
platform::SceneObject& TaskBarViewModel::ContentObject() const {
    return _content->Owner();
}

// An object outside the content has no position to scroll to; it is passed on as null, which sends
// the bar to the top.
std::shared_ptr<platform::Tween> TaskBarViewModel::ScrollToObject(platform::SceneObject& object,
                                                                  float duration) {
    bool inContent = false;
    if (_content != nullptr) {
        for (const platform::SceneObject* up = &object; up != nullptr; up = up->Parent()) {
            if (up == &_content->Owner()) {
                inContent = true;
                break;
            }
        }
    }
    return ScrollToElement(inContent ? &object : nullptr, duration, true);
}

std::shared_ptr<platform::Tween> TaskBarViewModel::ScrollToElement(platform::SceneObject* element,
                                                                   float duration, bool defaultScrollUp) {
    // The earlier scroll is stopped first, or two tweens would write the same position. This
    // happens even when null is returned below.
    if (_scrollToTweener) {
        _scrollToTweener->Kill(false);
        _scrollToTweener.reset();
    }
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    if (_scrollRect == nullptr || tweens == nullptr) {
        return nullptr;
    }
    // Starting from the current position means no movement when there is neither an element nor
    // defaultScrollUp.
    float target = _scrollRect->VerticalNormalizedPosition();
    if (element == nullptr) {
        if (defaultScrollUp) {
            target = 1.0f;
        }
    } else if (_content != nullptr && _contentParent != nullptr) {
        float y = 0.0f;
        if (const auto* rect = element->GetComponent<platform::RectTransform>()) {
            y = rect->AnchoredPosition().y;
        }
        platform::SceneObject* parent = element->Parent();
        // An element one level deeper has its y relative to its parent, so the parent's offset and
        // half its height are added: element -40 in a parent at -300 with height 80 gives -300.
        if (parent != nullptr && parent != &_content->Owner()) {
            if (const auto* parentRect = parent->GetComponent<platform::RectTransform>()) {
                y += parentRect->AnchoredPosition().y + parentRect->GetRect().height / 2.0f;
            }
        }
        target = TaskBarScrollTarget(_contentParent->GetRect().height, _content->GetRect().height, y);
    }
    char shown[16];
    std::snprintf(shown, sizeof shown, "%.2f", static_cast<double>(target));
    platform::EngineLog::Info(
        std::string("[Tasks] the task bar scrolls to ") + shown + " for " +
        (element != nullptr ? element->Name() : std::string(defaultScrollUp ? "the top" : "no element")));
    platform::ScrollRect* scroll = _scrollRect;
    _scrollToTweener =
        tweens->Float(scroll->VerticalNormalizedPosition(), target, duration, [this, scroll](float value) {
            scroll->SetVerticalNormalizedPosition(value);
            OnScrollValueChanged();
        });
    // The caller may attach a completion step; the member copy lets the next scroll or DeInit stop
    // the tween.
    return _scrollToTweener;
}

} // namespace mirelon::tasks
