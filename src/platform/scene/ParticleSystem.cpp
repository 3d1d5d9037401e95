/*
 * Runs an emitter's playback clock. Play() starts it from zero, OnUpdate() advances it while the
 * system plays without looping, and reaching the duration stops it, raises the stopped event and
 * then applies the stop action. A direct Stop() raises no event.
 */
#include "platform/scene/ParticleSystem.h"

#include "platform/core/Event.h"
#include "platform/scene/Renderer.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"

namespace mirelon::platform {

ParticleSystem::ParticleSystem() : _stopped(std::make_unique<Event<>>()) {}

ParticleSystem::~ParticleSystem() = default;

Subscription ParticleSystem::OnStopped(std::function<void()> listener) {
    return _stopped->Subscribe(std::move(listener));
}

void ParticleSystem::SetShapeMesh(Renderer* mesh) {
    _shapeMesh = mesh != nullptr ? RefTo(*mesh) : SceneRef<Renderer>();
}

void ParticleSystem::Play(bool withChildren) {
    _playing = true;
    _time = 0.0f;
    if (!withChildren) {
        return;
    }
    for (ParticleSystem* child : Owner().GetComponentsInChildren<ParticleSystem>(true)) {
        // A child that is already playing keeps its elapsed time.
        if (child != this && !child->_playing) {
            child->Play(false);
        }
    }
}

void ParticleSystem::Stop() {
    _playing = false;
    _time = 0.0f;
}

void ParticleSystem::OnUpdate(float dt) {
    if (!_playing || _loop) {
        return;
    }
    _time += dt;
    if (_time < _duration) {
        return;
    }
    // Stopping comes before the event, so listeners see IsPlaying() false and a Play() made by one
    // is not cleared here.
    Stop();
    _stopped->Raise();
    if (_stopAction == ParticleStopAction::Disable) {
        Owner().SetActive(false);
    } else if (_stopAction == ParticleStopAction::Destroy) {
        Owner().Graph().Destroy(Owner());
    }
}

} // namespace mirelon::platform
