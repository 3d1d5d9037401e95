/*
 * Draws the achievement window. The window asks the manager for open and finished levels, drops
 * those with a Google id, sorts each list and hands it to a list provider, which gives each cell
 * its level. The cell then fills its texts, images, bar and reward tip, and for an open level
 * subscribes to the first condition so that the bar moves without a refill. Picking a tab switches
 * the containers and refills its list, so a level finished while the window is open appears under
 * the finished tab on the next pick.
 */
#include "guidance/achievements/AchievementViews.h"

#include "content/localisation/ILocalization.h"
#include "content/localisation/Loca.h"
#include "guidance/achievements/AchievementNotification.h"
#include "guidance/achievements/AchievementToolTip.h"
#include "guidance/achievements/IAchievementManager.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Quaternion.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Layout.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IAction.h"
#include "server/seams/ISoundManager.h"
#include "tasks/actions/Action.h"
#include "tasks/conditions/Condition.h"
#include "ui/lists/ListBinders.h"
#include "ui/lists/ListConfig.h"
#include "ui/widgets/ProgressBar.h"

#include <algorithm>
#include <any>
#include <cmath>

namespace mirelon::guidance {

std::vector<std::shared_ptr<server::IVisualizableAction>>
AchievementRewardCells(const VOAchievementLevel& level) {
    std::vector<std::shared_ptr<server::IVisualizableAction>> cells;
    if (!level.Actions) {
        return cells;
    }
    for (const auto& action : *level.Actions) {
        if (auto* shown = dynamic_cast<server::IVisualizableAction*>(action.get())) {
            // The aliasing constructor points at one action but counts references on the whole
            // list, so a cell's reward keeps the list alive even after the level is gone.
            cells.emplace_back(level.Actions, shown);
        }
    }
    std::stable_sort(cells.begin(), cells.end(),
                     [](const auto& a, const auto& b) { return a->SortValue() < b->SortValue(); });
    return cells;
}

// --- AchievementViewModel ------------------------------------------------------------------------

void AchievementViewModel::AchievementLevel(AchievementLevelPtr level) {
    _level = std::move(level);
    Refresh();
}

void AchievementViewModel::Refresh() {
    // A cell may be given another level, so the earlier subscription goes first; otherwise the old
    // level's condition would go on driving this bar. A finished level, or none, leaves the token
    // empty.
    _progressToken = {};
    if (!_level) {
        Owner().SetActive(false);
        return;
    }
    Owner().SetActive(true);
    const auto* loca =
        _serviceLocator != nullptr ? _serviceLocator->GetService<content::ILocalization>() : nullptr;
    const auto* manager =
        _serviceLocator != nullptr ? _serviceLocator->GetService<IAchievementManager>() : nullptr;
    // The digit closing the level id picks both the rank text and the rank image: 3 gives
    // "achievement_rank_name_3" here and "achievement_rank_3" below.
    const std::string rank = "achievement_rank_name_" + std::to_string(AchievementLevelNumberOf(_level->Id));
    if (_header != nullptr) {
        const std::string key = AchievementTypeOf(_level->Id) + "_header";
        _header->SetText(loca != nullptr ? loca->GetString(key) : key);
    }
    if (_subHeader != nullptr) {
        _subHeader->SetText(loca != nullptr ? loca->GetString(rank) : rank);
    }
    if (_description != nullptr) {
        _description->SetText(AchievementDescriptionText(*_level, loca));
    }
    if (_levelImage != nullptr) {
        _levelImage->SetSprite("achievement_rank_" + std::to_string(AchievementLevelNumberOf(_level->Id)));
    }
    if (_typeImage != nullptr && manager != nullptr) {
        _typeImage->SetSprite(manager->GetAchievementTypeImage(*_level));
    }
    tasks::VOCondition* first = _level->FirstCondition();
    if (_progressBar != nullptr) {
        // An open level shows progress against its target without a label; a finished one shows a
        // full bar, 1 of 1, labelled with its date.
        if (!_level->FinishedTime.has_value()) {
            _progressBar->ShowLabelText = false;
            const auto target = first != nullptr ? static_cast<float>(first->Target()) : 0.0f;
            const auto progress = first != nullptr ? static_cast<float>(first->Progress()) : 0.0f;
            _progressBar->UpdateCurrentAndMaxAmount(progress, target);
            if (first != nullptr) {
                // Only the amount changes on progress; the target was set above. The callback
                // holds the cell and the condition as raw pointers, so the token must not outlive
                // either.
                _progressToken = first->OnProgressChanged([this, first](const ui::ICondition&) {
                    if (_progressBar != nullptr) {
                        _progressBar->CurrentAmount(static_cast<float>(first->Progress()));
                    }
                });
            }
        } else {
            _progressBar->ShowLabelText = true;
            if (_progressBar->FillText != nullptr) {
                _progressBar->FillText->SetText(kernel::DateUtils::FormatDate(*_level->FinishedTime, "d"));
            }
            _progressBar->UpdateCurrentAndMaxAmount(1.0f, 1.0f);
        }
    }
    // A level without a shown reward keeps the tip's earlier list.
    auto rewards = AchievementRewardCells(*_level);
    if (!rewards.empty()) {
        _rewards = std::move(rewards);
        // The tip sits on the cell's first child and is added there when the child has none; a
        // cell without children goes without a tip.
        if (platform::SceneObject* tipObject = Owner().Child(0)) {
            auto* tip = tipObject->GetComponent<AchievementToolTip>();
            if (tip == nullptr) {
                tip = &tipObject->AddComponent<AchievementToolTip>();
            }
            tip->SetData(_rewards);
        }
    }
    // The call with false matters too: it stops an animation that a previous level may have left
    // on the image.
    AnimateTypeImage(first != nullptr && !_level->FinishedTime.has_value() && first->AlmostFulfilled());
}

void AchievementViewModel::AnimateTypeImage(bool on) {
    _typeImageAnimated = false;
    if (_typeImage == nullptr) {
        return;
    }
    auto* tweens =
        _serviceLocator != nullptr ? _serviceLocator->GetService<platform::TweenManager>() : nullptr;
    platform::SceneObject& image = _typeImage->Owner();
    // Running tweens end before scale and rotation are reset, since a live one would write its own
    // values over the neutral pose.
    if (tweens != nullptr) {
        tweens->KillAll(image);
    }
    image.SetLocalScale({1, 1, 1});
    image.SetLocalRotation(platform::Quaternion::Euler(0, 0, 0));
    if (!on || tweens == nullptr) {
        return;
    }
    _typeImageAnimated = true;
    // A fading wobble of 20 degrees and a springy pulse, each a second long, repeated for as long
    // as the level stays nearly met. The wobble's tween is the image's, so KillAll ends it.
    auto wobble = tweens->Float(0.0f, 1.0f, 1.0f, [target = image.Ref()](float t) {
        // Ten swings per pass, fading out: at t = 0.025 the sine is 1 and the angle 20 * 0.975 =
        // 19.5 degrees. The angle is 0 at both t = 0 and t = 1, so the loop restarts without a
        // jump.
        const float angle = 20.0f * (1.0f - t) * std::sin(t * 10.0f * 2.0f * 3.14159265f);
        if (platform::SceneObject* object = target.Get()) {
            object->SetLocalRotation(platform::Quaternion::Euler(0, 0, angle));
        }
    });
    wobble->SetTarget(&image, image.AliveToken());
    wobble->SetLoops(-1);
    tweens->ShakeScale(image, 1.0f, {0.5f, 0.4f, 0.5f}, 2, false)->SetLoops(-1);
}

void AchievementViewModel::DeInit() {
    // The progress callback captures this cell, so the subscription has to end when the cell is
    // retired.
    _progressToken = {};
}

// --- AchievementWindow ---------------------------------------------------------------------------

AchievementWindow::AchievementWindow() = default;
AchievementWindow::~AchievementWindow() = default;

// Looked up on each call and null when the locator or the manager is missing, so each caller
// checks the result.
IAchievementManager* AchievementWindow::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<IAchievementManager>() : nullptr;
}

void AchievementWindow::OnAwake() {
    BaseWindow::OnAwake();
    PublishOperation("SwitchTab", [this](const ui::BinderParameters& p) {
        // The pointer form of any_cast yields null instead of throwing when the parameter is not
        // an int. That case, like an empty list, becomes tab 0, which SwitchTab ignores.
        const int* tab = p.empty() ? nullptr : std::any_cast<int>(&p.front());
        SwitchTab(tab != nullptr ? *tab : 0);
    });
    PublishOperation("OnGooglePlayButton", [this](const ui::BinderParameters&) { OnGooglePlayButton(); });
    if (_openToggle != nullptr) {
        // A tab picked shows its levels as they are now: one may have finished meanwhile.
        _openToggle->OnValueChanged().AddListener([this](bool on) {
            if (on) {
                SwitchTab(1);
                FillOpen();
            }
        });
    }
    if (_finishedToggle != nullptr) {
        _finishedToggle->OnValueChanged().AddListener([this](bool on) {
            if (on) {
                SwitchTab(2);
                FillFinished();
            }
        });
    }
}

void AchievementWindow::Init() {
    BaseWindow::Init();
    // The tab is set before the manager check, so a missing manager leaves only the lists
    // unfilled.
    SwitchTab(1);
    if (Manager() == nullptr) {
        platform::EngineLog::Warning("[Achievements] the window finds no achievement manager");
        return;
    }
    const std::size_t open = FillOpen();
    const std::size_t finished = FillFinished();
    platform::EngineLog::Info("[Achievements] window: " + std::to_string(open) + " open, " +
                              std::to_string(finished) + " finished");
}

void AchievementWindow::Fill(std::unique_ptr<Provider>& provider, ui::ListConfig* config,
                             const std::vector<AchievementLevelPtr>& levels) {
    if (config == nullptr) {
        return;
    }
    // One provider is kept per list from its first fill on; a refill hands it the new levels, and
    // the delegate leads each updated cell through Refresh.
    if (!provider) {
        provider = std::make_unique<Provider>(*config);
        provider->UpdateDelegate = [](AchievementViewModel& item, const AchievementLevelPtr& level) {
            item.AchievementLevel(level);
        };
    }
    provider->UpdateData(levels);
}

std::size_t AchievementWindow::FillOpen() {
    IAchievementManager* manager = Manager();
    if (manager == nullptr) {
        return 0;
    }
    std::vector<AchievementLevelPtr> open;
    for (const auto& level : manager->CurrentAchievementLevels()) {
        // The finished tab filters the same way, so a level with a Google id appears on neither.
        if (level && manager->GetGoogleAchievementId(*level).empty()) {
            open.push_back(level);
        }
    }
    // Most progressed first.
    const auto share = [](const AchievementLevelPtr& level) {
        // The share of the target decides, not the raw count: 3 of 10 (0.3) comes before 5 of 25
        // (0.2). A missing condition or a target of 0 counts as 0.0, which also avoids dividing by
        // zero.
        const tasks::VOCondition* first = level->FirstCondition();
        return first != nullptr && first->Target() > 0
                   ? static_cast<double>(first->Progress()) / static_cast<double>(first->Target())
                   : 0.0;
    };
    std::stable_sort(open.begin(), open.end(),
                     [&share](const auto& a, const auto& b) { return share(a) > share(b); });
    Fill(_open, _openList, open);
    return open.size();
}

std::size_t AchievementWindow::FillFinished() {
    IAchievementManager* manager = Manager();
    if (manager == nullptr) {
        return 0;
    }
    std::vector<AchievementLevelPtr> finished;
    for (const auto& level : manager->FinishedAchievementLevels()) {
        if (level && manager->GetGoogleAchievementId(*level).empty()) {
            finished.push_back(level);
        }
    }
    // Most recently finished first.
    std::stable_sort(finished.begin(), finished.end(), [](const auto& a, const auto& b) {
        // A level without a time compares as a default UtcTime, so the sort never reads an empty
        // optional.
        return a->FinishedTime.value_or(kernel::UtcTime{}) > b->FinishedTime.value_or(kernel::UtcTime{});
    });
    Fill(_finished, _finishedList, finished);
    return finished.size();
}

void AchievementWindow::LateInit() {
    BaseWindow::LateInit();
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender,
            input::AdvisorHintConfig(Hint, content::Loca::Get(Hint), input::AdvisorHintPriority::Normal, 0.0f,
                                     false, false, 10, false)));
    }
    if (_platformButton != nullptr) {
        // The button is shown either way; whether it can be pressed depends on the sign-in state
        // at this moment.
        _platformButton->Owner().SetActive(true);
        IAchievementManager* manager = Manager();
        _platformButton->SetInteractable(manager != nullptr && manager->GooglePlayAuthenticated());
    }
}

// The toggle's own state has the last word: SwitchTab(2) while the finished toggle is off changes
// nothing, so a call through the published operation cannot show a container that disagrees with
// its toggle. Numbers other than 1 and 2 are ignored.
void AchievementWindow::SwitchTab(int tab) {
    if (tab == 1 && _openToggle != nullptr && _openToggle->IsOn()) {
        if (_finishedContainer != nullptr) {
            _finishedContainer->SetActive(false);
        }
        if (_openContainer != nullptr) {
            _openContainer->SetActive(true);
        }
    } else if (tab == 2 && _finishedToggle != nullptr && _finishedToggle->IsOn()) {
        if (_openContainer != nullptr) {
            _openContainer->SetActive(false);
        }
        if (_finishedContainer != nullptr) {
            _finishedContainer->SetActive(true);
        }
    }
}

void AchievementWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

void AchievementWindow::OnGooglePlayButton() {
    if (IAchievementManager* manager = Manager()) {
        manager->OpenGooglePlayAchievementUi();
    }
}

// RegisterAchievementViews calls this; a further component of the window needs its own entry here
// before the registry knows it.
void RegisterAchievementWindowViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<AchievementViewModel>(registry, "AchievementViewModel");
    platform::RegisterComponent<AchievementWindow>(registry, "AchievementWindow");
    platform::RegisterComponent<AchievementToolTip>(registry, "AchievementToolTip");
    platform::RegisterComponent<AchievementToolTipBubble>(registry, "AchievementToolTipBubble");
}

} // namespace mirelon::guidance
