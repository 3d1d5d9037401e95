#pragma once

#include "social/friends/FriendRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::features {
class GiftProductViewModel;
class ProductManager;
class VOProduct;
} // namespace mirelon::features
namespace mirelon::ui {
class SwipeListConfig;
}

namespace mirelon::social {

class GiftSelectionNotificationData;

// The popup of a pending gift: the offered products, one of which the player takes once, and the
// reroll button, which buys a new offer for one premium currency (the payment window opens when
// the player has none).
class GiftSelectionNotification : public ui::BaseNotification {
public:
    using GiftProvider =
        ui::SwipeListContentProvider<features::GiftProductViewModel, const features::VOProduct*>;
    static constexpr std::uint32_t RerollPrice = 1;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    // The offered products that the catalogue knows, in offer order.
    const std::vector<const features::VOProduct*>& Products() const { return _products; }
    bool Selected() const { return _selected; }
    void OnProductChosen(const features::VOProduct& product);
    void OnRerollClicked();

    platform::TextLabel* _buttonText = nullptr;
    platform::Button* _rerollButton = nullptr;
    ui::SwipeListConfig* _giftsListConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_buttonText", _buttonText);
        v("_rerollButton", _rerollButton);
        v("_giftsListConfig", _giftsListConfig);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void FillList();

    std::unique_ptr<GiftProvider> _giftsProvider;
    std::shared_ptr<GiftSelectionNotificationData> _gift;
    std::vector<const features::VOProduct*> _products;
    bool _selected = false;
};

// One received product in the received-gifts popup: its picture and the sender's name.
class FriendsGiftViewModel : public ui::ViewModelBehavior {
public:
    // The name is another player's: it is shown as plain characters.
    void SetData(const std::string& sprite, const std::string& friendName);

    platform::Image* _icon = nullptr;
    platform::TextLabel* _friendNameText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_friendNameText", _friendNameText);
    }
};

// The products friends sent, one item per product with its sender; collecting takes them all.
class FriendsGiftRewardNotification : public ui::BaseNotification {
public:
    using GiftProvider = ui::SwipeListContentProvider<FriendsGiftViewModel, VOFriendGift>;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    // One item per received product, in gift order.
    static std::vector<VOFriendGift> Items(const std::vector<ReceivedFriendGifts>& gifts,
                                           const features::ProductManager* products);
    const std::vector<VOFriendGift>& ShownItems() const { return _items; }
    void OnCollectClicked();

    ui::SwipeListConfig* _actionConfig = nullptr;
    platform::Button* _collectButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_actionConfig", _actionConfig);
        v("_collectButton", _collectButton);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    std::unique_ptr<GiftProvider> _actionProvider;
    std::vector<ReceivedFriendGifts> _receivedGifts;
    std::vector<VOFriendGift> _items;
    bool _collected = false;
};

void RegisterFriendGiftViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
