#pragma once

#include "boosters/lottery/LotteryWheel.h"
#include "features/buildings/lottery/LotteryModule.h"
#include "platform/loop/Routine.h"
#include "ui/windows/BaseWindow.h"

#include <memory>
#include <vector>

namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::server {
class IActionFactory;
class IVisualizableAction;
} // namespace mirelon::server

namespace mirelon::boosters {

class LotteryManager;
class LotteryMessage;

// The drawn reward of one opening. A currency prize is credited exactly once, when the player
// collects it or the window closes, whichever comes first; the flight to the HUD only shows it.
class LotteryPrize {
public:
    explicit LotteryPrize(std::shared_ptr<server::IVisualizableAction> action);
    const std::shared_ptr<server::IVisualizableAction>& Action() const { return _action; }
    // Adds the product the server chose now; a currency waits for Credit.
    void Execute();
    void Credit();
    bool Credited() const { return _credited; }

private:
    std::shared_ptr<server::IVisualizableAction> _action;
    bool _credited = false;
};

// The treasure chest's prize wheel: it asks the server for the reward, lays the template's
// rewards out on twelve parts with the drawn one among them, spins a marker until it stops on
// the drawn reward and lets the player collect it.
class LotteryWindow : public ui::WindowWithAction<features::LotteryWindowAction> {
public:
    static constexpr const char* WindowType = "LotteryWindow";

    void OnLotteryMessage(const LotteryMessage& message);
    void OnCollectClicked();
    void EndCollect(bool waitForEffect);

    platform::SceneObject* _parts = nullptr;
    platform::SceneObject* _selected = nullptr;
    platform::SceneObject* _loadingObject = nullptr;
    platform::Button* _closeButton = nullptr;
    platform::Button* _slowCloseButton = nullptr;
    platform::Button* _collectButton = nullptr;
    platform::Button* _bigCollectButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_parts", _parts);
        v("_selectedRectTransform", _selected);
        v("_loadingObject", _loadingObject);
        v("_closeButton", _closeButton);
        v("_slowCloseButton", _slowCloseButton);
        v("_collectButton", _collectButton);
        v("_bigCollectButton", _bigCollectButton);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void DeInit() override;

private:
    void HideAll();
    void OnCollectReady();
    void SetRewards();
    void ShowPart(std::size_t index);
    platform::Routine CollectAnimation();
    platform::Routine WaitForEffect();
    void Fail(const std::string& reason);

    LotteryManager* _manager = nullptr;
    server::IActionFactory* _actions = nullptr;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _templateRewards;
    std::vector<std::shared_ptr<server::IVisualizableAction>> _wheel;
    std::unique_ptr<LotteryPrize> _prize;
    std::size_t _chosenPart = 0;
    bool _isClosing = false;
    kernel::MessageSubscriptionToken _subToken;
    platform::RoutineHandle _collectAnimation;
};

} // namespace mirelon::boosters
