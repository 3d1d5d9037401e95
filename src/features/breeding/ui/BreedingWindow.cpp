/*
 * Drives the breeding window with its list of slot cards, its detail panel and the switch to the
 * enclosure selection. A window action decides which enclosure and slot the window starts with;
 * BuildTemplates then prepares the card data, and Refresh passes it through the provider to the
 * cards and, if asked, the selected slot to the panel. Taps lead back to the window or to a
 * confirmation popup, whose handler builds a command, runs it through the payment manager and
 * refreshes the views. Slots and enclosures are held as plain pointers that the views do not own.
 */
#include "features/breeding/ui/BreedingWindow.h"

#include "features/breeding/BreedingAnswers.h"
#include "features/breeding/BreedingCommands.h"
#include "features/breeding/IBreedingManager.h"
#include "features/breeding/ui/BreedingBonusPopup.h"
#include "features/breeding/ui/BreedingEventVariantsPopup.h"
#include "features/breeding/ui/BreedingInfoPopups.h"
#include "features/breeding/ui/BreedingSelectionView.h"
#include "features/breeding/ui/BreedingVariantsPopup.h"
#include "features/breeding/ui/DinoOverviewWindow.h"
#include "features/breeding/ui/RarityPopup.h"
#include "features/breeding/ui/StartBreedingNotification.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/enclosures/EnclosureContainerModule.h"
#include "features/enclosures/EnclosureDataProvider.h"
#include "features/enclosures/lair/LairBreedingSeams.h"
#include "input/hints/AdvisorHintMessages.h"
#include "kernel/messages/NotificationConfig.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/messages/StandardNotificationData.h"
#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/values/MongoId.h"
#include "kernel/values/MongoIdGenerator.h"
#include "kernel/values/json/MongoIdJson.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "park/records/VOParkObject.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LocaText.h"
#include "server/seams/IEventManager.h"
#include "server/seams/InsufficientLevelNotificationData.h"
#include "server/wallet/IPaymentManager.h"
#include "ui/popups/SharedPopups.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Displays.h"
#include "world/entities/GameEntity.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mirelon::features {

namespace {

// Serves both as the popup type of the message and as the name in the notification's config, which
// have to agree.
constexpr const char* ConfirmPopup = "ConfirmPremiumBuyNotification";
constexpr const char* UnlockRangeConstant = kernel::constkeys::BreedingSlotUnlockLevelRange;
constexpr const char* DefaultFodderFactor = kernel::constkeys::BreedingDefaultFodderFactor;
constexpr const char* PremiumFodderFactor = kernel::constkeys::BreedingPremiumFodderFactor;

// Scene references may be unset in a template, so this helper and the two below skip null instead
// of making each caller check.
void Show(platform::SceneObject* object, bool shown) {
    if (object != nullptr) {
        object->SetActive(shown);
    }
}

template <class C> void ShowComponent(C* component, bool shown) {
    if (component != nullptr) {
        component->Owner().SetActive(shown);
    }
}

void SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Without a bus the popup is dropped silently, and so is the action that its buttons would have
// started.
void Publish(kernel::IMessageBus* bus, const kernel::MessageSender& sender, const std::string& type,
             std::shared_ptr<kernel::INotificationData> data, bool allowDuplicates = true) {
    if (bus != nullptr) {
        bus->Publish(kernel::ShowPopupMessage(sender, type, std::move(data),
                                              {.Delay = 0.0f, .DoublicatsOfTypeAllowed = allowDuplicates}));
    }
}

// A premium confirmation whose text names what is bought and its price.
std::shared_ptr<ui::ConfirmPremiumBuyNotificationData>
Confirmation(const BreedingViewServices& services, const std::string& title, const std::string& textKey,
             const std::string& objectKey, const server::VOPrice& price,
             kernel::NotificationButton::Handler onBuy) {
    // The first pass translates the key and fills in the object. The second gets the finished text
    // instead of a key, hence no translation service, and only fills in the price.
    std::string text = server::LocaText(services.Loca, textKey, "object", services.Text(objectKey));
    text = server::LocaText(nullptr, text, "price", PremiumPriceText(services, price.Price()));
    return std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
        kernel::NotificationConfig(ConfirmPopup, {}), services.Text(title), text, price, "breeding",
        std::move(onBuy), [](kernel::INotification&) {});
}

} // namespace

// --- the slot card ----------------------------------------------------------------------------------

void BreedingSlotViewModel::OnAwake() {
    // A card without a button component still shows its state but does not react to taps.
    if (auto* button = Owner().GetComponent<platform::Button>()) {
        button->OnClick().AddListener([this] { OnPointerClick(); });
    }
}

void BreedingSlotViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// Called by the list for each card it fills, and with null for a card it resets. An empty template
// ID marks the event info card, which has no slot to look up. The slot is looked up on each call,
// so a card reused for another template never keeps the slot of the former one.
void BreedingSlotViewModel::BreedingSlotTemplate(const park::VOBreedingSlotTemplate* slotTemplate) {
    _template = slotTemplate;
    _services.FetchOnce(_serviceLocator);
    _slot = _template != nullptr && _services.Breeding != nullptr && !_template->Id.empty()
                ? _services.Breeding->GetSlotByTemplateID(_template->Id)
                : nullptr;
    Refresh();
}

void BreedingSlotViewModel::Refresh() {
    // A reset card is hidden and loses its state, which also makes OnPointerClick ignore it.
    if (_template == nullptr) {
        Owner().SetActive(false);
        _state.reset();
        return;
    }
    // Stays empty when the slot has no cleaning time. That differs from a value of 0 or below,
    // which means that a cleaning time was set and has passed.
    std::optional<std::int64_t> cleaning;
    if (_slot != nullptr && _slot->CleaningTime) {
        cleaning = _services.Remaining(_slot->CleaningTime->ToLong());
    }
    const auto state =
        DecideBreedingSlotState(*_template, _slot, IsEventInfoSlot, _services.PlayerLevel(), cleaning);
    // Without a decision the card keeps its visibility, its state and its look.
    if (!state) {
        return;
    }
    Owner().SetActive(true);
    _state = state;
    Present(*state);
}

void BreedingSlotViewModel::Icon(const char* sprite, const std::string& material) {
    if (_iconImage != nullptr) {
        _iconImage->SetSprite(sprite);
        _iconImage->SetMaterial(material);
    }
}

// Switches the button image on again because the Breeding state hides it and a card object is
// reused for other states.
void BreedingSlotViewModel::Button(const char* sprite) {
    if (_buttonImage != nullptr) {
        _buttonImage->Owner().SetActive(true);
        _buttonImage->SetSprite(sprite);
    }
}

void BreedingSlotViewModel::Background(const char* sprite) {
    if (_backgroundImage != nullptr) {
        _backgroundImage->SetSprite(sprite);
    }
}

// Sets the visibility of the optional parts for the new state first, as the former state may have
// left others switched on, and then fills in what the state shows. A card going from Breeding to
// BreedingReady, for example, loses its timer, chance and animal and gets its icon and level text
// back. A new state needs an entry in the visibility lines as well as a case below.
void BreedingSlotViewModel::Present(BreedingSlotState state) {
    Show(_eventFlair, state == BreedingSlotState::EventInfo);
    ShowComponent(_priceDisplay, state == BreedingSlotState::Buyable);
    ShowComponent(_levelText, state == BreedingSlotState::EventInfo || state == BreedingSlotState::Locked ||
                                  state == BreedingSlotState::BreedingReady);
    ShowComponent(_slotTimer, state == BreedingSlotState::Cooldown);
    ShowComponent(_breedingTimer,
                  state == BreedingSlotState::Breeding || state == BreedingSlotState::Cooldown);
    Show(_chanceView, state == BreedingSlotState::Breeding);
    Show(_animalView, state == BreedingSlotState::Breeding);
    ShowComponent(_iconImage, state != BreedingSlotState::Breeding);
    switch (state) {
    case BreedingSlotState::EventInfo:
        Icon("icon_breeding_event", StandardMaterial);
        Button("btn_events_s");
        Background("breeding_slot_bg_pink");
        SetText(_levelText, _services.Text("breeding_event"));
        break;
    case BreedingSlotState::Locked:
        Icon("icon_locked", GrayableMaterial);
        Button("big_locked_button_s");
        Background("breeding_slot_bg_grey");
        // The level text doubles as a general caption: here it names the level needed, while the
        // event and ready states put their own words into it.
        SetText(_levelText, server::LocaText(_services.Loca, "new_level_text", "level",
                                             std::to_string(_template->MinLevel)));
        break;
    case BreedingSlotState::Buyable:
        Icon("icon_locked", StandardMaterial);
        Button("big_locked_button_n");
        Background("breeding_slot_bg_brown");
        if (_priceDisplay != nullptr && _services.Constants != nullptr) {
            // The price depends on the player's level, so it is worked out on each refresh instead
            // of being stored with the template.
            if (const auto price =
                    _template->GetLevelAdjustetPrice(_services.PlayerLevel(), *_services.Constants)) {
                _priceDisplay->VoPrice(*price);
            }
        }
        break;
    case BreedingSlotState::Breeding:
        ShowComponent(_buttonImage, false);
        // A refresh must not take the highlight off the selected card, so the plain background is
        // only set when the highlight is not there.
        if (_backgroundImage == nullptr || _backgroundImage->Sprite() != HighlightSprite) {
            Background(PlainSprite);
        }
        if (_breedingTimer != nullptr) {
            // Read without a check: the Breeding state requires a slot with a running process.
            _breedingTimer->Time(_slot->CurrentBreeding->BreedingTime);
        }
        FillAnimalView();
        break;
    case BreedingSlotState::BreedingReady:
        Icon("icon_add_breeding", StandardMaterial);
        Button("big_add_button_n");
        Background("breeding_slot_bg_green");
        SetText(_levelText, _services.Text("breeding_slot"));
        break;
    case BreedingSlotState::Cooldown:
        // This case sets no background, so a highlight set by a tap stays through a refresh.
        Icon("clean_big", StandardMaterial);
        Button("big_locked_button_n");
        if (_slotTimer != nullptr && _slot->CleaningTime) {
            _slotTimer->Time(*_slot->CleaningTime);
        }
        break;
    }
}

// Shows the father's picture and the current chance of the running process. If the father is not
// found, the picture stays as it was but the chance is still updated.
void BreedingSlotViewModel::FillAnimalView() {
    if (_slot == nullptr || !_slot->CurrentBreeding || _services.Breeding == nullptr) {
        return;
    }
    const park::VOBreedingProcess& process = *_slot->CurrentBreeding;
    if (const AnimalDataProvider* male = _services.Breeding->FindOwnAnimal(process.MaleID);
        male != nullptr && _animalImage != nullptr) {
        const auto& variant = male->GetAnimalData().VariantId;
        // A variant has its own icon, named after its ID; an ID of "blue" would give
        // "icon_product_blue". An empty ID counts as no variant and leads to the skin of the plain
        // species.
        _animalImage->SetSprite(variant && !variant->empty()
                                    ? "icon_product_" + *variant
                                    : _services.SkinOf(male->AnimalTemplateId(), std::nullopt));
    }
    const std::int32_t chance = _services.Breeding->GetBreedingChance(process, true, true);
    SetText(_chanceText, std::to_string(chance) + "%");
    if (_fillBar != nullptr) {
        // The bar takes a share instead of a percentage, so a chance of 45 fills it to 0.45.
        _fillBar->SetFillAmount(static_cast<float>(chance) / 100.0f);
    }
}

// Marks this card as the selected one and takes the mark off its siblings. Only Breeding and
// Cooldown cards take part, as the background of the other states tells the state itself. An empty
// state equals neither and returns here too.
void BreedingSlotViewModel::Highlight() {
    if (_state != BreedingSlotState::Breeding && _state != BreedingSlotState::Cooldown) {
        return;
    }
    // There is no shared record of the marked card; it is found by going through the children of
    // the common parent. Cards therefore have to lie side by side under one parent for the mark to
    // move.
    if (platform::SceneObject* parent = Owner().Parent()) {
        for (platform::SceneObject* sibling : parent->Children()) {
            auto* card = sibling->GetComponent<BreedingSlotViewModel>();
            if (card != nullptr && card != this && card->_backgroundImage != nullptr &&
                (card->_state == BreedingSlotState::Breeding ||
                 card->_state == BreedingSlotState::Cooldown)) {
                card->_backgroundImage->SetSprite(PlainSprite);
            }
        }
    }
    Background(HighlightSprite);
}

void BreedingSlotViewModel::DeselectSlot() {
    // The same two states as in Highlight, so that a green, brown, grey or pink card keeps its own
    // background.
    if (_state == BreedingSlotState::Breeding || _state == BreedingSlotState::Cooldown) {
        Background(PlainSprite);
    }
}

void BreedingSlotViewModel::OnPointerClick() {
    // A card that was reset, or for which no state was decided yet, has nothing to act on.
    if (_template == nullptr || !_state) {
        return;
    }
    // Comes before the action because SelectSlot refreshes the cards, and Present keeps a
    // highlight it finds on a Breeding card.
    Highlight();
    switch (*_state) {
    case BreedingSlotState::BreedingReady:
        if (Window != nullptr) {
            Window->SelectSlotForNewBreeding(_slot);
        }
        break;
    case BreedingSlotState::Buyable:
        UnlockSlot();
        break;
    case BreedingSlotState::Locked:
        ShowLevelToLowNotification();
        break;
    case BreedingSlotState::Breeding:
        if (Window != nullptr) {
            Window->SelectSlot(_slot);
        }
        break;
    case BreedingSlotState::Cooldown:
        SkipCooldownClicked();
        break;
    case BreedingSlotState::EventInfo:
        BreedingBonusClicked();
        break;
    }
}

// Only asks for confirmation; OnConfirmBuy does the buying. It is reached by a tap on a buyable
// card and from the level popup when the player buys in spite of the level. Without a price no
// popup opens.
void BreedingSlotViewModel::UnlockSlot() {
    if (_template == nullptr || _services.Constants == nullptr) {
        return;
    }
    const auto price = _template->GetLevelAdjustetPrice(_services.PlayerLevel(), *_services.Constants);
    if (!price) {
        return;
    }
    Publish(_bus, _sender, ConfirmPopup,
            Confirmation(_services, "purchase_premium_confirm_title", "purchase_premium_confirm_text",
                         "breeding_slot", *price, [this](kernel::INotification&) { OnConfirmBuy(); }));
}

void BreedingSlotViewModel::OnConfirmBuy() {
    if (_template == nullptr || _services.Breeding == nullptr || _services.Payments == nullptr ||
        _services.Constants == nullptr || _services.Ids == nullptr) {
        return;
    }
    // The price is worked out again instead of taken from the popup, because the player's level
    // may have changed while the popup was open.
    const auto price = _template->GetLevelAdjustetPrice(_services.PlayerLevel(), *_services.Constants);
    if (!price) {
        return;
    }
    // This local slot only tells the command what to create: the template it belongs to and a
    // newly made ID.
    park::VOBreedingSlot slot;
    slot.TemplateId = _template->Id;
    slot.BreedingSlotID = _services.Ids->CreateNew();
    auto command =
        std::make_shared<UnlockBreedingSlotCommand>(*_services.Breeding, slot, _template->Id, *price, 1);
    _services.Payments->ExecuteRequest(*command);
    // Takes the slot from the manager, as the local one ends with this method. What the lookup
    // returns decides which state the card shows next.
    _slot = _services.Breeding->GetSlotByTemplateID(_template->Id);
    Refresh();
}

// Explains the level needed and offers either a way to buy anyway or a plain OK, depending on how
// the gap between the two levels compares with the allowed range.
void BreedingSlotViewModel::ShowLevelToLowNotification() {
    if (_template == nullptr) {
        return;
    }
    // The constant is a float and is cut to a whole number. Without the constant the range is 0.
    const auto range = static_cast<std::int32_t>(_services.Constant(UnlockRangeConstant));
    std::vector<kernel::NotificationButton> buttons;
    if (LevelGapAllowsPurchase(_template->MinLevel, _services.PlayerLevel(), range)) {
        buttons.emplace_back(_services.Text("button_buy_nevertheless"), [this](kernel::INotification& popup) {
            // Closes this popup before UnlockSlot opens the premium confirmation, so the two do
            // not lie on top of each other.
            popup.Close();
            UnlockSlot();
        });
    } else {
        buttons.emplace_back(_services.Text("alert_button_ok"),
                             [](kernel::INotification& popup) { popup.Close(); });
    }
    Publish(_bus, _sender, "InsufficientLevelNotification",
            std::make_shared<server::InsufficientLevelNotificationData>(
                kernel::NotificationConfig("InsufficientLevelNotification", std::move(buttons)),
                _template->MinLevel));
}

// Asks before the cleaning is skipped for premium currency. The price shown is the one at the
// moment of the tap.
void BreedingSlotViewModel::SkipCooldownClicked() {
    if (_slot == nullptr || _services.Payments == nullptr || _services.Clock == nullptr) {
        return;
    }
    const server::VOPrice price = _slot->GetSkipCooldownPrice(*_services.Payments, *_services.Clock);
    Publish(_bus, _sender, ConfirmPopup,
            Confirmation(_services, "purchase_premium_confirm_title", "purchase_premium_confirm_text",
                         "breeding_slot_skip_cooldown", price, [this](kernel::INotification& popup) {
                             popup.Close();
                             OnConfirmSkip();
                         }));
}

void BreedingSlotViewModel::OnConfirmSkip() {
    if (_slot == nullptr || _services.Breeding == nullptr || _services.Payments == nullptr ||
        _services.Clock == nullptr) {
        return;
    }
    // The price depends on the clock, so it is worked out again for the moment of confirming and
    // can differ from the one in the popup.
    const server::VOPrice price = _slot->GetSkipCooldownPrice(*_services.Payments, *_services.Clock);
    auto command =
        std::make_shared<AccelerateBreedingSlotCleaningCommand>(*_services.Breeding, *_slot, price, 1);
    _services.Payments->ExecuteRequest(*command);
    // The slot pointer is kept here, unlike after buying, because the command works on a slot that
    // already exists.
    Refresh();
}

// The event card has no slot, so its popup gets fixed texts and no breeding data.
void BreedingSlotViewModel::BreedingBonusClicked() {
    auto data = std::make_shared<kernel::StandardNotificationData>(
        kernel::NotificationConfig("BreedingBonusNotification", {}),
        _services.Text("breeding_bonus_notification_title"),
        _services.Text("breeding_bonus_notification_description"), true, "",
        kernel::PopupPriority::PRIORITY_STANDARD, false);
    Publish(_bus, _sender, "BreedingBonusNotification", std::move(data));
}

// --- the detail panel -------------------------------------------------------------------------------

void DetailBreedingSlotViewModel::OnAwake() {
    // Takes the handler as auto because each lambda has a type of its own. A button that the
    // template leaves unset is skipped.
    const auto bind = [](platform::Button* button, auto handler) {
        if (button != nullptr) {
            button->OnClick().AddListener(std::move(handler));
        }
    };
    bind(AccelerateButton, [this] { OnIncreaseChanceClicked(); });
    bind(AccelerateButtonMassive, [this] { OnIncreaseChanceMassiveClicked(); });
    bind(FinishNowButton, [this] { OnFinishBreedingNowClicked(); });
    bind(FinishButton, [this] { OnFinishBreedingClicked(); });
}

void DetailBreedingSlotViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void DetailBreedingSlotViewModel::Init() {
    Refresh();
}

// Null is allowed and brings up the empty view.
void DetailBreedingSlotViewModel::BreedingSlot(park::VOBreedingSlot* slot) {
    _slot = slot;
    Refresh();
}

// Points into the slot's optional process, so the result is only good until the breeding is
// collected or replaced. The methods here therefore ask for it anew instead of storing it.
const park::VOBreedingProcess* DetailBreedingSlotViewModel::Process() const {
    return _slot != nullptr && _slot->CurrentBreeding ? &*_slot->CurrentBreeding : nullptr;
}

// Null without a process, without the breeding manager or when the father is not found. Refresh
// and the fodder prices depend on him, since the bonuses and the species come from him.
AnimalDataProvider* DetailBreedingSlotViewModel::Male() const {
    const park::VOBreedingProcess* process = Process();
    return process != nullptr && _services.Breeding != nullptr
               ? _services.Breeding->FindOwnAnimal(process->MaleID)
               : nullptr;
}

// The percentage points one portion of fodder adds. They are reckoned from the base chance, so
// fodder used before does not raise the gain of the next portion. A missing constant enters as a
// factor of 0.
std::int32_t DetailBreedingSlotViewModel::FodderGain(bool premium) const {
    const park::VOBreedingProcess* process = Process();
    if (process == nullptr || _services.Breeding == nullptr) {
        return 0;
    }
    return FodderChanceGain(_services.Breeding->GetBaseBreedingChance(*process),
                            _services.Constant(premium ? PremiumFodderFactor : DefaultFodderFactor));
}

// Brings the whole panel in line with the slot: the empty view, a running breeding with its fodder
// buttons, or a finished one that can be collected.
void DetailBreedingSlotViewModel::Refresh() {
    _services.FetchOnce(_serviceLocator);
    const park::VOBreedingProcess* process = Process();
    AnimalDataProvider* male = Male();
    // A process whose father is not found is treated like an empty slot, because the bonuses below
    // are worked out from him.
    if (process == nullptr || male == nullptr || _services.Breeding == nullptr) {
        Show(_noSlotView, true);
        Show(_slotView, false);
        ShowComponent(AccelerateButton, false);
        ShowComponent(AccelerateButtonMassive, false);
        ShowComponent(FinishNowButton, false);
        ShowComponent(FinishButton, false);
        return;
    }
    Show(_noSlotView, false);
    Show(_slotView, true);
    // Both fodder buttons are switched on first, as an earlier empty or finished state may have
    // hidden them; a finished breeding hides them again below.
    ShowComponent(AccelerateButton, true);
    ShowComponent(AccelerateButtonMassive, true);
    const std::int32_t base = _services.Breeding->GetBaseBreedingChance(*process);
    const std::int32_t chance = _services.Breeding->GetBreedingChance(*process, true, false);
    const std::int32_t eventBonus = _services.Breeding->GetEventBonusBreedingChance(*male);
    const std::int32_t parkBonus = BreedingViewServices::ParkBreedingBonus(*male, base);
    const std::int32_t premiumBonus = _services.PremiumBreedingBonus(*male, base);
    // The bonuses are added here one by one because the panel also lists them one by one. The sum
    // is not capped: 80 + 15 + 10 + 0 gives 105, which the checks for < 100 below treat like a
    // full chance.
    const std::int32_t total = chance + eventBonus + parkBonus + premiumBonus;
    // Time exactly up counts as done. Remaining also gives 0 without a clock, so the panel then
    // offers to collect.
    const bool done = _services.Remaining(process->BreedingTime.ToLong()) <= 0;
    if (done) {
        ShowComponent(AccelerateButton, false);
        ShowComponent(AccelerateButtonMassive, false);
        ShowComponent(FinishNowButton, false);
        ShowComponent(FinishButton, true);
    } else {
        SetText(_accelerateText,
                _services.Text("breeding_chance") + " +" + std::to_string(FodderGain(false)) + "%");
        SetText(_accelerateMassiveText,
                _services.Text("breeding_chance") + " +" + std::to_string(FodderGain(true)) + "% ");
        if (AccelerateButton != nullptr) {
            // Normal fodder can be used once per breeding, while premium fodder has no such mark
            // and is only stopped by a full chance.
            AccelerateButton->SetInteractable(!process->DefaultFodderUsed && total < 100);
        }
        if (AccelerateButtonMassive != nullptr) {
            AccelerateButtonMassive->SetInteractable(total < 100);
        }
        // Only asks whether a discount is set; its size matters in the price methods.
        const bool discount =
            _services.Events != nullptr && _services.Events->BreedingFodderDiscountPercent();
        Show(FodderSaleIcon, discount);
        Show(FodderSalePremiumIcon, discount);
        ShowComponent(FinishNowButton, true);
        ShowComponent(FinishButton, false);
    }
    if (_breedingTimer != nullptr) {
        _breedingTimer->Time(process->BreedingTime);
    }
    SetSliderText(chance, eventBonus, parkBonus, premiumBonus, total);
    if (_chanceSlider != nullptr) {
        _chanceSlider->SetMaxValue(100);
        // Sets the value without telling the slider's listeners, since this is a display update
        // and not an input by the player.
        _chanceSlider->SetValueWithoutNotify(static_cast<float>(total));
    }
}

// Writes the chance next to the slider and one label per bonus. A bonus of 5 reads "(+5%)"; at 0
// or below the label is hidden.
void DetailBreedingSlotViewModel::SetSliderText(std::int32_t chance, std::int32_t eventBonus,
                                                std::int32_t parkBonus, std::int32_t premiumBonus,
                                                std::int32_t totalChance) {
    const std::int32_t shown = ShownSliderChance(chance, eventBonus, parkBonus, premiumBonus, totalChance);
    SetText(_chanceText, _services.Text("breeding_chance") + " " + std::to_string(shown) + "%");
    const auto bonus = [](platform::TextLabel* label, std::int32_t value) {
        if (label == nullptr) {
            return;
        }
        label->Owner().SetActive(value > 0);
        label->SetText("(+" + std::to_string(value) + "%)");
    };
    bonus(_eventBonusText, eventBonus);
    bonus(_parkBonusText, parkBonus);
    bonus(_premiumBonusText, premiumBonus);
}

// The window is told to leave the panel alone. With true it would hand over its own selected slot
// again, which could bring back a slot that the panel has just let go.
void DetailBreedingSlotViewModel::RefreshAll() {
    Refresh();
    if (Window != nullptr) {
        Window->Refresh(false);
    }
}

// The price for ending the breeding at once. It depends on the clock, so callers ask for it anew
// instead of keeping it.
std::optional<server::VOPrice> DetailBreedingSlotViewModel::GetAcceleratePrice() const {
    if (_slot == nullptr || _services.Payments == nullptr || _services.Clock == nullptr) {
        return std::nullopt;
    }
    return AccelerateBreedingCommand::CalcPrice(*_slot, *_services.Payments, *_services.Clock);
}

// Depends on the father's species and on a running event's discount only, so it is the same
// however much fodder was used before.
std::optional<server::VOPrice> DetailBreedingSlotViewModel::GetIncreaseBreedingProbabilityPrice() const {
    const AnimalDataProvider* male = Male();
    if (male == nullptr) {
        return std::nullopt;
    }
    const auto discount =
        _services.Events != nullptr ? _services.Events->BreedingFodderDiscountPercent() : std::nullopt;
    return UseBreedingFodderCommand::NormalFodderPrice(male->Template(), discount);
}

// Unlike the normal price, this one also takes the premium fodder already used in this breeding
// and a highest price from the constants, so it has to be asked for again after each portion.
std::optional<server::VOPrice>
DetailBreedingSlotViewModel::GetIncreaseBreedingProbabilityPricePremium() const {
    const AnimalDataProvider* male = Male();
    const park::VOBreedingProcess* process = Process();
    if (male == nullptr || process == nullptr) {
        return std::nullopt;
    }
    const auto discount =
        _services.Events != nullptr ? _services.Events->BreedingFodderDiscountPercent() : std::nullopt;
    const auto cap =
        static_cast<std::int64_t>(_services.Constant(UseBreedingFodderCommand::MaxPremiumPriceConstant));
    return UseBreedingFodderCommand::PremiumFodderPrice(male->Template(), process->UsedPremiumFodderAmount,
                                                        cap, discount);
}

// Opens the confirmation for one portion of fodder, with the chance before and after it. Nothing
// is bought before IncreaseChance runs from the popup's button.
void DetailBreedingSlotViewModel::ConfirmFodder(bool premium) {
    const park::VOBreedingProcess* process = Process();
    const auto price =
        premium ? GetIncreaseBreedingProbabilityPricePremium() : GetIncreaseBreedingProbabilityPrice();
    if (process == nullptr || !price || _services.Breeding == nullptr) {
        return;
    }
    const std::int32_t percent = _services.Breeding->GetBreedingChance(*process, true, true);
    // The promised chance stops at 100: from 95 with a gain of 10 the text names 100, not 105.
    const std::int32_t next = std::min(100, percent + FodderGain(premium));
    std::string text = server::LocaText(
        _services.Loca, premium ? "popup_breeding_premium_fodder_text" : "popup_breeding_normal_fodder_text",
        "percent", std::to_string(percent));
    // The text is already translated, so this pass only fills in the second number.
    text = server::LocaText(nullptr, text, "new_percent", std::to_string(next));
    auto data = std::make_shared<ui::ConfirmPremiumBuyNotificationData>(
        kernel::NotificationConfig(ConfirmPopup, {}),
        _services.Text(premium ? "popup_breeding_premium_fodder_title"
                               : "popup_breeding_normal_fodder_title"),
        text, *price, "breeding", [this, premium](kernel::INotification&) { IncreaseChance(premium); },
        [](kernel::INotification&) {});
    data->OverrideButtonText = _services.Text("alert_button_yes");
    Publish(_bus, _sender, ConfirmPopup, std::move(data));
}

void DetailBreedingSlotViewModel::OnIncreaseChanceClicked() {
    ConfirmFodder(false);
}

void DetailBreedingSlotViewModel::OnIncreaseChanceMassiveClicked() {
    ConfirmFodder(true);
}

// Runs when the player confirms, which can be long after the popup opened, so the slot, the
// process and the price are all checked again. A missing price or service ends it without buying.
void DetailBreedingSlotViewModel::IncreaseChance(bool premium) {
    if (_slot == nullptr) {
        return;
    }
    if (!_slot->CurrentBreeding) {
        // Collected meanwhile: the panel shows the empty state at its next refresh.
        _slot = nullptr;
        return;
    }
    // Must be taken before the command runs, since the command changes the amount of fodder the
    // price is based on.
    const auto price =
        premium ? GetIncreaseBreedingProbabilityPricePremium() : GetIncreaseBreedingProbabilityPrice();
    if (!price || _services.Breeding == nullptr || _services.Payments == nullptr) {
        return;
    }
    auto command =
        std::make_shared<UseBreedingFodderCommand>(*_services.Breeding, *_slot, premium, *price, 1);
    _services.Payments->ExecuteRequest(*command);
    RefreshAll();
}

// A breeding whose time is up needs no payment, so no confirmation opens for it.
void DetailBreedingSlotViewModel::OnFinishBreedingNowClicked() {
    const park::VOBreedingProcess* process = Process();
    if (process == nullptr || _services.Remaining(process->BreedingTime.ToLong()) <= 0) {
        return;
    }
    const auto price = GetAcceleratePrice();
    if (!price) {
        return;
    }
    Publish(_bus, _sender, ConfirmPopup,
            Confirmation(_services, "purchase_premium_confirm_title", "purchase_breeding_fodder_text",
                         "accelerate_breeding", *price,
                         [this](kernel::INotification&) { FinishBreedingNowConfirmed(); }));
}

void DetailBreedingSlotViewModel::FinishBreedingNowConfirmed() {
    const park::VOBreedingProcess* process = Process();
    if (process == nullptr) {
        return;
    }
    // The breeding may have ended while the popup was open. It is then collected without payment
    // instead of being accelerated.
    if (_services.Remaining(process->BreedingTime.ToLong()) <= 0) {
        OnFinishBreedingClicked();
        return;
    }
    const auto price = GetAcceleratePrice();
    if (!price || _services.Breeding == nullptr || _services.Payments == nullptr) {
        return;
    }
    // The slot is not null here, because Process only returns a process when there is one.
    auto command = std::make_shared<AccelerateBreedingCommand>(*_services.Breeding, *_slot, *price, 1);
    _services.Payments->ExecuteRequest(*command);
    RefreshAll();
}

// Collects the result and empties the panel. The slot is let go even if the manager is missing,
// and only after FinishBreeding, which still needs it.
void DetailBreedingSlotViewModel::OnFinishBreedingClicked() {
    if (_slot != nullptr && _services.Breeding != nullptr) {
        _services.Breeding->FinishBreeding(*_slot);
    }
    _slot = nullptr;
    RefreshAll();
}

// --- the window -------------------------------------------------------------------------------------

BreedingWindow::BreedingWindow() = default;
BreedingWindow::~BreedingWindow() = default;

// The check comes before the action is stored, so a refused one leaves the window as it was. An
// accepted action takes effect at once through WindowActionInit.
void BreedingWindow::SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) {
    if (!Accepts(action.get())) {
        throw std::invalid_argument("The window action handed to " + WindowType() + " is of another class");
    }
    _windowAction = std::move(action);
    WindowActionInit();
}

// Null is accepted and opens the window without an enclosure. The two classes stand for the two
// ways in: the building's action names the enclosure by ID, the lair's holds the enclosure's
// entity.
bool BreedingWindow::Accepts(const kernel::BaseWindowAction* action) const {
    return action == nullptr || dynamic_cast<const BreedingWindowAction*>(action) != nullptr ||
           dynamic_cast<const EnclosureBreedingWindowAction*>(action) != nullptr;
}

void BreedingWindow::RegisterServices() {
    BaseWindow::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        // Each change of a slot also selects that slot, whichever one was shown before. It is
        // looked up by ID because the window has to hold the manager's slot and not the one inside
        // the message, which may end with it.
        _slotChanged =
            _bus->Subscribe<BreedingSlotChangedMessage>([this](const BreedingSlotChangedMessage& message) {
                _selectedSlot = _services.Breeding != nullptr
                                    ? _services.Breeding->GetSlotById(message.ChangedSlot.BreedingSlotID)
                                    : nullptr;
                Refresh(true);
            });
    }
}

void BreedingWindow::DeInit() {
    // Drops the subscription before the base class shuts down, so that no message calls Refresh on
    // a closing window.
    _slotChanged = {};
    BaseWindow::DeInit();
}

EnclosureContainerModule* BreedingWindow::EnclosureOfAction() const {
    if (const auto* lair = dynamic_cast<const EnclosureBreedingWindowAction*>(_windowAction.get())) {
        // The action only holds the entity weakly; if it has gone meanwhile, the window opens as
        // if without an enclosure. The lock ends with this method, so the module returned is not
        // kept alive by it.
        const std::shared_ptr<world::GameEntity> entity = lair->Enclosure.lock();
        return entity ? entity->GetModule<EnclosureContainerModule>() : nullptr;
    }
    if (const auto* building = dynamic_cast<const BreedingWindowAction*>(_windowAction.get());
        building != nullptr && building->EnclosureId && _services.Breeding != nullptr) {
        return _services.Breeding->FindOwnEnclosure(kernel::MongoId(*building->EnclosureId));
    }
    return nullptr;
}

// Reads the flag from whichever of the two action classes is set; without an action nothing is
// impossible.
bool BreedingWindow::ActionIsImpossible() const {
    if (const auto* lair = dynamic_cast<const EnclosureBreedingWindowAction*>(_windowAction.get())) {
        return lair->IsImpossible;
    }
    const auto* building = dynamic_cast<const BreedingWindowAction*>(_windowAction.get());
    return building != nullptr && building->Impossible;
}

// Copies the manager's templates into the window and puts an info card in front of them while a
// breeding event or a premium breeding bonus is there. Cards hold pointers into this copy, so a
// Refresh has to follow to give them the new ones.
void BreedingWindow::BuildTemplates() {
    _templates.clear();
    const bool breedingEvent = _services.Events != nullptr &&
                               std::ranges::any_of(_services.Events->ActiveEvents(), [](const auto& event) {
                                   return event.Kind == server::EventKind::BreedingEvent;
                               });
    const bool premiumBoni =
        _services.PremiumBonuses != nullptr && _services.PremiumBonuses->HasBreedingRelatedBoni();
    if (breedingEvent || premiumBoni) {
        // This template has no ID, which is how the update delegate and the card recognise the
        // info card.
        _templates.emplace_back();
    }
    if (_services.Breeding != nullptr) {
        const auto& templates = _services.Breeding->GetSlotTemplates();
        _templates.insert(_templates.end(), templates.begin(), templates.end());
    }
    // The pointers are collected only once _templates is complete, because adding to it can move
    // its elements and leave earlier pointers dangling.
    _templateRefs.clear();
    for (const park::VOBreedingSlotTemplate& slotTemplate : _templates) {
        _templateRefs.push_back(&slotTemplate);
    }
}

// Starts the window afresh for the current action: data first, then the enclosure and its slot,
// then the main view. It runs each time an action is set, so it must undo what an earlier use left
// behind.
void BreedingWindow::WindowActionInit() {
    _services.FetchOnce(_serviceLocator);
    BuildTemplates();
    _enclosure = EnclosureOfAction();
    _selectedSlot = nullptr;
    if (_enclosure != nullptr && _services.Breeding != nullptr) {
        if (ActionIsImpossible()) {
            // The first animal stands for the enclosure in the popup. No slot is selected in this
            // case, so the detail panel stays empty.
            const auto animals = _enclosure->GetContainedModules<AnimalDataProvider>();
            if (!animals.empty() && Selection() != nullptr) {
                Selection()->OpenBreedingImpossibleNotification(animals.front());
            }
        } else {
            _selectedSlot = _services.Breeding->GetBreedingSlotForEnclosure(_enclosure);
        }
    }
    // An earlier use may have ended in the enclosure selection, so the window is put back to the
    // slots.
    Show(_mainView, true);
    Show(_slotsView, true);
    Show(_selectionView, false);
    Show(_animalSelectionView, false);
    Refresh(true);
    // Has to come after Refresh, which makes the provider and fills the pages to jump to.
    TryJumpToAnimal();
    platform::EngineLog::Info("[Breeding] Breeding window opened: " + std::to_string(_templates.size()) +
                              " slot cards" + (_enclosure != nullptr ? ", for an enclosure" : ""));
}

BreedingSelectionView* BreedingWindow::Selection() const {
    return _selectionView != nullptr ? _selectionView->GetComponent<BreedingSelectionView>() : nullptr;
}

// Updates the hint and the cards, and the detail panel only if asked. Callers that have already
// refreshed the panel pass false.
void BreedingWindow::Refresh(bool withDetailView) {
    const bool selecting = _animalSelectionView != nullptr && _animalSelectionView->ActiveSelf();
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig("advisor_hint_breeding",
                                              _services.Text(selecting ? "advisor_hint_select_animal_breeding"
                                                                       : "advisor_hint_start_breeding"))));
    }
    if (_swipeListConfig != nullptr) {
        // Made on the first refresh and kept, so later calls only exchange the data.
        if (!_provider) {
            _provider = std::make_unique<
                ui::SwipeListContentProvider<BreedingSlotViewModel, const park::VOBreedingSlotTemplate*>>(
                *_swipeListConfig);
            _provider->UpdateDelegate = [this](BreedingSlotViewModel& card,
                                               const park::VOBreedingSlotTemplate* const& slotTemplate,
                                               std::int32_t, std::int32_t) {
                // Has to be set before the template, because setting the template refreshes the
                // card at once and the state depends on this flag.
                card.IsEventInfoSlot = slotTemplate->Id.empty();
                card.Window = this;
                card.BreedingSlotTemplate(slotTemplate);
            };
            _provider->ResetDelegate = [](BreedingSlotViewModel& card, std::int32_t) {
                // Null hides the card and clears its slot and state.
                card.BreedingSlotTemplate(nullptr);
            };
            _provider->AddDelegate = [](BreedingSlotViewModel& card, std::int32_t index) {
                card.Owner().SetName("Slot" + std::to_string(index + 1));
            };
        }
        // The page is noted before the data is exchanged and restored afterwards, so that a
        // refresh after a purchase does not take the player away from the card just used.
        const std::int32_t page = _provider->CurrentPageIndex();
        _provider->UpdateData(_templateRefs);
        _swipeListConfig->UpdateDataProvider(*_provider);
        _provider->JumpToPage(page);
    }
    if (withDetailView && _detailView != nullptr) {
        _detailView->Window = this;
        // Passes null on when nothing is selected, which shows the panel's empty view.
        _detailView->BreedingSlot(_selectedSlot);
    }
}

std::int32_t BreedingWindow::CurrentPage() const {
    return _provider ? _provider->CurrentPageIndex() : 0;
}

void BreedingWindow::SelectSlot(park::VOBreedingSlot* slot) {
    _selectedSlot = slot;
    Refresh(true);
}

// Turns the window over to the enclosure selection for the given free slot. The slot list itself
// is not refreshed, only hidden together with the main view.
void BreedingWindow::SelectSlotForNewBreeding(park::VOBreedingSlot* slot) {
    Show(_mainView, false);
    Show(_selectionView, true);
    Show(_animalSelectionView, true);
    if (BreedingSelectionView* selection = Selection()) {
        selection->Window = this;
        // -1 is the category the selection starts with, so a filter from an earlier visit does not
        // carry over to this slot.
        selection->SelectCategory(-1);
        selection->Slot(slot);
    }
    if (_bus != nullptr) {
        _bus->Publish(input::ShowAdvisorHintMessage(
            _sender, input::AdvisorHintConfig("advisor_hint_breeding",
                                              _services.Text("advisor_hint_start_breeding"))));
    }
}

// Turns to the page of the slot in which the action's enclosure is breeding. Without an enclosure
// the current page stays; with an enclosure but no slot for it, or none selected, the list goes to
// the first page.
void BreedingWindow::TryJumpToAnimal() {
    if (_enclosure == nullptr || !_provider || _services.Breeding == nullptr) {
        return;
    }
    if (_services.Breeding->GetBreedingSlotForEnclosure(_enclosure) == nullptr || _selectedSlot == nullptr) {
        _provider->JumpToPage(0);
        return;
    }
    // Searches _templates and not the manager's list, because the page depends on the place of the
    // card as shown. With an info card in front, the manager's first template is at index 1.
    for (std::size_t i = 0; i < _templates.size(); ++i) {
        if (_templates[i].Id == _selectedSlot->TemplateId) {
            const std::int32_t perPage = _swipeListConfig != nullptr ? _swipeListConfig->ItemsPerPage : 0;
            _provider->JumpToPage(PageOfItem(static_cast<std::int32_t>(i), perPage));
            return;
        }
    }
}

// Closes without an animation, so the window is not still moving out while the popup appears.
void BreedingWindow::CloseForPopup() {
    Close(CloseType::NeverAnimate, false);
}

// Registers the breeding views, including those of the popups, under names equal to their class
// names. Renaming a class does not change the string here, and a new view needs its own line.
void RegisterBreedingViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<BreedingSlotViewModel>(registry, "BreedingSlotViewModel");
    platform::RegisterComponent<DetailBreedingSlotViewModel>(registry, "DetailBreedingSlotViewModel");
    platform::RegisterComponent<BreedingWindow>(registry, "BreedingWindow");
    platform::RegisterComponent<BreedingAnimalSelectionViewModel>(registry,
                                                                  "BreedingAnimalSelectionViewModel");
    platform::RegisterComponent<BreedingSelectionView>(registry, "BreedingSelectionView");
    platform::RegisterComponent<BreedingAnimalViewModel>(registry, "BreedingAnimalViewModel");
    platform::RegisterComponent<StartBreedingNotification>(registry, "StartBreedingNotification");
    platform::RegisterComponent<BreedingImpossibleNotification>(registry, "BreedingImpossibleNotification");
    platform::RegisterComponent<BreedingVariantViewModel>(registry, "BreedingVariantViewModel");
    platform::RegisterComponent<BreedingVariantsNotification>(registry, "BreedingVariantsNotification");
    platform::RegisterComponent<BreedingEventVariantsNotification>(registry,
                                                                   "BreedingEventVariantsNotification");
    platform::RegisterComponent<BreedingBonusViewModel>(registry, "BreedingBonusViewModel");
    platform::RegisterComponent<BreedingBonusNotification>(registry, "BreedingBonusNotification");
    platform::RegisterComponent<RarityNotification>(registry, "RarityNotification");
    RegisterDinoOverviewViews(registry);
}

} // namespace mirelon::features
