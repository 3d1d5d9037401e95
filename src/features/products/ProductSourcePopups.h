#pragma once

#include "features/products/ProductFilter.h"
#include "features/products/ShopWindowAction.h"
#include "kernel/messages/BaseWindowAction.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/ServiceManager.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace mirelon::kernel {
class ILoca;
class IMessageBus;
} // namespace mirelon::kernel
namespace mirelon::park {
class VOParkHolder;
}

namespace mirelon::features {

class ProductManager;
class VOProduct;

// What the booster window opens with; none names no booster.
class BoosterWindowAction : public kernel::BaseWindowAction {};

// The popups that tell the player where a product can be had, and the choice among them. Each is
// a "DinoInfoNotification" with the product's picture and name and one button; the store, booster
// and shop buttons close the popup and the open window, then open theirs.
class ProductSourcePopups {
public:
    static constexpr const char* PopupType = "DinoInfoNotification";

    // The player's parks, which the product may already stand in; null: it stands in none.
    using Parks = std::function<const park::VOParkHolder*()>;

    ProductSourcePopups(const ProductManager& products, kernel::IMessageBus& bus,
                        kernel::Later<kernel::ILoca> loca, Parks parks);

    // A guild statue says so; a product standing in no park says it is locked when it is, else it
    // is an animal collection's reward, a store offer's item or found in a booster, in that order.
    // A product in one of the parks gets no popup, and neither does one with no source.
    void ShowSourceNotification(const VOProduct& product);
    void ShowLockedNotification(const VOProduct& product);
    void ShowInCollectionNotification(const VOProduct& product);
    void ShowGuilStatueNotification(const VOProduct& product);
    void ShowPaymentItemNotification(const VOProduct& product);
    void ShowInBoosterNotification(const std::string& boosterType, const VOProduct& product);
    // No product: logged, nothing shown.
    void ShowInShopNotification(const VOProduct* product);
    void ShowLevelToLowNotification(std::int32_t level, const VOProduct& product);
    void ShowNotAvailableNotification(std::int32_t level, const VOProduct& product);

    // Some animal or decoration of any held park counts as the product.
    bool IsInAnyPark(const VOProduct& product) const;
    // Asks nothing of the product collections, so no product is a collection's reward.
    bool IsAnimalCollectionReward(const VOProduct& product) const;
    // Asks nothing of the store, so no product is an offer's item.
    bool IsPaymentProdutc(const VOProduct& product) const;

private:
    enum class Opens { Nothing, Store, BoosterWindow, Shop };
    void Show(const VOProduct& product, const std::string& title, std::string text, const std::string& label,
              Opens opens);
    std::string Text(const std::string& key) const;

    const ProductManager& _products;
    kernel::IMessageBus& _bus;
    kernel::Later<kernel::ILoca> _loca;
    Parks _parks;
    kernel::MessageSender _sender{this};
};

} // namespace mirelon::features
