#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/seams/ILoadingScreen.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/SceneRef.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace mirelon::kernel {
class IServiceLocator;
class ServiceManager;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Animator;
class Button;
class Image;
class SceneGraph;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::ui {

// The loading screen of the start, of a session reload and of a park switch. At start it counts
// the services that finish initialising plus three park milestones (the first simulation answer
// one step, the extension signs two) and shows the count as a bar with a percentage; once
// everything is in and the assets are preloaded, the start button appears, and pressing it
// publishes LoadingScreenHiddenMessage. A park switch shows the spinning wheel instead and ends
// with HideLoadingScreenMessage.
class LoadingScreen : public platform::Component, public kernel::ILoadingScreen {
public:
    static constexpr std::int32_t AdditionalLoadAmount = 3;

    // The loading screen of the graph, active or not.
    static LoadingScreen* Instance(const platform::SceneGraph& graph);
    // The caption's percentage of done of total steps: a whole number rounded half to even.
    static std::string PercentageText(std::int32_t done, std::int32_t total);

    bool IsVisible() const override { return _isVisible; }
    void ParkSwitchLoadingScreen() override;
    void SessionReloadLoadingScreen() override;
    // Hides the screen once the park is ready; before that it does nothing.
    void OnPressStart();
    bool ValidateParkReady();

    std::int32_t ToInitialize() const { return _toInitialize; }
    std::int32_t AlreadyInitialized() const { return _alreadyInitialized; }
    bool ParkReady() const { return _parkReady; }
    std::string Caption() const { return _loadingText + _percentageText; }
    const std::vector<std::string>& Tips() const { return _tips; }

    platform::SceneObject* _progressBar = nullptr; // the bar's holder
    platform::Image* _progressFill = nullptr;      // filled by the share done
    platform::TextLabel* _progressText = nullptr;  // the caption
    platform::SceneObject* _wheelImage = nullptr;
    platform::Button* _startButton = nullptr;
    platform::TextLabel* _startButtonText = nullptr;
    platform::TextLabel* _supportIdText = nullptr;
    platform::TextLabel* _clientVersionText = nullptr;
    platform::TextLabel* _tipText = nullptr; // shows the first of the shuffled tips
    platform::Animator* _animator = nullptr;

    template <class V> void Visit(V& v) {
        v("_progressBar", _progressBar);
        v("_progressFill", _progressFill);
        v("_progressText", _progressText);
        v("_wheelImage", _wheelImage);
        v("_startButton", _startButton);
        v("_startButtonText", _startButtonText);
        v("_supportIdText", _supportIdText);
        v("_clientVersionText", _clientVersionText);
        v("_tipText", _tipText);
        v("_animator", _animator);
    }

    void Awake() override;
    void OnUpdate(float dt) override;
    void OnDestroy() override;

private:
    void OnLoggedIn();
    void IncreaseProgressBarCurrentAmount(std::int32_t increment);
    void RefreshCaption();
    void ReadyLoadingScreen();
    void ReportFirstStart(const std::string& warning);
    void StartDots();
    platform::Routine Dots(platform::SceneRef<LoadingScreen> self);
    std::string Loca(const std::string& key) const;
    std::string AppVersion() const;
    std::int32_t CountToInitialize() const;

    kernel::IServiceLocator* _locator = nullptr;
    std::vector<kernel::MessageSubscriptionToken> _subscriptions;
    std::int32_t _toInitialize = AdditionalLoadAmount;
    std::int32_t _alreadyInitialized = 0;
    platform::RoutineHandle _dotCoroutine;
    bool _preloadDone = false;
    bool _visualParkExtensionSpawningDone = false;
    bool _firstTickDone = false;
    bool _parkReady = false;
    bool _gameFirstStartup = true;
    bool _isVisible = true;
    bool _parkSwitch = false; // shown by ParkSwitchLoadingScreen: HideLoadingScreenMessage ends it
    float _wheelAngle = 0.0f;
    std::string _percentageText;
    std::string _loadingText;
    std::vector<std::string> _tips;
    kernel::MessageSender _sender{this};
};

// The loading screen of the running client, made from "Prefabs/UI/LoadingScreen", kept across
// scenes and registered as the scene root's kernel::ILoadingScreen. None (and an error line) when
// the template is missing.
LoadingScreen* CreateLoadingScreen(platform::SceneGraph& graph, kernel::ServiceManager& services);

} // namespace mirelon::ui
