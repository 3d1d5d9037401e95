#pragma once

#include <algorithm>

namespace mirelon::movement {

class JobType;

// A need that grows by a step on every new cell; its value stays within 0 … 1.
class BehaviourNeed {
public:
    BehaviourNeed(const JobType& jobType, float changePerStep, float passByModifier)
        : _jobType(&jobType), _changePerStep(changePerStep), _passByModifier(passByModifier) {}

    const JobType& GetJobType() const { return *_jobType; }
    float ChangePerStep() const { return _changePerStep; }
    // Carried for the visitors' needs; the animals do not use it.
    float PassByModifier() const { return _passByModifier; }
    float Current() const { return _current; }
    void Current(float value) { _current = std::clamp(value, 0.0f, 1.0f); }

private:
    const JobType* _jobType;
    float _changePerStep;
    float _passByModifier;
    float _current = 0.0f;
};

} // namespace mirelon::movement
