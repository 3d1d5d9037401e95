#pragma once

#include "kernel/values/RandomGenerator.h"
#include "platform/core/Subscription.h"
#include "platform/scene/Component.h"

#include <optional>
#include <string>
#include <vector>

namespace mirelon::movement {

// Picks a weighted random variant each time the animator enters a group of states (a sub-state
// machine), and writes its index to an integer parameter that the group's transitions read.
// Sits on the object of the animator.
class RandomIntBehaviour : public platform::Component {
public:
    // random: draws in [min, max); empty: a generator of its own.
    explicit RandomIntBehaviour(kernel::RandomRange random = {});

    // The index whose running total of probabilities first reaches r (r in 0..99); none when the
    // totals stay below r.
    static std::optional<int> PickIndex(const std::vector<int>& probabilities, int r);

    std::string ParameterName = "RandomInt";
    // Percentages in variant order.
    std::vector<int> Probabilities;
    // The states of the group; entering one of them from outside the group is entering it.
    std::vector<std::string> States;

    template <class V> void Visit(V& v) {
        v("parameterName", ParameterName);
        v("probabilities", Probabilities);
        v("states", States);
    }

    void OnEnable() override;
    void OnDisable() override;

private:
    void OnStateEntered(std::int32_t nameHash);
    void OnGroupEntered();

    kernel::RandomRange _random;
    kernel::RandomGenerator _ownRandom;
    bool _inside = false;
    platform::Subscription _entries;
};

} // namespace mirelon::movement
