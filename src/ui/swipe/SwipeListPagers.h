#pragma once

#include "platform/core/Subscription.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneObject.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::platform {
class Button;
class SceneObject;
class TextLabel;
class Toggle;
} // namespace mirelon::platform

namespace mirelon::ui {

class ISwipeListContentProvider;
class ToggleGroupExpanded;

// Previous and next buttons and a page number ("2/5") over a swipe list's provider.
class SwipeListPager : public platform::Component {
public:
    platform::TextLabel* PageLabel = nullptr;
    platform::Button* _leftButton = nullptr;
    platform::Button* _rightButton = nullptr;

    virtual ISwipeListContentProvider* DataProvider() const { return _dataProvider; }
    virtual void DataProvider(ISwipeListContentProvider* provider);
    // The pager shows only for more than one page.
    virtual void ButtonsActive();
    virtual void Refresh();
    virtual void OnCurrentPageChanged();

    // Bound to the right and left buttons; outside the pages nothing happens, not even the sound.
    void NextPage();
    void PrevPage();
    std::string createPageString() const;

    void Awake() override;
    void OnDestroy() override;

    template <class V> void Visit(V& v) {
        v("PageLabel", PageLabel);
        v("_leftButton", _leftButton);
        v("_rightButton", _rightButton);
    }

protected:
    void WriteLabel();
    // A tap on the button runs the action, for as long as both live.
    void Bind(platform::Button* button, std::function<void()> action);

    ISwipeListContentProvider* _dataProvider = nullptr;
    platform::Subscription _subsetChanged;

private:
    std::vector<std::pair<platform::SceneRef<platform::Button>, int>> _clicks;
};

// The pager of a step-by-step sequence: an end button takes the place of the next button on the
// last page.
class SwipeListSequencePager : public SwipeListPager {
public:
    platform::Button* _endButton = nullptr;
    // What the end button finishes (closing the sequence's window, for instance); none does nothing.
    std::function<void()> FinishAction;

    void ButtonsActive() override;
    void Refresh() override;
    void OnFinish();

    void Awake() override;

    template <class V> void Visit(V& v) {
        SwipeListPager::Visit(v);
        v("_endButton", _endButton);
    }
};

// One toggle dot per page; switching a dot on jumps the list to its page.
class SwipeListDotPager : public SwipeListPager {
public:
    platform::SceneObject* DotPrefab = nullptr;
    ToggleGroupExpanded* Group = nullptr;

    ISwipeListContentProvider* DataProvider() const override { return _dataProvider; }
    void DataProvider(ISwipeListContentProvider* provider) override;
    void ClearDots();
    void CreateDots();
    void ToggleSelected(platform::Toggle& toggle);
    void OnCurrentPageChanged() override;
    void StartLateToggleUpdateCoroutine();
    void StopLateToggleUpdateCoroutine();
    bool DotUpdatePending() const { return _lateToggleUpdateCoroutine.has_value(); }

    void Awake() override;
    void OnEnable() override { StartLateToggleUpdateCoroutine(); }
    void OnDisable() override { StopLateToggleUpdateCoroutine(); }

    template <class V> void Visit(V& v) {
        SwipeListPager::Visit(v);
        v("DotPrefab", DotPrefab);
        v("Group", Group);
    }

private:
    platform::Routine LateToggleUpdate();
    void Listen(platform::Toggle& toggle);

    bool _isAwake = false;
    bool _pagingEnabled = true;
    std::optional<platform::RoutineHandle> _lateToggleUpdateCoroutine;
};

} // namespace mirelon::ui
