#pragma once

#include "server/seams/INotificationBase.h"
#include "ui/popups/ActionSwipeList.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IInputManager;
}
namespace mirelon::platform {
class Image;
class ParticleSystem;
class RoutineHost;
} // namespace mirelon::platform
namespace mirelon::server {
class IActionFactory;
class PromoReferrerRewardNotification;
} // namespace mirelon::server

namespace mirelon::ui {

class SwipeListConfig;

// The promotion-reward popup's view: hosts the server layer's popup logic with the character
// image, the dust and the reward list of its template. The opening animation plays the dust and
// drops the rewards through the methods "PlayDust" and "DropRewards".
class PromoReferrerRewardNotification : public BaseNotification {
public:
    PromoReferrerRewardNotification();
    ~PromoReferrerRewardNotification() override;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    // Through the popup logic, which closes through the base.
    void Close() override;
    // None until the view has come to life with its services.
    server::PromoReferrerRewardNotification* Logic() const { return _logic.get(); }

    platform::Image* _characterImage = nullptr;
    platform::ParticleSystem* _dust1 = nullptr;
    platform::ParticleSystem* _dust2 = nullptr;
    SwipeListConfig* _actionConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_characterImage", _characterImage);
        v("_dust1", _dust1);
        v("_dust2", _dust2);
        v("_actionConfig", _actionConfig);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void LateInit() override;
    void ProcessData(const PopupFields& fields) override;

private:
    // The base's own handling, which the logic calls back into.
    class Base : public server::INotificationBase {
    public:
        explicit Base(PromoReferrerRewardNotification& view) : _view(view) {}
        void ProcessData(const kernel::INotificationData& data) override;
        void Close() override;

    private:
        PromoReferrerRewardNotification& _view;
    };

    Base _base{*this};
    server::IActionFactory* _actions = nullptr;
    kernel::IInputManager* _input = nullptr;
    std::unique_ptr<ActionSwipeList> _actionList;
    // Before the logic: its drop routine runs here and is stopped when the logic goes.
    std::unique_ptr<platform::RoutineHost> _routines;
    std::unique_ptr<server::PromoReferrerRewardNotification> _logic;
};

} // namespace mirelon::ui
