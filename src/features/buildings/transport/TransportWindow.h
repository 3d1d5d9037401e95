#pragma once

#include "features/buildings/transport/TransportServices.h"
#include "features/buildings/transport/TransportWindowAction.h"
#include "park/construction/ConstructionSeams.h"
#include "park/records/ParkType.h"
#include "platform/loop/Routine.h"
#include "server/wallet/VOPrice.h"
#include "ui/windows/BaseWindow.h"

#include <optional>

namespace mirelon::park {
class IParkTemplate;
}
namespace mirelon::platform {
class Button;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
}

namespace mirelon::features {

// The travel window of the transport building: the jurassic park to enter or to buy, and the way
// back to the main park. A flight plays the helicopter's take-off and then switches park; after a
// purchase the flight waits, behind the park-switch loading screen, for the server's answer.
class TransportWindow : public ui::WindowWithAction<TransportWindowAction>, public park::ITransportWindow {
public:
    // How long a flight after a purchase waits for the server's answer before it gives up.
    static constexpr float AnswerTimeoutSeconds = 30.0f;

    TransportWindow();
    ~TransportWindow() override;

    void EnterMainPark() { SetFlightTarget(park::ParkType::main); }
    void EnterJurassicEraPark() { SetFlightTarget(park::ParkType::jurassic); }
    void BuyJurassicEraPark();
    void OpenParkOverviewWindow() {}

    void SetFlightTarget(park::ParkType type);
    // The helicopter's callback; a second one only closes the window.
    void SwitchPark();
    void Refresh();

    void JurassicEraParkBackendUnlocked(bool unlocked) override { _backendUnlocked = unlocked; }
    bool JurassicEraParkBackendUnlocked() const { return _backendUnlocked; }
    bool Switching() const { return _switching; }
    void PlayCloseSound() override {}
    void SpecialInit() override;

    platform::SceneObject* _windowElements = nullptr;
    platform::SceneObject* _windowOverlay = nullptr;
    ui::PriceDisplay* _jurassicParkPriceDisplay = nullptr;
    platform::Button* _mainParkEnterButton = nullptr;
    platform::Button* _jurassicParkEnterButton = nullptr;
    platform::Button* _jurassicParkPriceButton = nullptr;
    platform::TextLabel* _jurassicParkHeader = nullptr;
    platform::TextLabel* _jurassicParkDescription = nullptr;
    platform::TextLabel* _jurassicParkLevel = nullptr;
    platform::SceneObject* _jurassicParkLock = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_windowElements", _windowElements);
        v("_windowOverlay", _windowOverlay);
        v("_jurassicParkPriceDisplay", _jurassicParkPriceDisplay);
        v("_mainParkEnterButton", _mainParkEnterButton);
        v("_jurassicParkEnterButton", _jurassicParkEnterButton);
        v("_jurassicParkPriceButton", _jurassicParkPriceButton);
        v("_jurassicParkHeader", _jurassicParkHeader);
        v("_jurassicParkDescription", _jurassicParkDescription);
        v("_jurassicParkLevel", _jurassicParkLevel);
        v("_jurassicParkLock", _jurassicParkLock);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;
    void WindowActionInit() override;

private:
    void ApplyWindowAction();
    void CloseNow();
    void SendSwitch(park::ParkType type);
    platform::Routine DelayedSwitch();
    std::optional<park::ParkType> CurrentParkType() const;

    TransportServices _services;
    const park::IParkTemplate* _jurassicParkTemplate = nullptr;
    std::optional<server::VOPrice> _jurassicParkPrice;
    park::ParkType _flightTarget = park::ParkType::main;
    bool _switching = false;
    bool _backendUnlocked = true;
    // The delayed switch is waiting for the purchase's answer.
    bool _waitingForPurchase = false;
    bool _actionPending = false;
    platform::RoutineHandle _delayedSwitch;
    kernel::MessageSubscriptionToken _parkLoaded;
};

} // namespace mirelon::features
