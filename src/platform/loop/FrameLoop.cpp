#include "platform/loop/FrameLoop.h"

#include "platform/core/Log.h"
#include "platform/core/MarkedList.h"
#include "platform/loop/GuardedCall.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

namespace mirelon::platform {

// Callbacks in registration order; removal marks an entry dead so a running pass skips it, and
// callbacks added during a pass wait for the next frame.
struct FrameLoop::CallbackList {
    struct Entry {
        std::function<void(float)> callback;
        bool alive = true;
    };
    MarkedList<Entry> entries;

    static Subscription Add(const std::shared_ptr<CallbackList>& list, std::function<void(float)> callback) {
        auto entry = std::make_shared<Entry>(Entry{std::move(callback), true});
        list->entries.Add(entry);
        std::weak_ptr<CallbackList> weakList = list;
        std::weak_ptr<Entry> weakEntry = entry;
        return Subscription([weakList, weakEntry] {
            auto e = weakEntry.lock();
            if (!e) {
                return;
            }
            if (auto l = weakList.lock()) {
                l->entries.Remove(*e);
            } else {
                e->alive = false;
            }
        });
    }

    void Run(float dt, const char* what) {
        entries.ForEachLive([&](Entry& entry) { GuardedCall(what, [&] { entry.callback(dt); }); });
    }
};

FrameLoop::FrameLoop()
    : _input(std::make_shared<CallbackList>()), _fixed(std::make_shared<CallbackList>()),
      _update(std::make_shared<CallbackList>()), _routines(std::make_shared<CallbackList>()),
      _lateUpdate(std::make_shared<CallbackList>()), _cleanup(std::make_shared<CallbackList>()) {}

FrameLoop::~FrameLoop() = default;

void FrameLoop::Step(float dt) {
    if (!std::isfinite(dt) || dt < 0.0f) {
        EngineLog::Error("FrameLoop: invalid frame time " + std::to_string(dt) + ", stepping with 0");
        dt = 0.0f;
    }
    ++_frameCount;
    _unscaledDeltaTime = dt;
    _deltaTime = dt * _timeScale;
    _realTime += dt;
    _gameTime += _deltaTime;

    _input->Run(dt, "input stage");
    // Fixed steps follow game time. After a long frame (or a burst of them) the steps catch up by
    // at most a third of a second, as the engine's maximum allowed time step does, so a hitch does
    // not turn into a storm of physics steps.
    constexpr double maximumCatchUp = 1.0 / 3.0;
    _fixedTime = std::max(_fixedTime, _gameTime - maximumCatchUp);
    while (_fixedTime + _fixedDeltaTime <= _gameTime + 1e-6) {
        _fixedTime += _fixedDeltaTime;
        ++_fixedSteps;
        _fixed->Run(_fixedDeltaTime, "fixed step");
    }
    _update->Run(dt, "frame callback");
    _routines->Run(dt, "routine stage");
    _lateUpdate->Run(dt, "late update stage");

    // Hooks added from here on belong to the next frame.
    auto hooks = std::exchange(_endOfFrame, {});
    for (auto& hook : hooks) {
        GuardedCall("end-of-frame hook", hook);
    }
    _cleanup->Run(dt, "cleanup stage");
}

Subscription FrameLoop::OnUpdate(std::function<void(float dt)> callback) {
    return CallbackList::Add(_update, std::move(callback));
}

Subscription FrameLoop::OnStage(FrameStage stage, std::function<void()> callback) {
    std::shared_ptr<CallbackList>* list = &_cleanup;
    switch (stage) {
    case FrameStage::Input:
        list = &_input;
        break;
    case FrameStage::FixedUpdate:
        list = &_fixed;
        break;
    case FrameStage::Routines:
        list = &_routines;
        break;
    case FrameStage::LateUpdate:
        list = &_lateUpdate;
        break;
    case FrameStage::Cleanup:
        break;
    }
    return CallbackList::Add(*list, [callback = std::move(callback)](float) { callback(); });
}

void FrameLoop::SetFixedDeltaTime(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0.0f) {
        EngineLog::Error("FrameLoop: invalid fixed time step " + std::to_string(seconds));
        return;
    }
    _fixedDeltaTime = seconds;
}

void FrameLoop::AtEndOfFrame(std::function<void()> hook) {
    if (hook) {
        _endOfFrame.push_back(std::move(hook));
    }
}

void FrameLoop::SetTimeScale(float scale) {
    if (!std::isfinite(scale) || scale < 0.0f) {
        EngineLog::Error("FrameLoop: invalid time scale " + std::to_string(scale) + " ignored");
        return;
    }
    _timeScale = scale;
}

} // namespace mirelon::platform
