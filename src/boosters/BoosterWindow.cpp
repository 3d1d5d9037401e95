/*
 * Runs the booster screen: a single window that lists templates to buy, or unpacks one held
 * booster when _currentBoosterToUnpack is set. Opening goes from OnOpenClicked through
 * OpenBoosterCommand to RefreshOpenView, which deals the same item pointers twice, in list order
 * to the result row and shuffled to the face-down cards. Tapping a face-down card turns it, and
 * after a delay the window flips its twin in the result row, matched by item id. Once enough cards
 * are turned, RedeemProducts sends them to the menu, hands the booster to the manager and closes
 * the window.
 */
#include "boosters/BoosterWindow.h"

#include "boosters/BoosterCommands.h"
#include "boosters/BuyBoosterKeyNotification.h"
#include "boosters/events/BoosterEventWindow.h"
#include "content/localisation/Loca.h"
#include "content/resources/SpriteCache.h"
#include "features/breeding/ui/RarityPopup.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/HudMessages.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/messages/Navigate.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/values/ListShuffler.h"
#include "kernel/values/MirelontasticRandomNumbers.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/ScreenCapture.h"
#include "platform/scene/TemplateFields.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LegacyAnimation.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiSystem.h"
#include "server/seams/EffectMessage.h"
#include "server/seams/IEffectAnchors.h"
#include "server/seams/IEventManager.h"
#include "server/seams/ISoundManager.h"
#include "server/util/UtilService.h"
#include "server/wallet/IPaymentManager.h"
#include "server/wallet/PaymentNotificationData.h"
#include "ui/binding/RootRoutines.h"
#include "ui/photo/PhotoModeNotificationData.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Displays.h"

#include <algorithm>
#include <cmath>

namespace mirelon::boosters {

namespace {

constexpr const char* Whoosh = "forward-whoosh-paper-11";
constexpr const char* ChestOpen = "quest-game-door-wood-chest-open";

// Ignores null, so callers can pass optional parts of the view without testing them first.
void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

// Maps channels of 0 to 255 onto 0 to 1 at full opacity, so a channel of 51 becomes 0.2.
platform::Color ColourOf(BoosterColour colour) {
    return platform::Color{colour.R / 255.0f, colour.G / 255.0f, colour.B / 255.0f, 1.0f};
}

// Splits the rarities in two for the effects: Epic and Legendary get the strong particle systems
// and the sparkle, the others the weak systems and no sparkle.
bool Strong(features::ProductRarity rarity) {
    return rarity == features::ProductRarity::Epic || rarity == features::ProductRarity::Legendary;
}

// The routine-free delay: a value tween of the given length whose end runs the callback.
void After(platform::TweenManager* tweens, float seconds, std::function<void()> callback) {
    // Without a tween manager the callback runs inside this call, so callers must cope with it
    // being run before After returns.
    if (tweens == nullptr) {
        callback();
        return;
    }
    tweens->Float(0.0f, 1.0f, seconds, [](float) {})->OnComplete(std::move(callback));
}

// An elastic scale push away from the current scale and back, as a value tween.
std::shared_ptr<platform::Tween> PunchScale(platform::TweenManager& tweens, platform::SceneObject& object,
                                            platform::Vector3 punch, float seconds, int vibrato) {
    // The scale is read once and each step writes an absolute value derived from it, so rounding
    // does not add up from step to step.
    const platform::Vector3 start = object.LocalScale();
    // The tween can outlive the object. It therefore holds a reference that is tested at each step
    // instead of a raw pointer.
    auto ref = object.Ref();
    // At least one half wave: with a vibrato of 0 the sine would stay at 0 and nothing would move.
    const float cycles = static_cast<float>(std::max(vibrato, 1));
    return tweens.Float(0.0f, 1.0f, seconds, [ref, start, punch, cycles](float t) {
        if (platform::SceneObject* target = ref.Get()) {
            // The factor (1 - t) fades the wave out, so the object ends at its starting scale.
            // With 2 cycles, t = 0.25 gives 1 * 0.75, a push of 0.75 of the punch, and t = 0.75
            // gives -1 * 0.25, a smaller swing the other way.
            const float wave = std::sin(t * cycles * 3.14159265f) * (1.0f - t);
            target->SetLocalScale(
                {start.x + punch.x * wave, start.y + punch.y * wave, start.z + punch.z * wave});
        }
    });
}

} // namespace

// --- the buy view's card ------------------------------------------------------------------------------

void BoosterViewModel::OnAwake() {
    PublishOperation("BuyOrOpenBooster", [this](const ui::BinderParameters&) { BuyOrOpenBooster(); });
    PublishOperation("ShowBonusPopup", [this](const ui::BinderParameters&) { ShowBonusPopup(); });
}

// Looked up anew on each call instead of being cached. The result can be null, for one while no
// service locator is set, and the callers below test for that.
BoosterManager* BoosterViewModel::Manager() const {
    return _serviceLocator != nullptr ? _serviceLocator->GetService<BoosterManager>() : nullptr;
}

void BoosterViewModel::BoosterTemplate(const VOBoosterTemplate* boosterTemplate) {
    // Null is how the list empties a card (the ResetDelegate in RefreshBuyView). The stored
    // template goes too, so that the operations do nothing on an emptied card.
    if (boosterTemplate == nullptr) {
        _boosterTemplate.reset();
        Owner().SetActive(false);
        return;
    }
    // The card keeps its own copy and so does not depend on how long the list's data lives.
    _boosterTemplate = *boosterTemplate;
    Owner().SetActive(true);
    const BoosterManager* manager = Manager();
    // The friend template's card stays visible just while the manager has friend boosters
    // available; with no manager to ask, it is hidden as well. Refresh still runs on the hidden
    // card.
    if (boosterTemplate->TemplateID == FriendBoosterTemplateId &&
        (manager == nullptr || manager->GetAvailableFriendBoosters().empty())) {
        Owner().SetActive(false);
    }
    Refresh();
}

// Counts held boosters of this template that are neither opened nor redeemed. With three held and
// one of them opened the result is 2, although BuyOrOpenBooster would still take the opened one.
std::int32_t BoosterViewModel::UnopenedCount() const {
    const BoosterManager* manager = Manager();
    if (manager == nullptr || !_boosterTemplate) {
        return 0;
    }
    return static_cast<std::int32_t>(
        std::count_if(manager->GetCurrentUserBoosters().begin(), manager->GetCurrentUserBoosters().end(),
                      [this](const auto& b) {
                          return b->TemplateID == _boosterTemplate->TemplateID && !b->Opened && !b->Redeemed;
                      }));
}

void BoosterViewModel::Refresh() {
    if (!_boosterTemplate) {
        return;
    }
    const std::string& id = _boosterTemplate->TemplateID;
    if (_header != nullptr) {
        _header->SetText(content::Loca::Get(id + "_name"));
    }
    const std::string_view outline = LooksOfTemplate(id).HeaderOutline;
    // A template without an outline of its own leaves the previous value in place instead of
    // clearing it.
    if (!outline.empty()) {
        _headerOutline = std::string(outline);
    }
    if (_headerBanner != nullptr) {
        const std::string banner = "banner_bg_" + id;
        // With no SpriteExists test set, the template's own banner is taken to exist. With one, a
        // banner it does not find is replaced by that of DefaultBannerTemplateId.
        _headerBanner->SetSprite(!SpriteExists || SpriteExists(banner)
                                     ? banner
                                     : "banner_bg_" + std::string(DefaultBannerTemplateId));
    }
    if (_chestImage != nullptr) {
        _chestImage->SetSprite("chest_closed_" + id);
    }
    const BoosterManager* manager = Manager();
    // The info button, frame, image and DNA icon below all depend on this pointer. The conditions
    // are evaluated from left to right, so front() is not reached on an empty list. Of several
    // boosted items just the first is shown.
    const features::VOProduct* bonus =
        !_boosterTemplate->BoostedItems.empty() && manager != nullptr && manager->Products() != nullptr
            ? manager->Products()->FindProduct(_boosterTemplate->BoostedItems.front().ItemID.ToString())
            : nullptr;
    Show(_infoButton, bonus != nullptr);
    if (_bonusImageFrame != nullptr) {
        _bonusImageFrame->Owner().SetActive(bonus != nullptr);
        if (bonus != nullptr) {
            _bonusImageFrame->SetSprite("cardimage_parts_bg_" + RarityName(bonus->Rarity()));
        }
    }
    // Without a bonus the image keeps its earlier sprite; the frame above is what gets switched
    // off.
    if (_bonusProductImage != nullptr && bonus != nullptr) {
        _bonusProductImage->SetSprite(bonus->Skin());
    }
    Show(_DnaIcon, bonus != nullptr && bonus->HasConvertibleInfo());
    const std::int32_t unopened = UnopenedCount();
    Show(_openBoosterButtonContainer, unopened > 0);
    if (_buttontext != nullptr) {
        // The argument list is a name followed by its value: with 2 unopened boosters it is
        // "amount", "2". The text is set even at 0, when the container is hidden.
        _buttontext->SetText(content::Loca::Get(
            "button_open_booster", std::vector<std::string>{"amount", std::to_string(unopened)}));
    }
    if (_buttonPriceDisplay != nullptr && manager != nullptr) {
        // The price depends on the player's level. If the template yields none, the display keeps
        // what it showed before.
        if (const auto price = GetLevelAdjustedPrice(*_boosterTemplate, manager->PlayerLevel())) {
            _buttonPriceDisplay->VoPrice(*price);
        }
    }
}

// The flag picks one of two states, since both fields must differ from it: fresh = true finds a
// booster that is neither opened nor redeemed, fresh = false one that is both. A booster that is
// opened but not yet redeemed matches neither. Boosters with a null id are passed over.
std::shared_ptr<VOBooster> BoosterViewModel::GetFirstBoosterFromStack(bool fresh) const {
    const BoosterManager* manager = Manager();
    if (manager == nullptr || !_boosterTemplate) {
        return nullptr;
    }
    for (const auto& booster : manager->GetCurrentUserBoosters()) {
        if (booster->TemplateID == _boosterTemplate->TemplateID && !booster->BoosterID.IsNull() &&
            booster->Redeemed != fresh && booster->Opened != fresh) {
            return booster;
        }
    }
    return nullptr;
}

void BoosterViewModel::BuyOrOpenBooster() {
    const BoosterManager* manager = Manager();
    if (manager == nullptr || !_boosterTemplate) {
        return;
    }
    // An opened but unredeemed booster counts as owned too, so the player is led to finish it
    // before this button offers another purchase of the template.
    const bool owned = std::any_of(
        manager->GetCurrentUserBoosters().begin(), manager->GetCurrentUserBoosters().end(),
        [this](const auto& b) { return b->TemplateID == _boosterTemplate->TemplateID && !b->Redeemed; });
    if (owned) {
        OpenBooster();
    } else {
        BuyBooster();
    }
}

void BoosterViewModel::OpenBooster() {
    const BoosterManager* manager = Manager();
    if (_bus == nullptr || manager == nullptr || !_boosterTemplate) {
        return;
    }
    // The first unredeemed booster of the template, opened or fresh: a player whose only booster
    // of it is opened gets that one, not the buy view again.
    std::shared_ptr<VOBooster> booster;
    for (const auto& held : manager->GetCurrentUserBoosters()) {
        if (held->TemplateID == _boosterTemplate->TemplateID && !held->BoosterID.IsNull() &&
            !held->Redeemed) {
            booster = held;
            break;
        }
    }
    kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
    // The action carries the choice to the window: WindowActionInit takes the booster from it and
    // shows the buy view if it is null.
    options.TypedWindowAction = std::make_shared<BoosterWindowAction>(std::move(booster));
    _bus->Publish(
        kernel::Navigate(_sender, BoosterWindow::WindowName, kernel::NavigateAction::Show, options));
}

void BoosterViewModel::BuyBooster() {
    const BoosterManager* manager = Manager();
    if (_bus == nullptr || manager == nullptr || !_boosterTemplate) {
        return;
    }
    const std::string id = _boosterTemplate->TemplateID;
    // The popup can outlive the card, because the list may rebuild its cards while the popup is
    // open. The button therefore holds a reference and tests it on the click.
    auto self = platform::RefTo(*this);
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("alert_button_ok"), [self](kernel::INotification& popup) {
            if (BoosterViewModel* card = self.Get()) {
                card->ConfirmBuyBooster();
            }
            // Outside the test above, so the popup closes even when the card is gone.
            popup.Close();
        })};
    auto data = std::make_shared<server::PaymentNotificationData>(
        kernel::NotificationConfig("BigImageStandardNotification", std::move(buttons)),
        content::Loca::Get("buy_booster_popup_title"), content::Loca::Get("buy_booster_popup_text"), true,
        "chest_closed_" + id, kernel::PopupPriority::PRIORITY_STANDARD, false);
    // This is the price the popup carries. ConfirmBuyBooster works it out again from the player's
    // level at the time of the click.
    data->Price = GetLevelAdjustedPrice(*_boosterTemplate, manager->PlayerLevel());
    _bus->Publish(kernel::ShowPopupMessage(_sender, "BigImageStandardNotification", std::move(data),
                                           {0.0f, true, false}));
}

void BoosterViewModel::ConfirmBuyBooster() {
    BoosterManager* manager = Manager();
    if (manager == nullptr || !_boosterTemplate) {
        return;
    }
    const auto price = GetLevelAdjustedPrice(*_boosterTemplate, manager->PlayerLevel());
    // Without a price nothing is bought; the log entry is the one trace of the refused click.
    if (!price) {
        platform::EngineLog::Warning("[Boosters] template " + _boosterTemplate->TemplateID + " has no price");
        return;
    }
    auto command = std::make_shared<BuyBoosterCommand>(_boosterTemplate->TemplateID, *price, 1, *manager);
    // With a payment manager the command is passed to it rather than run here; without one it is
    // executed directly.
    if (auto* payments = _serviceLocator->GetService<server::IPaymentManager>()) {
        payments->ExecuteRequest(*command);
    } else {
        command->Execute();
    }
}

// Opens the rarity popup for the first boosted item, the same one that Refresh puts on the card.
void BoosterViewModel::ShowBonusPopup() {
    const BoosterManager* manager = Manager();
    if (_bus == nullptr || manager == nullptr || !_boosterTemplate ||
        _boosterTemplate->BoostedItems.empty() || manager->Products() == nullptr) {
        return;
    }
    // The card shows the bonus item itself: without its product the popup would refuse the request.
    const features::VOProduct* bonus =
        manager->Products()->FindProduct(_boosterTemplate->BoostedItems.front().ItemID.ToString());
    if (bonus == nullptr) {
        return;
    }
    std::vector<kernel::NotificationButton> buttons{kernel::NotificationButton(
        content::Loca::Get("alert_button_ok"), [](kernel::INotification& popup) { popup.Close(); })};
    auto data = std::make_shared<features::RarityNotificationData>(
        kernel::NotificationConfig(features::RarityNotificationData::PopupType, std::move(buttons)),
        content::Loca::Get("booster_popup_bonus_title"), content::Loca::Get("booster_popup_bonus_text"),
        bonus, false);
    _bus->Publish(kernel::ShowPopupMessage(_sender, features::RarityNotificationData::PopupType,
                                           std::move(data), {0.0f, true, false}));
}

// --- the cards -----------------------------------------------------------------------------------------

void BoosterCardView::BoosterItem(VOBoosterItem* item, BoosterWindow* window) {
    // Binds either kind of card to one item of the window's booster and then runs that card's own
    // Refresh. The item is not copied: the two rows point at the same object, which is how a turn
    // made in one is seen by the other. A null item hides the card.
    _boosterItem = item;
    _boosterWindow = window;
    _product = nullptr;
    if (item != nullptr && window != nullptr && window->Products() != nullptr) {
        // The product found is stored in the item, so the second card that is dealt the same item
        // skips the search. If none was found the field stays null and the next binding searches
        // again.
        if (item->Product == nullptr) {
            item->Product = window->Products()->FindProduct(item->ProductId.ToString());
        }
        _product = item->Product;
    }
    // Has to come before Refresh: the result card plays its flip there only if the animation's
    // object is active in the hierarchy.
    Owner().SetActive(item != nullptr);
    Refresh();
}

void BoosterCardView::ShowLooks() {
    // Without a product the card keeps its previous looks, since picture, frame and colours are
    // all derived from it.
    if (_product == nullptr) {
        return;
    }
    if (_productImage != nullptr) {
        _productImage->SetSprite(_product->Skin());
    }
    if (_rarityFrame != nullptr) {
        _rarityFrame->SetSprite("cardimage_parts_bg_" + RarityName(_product->Rarity()));
    }
    Show(_DnaIcon, _product->HasConvertibleInfo());
    const bool strong = Strong(_product->Rarity());
    // One of the two glitter systems is active after this, never both; PlayGlitterPartikleEffect
    // relies on that choice.
    for (auto [system, on] :
         {std::pair{_glitterParticleSystemWeak, !strong}, std::pair{_glitterParticleSystemStrong, strong}}) {
        if (system != nullptr) {
            system->Owner().SetActive(on);
        }
    }
    // The glow systems are handled as a pair: if either is absent, the other is left untouched.
    // The glitter systems are tested one by one.
    const bool glows = _glowParticleSystemWeak != nullptr && _glowParticleSystemStrong != nullptr;
    if (glows) {
        _glowParticleSystemWeak->Owner().SetActive(!strong);
        _glowParticleSystemStrong->Owner().SetActive(strong);
    }
    const platform::Color colour = ColourOf(RarityColour(_product->Rarity()));
    for (platform::ParticleSystem* system : {_glitterParticleSystemWeak, _glitterParticleSystemStrong}) {
        if (system != nullptr) {
            system->SetStartColor(colour);
        }
    }
    if (glows) {
        _glowParticleSystemWeak->SetStartColor(colour);
        _glowParticleSystemStrong->SetStartColor(colour);
    }
    for (platform::ParticleSystem* system : _coloredParticleSystems) {
        if (system != nullptr) {
            system->SetStartColor(colour);
        }
    }
    if (_shineImage != nullptr) {
        _shineImage->SetColor(colour);
    }
}

void BoosterCardView::PlayGlitterPartikleEffect() {
    for (platform::ParticleSystem* system : {_glitterParticleSystemWeak, _glitterParticleSystemStrong,
                                             _glowParticleSystemWeak, _glowParticleSystemStrong}) {
        // Plays what ShowLooks left switched on, so the effect matches the rarity without asking
        // for it again. The glow systems are optional here too.
        if (system != nullptr && system->Owner().ActiveSelf()) {
            system->Play();
        }
    }
}

void BoosterRewardRevealViewModel::HideCover() {
    Show(_iconCover, false);
    Show(_iconLocked, false);
}

void BoosterRewardRevealViewModel::OnAwake() {
    PublishOperation("SelectItem", [this](const ui::BinderParameters&) { SelectItem(); });
}

// There is no separate flag: the icon's own active state is the record, so a card without a lock
// icon counts as unlocked.
bool BoosterRewardRevealViewModel::Locked() const {
    return _iconLocked != nullptr && _iconLocked->ActiveSelf();
}

bool BoosterRewardRevealViewModel::CoverShown() const {
    return _iconCover != nullptr && _iconCover->ActiveSelf();
}

void BoosterRewardRevealViewModel::Refresh() {
    if (_boosterItem == nullptr) {
        return;
    }
    // The looks are set while the card is still face down, so that Reveal just has to take the
    // cover away.
    ShowLooks();
    // The item's Opened flag decides and _revealed follows it. Reopening a booster with turned
    // cards therefore shows those face up at once, without the turning animation.
    if (_boosterItem->Opened) {
        _revealed = true;
        Show(_iconCover, false);
        Show(_iconLocked, false);
    } else {
        // A refused turn is forgotten here, so the card can be tapped again once a key is bought.
        _revealed = false;
        Show(_iconCover, true);
        // The lock appears when the free turns are used up: with 3 free cards and 3 turned,
        // FreeRevealsLeft tests 3 < 3 and is false. The icon does not block the tap itself;
        // SelectItem asks the window about that.
        Show(_iconLocked, _boosterWindow != nullptr && !_boosterWindow->FreeRevealsLeft());
    }
}

void BoosterRewardRevealViewModel::SelectItem() {
    if (_boosterWindow == nullptr || _boosterItem == nullptr || _revealed ||
        !_boosterWindow->CheckPossibleItemReveal()) {
        return;
    }
    // The check above returned true, which implies a manager and a current booster with items, so
    // neither is tested again here.
    const auto& booster = _boosterWindow->CurrentBoosterToUnpack();
    if (_boosterWindow->Manager()->KeyMustBeUsed(*booster)) {
        // When a key is needed the turn is put off: the window's key animation calls Reveal later.
        // A free card turns right away.
        _boosterWindow->AnimateKey(*this);
    } else {
        Reveal();
    }
}

void BoosterRewardRevealViewModel::Reveal() {
    if (_revealed || _boosterWindow == nullptr || _boosterItem == nullptr) {
        return;
    }
    // Set before the check so that a second call meanwhile returns at the top; it is taken back if
    // the turn is refused.
    _revealed = true;
    // Asked again although SelectItem has asked already, because with a key some time passes
    // between tap and turn. In that time another card may have been turned or the booster
    // redeemed.
    if (!_boosterWindow->CheckPossibleItemReveal()) {
        _revealed = false;
        return;
    }
    // Read before RevealItem and the Opened flag change the booster, so that the log tells which
    // kind of turn this one was.
    const bool keyed = _boosterWindow->Manager()->KeyMustBeUsed(*_boosterWindow->CurrentBoosterToUnpack());
    _boosterWindow->Manager()->RevealItem(*_boosterWindow->CurrentBoosterToUnpack(), *_boosterItem, false);
    // From here on a Refresh keeps the card face up. Without the flag the next one, for example
    // after a warehouse change, would put the cover back.
    _boosterItem->Opened = true;
    platform::EngineLog::Info("[Boosters] card " + _boosterItem->BoosterItemId.ToString() + " (" +
                              _boosterItem->ProductId.ToString() + ") turned" +
                              (keyed ? " with a key" : " for free"));
    HideCover();
    Show(_sparkleImage, _product != nullptr && Strong(_product->Rarity()));
    if (anim != nullptr) {
        anim->Play();
    }
    PlayGlitterPartikleEffect();
    // The result row is not updated here. The window flips the twin a moment later, and with it
    // updates the buttons, the hint and the locks of the other cards.
    _boosterWindow->ScheduleTwinFlip(*_boosterItem);
    _boosterWindow->PlayRaritySounds(_product);
}

void BoosterRewardRevealViewModel::Redeem() {
    // A non-null _product implies a non-null _boosterItem, because BoosterItem() takes the product
    // from the item. That is why the log line below can read both. This method just starts the
    // flight; the redeeming is done by the window through the manager.
    if (_boosterWindow == nullptr || _product == nullptr) {
        return;
    }
    platform::EngineLog::Info("[Boosters] redeemed card " + _boosterItem->BoosterItemId.ToString() + " (" +
                              _product->Id().ToString() + ") flies to the menu");
    _boosterWindow->FlyToMenu(*_product, Owner().Position());
}

void BoosterRewardRevealViewModel::Reset() {
    _revealed = false;
    Show(_iconCover, true);
    Show(_iconLocked, false);
    Show(_DnaIcon, false);
    if (anim != nullptr) {
        // Sampling the clip at time 0 puts the pose back to its start, so the next booster's card
        // does not begin in the turned pose.
        anim->Sample(anim->DefaultClip(), 0.0f);
        anim->Stop();
    }
}

void BoosterRewardViewModel::Refresh() {
    if (_boosterItem == nullptr) {
        return;
    }
    ShowLooks();
    // True just on the change from face down to turned. The first Refresh after Opened is set sees
    // _flipped false and plays the flip; the next one finds it true and plays nothing. Dealing a
    // face-down item to the card sets it back to false.
    const bool flipsNow = _boosterItem->Opened && !_flipped;
    _flipped = _boosterItem->Opened;
    Show(_checkmark, _flipped);
    // If the animation's object is inactive the flip is dropped, not postponed, because _flipped
    // has already been updated. The checkmark and the sparkle still show the result.
    if (flipsNow && flipAnimation != nullptr && flipAnimation->Owner().ActiveInHierarchy()) {
        flipAnimation->Play();
        PlayGlitterPartikleEffect();
    }
    Show(_sparkleImage, _flipped && _product != nullptr && Strong(_product->Rarity()));
}

// --- the window ----------------------------------------------------------------------------------------

BoosterWindow::BoosterWindow() = default;
BoosterWindow::~BoosterWindow() = default;

void BoosterWindow::OnAwake() {
    BaseWindow::OnAwake();
    // The strings are the names under which the view reaches these operations, so renaming a
    // method here does not rename its operation.
    PublishOperation("OnOpenClicked", [this](const ui::BinderParameters&) { OnOpenClicked(); });
    PublishOperation("RedeemProducts", [this](const ui::BinderParameters&) { RedeemProducts(); });
    PublishOperation("OnPhotoButtonClicked", [this](const ui::BinderParameters&) { OnPhotoButtonClicked(); });
    PublishOperation("ShowBuyKeyNotification",
                     [this](const ui::BinderParameters&) { ShowBuyKeyNotification(); });
    PublishOperation("OnBoosterEventButtonClick",
                     [this](const ui::BinderParameters&) { OnBoosterEventButtonClick(); });
    if (_boosterKey != nullptr) {
        // The key's resting place has to be read before the first flight moves it; ResetKeyImage
        // puts the key back there.
        _keyHome = _boosterKey->Position();
    }
}

void BoosterWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _boosterManager = _serviceLocator->GetService<BoosterManager>();
    _products = _serviceLocator->GetService<features::ProductManager>();
    _tweens = _serviceLocator->GetService<platform::TweenManager>();
    _events = _serviceLocator->GetService<server::IEventManager>();
    _clock = _serviceLocator->GetService<kernel::DateUtils>();
}

std::shared_ptr<guidance::BoosterEvent> BoosterWindow::RunningBoosterEvent() const {
    return FirstRunningBoosterEvent(_events, _clock);
}

void BoosterWindow::OnBoosterEventButtonClick() {
    // Looked up again on the click, because the event may have ended since HandleMainView showed
    // the button.
    std::shared_ptr<guidance::BoosterEvent> event = RunningBoosterEvent();
    if (event == nullptr || _bus == nullptr) {
        return;
    }
    // The event window's forced show closes this one at once; a close request of this window
    // would reach the navigator after the show and close the event window instead.
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("magic_night_orchestral_loop", server::SoundType::Music, 0.5f, true);
    }
    OpenBoosterEventWindow(*_bus, _sender, std::move(event));
}

void BoosterWindow::Init() {
    BaseWindow::Init();
    if (_bus == nullptr) {
        return;
    }
    if (auto* util =
            _serviceLocator != nullptr ? _serviceLocator->GetService<server::UtilService>() : nullptr) {
        // The returned subscription is kept in _randomSeed, since the callback captures this
        // window and has to be released in DeInit.
        _randomSeed = util->getRandomSeed.OnComplete(
            [this](const std::int32_t& seed) { GetRandomSeed_OnComplete(seed); });
    }
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::BoosterChangedMessage>([this](const auto&) {
        // Nothing is lost by skipping this while the buy view is hidden: HandleMainView refills
        // the list whenever it shows that view.
        if (buyBoosterMenu != nullptr && buyBoosterMenu->ActiveSelf()) {
            RefreshBuyView();
        }
    }));
    AddSubscribtionForCleanup(
        _bus->Subscribe<kernel::ToggleMenuMessage>([this](const kernel::ToggleMenuMessage& message) {
            // Kept up to date from the bus, whoever toggles the menu, so that FlyToMenu does not
            // ask an open menu to open.
            _menuOpen = message.Action == kernel::MenuAction::Open;
        }));
    AddSubscribtionForCleanup(_bus->Subscribe<kernel::WarehouseProductsChangedMessage>([this](const auto&) {
        if (_currentBoosterToUnpack != nullptr) {
            CheckKeysBuyable();
            // A bought key makes the face-down cards tappable again.
            for (BoosterRewardRevealViewModel* card : _boosterRewardRevealViewModels) {
                if (card != nullptr && card->BoosterItem() != nullptr) {
                    card->Refresh();
                }
            }
        }
    }));
}

void BoosterWindow::DeInit() {
    BaseWindow::DeInit();
    // Drops the seed subscription made in Init. The bus subscriptions do not need this, as they
    // were handed to AddSubscribtionForCleanup.
    _randomSeed = {};
}

void BoosterWindow::GetRandomSeed_OnComplete(std::int32_t seed) {
    auto* random = _serviceLocator != nullptr
                       ? _serviceLocator->GetService<kernel::MirelontasticRandomNumbers>()
                       : nullptr;
    if (random != nullptr) {
        random->SetBase(seed);
    }
    // Cards that are already there are left alone; just a booster without any gets a roll when the
    // seed arrives.
    if (_currentBoosterToUnpack == nullptr || _currentBoosterToUnpack->HasItems()) {
        return;
    }
    OpenCurrentBooster();
    RefreshOpenView();
}

std::vector<VOBoosterItem> BoosterWindow::OpenCurrentBooster() {
    if (_currentBoosterToUnpack == nullptr || _boosterManager == nullptr) {
        return {};
    }
    // Rolled on the device: nothing goes to the server and the booster is not marked opened.
    std::vector<VOBoosterItem> cards = _boosterManager->RollBoosterItems(_boosterManager->PlayerLevel(),
                                                                         _currentBoosterToUnpack->TemplateID);
    // The booster receives a copy, so changes to the returned list do not reach it.
    _currentBoosterToUnpack->Items = cards;
    _boosterManager->OpenBooster(_currentBoosterToUnpack->TemplateID, cards);
    return cards;
}

void BoosterWindow::WindowActionInit() {
    // Makes the next RefreshOpenView of an opened booster deal the cards and play the opening
    // effects again, also when the window was shown before.
    _boosterOpened = false;
    // The products area's request names no booster: the buy view.
    const auto* shown = dynamic_cast<const BoosterWindowAction*>(_windowAction.get());
    // Must be set before HandleMainView, which chooses between the two views by this booster. An
    // action of another type, or none at all, leaves the cast null and leads to the buy view as
    // well.
    CurrentBoosterToUnpack(shown != nullptr ? shown->Booster : nullptr);
    HandleMainView();
    ResetKeyImage();
    if (_soundManager != nullptr) {
        _soundManager->PlaySound("tvdocumentary-competition-symp", server::SoundType::Music, 0.5f, true);
    }
}

void BoosterWindow::Close(CloseType closeType, bool deleteHistory) {
    if (_soundManager != nullptr) {
        // Asks for another track in place of the one started in WindowActionInit. Every close
        // through this method passes here, including the one at the end of RedeemProducts.
        _soundManager->PlaySound("magic_night_orchestral_loop", server::SoundType::Music, 0.5f, true);
    }
    BaseWindow::Close(closeType, deleteHistory);
}

void BoosterWindow::CurrentBoosterToUnpack(std::shared_ptr<VOBooster> booster) {
    _currentBoosterToUnpack = std::move(booster);
    // With no booster there is no template to take a colour from; the particle systems keep their
    // last one.
    if (_currentBoosterToUnpack == nullptr) {
        return;
    }
    const platform::Color colour = ColourOf(LooksOfTemplate(_currentBoosterToUnpack->TemplateID).Colour);
    for (platform::ParticleSystem* system : {_rayParticleSystem, _glitterParticleSystem}) {
        if (system != nullptr) {
            system->SetStartColor(colour);
        }
    }
    for (platform::ParticleSystem* system : _coloredParticleSystems) {
        if (system != nullptr) {
            system->SetStartColor(colour);
        }
    }
}

void BoosterWindow::ChangeChestImage() {
    if (_bigChestImage != nullptr && _currentBoosterToUnpack != nullptr) {
        _bigChestImage->SetSprite("chest_open_" + _currentBoosterToUnpack->TemplateID);
    }
}

void BoosterWindow::PlayWhooshSound() {
    PlaySfx("forward-whoosh-paper-11");
}

void BoosterWindow::PlayRayPartikleEffect() {
    if (_rayParticleSystem != nullptr) {
        _rayParticleSystem->Play();
    }
}

void BoosterWindow::StopRayPartikleEffect() {
    if (_rayParticleSystem != nullptr) {
        _rayParticleSystem->Stop();
    }
}

void BoosterWindow::PlayGlitterPartikleEffect() {
    if (_glitterParticleSystem != nullptr) {
        _glitterParticleSystem->Play();
    }
}

void BoosterWindow::HandleMainView() {
    // The event button and the tip text exclude each other: one of them is shown in either view,
    // depending on whether an event is running.
    const bool boosterEvent = RunningBoosterEvent() != nullptr;
    Show(_boosterEventButton, boosterEvent);
    Show(_tipText, !boosterEvent);
    if (_currentBoosterToUnpack != nullptr) {
        if (_bigChestImage != nullptr) {
            _bigChestImage->Owner().SetActive(true);
            _bigChestImage->SetSprite("chest_closed_" + _currentBoosterToUnpack->TemplateID);
        }
        Show(buyBoosterMenu, false);
        Show(openBoosterMenu, true);
        platform::EngineLog::Info(
            "[Boosters] booster window: open view of " + _currentBoosterToUnpack->BoosterID.ToString() +
            " (" + (_currentBoosterToUnpack->Opened ? "opened, " : "closed, ") +
            std::to_string(_currentBoosterToUnpack->OpenedItemCount()) + " cards turned)");
        // RefreshOpenView calls back into this method when the booster turns out to be redeemed.
        // It clears the pointer first, so the second pass takes the buy branch below and the two
        // methods do not call each other endlessly.
        RefreshOpenView();
        return;
    }
    if (_bigChestImage != nullptr) {
        _bigChestImage->Owner().SetActive(false);
    }
    Show(buyBoosterMenu, true);
    Show(openBoosterMenu, false);
    RefreshBuyView();
    std::string ids;
    for (const VOBoosterTemplate& t : _buyViewTemplates) {
        ids += (ids.empty() ? "" : ", ") + t.TemplateID;
    }
    platform::EngineLog::Info("[Boosters] booster window: buy view of " +
                              std::to_string(_buyViewTemplates.size()) + " templates (" + ids + ")");
}

void BoosterWindow::RefreshBuyView() {
    // Filled before the test for the list widget, because HandleMainView logs these templates even
    // when there is no list to show them in.
    _buyViewTemplates.clear();
    if (_boosterManager != nullptr) {
        for (const VOBoosterTemplate& t : _boosterManager->GetCurrentBoosterTemplates()) {
            if (t.TemplateID != FriendBoosterTemplateId) {
                _buyViewTemplates.push_back(t);
            }
        }
    }
    if (_boosterListConfig == nullptr) {
        return;
    }
    // Provider and delegates are created once, on the first showing; later calls just hand over
    // new data.
    if (!_boosterListProvider) {
        _boosterListProvider =
            std::make_unique<ui::SwipeListContentProvider<BoosterViewModel, VOBoosterTemplate>>(
                *_boosterListConfig);
        auto* sprites =
            _serviceLocator != nullptr ? _serviceLocator->GetService<content::SpriteUtils>() : nullptr;
        _boosterListProvider->UpdateDelegate =
            [sprites](BoosterViewModel& card, const VOBoosterTemplate& data, std::int32_t, std::int32_t) {
                // The test is given to the card only once the sprites are ready. Before that a
                // lookup could fail for a banner that exists, and the card would fall back to the
                // default one. It must be set before BoosterTemplate, which refreshes the card at
                // once.
                if (sprites != nullptr && sprites->Ready()) {
                    card.SpriteExists = [sprites](const std::string& name) {
                        return sprites->GetSprite(name) != nullptr;
                    };
                }
                card.BoosterTemplate(&data);
            };
        _boosterListProvider->ResetDelegate = [](BoosterViewModel& card, std::int32_t) {
            card.BoosterTemplate(nullptr);
        };
    }
    _boosterListProvider->UpdateData(_buyViewTemplates);
    _boosterListConfig->UpdateDataProvider(*_boosterListProvider);
    ShowHint("advisor_hint_buy_booster", true);
}

void BoosterWindow::RefreshOpenView() {
    // Both buttons start hidden on each pass and only UpdateButtonsAndHint brings them back, so a
    // closed chest shows neither.
    Show(_redeemButton, false);
    Show(_photoButton, false);
    CheckKeysBuyable();
    // A redeemed booster has nothing left to unpack. The pointer is cleared before HandleMainView,
    // which then shows the buy view.
    if (_currentBoosterToUnpack == nullptr || _currentBoosterToUnpack->Redeemed) {
        _currentBoosterToUnpack = nullptr;
        HandleMainView();
        return;
    }
    // A closed booster stops here with the chest on show. The cards are dealt on a later pass,
    // after OnOpenClicked has set Opened and its command has reported back.
    if (!_currentBoosterToUnpack->Opened) {
        if (_bigChestImage != nullptr) {
            _bigChestImage->Owner().SetActive(true);
            _bigChestImage->SetSprite("chest_closed_" + _currentBoosterToUnpack->TemplateID);
        }
        Show(_cardArea, false);
        if (auto* animator = WindowAnimator()) {
            animator->SetTrigger("StartChest");
        }
        PlaySfx(ChestOpen);
        PlaySfx("crowdreaction-oh");
        ShowHint("advisor_hint_open_booster", true);
        return;
    }
    Show(_cardArea, true);
    // These are plain pointers into the booster's own list, so they are valid only as long as that
    // list is neither replaced nor resized.
    BoosterItems_.clear();
    if (_currentBoosterToUnpack->Items) {
        for (VOBoosterItem& item : *_currentBoosterToUnpack->Items) {
            BoosterItems_.push_back(&item);
        }
    }
    // Runs once per showing of the window. A later refresh must not shuffle again, or the cards
    // would change places in front of the player; it just updates the buttons.
    if (!_boosterOpened) {
        // The result row keeps the server's order; the face-down cards get a new order each time.
        for (std::size_t i = 0; i < _boosterRewardViewModels.size(); ++i) {
            if (_boosterRewardViewModels[i] != nullptr) {
                // Places beyond the number of items get null and hide themselves: with 4 items and
                // 5 places, the fifth card disappears.
                _boosterRewardViewModels[i]->BoosterItem(
                    i < BoosterItems_.size() ? BoosterItems_[i] : nullptr, this);
            }
        }
        // A Random set from outside takes the place of the shuffler's default source, so a
        // repeatable source gives a repeatable order.
        if (Random) {
            kernel::ListShuffler::Shuffle(BoosterItems_, Random);
        } else {
            kernel::ListShuffler::Shuffle(BoosterItems_);
        }
        // Runs after the shuffle on the same pointer list. A result card and its face-down twin
        // therefore share one item but usually not the same position.
        for (std::size_t i = 0; i < _boosterRewardRevealViewModels.size(); ++i) {
            if (_boosterRewardRevealViewModels[i] != nullptr) {
                _boosterRewardRevealViewModels[i]->BoosterItem(
                    i < BoosterItems_.size() ? BoosterItems_[i] : nullptr, this);
            }
        }
        if (_currentBoosterToUnpack->HasItems()) {
            UpdateButtonsAndHint();
        }
        if (auto* animator = WindowAnimator()) {
            animator->SetTrigger("OpenChest");
        }
        // The opening clip's hooks; the window's animator carries no events here.
        ChangeChestImage();
        PlayRayPartikleEffect();
        PlayGlitterPartikleEffect();
        const BoosterColour colour = LooksOfTemplate(_currentBoosterToUnpack->TemplateID).Colour;
        platform::EngineLog::Info("[Boosters] opening effects of " + _currentBoosterToUnpack->TemplateID +
                                  " in " + std::to_string(colour.R) + "," + std::to_string(colour.G) + "," +
                                  std::to_string(colour.B));
        // CheckPossibleItemReveal refuses every turn until this is set, so no card can be tapped
        // before the deal is done.
        _boosterOpened = true;
        PlaySfx(ChestOpen);
        PlaySfx("family-group-yeah");
        PlaySfx(Whoosh);
    } else if (_currentBoosterToUnpack->HasItems()) {
        UpdateButtonsAndHint();
    }
}

void BoosterWindow::UpdateButtonsAndHint() {
    // The counterpart of FreeRevealsLeft. With 3 free cards, 2 turned ones still give the hint to
    // reveal more, and the third brings the redeem and photo buttons. Cards beyond the free ones
    // may stay face down.
    const bool enough = _currentBoosterToUnpack != nullptr && _boosterManager != nullptr &&
                        _currentBoosterToUnpack->OpenedItemCount() >= _boosterManager->FreeCardsAmount();
    Show(_redeemButton, enough);
    Show(_photoButton, enough);
    ShowHint(enough ? "advisor_hint_redeem_booster" : "advisor_hint_reveal_items_booster", false);
}

void BoosterWindow::ShowHint(const std::string& textKey, bool nextFrame) {
    if (_bus == nullptr) {
        return;
    }
    if (!nextFrame) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig(AdvisorHintType, content::Loca::Get(textKey))));
        return;
    }
    // One frame later, so that the window's own opening has shown first.
    ui::StartRootRoutine(Owner().Graph(),
                         [](platform::SceneRef<BoosterWindow> self, std::string key) -> platform::Routine {
                             // Window and key come in as parameters because a coroutine copies
                             // those into its frame. Captures would belong to the lambda object,
                             // which is gone when the routine resumes.
                             co_await platform::EndOfFrame();
                             if (BoosterWindow* window = self.Get()) {
                                 // With false the hint is published directly, so the call does not
                                 // start another routine.
                                 window->ShowHint(key, false);
                             }
                         }(platform::RefTo(*this), textKey));
}

void BoosterWindow::OnOpenClicked() {
    // Opening needs a closed booster without cards; one that already has items or is marked opened
    // is ignored, which also absorbs repeated clicks.
    if (_currentBoosterToUnpack == nullptr || _currentBoosterToUnpack->HasItems() ||
        _currentBoosterToUnpack->Opened || _boosterManager == nullptr) {
        return;
    }
    // Marked before the command is sent, not on its reply, so that a second click in between is
    // refused by the test above.
    _currentBoosterToUnpack->Opened = true;
    auto self = platform::RefTo(*this);
    auto booster = _currentBoosterToUnpack;
    std::make_shared<OpenBoosterCommand>(booster, *_boosterManager,
                                         [self, booster](const std::vector<VOBoosterItem>&) {
                                             BoosterWindow* window = self.Get();
                                             // The reply counts only if the window still exists
                                             // and shows the same booster. If the player has moved
                                             // on to another one, that view is left as it is.
                                             if (window != nullptr &&
                                                 window->_currentBoosterToUnpack == booster) {
                                                 window->RefreshOpenView();
                                             }
                                         })
        ->Execute();
}

bool BoosterWindow::FreeRevealsLeft() const {
    return _currentBoosterToUnpack != nullptr && _boosterManager != nullptr &&
           _currentBoosterToUnpack->OpenedItemCount() < _boosterManager->FreeCardsAmount();
}

bool BoosterWindow::CheckPossibleItemReveal() {
    // The window's own conditions come first: cards present and already dealt. Whether another
    // turn is allowed is then up to the manager.
    if (_currentBoosterToUnpack == nullptr || !_currentBoosterToUnpack->HasItems() || !_boosterOpened ||
        _boosterManager == nullptr) {
        return false;
    }
    return _boosterManager->CheckPossibleItemReveal(*_currentBoosterToUnpack);
}

void BoosterWindow::CheckKeysBuyable() {
    const bool shown = _currentBoosterToUnpack != nullptr && _boosterManager != nullptr &&
                       _boosterManager->CheckKeysBuyable(*_currentBoosterToUnpack);
    Show(_boosterKeysButton, shown);
    // The number of keys is written only while the button is shown. It is refreshed after each
    // turn and after each warehouse change.
    if (shown && _boosterKeysText != nullptr) {
        _boosterKeysText->SetText(std::to_string(_boosterManager->GetKeyAmount()));
    }
}

void BoosterWindow::ShowBuyKeyNotification() {
    if (_boosterManager != nullptr) {
        _boosterManager->ShowBuyKeyNotification();
    }
}

void BoosterWindow::AnimateKey(BoosterRewardRevealViewModel& target) {
    auto card = platform::RefTo(target);
    // Without a key object or tweens there is nothing to animate, but the card still has to turn.
    if (_boosterKey == nullptr || _tweens == nullptr) {
        target.Reveal();
        return;
    }
    _boosterKey->SetActive(true);
    // Growing, punch and flight are started together and run side by side; what follows hangs on
    // the end of the punch and the end of the flight.
    _tweens->Scale(*_boosterKey, 1.0f, KeyScaleSeconds);
    // The card turns when the key's first punch ends, before the key has landed.
    PunchScale(*_tweens, *_boosterKey, {0.5f, 0.4f, 1.5f}, KeyPunchSeconds, 2)->OnComplete([card] {
        if (BoosterRewardRevealViewModel* c = card.Get()) {
            c->Reveal();
        }
    });
    auto self = platform::RefTo(*this);
    // The target position is read once, at the start. Landing starts KeyEndAnimation,
    // independently of the card, which turns by itself.
    _tweens->Move(*_boosterKey, target.Owner().Position(), KeyFlightSeconds)
        ->SetEase(platform::Ease::InOutCubic)
        .OnComplete([self] {
            if (BoosterWindow* window = self.Get()) {
                window->KeyEndAnimation();
            }
        });
}

void BoosterWindow::KeyEndAnimation() {
    if (_boosterKey == nullptr || _tweens == nullptr) {
        return;
    }
    PunchScale(*_tweens, *_boosterKey, {0.5f, 0.4f, 0.5f}, 1.5f, 3);
    auto self = platform::RefTo(*this);
    // The shrinking waits 1.5 seconds, as long as the punch above lasts, because both write the
    // key's scale. With the 0.5 seconds of shrinking, the key is put away 2 seconds after it has
    // landed.
    _tweens->Scale(*_boosterKey, 0.0f, 0.5f)->SetDelay(1.5f).OnComplete([self] {
        if (BoosterWindow* window = self.Get()) {
            window->ResetKeyImage();
        }
    });
}

// Also run for each window request, so that a key left over from an earlier showing starts hidden
// and in its place. The scale is not touched here; AnimateKey grows the key to 1.
void BoosterWindow::ResetKeyImage() {
    if (_boosterKey == nullptr) {
        return;
    }
    _boosterKey->SetActive(false);
    _boosterKey->SetPosition(_keyHome);
}

void BoosterWindow::ScheduleTwinFlip(const VOBoosterItem& card) {
    PlaySfx(Whoosh);
    // The id is copied instead of keeping the item's address, because the booster's list may be
    // replaced before the delay is over.
    const kernel::MongoId id = card.BoosterItemId;
    auto self = platform::RefTo(*this);
    After(_tweens, TwinFlipDelaySeconds, [self, id] {
        BoosterWindow* window = self.Get();
        if (window == nullptr || window->_currentBoosterToUnpack == nullptr ||
            !window->_currentBoosterToUnpack->Items) {
            return;
        }
        // The card is searched by id in the list the booster holds now. If the window is gone or
        // the booster has been redeemed in the meantime, the test above ends the step.
        for (VOBoosterItem& item : *window->_currentBoosterToUnpack->Items) {
            if (item.BoosterItemId == id) {
                window->RevealSAssociatedReward(item);
            }
        }
    });
}

namespace {

// Marks the booster's card of that id turned; false when the booster holds no such card.
bool MarkCardOpened(VOBooster* booster, const kernel::MongoId& id) {
    if (booster == nullptr || !booster->HasItems()) {
        return false;
    }
    for (VOBoosterItem& item : *booster->Items) {
        if (item.BoosterItemId == id) {
            item.Opened = true;
            return true;
        }
    }
    return false;
}

} // namespace

void BoosterWindow::RevealSAssociatedReward(const VOBoosterItem& card) {
    const kernel::MongoId id = card.BoosterItemId;
    for (BoosterRewardViewModel* result : _boosterRewardViewModels) {
        if (result != nullptr && result->BoosterItem() != nullptr &&
            result->BoosterItem()->BoosterItemId == id) {
            // Handing the card its own item looks idle but runs its Refresh, which notices the
            // changed Opened flag and plays the flip.
            result->BoosterItem(result->BoosterItem(), this);
        }
    }
    // The server's reply may have replaced the booster's cards meanwhile: try once more later.
    if (!MarkCardOpened(_currentBoosterToUnpack.get(), id)) {
        // Reached only if no card with this id is found: Reveal has normally set the flag on the
        // same item, and marking it twice does no harm. The retry marks the item without
        // refreshing any card. Window and id are parameters for the same reason as in ShowHint.
        StartRoutine([](platform::SceneRef<BoosterWindow> self, kernel::MongoId cardId) -> platform::Routine {
            co_await platform::WaitSeconds(RevealRetrySeconds);
            if (BoosterWindow* window = self.Get()) {
                const bool marked = MarkCardOpened(window->_currentBoosterToUnpack.get(), cardId);
                platform::EngineLog::Info(
                    "[Boosters] card " + cardId.ToString() +
                    (marked ? " marked turned on the retry" : " still missing on the retry"));
            }
        }(platform::RefTo(*this), id));
    }
    // The number of turned cards has changed, and with it whether keys are offered and whether the
    // booster can be redeemed.
    CheckKeysBuyable();
    UpdateButtonsAndHint();
    for (BoosterRewardRevealViewModel* other : _boosterRewardRevealViewModels) {
        // The other cards are refreshed so that the face-down ones get their lock when the last
        // free turn has been used. The card just turned is told apart by its address and left
        // alone, so its running animation is not disturbed.
        if (other != nullptr && other->BoosterItem() != nullptr && other->BoosterItem() != &card) {
            other->Refresh();
        }
    }
}

void BoosterWindow::RedeemProducts() {
    if (_currentBoosterToUnpack == nullptr || _boosterManager == nullptr) {
        return;
    }
    for (BoosterRewardRevealViewModel* card : _boosterRewardRevealViewModels) {
        if (card == nullptr) {
            continue;
        }
        // Turned cards fly to the menu, while those still face down are just reset. The flight is
        // for show; RedeemItems below receives the whole booster.
        if (card->BoosterItem() != nullptr && card->BoosterItem()->Opened) {
            card->Redeem();
        }
        card->Reset();
    }
    // Cleared first: the warehouse change of the redeem would otherwise turn the cards over again.
    const std::shared_ptr<VOBooster> booster = std::move(_currentBoosterToUnpack);
    _currentBoosterToUnpack = nullptr;
    // A key animation may still be under way. Its Reveal then finds no current booster, is refused
    // by CheckPossibleItemReveal and changes nothing.
    _boosterOpened = false;
    _boosterManager->RedeemItems(booster);
    Close(CloseType::NeverAnimate, false);
}

void BoosterWindow::OnPhotoButtonClicked() {
    StartRoutine([](platform::SceneRef<BoosterWindow> self) -> platform::Routine {
        // Waits until the frame is complete before capturing it. The window may be closed by then,
        // hence the test that follows.
        co_await platform::EndOfFrame();
        BoosterWindow* window = self.Get();
        if (window == nullptr || window->_bus == nullptr) {
            co_return;
        }
        platform::SceneGraph& graph = window->Owner().Graph();
        auto sprite = std::make_shared<ui::CapturedSprite>();
        // Captured before the popup is requested below, so the popup itself is not in the picture.
        sprite->Image = platform::CaptureScreen(graph, &graph.Extension<platform::UiSystem>());
        auto data = std::make_shared<ui::PhotoModeNotificationData>(
            kernel::NotificationConfig("PhotoModeNotification", {}),
            content::Loca::Get("popup_photo_mode_title"),
            content::Loca::Get("popup_photo_mode_booster_description"), true, std::nullopt,
            "char_advisor_big");
        data->ScreenshotSprite = sprite;
        data->Texture = sprite->Image;
        data->Booster = true;
        window->_bus->Publish(kernel::ShowPopupMessage(
            window->_sender, "PhotoModeNotification", std::move(data),
            kernel::ShowPopupOptions{.Delay = 0.0f, .DoublicatsOfTypeAllowed = true, .ForceOpen = false}));
    }(platform::RefTo(*this)));
}

void BoosterWindow::PlayRaritySounds(const features::VOProduct* product) const {
    // A card without a product is treated as None and gets the same sound as Common.
    switch (product != nullptr ? product->Rarity() : features::ProductRarity::None) {
    case features::ProductRarity::Rare:
        PlaySfx("3rd-level-win-swoosh-hit-collect");
        break;
    case features::ProductRarity::Epic:
        PlaySfx("4th-level-epic-winning-collect");
        break;
    // Legendary plays the Epic sound and a cheer on top of it.
    case features::ProductRarity::Legendary:
        PlaySfx("4th-level-epic-winning-collect");
        PlaySfx("family-group-yeah");
        break;
    case features::ProductRarity::None:
    case features::ProductRarity::Common:
        PlaySfx("1st-level-soft-magical-winning");
        break;
    }
}

void BoosterWindow::FlyToMenu(const features::VOProduct& product, platform::Vector3 from) {
    if (_bus == nullptr) {
        return;
    }
    // The flag is not set here but by the subscription in Init, when the message comes round on
    // the bus.
    if (!_menuOpen) {
        _bus->Publish(kernel::ToggleMenuMessage(_sender, kernel::MenuAction::Open));
    }
    const server::IEffectAnchors* anchors = _boosterManager != nullptr ? _boosterManager->Anchors() : nullptr;
    // Without anchors there is no target to fly to, so the effect is left out; the menu still
    // opens and the sound still plays.
    if (anchors != nullptr) {
        server::CollectEffect effect = server::DropCollectEffect(product.Skin(), 1);
        // The prepared effect is changed to start at the card's position instead of dropping.
        effect.Drop = false;
        effect.Start = server::ScreenPoint{from.x, from.y};
        const std::optional<server::ScreenPoint> partTarget =
            product.HasConvertibleInfo() ? anchors->ProductPartDropTarget() : std::nullopt;
        // A product with convertible info flies to the target for parts if there is one. Other
        // products, and those for which no such target exists, go to the general product target.
        effect.Target = partTarget.value_or(anchors->ProductDropTarget());
        _bus->Publish(server::EffectMessage(_sender, std::move(effect)));
    }
    PlaySfx("forward-whoosh-paper-11");
}

void BoosterWindow::PlaySfx(const std::string& name) const {
    if (_soundManager != nullptr) {
        _soundManager->PlaySound(name, server::SoundType::SFX);
    }
}

// Makes the component types known under the names by which the registry finds them. It covers the
// key and event views too, so one call registers the whole booster area.
void RegisterBoosterViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BoosterWindow>(registry, BoosterWindow::WindowName);
    platform::RegisterComponent<BoosterViewModel>(registry, "BoosterViewModel");
    platform::RegisterComponent<BoosterRewardRevealViewModel>(registry, "BoosterRewardRevealViewModel");
    platform::RegisterComponent<BoosterRewardViewModel>(registry, "BoosterRewardViewModel");
    RegisterBoosterKeyViews(registry);
    RegisterBoosterEventViews(registry);
    // The particle system is a shared platform component that may have been registered elsewhere
    // already, so it is added only if the name is still free.
    if (registry.Find("ParticleSystem") == nullptr) {
        platform::RegisterComponent<platform::ParticleSystem>(registry, "ParticleSystem");
    }
}

} // namespace mirelon::boosters
