#pragma once

#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <optional>
#include <vector>

namespace mirelon::kernel {
class DateUtils;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Button;
class ComponentRegistry;
class SceneGraph;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

class IFriendManager;

// One row of the friend window: the friend's name as plain text, the friendship's state and,
// for an accepted friend, the visit button.
class FriendSlotView : public ui::ViewModelBehavior {
public:
    static constexpr int NameLength = 12;

    // None hides the row.
    void Show(const VOFriend* friendRecord, const kernel::DateUtils& clock);
    const std::optional<VOFriend>& Friend() const { return _friend; }

    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _stateText = nullptr;
    platform::Button* _visitButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_nameText", _nameText);
        v("_stateText", _stateText);
        v("_visitButton", _visitButton);
    }

protected:
    void OnAwake() override;

private:
    void OnVisit();

    // A copy: the manager replaces its list when a new one arrives.
    std::optional<VOFriend> _friend;
};

// The friend window: the friend list in the order accepted, invitations received, invitations
// sent, ended friendships, each by the time of the invitation (ties in the server's order), one
// row per friend the layout holds. A row's visit button starts the visit of that friend's park.
class FriendWindow : public ui::BaseWindow {
public:
    FriendWindow();
    ~FriendWindow() override;

    // The list in the window's order.
    static std::vector<const VOFriend*> Sorted(const std::vector<VOFriend>& friends,
                                               const kernel::DateUtils& clock);
    void Refresh();

    platform::SceneObject* _slotHolder = nullptr;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_slotHolder", _slotHolder);
    }

protected:
    void RegisterServices() override;
    void Init() override;

private:
    IFriendManager* _friendManager = nullptr;
};

// Publishes the visit of a friend's park: clears the window history and asks for the switch with
// the friend record, the loading screen hidden by the switch's callback.
void VisitFriendPark(const VOFriend& friendRecord, kernel::IMessageBus& bus,
                     const platform::SceneGraph& graph);

void RegisterFriendViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
