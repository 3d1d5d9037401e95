#pragma once

#include "kernel/messages/MessageBase.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

// The advisor's hint requests. Feature code anywhere publishes them; the HUD's advisor shows one
// hint at a time (ui/hints). They live here so the input modes can raise hints too.

namespace mirelon::input {

enum class AdvisorHintPriority : std::int32_t {
    Low = 0,
    Normal = 1,
    Important = 2,
    Tutorial = 3,
    TutorialFinished = 4
};

struct AdvisorHintConfig {
    AdvisorHintConfig(std::string hintType, std::string text,
                      AdvisorHintPriority priority = AdvisorHintPriority::Normal, float lifeTime = 0.0f,
                      bool showMenuButtons = false, bool overrideSorting = false,
                      std::int32_t sortingOrder = 10, bool onlyHide = false)
        : HintType(std::move(hintType)), Text(std::move(text)), Priority(priority), LifeTime(lifeTime),
          ShowMenuButtons(showMenuButtons), OverrideSorting(overrideSorting), SortingOrder(sortingOrder),
          OnlyHide(onlyHide) {}

    // Identity of the hint, matched by HideAdvisorHintMessage.
    std::string HintType;
    // The portrait's sprite name while this hint is up; none keeps the current one.
    std::optional<std::string> ProviderIcon;
    // Already localised.
    std::string Text;
    // Carried only: a new hint always replaces the shown one.
    AdvisorHintPriority Priority;
    // Above 0: the hint ends by itself after this many seconds.
    float LifeTime;
    // The bubble sits lower, clear of the menu buttons.
    bool ShowMenuButtons;
    // The advisor's canvas draws above the others.
    bool OverrideSorting;
    std::int32_t SortingOrder;
    // At the end of the lifetime only minimise the bubble.
    bool OnlyHide;
};

class ShowAdvisorHintMessage : public kernel::MessageBase {
public:
    ShowAdvisorHintMessage(kernel::SenderRef sender, AdvisorHintConfig config)
        : MessageBase(std::move(sender)), Config(std::move(config)) {}
    AdvisorHintConfig Config;
};

class HideAdvisorHintMessage : public kernel::MessageBase {
public:
    // No hint type: whatever hint is shown.
    HideAdvisorHintMessage(kernel::SenderRef sender, std::optional<std::string> hintType,
                           bool forceHide = false)
        : MessageBase(std::move(sender)), HintType(std::move(hintType)), ForceHide(forceHide) {}
    std::optional<std::string> HintType;
    bool ForceHide;
};

} // namespace mirelon::input
