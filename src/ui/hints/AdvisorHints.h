#pragma once

#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/MessageSender.h"
#include "platform/loop/Routine.h"
#include "platform/tween/Ease.h"
#include "ui/binding/ViewModelBehavior.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class Navigate;
}
namespace mirelon::platform {
class Button;
class Canvas;
class Image;
class LayoutGroup;
class TextLabel;
class Tween;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::server {
class ISettingsManager;
class IUserManager;
} // namespace mirelon::server

namespace mirelon::ui {

using input::AdvisorHintConfig;
using input::AdvisorHintPriority;
using input::HideAdvisorHintMessage;
using input::ShowAdvisorHintMessage;

// The guidance triggers that are active now (the guidance subsystem implements it).
class ITriggerManager {
public:
    virtual ~ITriggerManager() = default;
    // None when the triggers are not known yet.
    virtual std::optional<std::vector<std::string>> ActiveTriggerIds() const = 0;
};

// The advisor's speech bubble: shows one config's text, pops, ends or shrinks after its lifetime.
class AdvisorHintViewModel : public platform::Component {
public:
    static constexpr const char* StandardAdvisorIcon = "HUD_advisor_v2";
    static constexpr float MenuButtonsOffset = 125.0f;

    platform::Image* ProviderImage = nullptr;
    platform::TextLabel* Text = nullptr;
    platform::LayoutGroup* BackgroundLayoutGroup = nullptr;
    // The bus the lifetime's hide goes out on.
    kernel::IMessageBus* Bus = nullptr;
    // The pop and resize tweens; without them the bubble takes its end scale at once.
    platform::TweenManager* Tweens = nullptr;

    const std::optional<AdvisorHintConfig>& Config() const { return _config; }
    void SetConfig(std::optional<AdvisorHintConfig> config) { _config = std::move(config); }

    template <class V> void Visit(V& v) {
        v("ProviderImage", ProviderImage);
        v("Text", Text);
        v("BackgroundLayoutGroup", BackgroundLayoutGroup);
    }

    void Refresh();
    void ResetProvider();
    // Also bound to a tap on the bubble.
    void ToggleMinimized();

    bool Minimized() const { return _minimized; }
    bool Moved() const { return _moved; }

private:
    platform::Routine PopAnimation();
    platform::Routine LifeTime(AdvisorHintConfig config);
    platform::Routine Maximize();
    // Scales the bubble to `scale`, replacing a resize still running; at once without tweens.
    void ScaleTo(float scale, float duration, platform::Ease ease, std::function<void()> then = {});

    std::optional<AdvisorHintConfig> _config;
    bool _minimized = false;
    bool _moved = false;
    kernel::MessageSender _sender{this};
    platform::RoutineHandle _lifeTime;
    platform::RoutineHandle _pop;
    std::shared_ptr<platform::Tween> _resize;
};

// The HUD advisor: one hint at a time, each new one replacing the shown one; hidden while a window
// without advisor is open and back when it closes; nothing at all when the player switched hints
// off. During the prologue it raises its own hints and refuses unforced hides.
class AdvisorHintsRenderManager : public ViewModelBehavior {
public:
    static constexpr const char* FirstPrologueTrigger = "trigger_01_prologue_01";
    static constexpr const char* SecondPrologueTrigger = "trigger_02_prologue_02";

    AdvisorHintViewModel* AdvisorHint = nullptr;
    platform::Canvas* ContainerCanvas = nullptr;
    platform::Canvas* BubbleCanvas = nullptr;

    template <class V> void Visit(V& v) {
        v("AdvisorHint", AdvisorHint);
        v("ContainerCanvas", ContainerCanvas);
        v("BubbleCanvas", BubbleCanvas);
    }

    void ActivateAdvisor();
    void DeactivateAdvisor();
    void ShowHint();
    void DestroyActiveHint();

    bool AdvisorActive() const { return _advisorActive; }
    const std::optional<AdvisorHintConfig>& PendingConfig() const { return _config; }

    void OnUpdate(float dt) override;

protected:
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

private:
    void OnShow(const ShowAdvisorHintMessage& message);
    void OnHide(const HideAdvisorHintMessage& message);
    void OnNavigate(const kernel::Navigate& message);
    void OnPopupClosed(const std::string& popupType);
    void ShowPrologueHint();
    bool HintsSwitchedOff() const;
    bool PrologueRunning() const;
    void RestoreAfterCover();

    std::optional<AdvisorHintConfig> _config;
    bool _advisorActive = true;
    server::ISettingsManager* _settingsManager = nullptr;
    ITriggerManager* _triggerManager = nullptr;
    // The player is the manager's, and a reload's login gives it a new one.
    server::IUserManager* _userManager = nullptr;
    platform::Button* _button = nullptr;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::ui
