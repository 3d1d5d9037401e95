/*
 * Turns text messages into floating texts and spaces out those that share a cell. Two message
 * types feed one queue per cell; OnUpdate takes at most one text per cell and frame, once
 * PauseTime has passed since the cell's last one, and SpawnMessage builds its scene object. The
 * manager then steps the live texts with one shared game time. Configure has to run first, as
 * OnUpdate does nothing without an environment.
 */
#include "presentation/texts/TextEffectManager.h"

#include "kernel/services/IMessageBus.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/ParkSwitchedMessage.h"
#include "park/placement/PlacementCommandSeams.h"
#include "park/placement/ShowTextEffectMessageMessage.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/RectTransform.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"

#include <algorithm>
#include <limits>

namespace mirelon::presentation {

void TextEffectManager::Configure(TextEffectEnvironment environment) {
    _env.emplace(std::move(environment));
    // Drops the subscriptions of an earlier Configure, so that calling it again does not enqueue
    // each message twice.
    _tokens.clear();
    _tokens.push_back(_env->Bus.Subscribe<ShowTextEffectMessageMessage>(
        [this](const ShowTextEffectMessageMessage& m) { EnqueueMessage(m.Data); }));
    _tokens.push_back(_env->Bus.Subscribe<park::ShowTextEffectMessageMessage>(
        [this](const park::ShowTextEffectMessageMessage& m) {
            EnqueueMessage(ShowTextEffectMessageMessage::FromPark(m));
        }));
    _tokens.push_back(
        _env->Bus.Subscribe<park::ParkSwitchedMessage>([this](const park::ParkSwitchedMessage& m) {
            for (auto& text : _texts) {
                if (!text.Destroyed()) {
                    text->SetActive(m.IsOwn());
                }
            }
        }));
}

void TextEffectManager::EnqueueMessage(TextEffectData data) {
    // The provider supplies the cell that picks the queue, so data without one is dropped.
    if (!data.State) {
        return;
    }
    // Read once, before data is moved into the queue; the text stays in this cell's queue even if
    // its provider later reports another.
    const world::Cell cell = data.State->Cell();
    auto it = std::find_if(_queues.begin(), _queues.end(), [&](const auto& q) { return q.first == cell; });
    if (it == _queues.end()) {
        _queues.emplace_back(cell, std::deque<TextEffectData>{});
        it = std::prev(_queues.end());
    }
    it->second.push_back(std::move(data));
}

void TextEffectManager::OnUpdate(float /*dt*/) {
    if (!_env) {
        return;
    }
    const double now = _env->Loop.GameTime();
    // The cells are copied first because the loop below erases from _queues; each one is then
    // looked up afresh.
    std::vector<world::Cell> cells;
    for (const auto& [cell, queue] : _queues) {
        cells.push_back(cell);
    }
    for (const world::Cell& cell : cells) {
        auto it =
            std::find_if(_queues.begin(), _queues.end(), [&](const auto& q) { return q.first == cell; });
        if (it == _queues.end()) {
            continue;
        }
        if (it->second.empty()) {
            _queues.erase(it); // its time entry stays: the next text of the cell still waits
            continue;
        }
        // A cell without an entry starts at the lowest double, so its first text passes the wait
        // at once. An existing entry is left as it is: after a text at 10.0, the next waits until
        // 10.0 + PauseTime.
        auto [time, inserted] = _times.try_emplace(cell, std::numeric_limits<double>::lowest());
        if (now < time->second + PauseTime) {
            continue;
        }
        TextEffectData data = std::move(it->second.front());
        it->second.pop_front();
        // Stamped before the spawn, so a text that SpawnMessage drops still uses up the cell's
        // pause.
        time->second = now;
        SpawnMessage(data);
    }
    // Every text ages here, shown or hidden, so none outlives its time while it cannot be seen.
    std::erase_if(_texts, [](const auto& text) { return text.Destroyed() || text->DestroyRequested(); });
    // Steps a copy of the references, so a change to _texts during a Step cannot invalidate the
    // loop. Destroyed is checked again because an earlier Step may have ended a later text.
    const auto alive = _texts;
    for (const auto& text : alive) {
        if (!text.Destroyed()) {
            if (auto* behaviour = text->GetComponent<TextEffectBehavior>()) {
                behaviour->Step(now);
            }
        }
    }
}

void TextEffectManager::SpawnMessage(const TextEffectData& data) {
    // From a reload's de-initialisation to the next park there is no current park: a text still
    // queued for the park that went is dropped.
    park::Instance* current = nullptr;
    if (_env->Instances != nullptr) {
        if (_env->Instances->CurrentEntityManager() == nullptr) {
            return;
        }
        current = &_env->Instances->Current();
    }
    platform::SceneGraph& graph = Owner().Graph();
    platform::SceneObject& object = graph.CreateObject("TextEffect", &Owner());
    object.AddComponent<platform::RectTransform>();
    auto& label = object.AddComponent<platform::TextLabel>();
    platform::SceneObject& iconObject = graph.CreateObject("Icon", &object);
    iconObject.AddComponent<platform::RectTransform>();
    auto& icon = iconObject.AddComponent<platform::Image>();
    auto& behaviour = object.AddComponent<TextEffectBehavior>();
    behaviour.Build(label, &icon, _env->Loop.GameTime());
    behaviour.Init(data, _env->RootCanvasRect, data.IgnoreSetting, _env->Projection, &_env->Bus);
    _texts.push_back(object.Ref());
    // A text of another park is still built and listed, only inactive, so it ages with the rest.
    // One without an instance counts as belonging to the current park.
    if (current != nullptr && data.Instance != nullptr && data.Instance != current) {
        object.SetActive(false);
    }
}

std::vector<TextEffectBehavior*> TextEffectManager::Texts() const {
    std::vector<TextEffectBehavior*> texts;
    for (const auto& text : _texts) {
        // Skips texts whose destruction is requested but not yet carried out; inactive ones are
        // included. The pointers own nothing and are valid only while their objects live.
        if (!text.Destroyed() && !text->DestroyRequested()) {
            if (auto* behaviour = text->GetComponent<TextEffectBehavior>()) {
                texts.push_back(behaviour);
            }
        }
    }
    return texts;
}

} // namespace mirelon::presentation
