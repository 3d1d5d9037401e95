#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/ServiceManager.h"
#include "park/paths/IEntityHelpNotification.h"
#include "platform/core/Subscription.h"
#include "server/account/Help.h"
#include "ui/account/IHelpNotification.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace mirelon::kernel {
class IMessageBus;
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui
namespace mirelon::server {
class IUserManager;
}

namespace mirelon::kernel {
class ServiceCatalog;
}

namespace mirelon::features {

// The tip popup's data: the standard data, the player's tip it explains (none when the player
// has no tip of that id) and the park object that raised it, if any.
class HelpNotificationData : public kernel::StandardNotificationData {
public:
    static constexpr const char* PopupType = "HelpNotification";

    HelpNotificationData(kernel::NotificationConfig config, std::string title, std::int32_t priority);

    std::optional<server::VOHelp> HelpData;
    // Weak: an object removed while its tip is open gets no follow-up.
    std::weak_ptr<world::GameEntity> Sender;
};

// One step of a tip: its text in a bubble, or its picture with the step's illustration beneath.
class HelpStepViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _image = nullptr;
    platform::SceneObject* _bubble = nullptr;
    platform::TextLabel* _bubbleText = nullptr;

    template <class V> void Visit(V& v) {
        v("_image", _image);
        v("_bubble", _bubble);
        v("_bubbleText", _bubbleText);
    }

    const std::optional<server::VOHelpStep>& HelpStep() const { return _helpStep; }
    void HelpStep(std::optional<server::VOHelpStep> step);
    void Refresh();
    // The illustration of the step shown, or none.
    platform::SceneObject* Illustration() const { return _instantiatedTip; }

    // Where the steps' illustrations are stored, one template per step id.
    static constexpr const char* IllustrationFolder = "Prefabs/UI/HelpImages/";

private:
    std::optional<server::VOHelpStep> _helpStep;
    platform::SceneObject* _instantiatedTip = nullptr;
};

// The tip popup: the tip's name over its steps, paged in a swipe list. A tip with a step that has
// no picture is shown in the text layout, every other tip in the picture layout. Closing some tips
// leads on: a pointer on a menu button, or the grounds tip's object back into its move.
class HelpNotification : public ui::BaseNotification {
public:
    using StepProvider = ui::SwipeListContentProvider<HelpStepViewModel, server::VOHelpStep>;

    platform::TextLabel* _headerText = nullptr;
    platform::SceneObject* _onlyTextParent = nullptr;
    platform::SceneObject* _imagesTextParent = nullptr;
    ui::SwipeListConfig* _helpImagesListConfig = nullptr;
    ui::SwipeListConfig* _helpOnlyTextListConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_headerText", _headerText);
        v("_onlyTextParent", _onlyTextParent);
        v("_imagesTextParent", _imagesTextParent);
        v("_helpImagesListConfig", _helpImagesListConfig);
        v("_helpOnlyTextListConfig", _helpOnlyTextListConfig);
    }

    HelpNotification();
    ~HelpNotification() override;

    std::int32_t PageIndex() const;
    // The provider of the layout in use, or none before the first tip.
    StepProvider* ActualListProvider() const { return _actualListProvider; }
    void UpdateHelpStep(HelpStepViewModel& view, const server::VOHelpStep& step, std::int32_t pageIndex,
                        std::int32_t index);
    void OnSubsetChanged();

protected:
    void ProcessData(const ui::PopupFields& fields) override;
    void InternalClose() override;
    void DeInit() override;

private:
    void ShowDescriptionOf(const server::VOHelpStep& step);
    void FollowUp(const std::string& tipId, const world::GameEntityPtr& sender);

    ui::SwipeListConfig* _swipeListConfig = nullptr;
    std::unique_ptr<StepProvider> _helpImagesListProvider;
    std::unique_ptr<StepProvider> _helpTextListProvider;
    StepProvider* _actualListProvider = nullptr;
    platform::Subscription _subsetSubscription;
    // The tip on screen and whether it is closing, for the follow-up once the popup is hidden.
    std::optional<std::string> _shownTipId;
    std::weak_ptr<world::GameEntity> _shownSender;
    bool _closing = false;
};

// The first tip of that id among the player's tips; none when there is none or the list is
// unreadable (logged).
std::optional<server::VOHelp> FindPlayerTip(const server::IUserManager* users, const std::string& tipId);

// Opens the tip popup for one of the player's tips: title "popup_tip_title", the advisor's image,
// standard priority, closed only by its close button.
class HelpNotifications : public ui::IHelpNotification, public park::IEntityHelpNotification {
public:
    HelpNotifications(kernel::Later<kernel::IMessageBus> bus, kernel::Later<server::IUserManager> users,
                      kernel::Later<kernel::ILoca> loca);

    void Initialize(const std::string& tipId, bool animatePopup, bool forceOpen) override;
    void InitializeFromEntity(const world::GameEntityPtr& sender, const std::string& tipId, bool animatePopup,
                              bool forceOpen) override;

private:
    kernel::Later<kernel::IMessageBus> _bus;
    kernel::Later<server::IUserManager> _users;
    kernel::Later<kernel::ILoca> _loca;
    kernel::MessageSender _sender{this};
};

void AddHelpServices(kernel::ServiceCatalog& catalog);
void RegisterHelpViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
