#include "social/friends/FriendWindow.h"

#include "content/localisation/RichText.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/DateUtils.h"
#include "kernel/values/StringUtils.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/SwitchToOtherUserParkMessage.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/VisitedFriend.h"
#include "social/friends/visit/FriendParkQuestProgress.h"
#include "social/friends/visit/FriendHelpedNotification.h"
#include "social/friends/visit/FriendVisitMiniGame.h"
#include "social/friends/visit/HUDWidgetFriend.h"
#include "ui/windows/Navigator.h"

#include <algorithm>
#include <memory>

namespace mirelon::social {

namespace {

int GroupOf(FriendState state) {
    switch (state) {
    case FriendState::Accepted:
        return 0;
    case FriendState::InvitedBy:
        return 1;
    case FriendState::Invited:
        return 2;
    default:
        return 3;
    }
}

const char* StateText(FriendState state) {
    switch (state) {
    case FriendState::Accepted:
        return "friend";
    case FriendState::InvitedBy:
        return "invites you";
    case FriendState::Invited:
        return "invited";
    default:
        return "ended";
    }
}

} // namespace

void FriendSlotView::OnAwake() {
    if (_visitButton != nullptr) {
        _visitButton->OnClick().AddListener([this] { OnVisit(); });
    }
}

void FriendSlotView::Show(const VOFriend* friendRecord, const kernel::DateUtils& clock) {
    Owner().SetActive(friendRecord != nullptr);
    if (friendRecord == nullptr) {
        _friend.reset();
        return;
    }
    _friend = *friendRecord;
    const FriendState state = friendRecord->State();
    if (_nameText != nullptr) {
        // Another player's name: shortened, then shown as plain characters.
        _nameText->SetText(
            content::EscapeRichText(kernel::StringUtils::CheckNameLength(friendRecord->Login, NameLength)));
    }
    if (_stateText != nullptr) {
        std::string text = StateText(state);
        if (state == FriendState::Accepted && friendRecord->Relation) {
            text +=
                ", " + std::to_string(friendRecord->Relation->GetHeartCount(friendRecord->Id)) + " hearts";
            if (friendRecord->Relation->HelpedFriend(friendRecord->Id, clock)) {
                text += ", helped today";
            }
        }
        _stateText->SetText(std::move(text));
    }
    if (_visitButton != nullptr) {
        _visitButton->Owner().SetActive(state == FriendState::Accepted);
    }
}

void FriendSlotView::OnVisit() {
    if (!_friend || _bus == nullptr || _friend->State() != FriendState::Accepted) {
        return;
    }
    VisitFriendPark(*_friend, *_bus, Owner().Graph());
}

void VisitFriendPark(const VOFriend& friendRecord, kernel::IMessageBus& bus,
                     const platform::SceneGraph& graph) {
    if (ui::Navigator* navigator = ui::Navigator::Instance(graph)) {
        navigator->ClearWindowHistory();
    }
    auto sender = std::make_shared<int>(0);
    kernel::IMessageBus* buses = &bus;
    platform::EngineLog::Info("[Friends] visiting the park of " + friendRecord.Id.ToString());
    bus.Publish(server::SwitchToOtherUserParkMessage(
        sender, friendRecord.Id.ToString(), 1,
        [buses, sender] { buses->Publish(kernel::HideLoadingScreenMessage(sender, false)); },
        std::make_shared<VisitedFriend>(friendRecord)));
}

FriendWindow::FriendWindow() = default;
FriendWindow::~FriendWindow() = default;

std::vector<const VOFriend*> FriendWindow::Sorted(const std::vector<VOFriend>& friends,
                                                  const kernel::DateUtils& /*clock*/) {
    std::vector<const VOFriend*> sorted;
    for (const VOFriend& f : friends) {
        if (f.Relation) {
            sorted.push_back(&f);
        }
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const VOFriend* a, const VOFriend* b) {
        const int ga = GroupOf(a->State());
        const int gb = GroupOf(b->State());
        if (ga != gb) {
            return ga < gb;
        }
        return a->Relation->Created < b->Relation->Created;
    });
    return sorted;
}

void FriendWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    if (_serviceLocator != nullptr) {
        _friendManager = _serviceLocator->GetService<IFriendManager>();
    }
}

void FriendWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(
            _bus->Subscribe<kernel::FriendListRefreshMessage>([this](const auto&) { Refresh(); }));
    }
    Refresh();
    if (_friendManager != nullptr) {
        _friendManager->GetFriends(16, 0);
    }
}

void FriendWindow::Refresh() {
    if (_slotHolder == nullptr) {
        return;
    }
    const std::vector<VOFriend>* friends =
        _friendManager != nullptr ? _friendManager->NewestFriends() : nullptr;
    const std::vector<const VOFriend*> sorted =
        friends != nullptr ? Sorted(*friends, _friendManager->Clock()) : std::vector<const VOFriend*>{};
    std::size_t next = 0;
    for (platform::SceneObject* row : _slotHolder->Children()) {
        auto* slot = row->GetComponent<FriendSlotView>();
        if (slot != nullptr && _friendManager != nullptr) {
            slot->Show(next < sorted.size() ? sorted[next] : nullptr, _friendManager->Clock());
            ++next;
        }
    }
}

void RegisterFriendViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<FriendWindow>(registry, "FriendWindow");
    platform::RegisterComponent<FriendSlotView>(registry, "FriendSlotView");
    platform::RegisterComponent<HUDWidgetFriend>(registry, "HUDWidgetFriend");
    RegisterFriendParkQuestProgress(registry);
    RegisterFriendVisitViews(registry);
}

} // namespace mirelon::social
