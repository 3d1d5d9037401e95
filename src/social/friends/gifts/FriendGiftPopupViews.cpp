/*
 * Runs the two gift popups: one lets the player take a product of a pending gift or pay for a new
 * offer, the other lists received products and collects them together. ProcessData takes the
 * notification data into members and fills a swipe list; a tap then builds the matching command,
 * executes it and closes the popup. A flag that is set before the command runs and reset in
 * ProcessData keeps a second tap from sending again.
 */
#include "social/friends/gifts/FriendGiftPopupViews.h"

#include "content/localisation/Loca.h"
#include "content/localisation/RichText.h"
#include "features/products/ProductManager.h"
#include "features/products/ProductViews.h"
#include "features/products/VOProduct.h"
#include "kernel/services/IServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/IUserManager.h"
#include "server/seams/IStorePaymentManager.h"
#include "server/wallet/Balance.h"
#include "server/wallet/IBalanceProvider.h"
#include "social/friends/FriendGiftPopups.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/gifts/FriendGiftCommands.h"
#include "ui/swipe/SwipeListConfig.h"

namespace mirelon::social {

namespace {

// Null when there is no locator; callers handle null or pass it on to a command.
template <class T> T* Service(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

// The friend manager and the reroll hand over text keys.
void LocaliseTexts(platform::TextLabel* title, platform::TextLabel* description,
                   const ui::PopupFields& fields) {
    // An empty key leaves the label as the base class left it.
    if (title != nullptr && !fields.TitleText.empty()) {
        title->SetText(content::Loca::Get(fields.TitleText));
    }
    if (description != nullptr && !fields.DescriptionText.empty()) {
        description->SetText(content::Loca::Get(fields.DescriptionText));
    }
}

} // namespace

// --- the gift selection popup -------------------------------------------------------------------------

std::optional<std::string>
GiftSelectionNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const GiftSelectionNotificationData*>(&data) == nullptr) {
        return "its data is no pending gift";
    }
    return BaseNotification::MissingRequirement(data);
}

void GiftSelectionNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_rerollButton != nullptr) {
        _rerollButton->OnClick().AddListener([this] { OnRerollClicked(); });
    }
}

void GiftSelectionNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    LocaliseTexts(_titel, _description, fields);
    // Shares the object behind _data instead of copying it, so the Chosen flag set later is
    // visible to other holders of the data.
    _gift = std::dynamic_pointer_cast<GiftSelectionNotificationData>(_data);
    _selected = false;
    _products.clear();
    auto* catalogue = Service<features::ProductManager>(_serviceLocator);
    if (_gift != nullptr && catalogue != nullptr) {
        // Offer order is kept and unknown ids are skipped: with b unknown, an offer of a, b, c
        // lists a and c. Without a catalogue the list stays empty and nothing is logged.
        for (const std::string& id : _gift->Gift.ProductIds) {
            if (const features::VOProduct* product = catalogue->FindProduct(id)) {
                _products.push_back(product);
            } else {
                platform::EngineLog::Warning("[Friends] gift " + _gift->Gift.Id.ToString() +
                                             " offers the unknown product " + id);
            }
        }
    }
    FillList();
    if (_buttonText != nullptr) {
        _buttonText->SetText(std::to_string(RerollPrice) + "  " + content::Loca::Get("btn_reroll"));
    }
}

void GiftSelectionNotification::FillList() {
    if (_giftsListConfig == nullptr) {
        return;
    }
    // The provider is built once; later calls only hand it new products. Its delegates capture
    // this, and the popup owns the provider.
    if (!_giftsProvider) {
        _giftsProvider = std::make_unique<GiftProvider>(*_giftsListConfig);
        _giftsProvider->UpdateDelegate = [this](features::GiftProductViewModel& view,
                                                const features::VOProduct* const& product, std::int32_t,
                                                std::int32_t) {
            view.CallBackAction = [this](const features::VOProduct& chosen) { OnProductChosen(chosen); };
            view.Product(product);
        };
        // A cell that is reset drops its callback too, so it can no longer report a choice to this
        // popup.
        _giftsProvider->ResetDelegate = [](features::GiftProductViewModel& view, std::int32_t) {
            view.CallBackAction = nullptr;
            view.Product(nullptr);
        };
    }
    _giftsProvider->UpdateData(_products);
    _giftsListConfig->UpdateDataProvider(*_giftsProvider);
}

// The flag is set before the command runs, so a further tap on a product or on the reroll button
// stops at the guard.
void GiftSelectionNotification::OnProductChosen(const features::VOProduct& product) {
    if (_selected || _gift == nullptr) {
        return;
    }
    _selected = true;
    _gift->Chosen = true;
    FriendGiftServices services{Service<features::ProductManager>(_serviceLocator),
                                Service<server::IUserManager>(_serviceLocator),
                                Service<IFriendManager>(_serviceLocator)};
    // A failure to build or run the command is only logged; the popup closes either way, and the
    // flag stays set until the next ProcessData.
    try {
        std::make_shared<ChooseFriendGiftCommand>(_gift->Gift, product.Id().ToString(), services)->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[Friends] chooseFriendGift not sent: ") + error.what());
    }
    Close();
}

void GiftSelectionNotification::OnRerollClicked() {
    if (_selected || _gift == nullptr) {
        return;
    }
    auto* wallet = Service<server::IBalanceProvider>(_serviceLocator);
    // Comparing with zero is enough because RerollPrice is 1: a balance of 0 opens the payment
    // window, a balance of 1 goes on to the command. A higher price would need a comparison with
    // the price itself. A missing wallet is treated like an empty one.
    if (wallet == nullptr || wallet->Balance().GetBalance(server::Currency::Premium) <= 0) {
        if (auto* store = Service<server::IStorePaymentManager>(_serviceLocator)) {
            store->OpenPaymentWindow();
        } else {
            platform::EngineLog::Warning("[Friends] no store to buy premium currency for a reroll");
        }
        // The popup stays open with the flag unset, so the player can try again after buying
        // currency.
        return;
    }
    _selected = true;
    _gift->Chosen = true;
    try {
        // The command gets its own copy of the gift, so a new offer written into it does not alter
        // the data behind this popup, which closes right after.
        std::make_shared<RerollFriendGiftsCommand>(std::make_shared<VOGift>(_gift->Gift),
                                                   server::VOPrice(RerollPrice, server::Currency::Premium))
            ->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[Friends] rerollFriendGifts not sent: ") + error.what());
    }
    Close();
}

// --- the received-gifts popup --------------------------------------------------------------------------

void FriendsGiftViewModel::SetData(const std::string& sprite, const std::string& friendName) {
    if (_icon != nullptr) {
        _icon->SetSprite(sprite);
    }
    if (_friendNameText != nullptr) {
        _friendNameText->SetText(content::EscapeRichText(friendName));
    }
}

std::optional<std::string>
FriendsGiftRewardNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const FriendsGiftRewardNotificationData*>(&data) == nullptr) {
        return "its data is no list of received gifts";
    }
    return BaseNotification::MissingRequirement(data);
}

// Flattens the gifts: one with two products and one with a single product give three items, the
// first two with the same friend name. A product the catalogue does not know still gives an item,
// with an empty sprite name, so nothing received is left out.
std::vector<VOFriendGift> FriendsGiftRewardNotification::Items(const std::vector<ReceivedFriendGifts>& gifts,
                                                               const features::ProductManager* products) {
    std::vector<VOFriendGift> items;
    for (const ReceivedFriendGifts& gift : gifts) {
        for (const ReceivedFriendProducts& product : gift.ReceivedProducts) {
            const features::VOProduct* known =
                products != nullptr ? products->FindProduct(product.ProductTemplateId) : nullptr;
            items.push_back(VOFriendGift{known != nullptr ? known->Skin() : std::string(), gift.FriendName});
        }
    }
    return items;
}

void FriendsGiftRewardNotification::OnAwake() {
    BaseNotification::OnAwake();
    if (_collectButton != nullptr) {
        _collectButton->OnClick().AddListener([this] { OnCollectClicked(); });
    }
}

void FriendsGiftRewardNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    LocaliseTexts(_titel, _description, fields);
    const auto* data = dynamic_cast<const FriendsGiftRewardNotificationData*>(_data.get());
    // Data of another type gives an empty list, and the collect button then just closes the popup.
    _receivedGifts = data != nullptr ? data->Gifts : std::vector<ReceivedFriendGifts>{};
    _collected = false;
    _items = Items(_receivedGifts, Service<features::ProductManager>(_serviceLocator));
    // Without a list nothing is drawn, but the gifts are already stored, so collecting still
    // works.
    if (_actionConfig == nullptr) {
        return;
    }
    if (!_actionProvider) {
        _actionProvider = std::make_unique<GiftProvider>(*_actionConfig);
        _actionProvider->UpdateDelegate = [](FriendsGiftViewModel& view, const VOFriendGift& item,
                                             std::int32_t, std::int32_t) {
            view.Owner().SetActive(true);
            view.SetData(item.ProductSprite, item.UserName);
        };
        // Rows are switched off on reset and on again on update, so an unused row does not show an
        // old gift.
        _actionProvider->ResetDelegate = [](FriendsGiftViewModel& view, std::int32_t) {
            view.Owner().SetActive(false);
        };
    }
    _actionProvider->UpdateData(_items);
    _actionConfig->UpdateDataProvider(*_actionProvider);
}

void FriendsGiftRewardNotification::OnCollectClicked() {
    // A repeated tap or an empty list sends nothing.
    if (_collected || _receivedGifts.empty()) {
        Close();
        return;
    }
    _collected = true;
    try {
        std::make_shared<CollectFriendGiftsCommand>(_receivedGifts,
                                                    Service<features::ProductManager>(_serviceLocator))
            ->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[Friends] collectFriendGifts not sent: ") + error.what());
    }
    Close();
}

// The names are given apart from the types, so renaming a class does not change its registered
// name.
void RegisterFriendGiftViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<GiftSelectionNotification>(registry, "GiftSelectionNotification");
    platform::RegisterComponent<FriendsGiftRewardNotification>(registry, "FriendsGiftRewardNotification");
    platform::RegisterComponent<FriendsGiftViewModel>(registry, "FriendsGiftViewModel");
}

} // namespace mirelon::social
