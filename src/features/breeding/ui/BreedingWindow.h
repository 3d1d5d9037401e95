/*
 * Declares the breeding screen as one window with a swipe list of slot cards and a panel for the
 * selected slot. The window stores the slot templates by value, while its list provider deals in
 * const pointers to templates; a card receives such a pointer and finds the slot record from it.
 * Card and panel both hold a raw pointer back to the window, which keeps the current selection for
 * the whole screen. The three classes each carry their own BreedingViewServices and override
 * RegisterServices, so none depends on another to hand services over.
 */
#pragma once

#include "features/breeding/ui/BreedingRules.h"
#include "features/breeding/ui/BreedingViewServices.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "park/records/BreedingRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class ComponentRegistry;
class Button;
class Image;
class SceneObject;
class Slider;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::park {
class VOAnimalTemplate;
}
namespace mirelon::ui {
class PriceDisplay;
class SwipeListConfig;
class TimeDisplay;
// A declaration is enough for the unique_ptr member of BreedingWindow; the full definition is
// needed wherever that pointer is created or destroyed.
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class AnimalDataProvider;
class BreedingWindow;
class BreedingSelectionView;
class EnclosureContainerModule;

// One slot card of the breeding window: its face follows the slot's template and record, a tap
// does what that face offers (start, unlock, explain the level, skip the cleaning, show the
// bonuses, or select the running breeding).
class BreedingSlotViewModel : public ui::ViewModelBehavior {
public:
    // The two sprite names are compile-time constants, unlike the material names further down,
    // which are ordinary strings that Visit exposes and can therefore differ per card.
    static constexpr const char* HighlightSprite = "breeding_slot_bg_active_brown";
    static constexpr const char* PlainSprite = "breeding_slot_bg_brown";

    const park::VOBreedingSlotTemplate* BreedingSlotTemplate() const { return _template; }
    // Looks the slot record up and refreshes; none hides the card.
    void BreedingSlotTemplate(const park::VOBreedingSlotTemplate* slotTemplate);
    park::VOBreedingSlot* Slot() const { return _slot; }
    // Empty is distinct from every BreedingSlotState value, so test it before reading; a new card
    // starts empty.
    std::optional<BreedingSlotState> State() const { return _state; }
    void Refresh();
    void OnPointerClick();
    void UnlockSlot();
    void ShowLevelToLowNotification();
    void SkipCooldownClicked();
    void BreedingBonusClicked();
    void DeselectSlot();

    // Visit does not list this pointer, so a visitor never fills it. It stays null until code
    // assigns it, which has to happen before anything on the card uses the window.
    BreedingWindow* Window = nullptr;
    // Also left out of Visit: it is false unless code sets it on the card.
    bool IsEventInfoSlot = false;

    // Raw pointers that start null and are handed to Visit by reference, so a visitor can fill
    // them in. The class declares no destructor, so destroying the card frees none of them.
    platform::Image* _backgroundImage = nullptr;
    platform::Image* _buttonImage = nullptr;
    platform::Image* _iconImage = nullptr;
    platform::SceneObject* _eventFlair = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    platform::TextLabel* _levelText = nullptr;
    ui::TimeDisplay* _slotTimer = nullptr;
    platform::SceneObject* _chanceView = nullptr;
    platform::TextLabel* _chanceText = nullptr;
    platform::SceneObject* _animalView = nullptr;
    platform::Image* _animalImage = nullptr;
    platform::Image* _fillBar = nullptr;
    ui::TimeDisplay* _breedingTimer = nullptr;
    std::string StandardMaterial = "standard";
    std::string GrayableMaterial = "grayable";

    // Each field is passed with its own name as a string key. A new view field needs a line here,
    // or visitors will not see it and it keeps its default; renaming a key changes what a visitor
    // has to look up.
    template <class V> void Visit(V& v) {
        v("_backgroundImage", _backgroundImage);
        v("_buttonImage", _buttonImage);
        v("_iconImage", _iconImage);
        v("_eventFlair", _eventFlair);
        v("_priceDisplay", _priceDisplay);
        v("_levelText", _levelText);
        v("_slotTimer", _slotTimer);
        v("_chanceView", _chanceView);
        v("_chanceText", _chanceText);
        v("_animalView", _animalView);
        v("_animalImage", _animalImage);
        v("_fillBar", _fillBar);
        v("_breedingTimer", _breedingTimer);
        v("StandardMaterial", StandardMaterial);
        v("GrayableMaterial", GrayableMaterial);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    void Present(BreedingSlotState state);
    void FillAnimalView();
    void Highlight();
    void Icon(const char* sprite, const std::string& material);
    void Button(const char* sprite);
    void Background(const char* sprite);
    // Neither confirm handler takes an argument, so each has to work from the card's fields as
    // they stand when the confirmation arrives, which may be later than the tap that led to it.
    void OnConfirmBuy();
    void OnConfirmSkip();

    // Not owned: the template has to outlive the card or be replaced through the setter before it
    // goes away.
    const park::VOBreedingSlotTemplate* _template = nullptr;
    park::VOBreedingSlot* _slot = nullptr;
    std::optional<BreedingSlotState> _state;
    BreedingViewServices _services;
    kernel::MessageSender _sender{this};
};

// The panel of the selected slot: its breeding's chance and bonuses, the two fodders, the
// finish-now purchase and, once done, the collect button.
class DetailBreedingSlotViewModel : public ui::ViewModelBehavior {
public:
    park::VOBreedingSlot* BreedingSlot() const { return _slot; }
    void BreedingSlot(park::VOBreedingSlot* slot);
    void Refresh();
    // All five values are plain integers, so swapped arguments still compile. With (40, 5, 10,
    // ...), 40 is the chance, 5 the event bonus and 10 the park bonus. The total is passed in
    // separately as the last argument.
    void SetSliderText(std::int32_t chance, std::int32_t eventBonus, std::int32_t parkBonus,
                       std::int32_t premiumBonus, std::int32_t totalChance);
    void RefreshAll();
    // The three price getters can return no value, which is not the same as a price of zero;
    // callers must check before reading the amount.
    std::optional<server::VOPrice> GetAcceleratePrice() const;
    std::optional<server::VOPrice> GetIncreaseBreedingProbabilityPrice() const;
    std::optional<server::VOPrice> GetIncreaseBreedingProbabilityPricePremium() const;
    void OnIncreaseChanceClicked();
    void OnIncreaseChanceMassiveClicked();
    void OnFinishBreedingNowClicked();
    void OnFinishBreedingClicked();
    // The flag chooses between the two fodders, true for the premium one. FodderGain and
    // ConfirmFodder use the same flag, while the prices have a separate getter for each fodder.
    void IncreaseChance(bool premium);
    void FinishBreedingNowConfirmed();

    BreedingWindow* Window = nullptr;

    platform::SceneObject* _noSlotView = nullptr;
    platform::SceneObject* _slotView = nullptr;
    ui::TimeDisplay* _breedingTimer = nullptr;
    platform::Slider* _chanceSlider = nullptr;
    platform::TextLabel* _chanceText = nullptr;
    platform::TextLabel* _eventBonusText = nullptr;
    platform::TextLabel* _parkBonusText = nullptr;
    platform::TextLabel* _premiumBonusText = nullptr;
    platform::Button* AccelerateButton = nullptr;
    platform::TextLabel* _accelerateText = nullptr;
    platform::Button* AccelerateButtonMassive = nullptr;
    platform::TextLabel* _accelerateMassiveText = nullptr;
    platform::SceneObject* FodderSaleIcon = nullptr;
    platform::SceneObject* FodderSalePremiumIcon = nullptr;
    platform::Button* FinishNowButton = nullptr;
    platform::Button* FinishButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_noSlotView", _noSlotView);
        v("_slotView", _slotView);
        v("_breedingTimer", _breedingTimer);
        v("_chanceSlider", _chanceSlider);
        v("_chanceText", _chanceText);
        v("_eventBonusText", _eventBonusText);
        v("_parkBonusText", _parkBonusText);
        v("_premiumBonusText", _premiumBonusText);
        v("AccelerateButton", AccelerateButton);
        v("_accelerateText", _accelerateText);
        v("AccelerateButtonMassive", AccelerateButtonMassive);
        v("_accelerateMassiveText", _accelerateMassiveText);
        v("FodderSaleIcon", FodderSaleIcon);
        v("FodderSalePremiumIcon", FodderSalePremiumIcon);
        v("FinishNowButton", FinishNowButton);
        v("FinishButton", FinishButton);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;

private:
    AnimalDataProvider* Male() const;
    // Points to const, so the panel can read the running breeding through it but not change it.
    const park::VOBreedingProcess* Process() const;
    std::int32_t FodderGain(bool premium) const;
    void ConfirmFodder(bool premium);

    park::VOBreedingSlot* _slot = nullptr;
    BreedingViewServices _services;
    kernel::MessageSender _sender{this};
};

// The breeding building's screen: the slot cards with the selected slot's detail, and the
// partner selection for a free slot.
class BreedingWindow : public ui::BaseWindow, public ui::IWindowActionProvider {
public:
    BreedingWindow();
    // Defined out of line because destroying the provider's unique_ptr needs the complete
    // SwipeListContentProvider type, which is only forward declared here. Defaulting it in the
    // class would break includers that lack that definition.
    ~BreedingWindow() override;

    // The building's and the lair's requests (and none); another class throws
    // std::invalid_argument.
    void SetWindowAction(std::shared_ptr<kernel::BaseWindowAction> action) override;
    // Takes a plain pointer, so a request can be tested without sharing ownership of it.
    bool Accepts(const kernel::BaseWindowAction* action) const override;

    void Refresh(bool withDetailView);
    void SelectSlot(park::VOBreedingSlot* slot);
    void SelectSlotForNewBreeding(park::VOBreedingSlot* slot);
    // Passes false, so this refresh leaves out the detail view; call Refresh(true) when the panel
    // has to follow as well.
    void OnRefresh() { Refresh(false); }
    void TryJumpToAnimal();
    // Closes without animation, keeping the history.
    void CloseForPopup();

    const std::vector<park::VOBreedingSlotTemplate>& Templates() const { return _templates; }
    std::int32_t CurrentPage() const;
    BreedingSelectionView* Selection() const;
    // Refers to the window's own member, so the reference is valid only as long as the window.
    const BreedingViewServices& Services() const { return _services; }

    platform::SceneObject* _mainView = nullptr;
    platform::SceneObject* _selectionView = nullptr;
    platform::SceneObject* _slotsView = nullptr;
    platform::SceneObject* _animalSelectionView = nullptr;
    DetailBreedingSlotViewModel* _detailView = nullptr;
    ui::SwipeListConfig* _swipeListConfig = nullptr;

    template <class V> void Visit(V& v) {
        // The base fields are visited first; dropping this call would hide them from every visitor
        // of this window.
        BaseWindow::Visit(v);
        v("_mainView", _mainView);
        v("_selectionView", _selectionView);
        v("_slotsView", _slotsView);
        v("_animalSelectionView", _animalSelectionView);
        v("_detailView", _detailView);
        v("_swipeListConfig", _swipeListConfig);
    }

protected:
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;
    void WindowActionInit() override;

private:
    void BuildTemplates();
    EnclosureContainerModule* EnclosureOfAction() const;
    bool ActionIsImpossible() const;

    // Shared ownership keeps the request alive while the window holds it, even if the caller lets
    // go of its own pointer.
    std::shared_ptr<kernel::BaseWindowAction> _windowAction;
    BreedingViewServices _services;
    // Null means no slot is selected. The record is not owned here.
    park::VOBreedingSlot* _selectedSlot = nullptr;
    EnclosureContainerModule* _enclosure = nullptr;
    // Elements are held by value, so growing or reassigning this vector invalidates any pointer to
    // them, including those given to cards. Rebuild dependent pointers after changing it.
    std::vector<park::VOBreedingSlotTemplate> _templates;
    std::vector<const park::VOBreedingSlotTemplate*> _templateRefs;
    std::unique_ptr<ui::SwipeListContentProvider<BreedingSlotViewModel, const park::VOBreedingSlotTemplate*>>
        _provider;
    // Declared last and so destroyed first: the token goes before the provider, and the provider
    // before the template vectors it works with. Keep this order when adding members.
    kernel::MessageSubscriptionToken _slotChanged;
};

void RegisterBreedingViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
