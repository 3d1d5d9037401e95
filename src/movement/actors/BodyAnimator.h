#pragma once

#include "movement/IAnimator.h"
#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneRef.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace mirelon::movement {

// The animator of a body as its controller and animator writer see it. It holds the scene
// animator weakly: once its object is gone every write is dropped. An animator component removed
// from a live object is noticed by IsCurrent, after which the controller binds the one it finds
// again. Another IAnimator may stand in for the scene animator (a body driven without one).
class BodyAnimator final : public IAnimator {
public:
    void Bind(platform::Animator* animator) {
        _scene = animator != nullptr ? platform::RefTo(*animator) : platform::SceneRef<platform::Animator>();
        _confirmedOn = nullptr;
        _lastWrites.clear();
    }
    void Substitute(IAnimator* animator) { _substitute = animator; }
    bool IsBound() const { return _substitute != nullptr || _scene.Get() != nullptr; }
    // Bound, and to the animator the object now has. Asked in every step: the object's
    // components are searched again only once they have changed.
    bool IsCurrent(const platform::SceneObject& owner) const {
        if (_substitute != nullptr) {
            return true;
        }
        const platform::Animator* scene = _scene.Get();
        if (scene == nullptr) {
            return false;
        }
        if (_confirmedOn == &owner && _confirmedAt == owner.ComponentChanges()) {
            return true;
        }
        if (owner.GetComponent<platform::Animator>() != scene) {
            return false;
        }
        _confirmedOn = &owner;
        _confirmedAt = owner.ComponentChanges();
        return true;
    }

    float Speed() const override {
        if (_substitute != nullptr) {
            return _substitute->Speed();
        }
        const auto* scene = _scene.Get();
        return scene != nullptr ? scene->Speed() : 0.0f;
    }
    void Speed(float speed) override {
        Apply([&](auto& a) { a.Speed(speed); });
    }
    void SetTrigger(const std::string& name) override {
        Apply([&](auto& a) { a.SetTrigger(name); });
    }
    void ResetTrigger(const std::string& name) override {
        Apply([&](auto& a) { a.ResetTrigger(name); });
    }
    void SetBool(const std::string& name, bool value) override {
        if (_substitute != nullptr) {
            _substitute->SetBool(name, value);
            return;
        }
        WriteScene(name, true, value ? 1.0f : 0.0f, [&](platform::Animator& a) { a.SetBool(name, value); });
    }
    void SetInteger(const std::string& name, int value) override {
        Apply([&](auto& a) { a.SetInteger(name, value); });
    }
    void SetFloat(const std::string& name, float value) override {
        if (_substitute != nullptr) {
            _substitute->SetFloat(name, value);
            return;
        }
        WriteScene(name, false, value, [&](platform::Animator& a) { a.SetFloat(name, value); });
    }
    bool IsInState(const std::string& name) const override {
        if (_substitute != nullptr) {
            return _substitute->IsInState(name);
        }
        const auto* scene = _scene.Get();
        return scene != nullptr && scene->IsInState(name);
    }
    float NormalizedTime() const override {
        if (_substitute != nullptr) {
            return _substitute->NormalizedTime();
        }
        const auto* scene = _scene.Get();
        return scene != nullptr ? scene->NormalizedTime() : 0.0f;
    }

private:
    template <class F> void Apply(F&& f) {
        if (_substitute != nullptr) {
            f(*_substitute);
        } else if (auto* scene = _scene.Get()) {
            f(*scene);
        }
    }

    platform::SceneRef<platform::Animator> _scene;
    IAnimator* _substitute = nullptr;
    // The object on which the bound animator was last found first, and its component count then.
    mutable const platform::SceneObject* _confirmedOn = nullptr;
    mutable std::uint64_t _confirmedAt = 0;
    // The writer sets the speed, the turns and the move flag in every step, mostly to what they
    // hold: a value written again with no parameter of the animator changed since (its revision
    // stands) is there already and needs no search by name.
    template <class Set> void WriteScene(const std::string& name, bool isBool, float value, Set set) {
        platform::Animator* scene = _scene.Get();
        if (scene == nullptr) {
            return;
        }
        LastWrite* last = nullptr;
        for (LastWrite& write : _lastWrites) {
            if (write.isBool == isBool && write.name == name) {
                last = &write;
                break;
            }
        }
        if (last != nullptr && last->revision == scene->ParameterRevision() && last->value == value) {
            return;
        }
        set(*scene);
        if (last == nullptr) {
            if (_lastWrites.size() == MaxLastWrites) {
                return;
            }
            last = &_lastWrites.emplace_back();
            last->name = name;
            last->isBool = isBool;
        }
        last->value = value;
        last->revision = scene->ParameterRevision();
    }

    // Each value last written to the bound animator, and the animator's parameter revision after it.
    struct LastWrite {
        std::string name;
        bool isBool = false;
        float value = 0.0f;
        std::uint64_t revision = 0;
    };
    static constexpr std::size_t MaxLastWrites = 8;
    std::vector<LastWrite> _lastWrites;
};

} // namespace mirelon::movement
