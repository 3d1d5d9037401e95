#pragma once

#include "guidance/popups/EditProfileNotification.h"
#include "kernel/messages/BaseWindowAction.h"
#include "social/friends/FriendRecords.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace mirelon::kernel {
class IMessageBus;
class IServiceLocator;
} // namespace mirelon::kernel
namespace mirelon::server {
class IUserManager;
}
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneGraph;
class SceneObject;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::ui {
class ProgressBar;
class SwipeListConfig;
class ToolTip;
} // namespace mirelon::ui

namespace mirelon::social {

class FriendDetailViewModel;
class FriendMessagesViewModel;
class FriendViewModel;
class IFriendManager;

enum class FriendActionType : std::int32_t { Detail = 0, Message = 1 };

// Opens the friend window straight onto one friend's details or messages.
class FriendWindowAction : public kernel::BaseWindowAction {
public:
    FriendWindowAction(FriendActionType type, VOFriend friendRecord)
        : Type(type), Friend(std::move(friendRecord)) {}
    FriendActionType Type;
    VOFriend Friend;
};

// The friend window: 16 slots (friends by group and invitation time, then empty slots that
// invite), and on the right the help panel with the hearts toward the next friend chest, or one
// accepted friend's detail or messages panel.
class FriendWindow : public ui::WindowWithAction<FriendWindowAction>, public guidance::IProfileGatedWindow {
public:
    using SlotProvider = ui::SwipeListContentProvider<FriendViewModel, VOFriend>;
    static constexpr std::int32_t MAX_FRIENDS_HELPED = 10;

    FriendWindow();
    ~FriendWindow() override;

    void OpenFriendDetailView(const VOFriend& friendRecord);
    void OpenFriendMessagesView(const VOFriend& friendRecord);
    void ToggleInfoPanels(bool help, bool detail, bool message);
    void EnablePageJump();
    // Rebuilds the slots from a list (the manager's, or the one being announced).
    void BuildList(const std::vector<VOFriend>* friends);
    void RefreshChestArea(std::int32_t hearts);
    void HelpAll();
    void OpenChest();

    const std::vector<VOFriend>& Shown() const { return _friends; }
    SlotProvider* Provider() const { return _friendListProvider.get(); }
    bool HelpShown() const;
    bool DetailShown() const;
    bool MessagesShown() const;
    // The profile popup closed without a valid name closes the window.
    void CloseAsByButton() override { OnCloseClicked(); }

    platform::SceneObject* _helpView = nullptr;
    platform::SceneObject* _friendDetailsView = nullptr;
    platform::SceneObject* _friendMessagesView = nullptr;
    FriendDetailViewModel* _detailPanel = nullptr;
    FriendMessagesViewModel* _messagesPanel = nullptr;
    ui::ProgressBar* _helpProgressBar = nullptr;
    platform::Button* _openChestOrHelpAllButton = nullptr;
    platform::TextLabel* _openChestOrHelpAllText = nullptr;
    platform::Button* _chestButton = nullptr;
    ui::ToolTip* _chestToolTip = nullptr;
    ui::SwipeListConfig* _friendListConfig = nullptr;
    platform::SceneObject* _shine = nullptr;
    platform::SceneObject* _sparkles = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_helpView", _helpView);
        v("_friendDetailsView", _friendDetailsView);
        v("_friendMessagesView", _friendMessagesView);
        v("_detailPanel", _detailPanel);
        v("_messagesPanel", _messagesPanel);
        v("_helpProgressBar", _helpProgressBar);
        v("_openChestOrHelpAllButton", _openChestOrHelpAllButton);
        v("_openChestOrHelpAllText", _openChestOrHelpAllText);
        v("_chestButton", _chestButton);
        v("_chestToolTip", _chestToolTip);
        v("_friendListConfig", _friendListConfig);
        v("_shine", _shine);
        v("_sparkles", _sparkles);
    }

protected:
    void RegisterServices() override;
    void OnAwake() override;
    void Init() override;
    void WindowActionInit() override;

private:
    void ChoosePanel(const std::vector<VOFriend>* held);
    std::int32_t HeldHearts() const;
    // The tweens of the chest, when the window has one.
    platform::TweenManager* ChestTweens() const;
    platform::Routine RestorePage();

    IFriendManager* _friendManager = nullptr;
    server::IUserManager* _userManager = nullptr;
    std::unique_ptr<SlotProvider> _friendListProvider;
    std::vector<VOFriend> _friends;
    std::int32_t _lastPage = 0;
    enum class BigButton { None, HelpAll, OpenChest } _bigButton = BigButton::None;
    bool _chestButtonOpens = false;
};

// Publishes the visit of a friend's park: clears the window history and asks for the switch with
// the friend record, the loading screen hidden by the switch's callback.
void VisitFriendPark(const VOFriend& friendRecord, kernel::IMessageBus& bus,
                     const platform::SceneGraph& graph);

// The friend chest: bought first for 10 hearts when none waits unopened, then the first one
// opens in the booster window.
void OpenFriendChest(kernel::IServiceLocator* locator, kernel::IMessageBus* bus, std::int32_t hearts);

void RegisterFriendViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
