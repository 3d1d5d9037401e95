/*
 * Shows the position in a swipe list and turns taps into page steps or jumps on its provider.
 * Setting the provider subscribes the pager to subset changes; a tap only asks the provider to
 * move, and the display follows when that event comes back. The sequence pager reuses this path
 * and swaps the next button for an end button. The dot pager replaces the display with toggles and
 * selects the current one at the end of the frame, with a flag that keeps this selection from
 * being taken for a tap.
 */
#include "ui/swipe/SwipeListPagers.h"

#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/ISoundManager.h"
#include "ui/dropdowns/ToggleGroupExpanded.h"
#include "ui/swipe/ISwipeListContentProvider.h"

#include <exception>
#include <vector>

namespace mirelon::ui {

namespace {

// Without a locator or a sound manager the step stays silent.
void PlayStepSound() {
    auto* locator = kernel::ServiceLocator::Instance();
    if (auto* sound = locator != nullptr ? locator->GetService<server::ISoundManager>() : nullptr) {
        sound->PlaySound("back-button-03", server::SoundType::SFX);
    }
}

void ShowObject(platform::Button* button, bool show) {
    if (button != nullptr) {
        button->Owner().SetActive(show);
    }
}

} // namespace

// --- SwipeListPager ---

void SwipeListPager::Awake() {
    RegisterMethod("NextPage", [this](const auto&) { NextPage(); });
    RegisterMethod("PrevPage", [this](const auto&) { PrevPage(); });
    Bind(_leftButton, [this] { PrevPage(); });
    Bind(_rightButton, [this] { NextPage(); });
    // With no provider set yet, this makes both buttons unresponsive.
    Refresh();
}

// Remembers the button with its listener number, which OnDestroy needs to take the listener off
// again. A missing button is skipped, so layouts may leave one out.
void SwipeListPager::Bind(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        _clicks.emplace_back(platform::RefTo(*button), button->OnClick().AddListener(std::move(action)));
    }
}

void SwipeListPager::OnDestroy() {
    for (const auto& [button, listener] : _clicks) {
        // A button may be destroyed before the pager, and its reference then yields null. On a
        // living button the listener has to go, because its action calls into this pager.
        if (platform::Button* alive = button.Get()) {
            alive->OnClick().RemoveListener(listener);
        }
    }
    _clicks.clear();
}

void SwipeListPager::DataProvider(ISwipeListContentProvider* provider) {
    // Ends the old subscription first, so the previous provider can no longer update this pager.
    _subsetChanged.Dispose();
    _dataProvider = provider;
    ButtonsActive();
    if (provider != nullptr) {
        _subsetChanged = provider->OnSubsetChanged().Subscribe([this] { OnCurrentPageChanged(); });
    }
    WriteLabel();
    Refresh();
}

void SwipeListPager::ButtonsActive() {
    Owner().SetActive(_dataProvider != nullptr && _dataProvider->PageCount() > 1);
}

void SwipeListPager::Refresh() {
    if (_dataProvider == nullptr) {
        for (platform::Button* button : {_leftButton, _rightButton}) {
            if (button != nullptr) {
                button->SetInteractable(false);
            }
        }
        return;
    }
    if (_leftButton != nullptr) {
        _leftButton->SetInteractable(_dataProvider->HasPrevPage());
    }
    if (_rightButton != nullptr) {
        _rightButton->SetInteractable(_dataProvider->HasNextPage());
    }
}

// Indexes count from 0 and the label from 1: index 1 of 5 pages gives "2/5".
std::string SwipeListPager::createPageString() const {
    if (_dataProvider == nullptr || _dataProvider->PageCount() < 1) {
        return "0/0";
    }
    return std::to_string(_dataProvider->CurrentPageIndex() + 1) + "/" +
           std::to_string(_dataProvider->PageCount());
}

void SwipeListPager::WriteLabel() {
    if (PageLabel != nullptr) {
        PageLabel->SetText(createPageString());
    }
}

void SwipeListPager::NextPage() {
    if (_dataProvider == nullptr) {
        return;
    }
    const std::int32_t next = _dataProvider->CurrentPageIndex() + 1;
    // Tested here as well as in the provider, because the sound must play only for a real step. On
    // index 4 of 5 pages next is 5, and nothing happens.
    if (next >= 0 && next < _dataProvider->PageCount()) {
        _dataProvider->NextPage();
        PlayStepSound();
    }
}

void SwipeListPager::PrevPage() {
    if (_dataProvider == nullptr) {
        return;
    }
    const std::int32_t previous = _dataProvider->CurrentPageIndex() - 1;
    if (previous >= 0 && previous < _dataProvider->PageCount()) {
        _dataProvider->PreviousPage();
        PlayStepSound();
    }
}

void SwipeListPager::OnCurrentPageChanged() {
    WriteLabel();
    Refresh();
}

// --- SwipeListSequencePager ---

void SwipeListSequencePager::Awake() {
    // The base call already reaches this class's Refresh, so the end button is in place only once
    // a provider exists; until then its visibility is left alone.
    SwipeListPager::Awake();
    RegisterMethod("OnFinish", [this](const auto&) { OnFinish(); });
    Bind(_endButton, [this] { OnFinish(); });
}

// Hides the two step buttons rather than the whole object, as the base class does; a sequence of
// one page still needs its end button.
void SwipeListSequencePager::ButtonsActive() {
    const bool several = _dataProvider != nullptr && _dataProvider->PageCount() > 1;
    ShowObject(_leftButton, several);
    ShowObject(_rightButton, several);
}

void SwipeListSequencePager::Refresh() {
    SwipeListPager::Refresh();
    if (_dataProvider == nullptr) {
        return;
    }
    const bool hasNext = _dataProvider->HasNextPage();
    // Overrides what ButtonsActive has just shown, so Refresh has to run after it, as DataProvider
    // does. On page 3 of 3 the next button goes and the end button appears; back on page 2 they
    // swap again.
    ShowObject(_rightButton, hasNext);
    ShowObject(_endButton, !hasNext || _dataProvider->PageCount() < 2);
}

// A debug line: an error line would open the error popup over the sequence.
void SwipeListSequencePager::OnFinish() {
    platform::EngineLog::Info("Close Window");
    if (FinishAction) {
        FinishAction();
    }
}

// --- SwipeListDotPager ---

void SwipeListDotPager::Awake() {
    // The base Awake is not called, so _leftButton and _rightButton get no click listeners here;
    // steps arrive as messages.
    RegisterMethod("NextPage", [this](const auto&) { NextPage(); });
    RegisterMethod("PrevPage", [this](const auto&) { PrevPage(); });
    if (Group != nullptr) {
        for (platform::Toggle* toggle : Group->Owner().GetComponentsInChildren<platform::Toggle>(true)) {
            Listen(*toggle);
        }
    }
    OnCurrentPageChanged();
    // Set only after the existing toggles have their listeners. From now on CreateDots attaches
    // them itself.
    _isAwake = true;
}

void SwipeListDotPager::Listen(platform::Toggle& toggle) {
    // The listener keeps plain pointers to the toggle and this pager; ClearDots removes it before
    // the toggle is destroyed.
    platform::Toggle* target = &toggle;
    toggle.OnValueChanged().AddListener([this, target](bool) { ToggleSelected(*target); });
}

void SwipeListDotPager::DataProvider(ISwipeListContentProvider* provider) {
    _dataProvider = provider;
    if (provider == nullptr) {
        _subsetChanged.Dispose();
        Owner().SetActive(false);
        return;
    }
    // Subscribing afresh keeps a single subscription when the same provider comes again.
    _subsetChanged = provider->OnSubsetChanged().Subscribe([this] { OnCurrentPageChanged(); });
    // Comes before the dots are made, since the late update does not start while the object is
    // inactive.
    Owner().SetActive(provider->PageCount() > 1);
    ClearDots();
    CreateDots();
    OnCurrentPageChanged();
}

void SwipeListDotPager::ClearDots() {
    if (Group == nullptr) {
        return;
    }
    for (platform::Toggle* toggle : Group->Owner().GetComponentsInChildren<platform::Toggle>(true)) {
        // Listeners go first, so that changes during unbinding and destruction can't cause a jump.
        toggle->OnValueChanged().RemoveAllListeners();
    }
    Group->UnbindChildren();
    Group->Owner().DestroyChildren();
}

void SwipeListDotPager::CreateDots() {
    // Makes a repeated call replace the dots instead of adding a second set.
    ClearDots();
    if (Group == nullptr || _dataProvider == nullptr) {
        return;
    }
    if (DotPrefab == nullptr) {
        platform::EngineLog::Error("SwipeListDotPager: no dot template");
        return;
    }
    for (std::int32_t page = 0; page < _dataProvider->PageCount(); ++page) {
        platform::SceneObject& dot = Owner().Graph().Instantiate(*DotPrefab, &Group->Owner());
        // Before Awake the dots are left without a listener, because Awake attaches one to every
        // toggle it finds; doing both would handle each tap twice.
        if (_isAwake) {
            if (auto* toggle = dot.GetComponent<platform::Toggle>()) {
                Listen(*toggle);
            }
            OnCurrentPageChanged();
        }
    }
    Group->BindChildren();
    StartLateToggleUpdateCoroutine();
}

// Only a dot switched on by the user leads to a jump. Switching one off is ignored, and so is the
// change made by LateToggleUpdate while _pagingEnabled is false.
void SwipeListDotPager::ToggleSelected(platform::Toggle& toggle) {
    if (!toggle.IsOn() || !_pagingEnabled || Group == nullptr || _dataProvider == nullptr) {
        return;
    }
    const auto toggles = Group->Owner().GetComponentsInChildren<platform::Toggle>(true);
    for (std::size_t index = 0; index < toggles.size(); ++index) {
        // The toggle's place among the group's children is its page index: the third dot jumps to
        // page 2.
        if (toggles[index] == &toggle) {
            if (static_cast<std::int32_t>(index) < _dataProvider->PageCount()) {
                _dataProvider->JumpToPage(static_cast<std::int32_t>(index));
            }
            return;
        }
    }
}

void SwipeListDotPager::OnCurrentPageChanged() {
    StartLateToggleUpdateCoroutine();
}

void SwipeListDotPager::StartLateToggleUpdateCoroutine() {
    // One pending update is enough: it reads the page when it runs, so several changes within a
    // frame end in a single selection of the latest page. If the pager is inactive, OnEnable
    // starts the update later.
    if (_lateToggleUpdateCoroutine.has_value() || !IsActiveAndEnabled()) {
        return;
    }
    try {
        _lateToggleUpdateCoroutine = StartRoutine(LateToggleUpdate());
    } catch (const std::exception& error) {
        _lateToggleUpdateCoroutine.reset();
        platform::EngineLog::Warning(std::string("SwipeListDotPager: the dot update did not start: ") +
                                     error.what());
    }
}

void SwipeListDotPager::StopLateToggleUpdateCoroutine() {
    if (_lateToggleUpdateCoroutine.has_value()) {
        StopRoutine(*_lateToggleUpdateCoroutine);
        // A handle left behind would make the next start return early, and the dots would stop
        // following after the pager is enabled again.
        _lateToggleUpdateCoroutine.reset();
    }
}

platform::Routine SwipeListDotPager::LateToggleUpdate() {
    co_await platform::EndOfFrame();
    // The handle is forgotten whatever happens, so a failed selection does not stop the dots
    // from following the page for good.
    try {
        if (_dataProvider != nullptr && Group != nullptr) {
            const auto toggles = Group->Owner().GetComponentsInChildren<platform::Toggle>(true);
            const std::int32_t page = _dataProvider->CurrentPageIndex();
            if (page >= 0 && page < static_cast<std::int32_t>(toggles.size())) {
                // SetIsOn can raise the toggle's change event, which leads to ToggleSelected; with
                // the flag off, that call does not jump to the page already shown.
                _pagingEnabled = false;
                toggles[static_cast<std::size_t>(page)]->SetIsOn(true);
                _pagingEnabled = true;
            }
        }
    } catch (const std::exception& error) {
        // An exception skips the line that restores the flag, and without this one later taps on
        // the dots would be ignored.
        _pagingEnabled = true;
        platform::EngineLog::Warning(std::string("SwipeListDotPager: selecting the dot failed: ") +
                                     error.what());
    }
    _lateToggleUpdateCoroutine.reset();
}

} // namespace mirelon::ui
