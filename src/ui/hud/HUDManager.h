#pragma once

#include "kernel/messages/MessageSender.h"
#include "kernel/seams/IHudManager.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/binding/ViewModelBehavior.h"

#include <cstdint>

namespace mirelon::platform {
class SceneGraph;
class SceneObject;
} // namespace mirelon::platform
namespace mirelon::server {
class SwitchToOtherUserParkMessage;
}

namespace mirelon::ui {

class IFriendHud;

// Shows the main HUD in the own park and the friend, applicant or guild-member HUD in another
// player's park.
class HUDManager : public ViewModelBehavior, public kernel::IHudManager {
public:
    // The manager from its creation until the application is de-initialised; none otherwise.
    static HUDManager* Instance(const platform::SceneGraph& graph);

    IFriendHud* GetFriendHud() const;
    // True when the feed widget exists and reports itself visible.
    bool FeedWidgetActive() const override;
    kernel::NeedPanel ShownNeedPanel() const override;

    platform::SceneObject* _hudMainPark = nullptr;
    platform::SceneObject* _hudFriendPark = nullptr;
    platform::SceneObject* _hudApplicantPark = nullptr;
    platform::SceneObject* _hudGuildMemberPark = nullptr;
    platform::SceneObject* _feedWidget = nullptr;
    platform::SceneObject* _careWidget = nullptr;
    platform::SceneObject* _playWidget = nullptr;

    template <class V> void Visit(V& v) {
        v("_hudMainPark", _hudMainPark);
        v("_hudFriendPark", _hudFriendPark);
        v("_hudApplicantPark", _hudApplicantPark);
        v("_hudGuildMemberPark", _hudGuildMemberPark);
        v("_feedWidget", _feedWidget);
        v("_careWidget", _careWidget);
        v("_playWidget", _playWidget);
    }

protected:
    void OnAwake() override;
    void Init() override;

private:
    void ShowOwnPark();
    void ShowOtherPark(const server::SwitchToOtherUserParkMessage& message);
    void OnDeInitialize();

    bool _registered = false;
    kernel::MessageSender _sender{this};
    // Subscribed on the first enable and kept, so the manager always hears the de-initialisation.
    kernel::MessageSubscriptionToken _deInitSubscription;
};

} // namespace mirelon::ui
