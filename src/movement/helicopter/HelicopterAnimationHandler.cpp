/*
 * Runs the helicopter's engine and flight with one routine that turns the rotors and, while
 * starting or flying, another that queues sound. A start is taken in any mode, a stop or a flight
 * only from Starting; each first calls Reset to end the running routines. The engine status, from
 * 0 to 1, outlives these changes, so a new start or stop picks up from the present spin. Clips are
 * chained by alternating between two audio sources and scheduling each at the end of the previous
 * one on the audio clock. In low graphics no animation runs.
 */
#include "movement/helicopter/HelicopterAnimationHandler.h"

#include "content/resources/Repositories.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/WindowMessages.h"
#include "platform/assets/Asset.h"
#include "platform/audio/AudioClock.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/loop/IFrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenManager.h"
#include "server/seams/ISettingsManager.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityComponent.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>

namespace mirelon::movement {

namespace {

// One turn a minute is 360 degrees in 60 seconds, so 6 degrees per second.
constexpr float DegreesPerSecondPerRpm = 6.0f;
// The next loop clip is queued once less than this much queued sound is left.
constexpr double LoopLeadSeconds = 1.0;
constexpr float ShakeStrength = 0.5f; // degrees
// Full swings over one whole flight, not per second.
constexpr float ShakeVibrations = 5.0f;

platform::SceneRef<platform::SceneObject> RefOf(platform::SceneObject* object) {
    return object != nullptr ? object->Ref() : platform::SceneRef<platform::SceneObject>();
}

} // namespace

HelicopterAnimationHandler::HelicopterAnimationHandler(HelicopterServices services, HelicopterParts parts)
    : _services(std::move(services)) {
    // Awake and Now use these two without a check, so they are demanded up front. The constructor
    // that takes paths falls back to low graphics instead.
    if (_services.bus == nullptr || _services.audioClock == nullptr) {
        throw std::invalid_argument("the helicopter needs the message bus and the audio clock");
    }
    if (!_services.random) {
        _services.random = _ownRandom.AsRange();
    }
    TakeParts(std::move(parts));
}

// Only keeps the paths. The scene objects are looked up in Awake, because a template read or copy
// can still fill in the paths after the component is created.
HelicopterAnimationHandler::HelicopterAnimationHandler(HelicopterServices services, HelicopterPartPaths paths)
    : _services(std::move(services)), _findParts(true), _paths(std::move(paths)) {
    if (!_services.random) {
        _services.random = _ownRandom.AsRange();
    }
    // A stored template is read before the park's services exist: such a handler only passes
    // the flight callback on, as in low graphics.
    if (_services.bus == nullptr || _services.audioClock == nullptr) {
        _services.lowGraphics = true;
    }
}

void HelicopterAnimationHandler::TakeParts(HelicopterParts parts) {
    // Parts are held as references and asked for again at each use, since an object may be
    // destroyed while a routine is still running.
    _shakePoint = RefOf(parts.shakePoint);
    _centrePoint = RefOf(parts.centrePoint);
    _mainRotor = RefOf(parts.mainRotor);
    _tailRotor = RefOf(parts.tailRotor);
    _sources = std::move(parts.sources);
    // This list runs parallel to the sources, index for index, with an empty reference for a null
    // source. Source depends on that when it checks whether an object still exists.
    _sourceObjects.clear();
    for (platform::AudioSource* source : _sources) {
        _sourceObjects.push_back(source != nullptr ? source->Owner().Ref()
                                                   : platform::SceneRef<platform::SceneObject>());
    }
}

void HelicopterAnimationHandler::FindParts() {
    HelicopterParts parts;
    const auto find = [this](const std::string& path) {
        platform::SceneObject* part = Owner().FindChild(path);
        if (part == nullptr) {
            platform::EngineLog::Warning("The helicopter has no part " + path);
        }
        return part;
    };
    parts.shakePoint = find(_paths.shakePoint);
    parts.centrePoint = find(_paths.centrePoint);
    parts.mainRotor = find(_paths.mainRotor);
    parts.tailRotor = find(_paths.tailRotor);
    parts.sources = Owner().GetComponentsInChildren<platform::AudioSource>(true);
    // Schedule alternates between indexes 0 and 1. With fewer sources the missing one's turn
    // passes in silence, but the timing goes on.
    if (parts.sources.size() < 2) {
        platform::EngineLog::Warning("The helicopter has " + std::to_string(parts.sources.size()) +
                                     " audio sources: its engine sounds need two");
    }
    TakeParts(std::move(parts));
}

HelicopterAnimationHandler::~HelicopterAnimationHandler() = default;

void HelicopterAnimationHandler::Awake() {
    if (_findParts) {
        FindParts();
    }
    _mode = AnimationMode::None;
    // Without subscriptions nothing here touches the bus, which may be null in low graphics.
    if (!_services.lowGraphics) {
        kernel::IMessageBus& bus = *_services.bus;
        // The factor stays as it is; setting it again makes SetVolume read the effects volume
        // anew.
        _tokens.push_back(bus.Subscribe<server::SettingsChangedMessage>(
            [this](const server::SettingsChangedMessage&) { SetVolume(_volumeFactor); }));
        _tokens.push_back(
            bus.Subscribe<kernel::HideContextMenuMessage>([this](const kernel::HideContextMenuMessage&) {
                // Opening the transport window lowered the factor: the trip is on, keep the engine.
                if (_volumeFactor == 1.0f) {
                    PlayStopAnimation();
                }
            }));
        _tokens.push_back(bus.Subscribe<kernel::ShowPopupMessage>([this](const kernel::ShowPopupMessage&) {
            // Without a UI service this is false, so a popup then stops the engine.
            const bool overTransportWindow = _services.ui != nullptr && _services.ui->IsAnyWindowOpen() &&
                                             _services.ui->IsTransportWindowCurrent();
            if (!overTransportWindow) {
                PlayStopAnimation();
            }
        }));
        _tokens.push_back(bus.Subscribe<kernel::Navigate>([this](const kernel::Navigate& request) {
            // Both closing a window and going to some window other than the transport one wind the
            // engine down. A flight is not cut short by this, as PlayStopAnimation acts only in
            // Starting.
            if (request.Action == kernel::NavigateAction::Close || request.WindowType != TransportWindow) {
                PlayStopAnimation();
            }
        }));
        if (_services.ui != nullptr) {
            _contextMenuShown = _services.ui->OnContextMenuShown([this](const world::GameEntity* entity) {
                // FindEntity may need some frames to set the entity. Until then the lock gives
                // null, and the check keeps a null argument from matching it.
                const auto own = _entity.lock();
                if (own && entity == own.get()) {
                    PlayStartAnimation();
                }
            });
        }
    }
    _currentSource = 0;
    _startClip = Clip("helicopter_start");
    _loopClip = Clip("helicopter_loop");
    _stopClip = Clip("helicopter_stop");
    SetVolume(1.0f);
}

void HelicopterAnimationHandler::OnStart() {
    StartRoutine(FindEntity());
}

void HelicopterAnimationHandler::OnDestroy() {
    DeInit();
}

// The parent's entity component may not be there yet at the start, so the search is repeated each
// frame until it is found.
platform::Routine HelicopterAnimationHandler::FindEntity() {
    while (true) {
        auto* view = Owner().GetComponentInParent<world::GameEntityComponent>(true);
        if (view != nullptr) {
            _entity = view->GameEntityPtr();
            co_return;
        }
        co_await platform::NextFrame();
    }
}

// A missing sound is not fatal: the result is null, and Schedule then plays nothing and leaves the
// end time where it was. The warning is left out in low graphics, where no sound is scheduled.
std::shared_ptr<platform::AudioClip> HelicopterAnimationHandler::Clip(const char* name) const {
    if (_services.sounds == nullptr || !_services.sounds->Contains(name)) {
        if (!_services.lowGraphics) {
            platform::EngineLog::Warning(std::string("The helicopter has no sound ") + name);
        }
        return nullptr;
    }
    return _services.sounds->GetEntry(name);
}

platform::AudioSource* HelicopterAnimationHandler::Source(std::size_t index) const {
    // The raw pointer says nothing about whether its object still exists, so the reference at the
    // same index is asked before the pointer is handed out.
    if (index >= _sources.size() || _sourceObjects[index].Destroyed()) {
        return nullptr;
    }
    return _sources[index];
}

float HelicopterAnimationHandler::EffectsVolume() const {
    if (_services.settings == nullptr) {
        // Missing settings count as full volume.
        return 100.0f;
    }
    const auto settings = _services.settings->Settings();
    if (!settings) {
        return 100.0f;
    }
    return std::clamp(settings->SFXVolume(), 0.0f, 100.0f);
}

void HelicopterAnimationHandler::SetVolume(float factor) {
    _volumeFactor = factor;
    // The setting runs from 0 to 100 and the source gets a fraction: a factor of 0.5 with the
    // setting at 50 gives 0.25.
    const float volume = factor * EffectsVolume() / 100.0f;
    for (std::size_t i = 0; i < _sources.size(); ++i) {
        if (platform::AudioSource* source = Source(i)) {
            source->SetVolume(volume);
        }
    }
}

float HelicopterAnimationHandler::FrameTime() const {
    return Owner().Graph().Loop().DeltaTime();
}

double HelicopterAnimationHandler::Now() const {
    return _services.audioClock->DspTime();
}

void HelicopterAnimationHandler::Reset(bool stopAudio) {
    if (_callback) {
        // A copy: the callback may start the next flight.
        const std::function<void()> callback = _callback;
        callback();
    }
    _callback = nullptr;
    SetVolume(1.0f);
    _movement.Stop();
    _sound.Stop();
    // PlayFlyAnimation passes false so that the clips queued while starting play on; FlyingSound
    // then continues from the same end time.
    if (stopAudio) {
        for (std::size_t i = 0; i < _sources.size(); ++i) {
            if (platform::AudioSource* source = Source(i)) {
                source->Stop();
                source->SetClip(nullptr);
            }
        }
    }
}

void HelicopterAnimationHandler::PlayStartAnimation() {
    if (_services.lowGraphics) {
        return;
    }
    Reset(true);
    // Draws 0 to 99999; RotorStep treats only 99999 as special. The value holds until the next
    // start, so the choice does not change between frames.
    _randomValue = _services.random(0, 100000);
    _mode = AnimationMode::Starting;
    // Reset has silenced what was queued, so the sound timeline begins anew at the present audio
    // time.
    _soundEndTime = Now();
    _movement = StartRoutine(StartingMovement());
    _sound = StartRoutine(StartingSound());
}

void HelicopterAnimationHandler::PlayStopAnimation() {
    if (_services.lowGraphics || _mode != AnimationMode::Starting) {
        return;
    }
    Reset(true);
    _mode = AnimationMode::Stopping;
    _soundEndTime = Now();
    _movement = StartRoutine(StoppingMovement());
    // The stop clip picks up where the engine stands: a half-spun engine winds down from half way.
    Schedule(_stopClip, 1.0f - _engineStatus);
}

void HelicopterAnimationHandler::PlayFlyAnimation(std::function<void()> callback) {
    // With no flight to wait for, the callback runs at once.
    if (_services.lowGraphics) {
        if (callback) {
            callback();
        }
        return;
    }
    // Outside Starting the request is dropped, and the callback is neither kept nor run.
    if (_mode != AnimationMode::Starting) {
        return;
    }
    // Reset comes before the new callback is stored, because it runs and drops the one it finds.
    Reset(false);
    _mode = AnimationMode::Flying;
    _callback = std::move(callback);
    _movement = StartRoutine(FlyingMovement());
    _sound = StartRoutine(FlyingSound());
}

void HelicopterAnimationHandler::OnOpenTransportWindow() {
    if (!_services.lowGraphics) {
        SetVolume(MIN_VOLUME_FACTOR);
    }
}

platform::RoutineHandle HelicopterAnimationHandler::LowerVolumeOverTime() {
    return StartRoutine(LowerVolume());
}

// Falls evenly with time: from 1.0 it takes STOPPING_DURATION, from 0.5 half of that. The caller
// holds the handle, and Reset does not end this routine.
platform::Routine HelicopterAnimationHandler::LowerVolume() {
    while (_volumeFactor > 0.0f) {
        SetVolume(std::max(0.0f, _volumeFactor - FrameTime() / STOPPING_DURATION));
        co_await platform::NextFrame();
    }
}

void HelicopterAnimationHandler::DeInit() {
    // Subscriptions go first, so no message or context menu can start another animation once Reset
    // has cleaned up.
    _tokens.clear();
    _contextMenuShown.Dispose();
    Reset(true);
}

void HelicopterAnimationHandler::RotorStep(float dt) {
    // Speed grows with the square of the engine status, so at half status the rotors turn at a
    // quarter of full speed. For a rotor of 300 rpm, a frame of 0.02 s at status 0.5 gives a step
    // of 0.03 and a turn of 9 degrees, against 36 at full status.
    const float step = dt * _engineStatus * _engineStatus * DegreesPerSecondPerRpm;
    // One start in 100,000 spins the whole body instead of the rotors.
    if (_randomValue > 99998) {
        if (platform::SceneObject* centre = _centrePoint.Get()) {
            centre->SetLocalRotation(centre->LocalRotation() *
                                     platform::Quaternion::Euler(0.0f, step * MAIN_ROTOR_RPM, 0.0f));
        }
        return;
    }
    if (platform::SceneObject* rotor = _mainRotor.Get()) {
        rotor->SetLocalRotation(rotor->LocalRotation() *
                                platform::Quaternion::Euler(0.0f, step * MAIN_ROTOR_RPM, 0.0f));
    }
    if (platform::SceneObject* rotor = _tailRotor.Get()) {
        rotor->SetLocalRotation(rotor->LocalRotation() *
                                platform::Quaternion::Euler(step * TAIL_ROTOR_RPM, 0.0f, 0.0f));
    }
}

// The first loop raises the status by each frame's share of STARTING_DURATION, so an engine
// already at 0.5 needs half of that time. The second keeps the rotors at full speed and has no end
// of its own: Reset stops it when another animation begins.
platform::Routine HelicopterAnimationHandler::StartingMovement() {
    while (_engineStatus < 1.0f) {
        co_await platform::EndOfFrame();
        _engineStatus = std::min(1.0f, _engineStatus + FrameTime() / STARTING_DURATION);
        RotorStep(FrameTime());
    }
    while (true) {
        co_await platform::EndOfFrame();
        RotorStep(FrameTime());
    }
}

platform::Routine HelicopterAnimationHandler::StoppingMovement() {
    while (true) {
        co_await platform::EndOfFrame();
        // An engine stopped at 0.5 needs half of STOPPING_DURATION. The mode stays Stopping until
        // the status reaches 0.
        _engineStatus = std::max(0.0f, _engineStatus - FrameTime() / STOPPING_DURATION);
        RotorStep(FrameTime());
        if (_engineStatus <= 0.0f) {
            _mode = AnimationMode::None;
            co_return;
        }
    }
}

platform::Routine HelicopterAnimationHandler::FlyingMovement() {
    platform::SceneObject* shake = _shakePoint.Get();
    // Each frame's shake is applied to this starting rotation and not to the current one, so the
    // small angles do not add up.
    const platform::Quaternion baseRotation =
        shake != nullptr ? shake->LocalRotation() : platform::Quaternion::Identity();
    if (shake != nullptr && _services.tweens != nullptr) {
        // Only the height changes, and FLYING_HEIGHT is the y to reach, not a distance to climb.
        // The tween moves the object while the loop below writes only its rotation, so the two do
        // not disturb each other.
        platform::Vector3 target = shake->Position();
        target.y = FLYING_HEIGHT;
        _services.tweens->Move(*shake, target, FLYING_DURATION)->SetEase(platform::Ease::InQuad);
    }
    // The shake swings about a horizontal axis drawn once per flight (within 90 degrees of x).
    const float axisAngle =
        static_cast<float>(_services.random(-90, 91)) * std::numbers::pi_v<float> / 180.0f;
    float elapsed = 0.0f;
    while (elapsed < FLYING_DURATION) {
        co_await platform::EndOfFrame();
        elapsed += FrameTime();
        RotorStep(FrameTime());
        if (platform::SceneObject* point = _shakePoint.Get()) {
            const float t = std::min(elapsed, FLYING_DURATION);
            // At a twentieth of the flight the sine is at its first peak, giving 0.5 degrees; five
            // full swings follow from there to the end. The last frame is set to exactly 0, which
            // leaves the body in its starting rotation.
            const float angle = t < FLYING_DURATION
                                    ? ShakeStrength * std::sin(2.0f * std::numbers::pi_v<float> *
                                                               ShakeVibrations * t / FLYING_DURATION)
                                    : 0.0f;
            point->SetLocalRotation(baseRotation * platform::Quaternion::Euler(angle * std::cos(axisAngle),
                                                                               0.0f,
                                                                               angle * std::sin(axisAngle)));
        }
    }
    if (_callback) {
        // Kept: the next reset calls it once more.
        const std::function<void()> callback = _callback;
        callback();
    }
}

void HelicopterAnimationHandler::Schedule(const std::shared_ptr<platform::AudioClip>& clip,
                                          float startFraction) {
    platform::AudioSource* source = Source(_currentSource);
    if (clip) {
        // For a stop at engine status 0.25 the start fraction is 0.75: an 8 second clip begins at
        // second 6 and moves the end time on by 2 seconds.
        const double duration = static_cast<double>(clip->Length()) * (1.0 - startFraction);
        if (source != nullptr) {
            source->SetClip(clip);
            source->SetTime(clip->Length() * startFraction);
            source->PlayScheduled(_soundEndTime, *_services.audioClock);
        }
        _lastClipDuration = duration;
        // The end time moves on even when the source is gone, so the clips that follow keep their
        // places.
        _soundEndTime += duration;
    }
    // Clips that follow each other use different sources, so the next one can be prepared while
    // the current one is still sounding.
    _currentSource = _currentSource == 0 ? 1 : 0;
}

void HelicopterAnimationHandler::ScheduleLoopWhenDue() {
    // With sound queued until second 20, the next loop is queued once the clock has passed 19.
    // Queueing ahead on the audio clock keeps the join independent of when a frame falls.
    if (_loopClip && Now() > _soundEndTime - LoopLeadSeconds) {
        Schedule(_loopClip, 0.0f);
    }
}

platform::Routine HelicopterAnimationHandler::StartingSound() {
    // The clip starts at the engine's present status: a restart during a wind-down at 0.4 skips
    // the first 40 percent of it.
    Schedule(_startClip, _engineStatus);
    while (true) {
        ScheduleLoopWhenDue();
        co_await platform::EndOfFrame();
    }
}

// Starts no clip of its own. It goes on queueing loops after the end time left by StartingSound,
// so the sound runs on unbroken into the flight.
platform::Routine HelicopterAnimationHandler::FlyingSound() {
    while (true) {
        ScheduleLoopWhenDue();
        co_await platform::EndOfFrame();
    }
}

// The services function is called for each component created and not once at registration, so a
// helicopter gets the services as they stand at that moment.
void RegisterHelicopter(platform::ComponentRegistry& registry, std::function<HelicopterServices()> services) {
    platform::ComponentRegistry::Entry entry;
    entry.name = "HelicopterAnimationHandler";
    entry.type = typeid(HelicopterAnimationHandler);
    entry.create = [services = std::move(services)] {
        return std::unique_ptr<platform::Component>(
            platform::MakeComponent<HelicopterAnimationHandler>(services(), HelicopterPartPaths{}));
    };
    entry.read = [](platform::Component& component, platform::TemplateReadContext& context) {
        platform::TemplateFieldReader reader(context);
        static_cast<HelicopterAnimationHandler&>(component).PartPaths().Visit(reader);
        // This has to follow Visit, which reads the fields that are known.
        reader.RefuseUnknownFields();
    };
    entry.copy = [](const platform::Component& from, platform::Component& to,
                    platform::TemplateCopyContext&) {
        // Only the paths are copied. The copy looks up its own parts in Awake and its own entity
        // from OnStart, so it never points at the scene objects of the original.
        static_cast<HelicopterAnimationHandler&>(to).PartPaths() =
            static_cast<const HelicopterAnimationHandler&>(from).PartPaths();
    };
    registry.Add(std::move(entry));
}

} // namespace mirelon::movement
