/*
 * Declares the popup that pairs a female and a male animal for one breeding slot, together with
 * the data it is opened with and the tile its two lists are built from. The popup has members of
 * its own for the slot, the enclosure and the opening source, matching the three values of the
 * data class. Tiles and popup refer to each other: a tile holds a pointer to its popup, and the
 * popup's Select takes the tile. Both classes offer their screen elements by name through Visit,
 * and those pointers are null until something sets them.
 */
#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "kernel/messages/MessageSender.h"
#include "kernel/values/EpochTime.h"
#include "park/records/BreedingRecords.h"
#include "server/wallet/VOPrice.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class PriceDisplay;
class SwipeListConfig;
class TimeDisplay;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class AnimalDataProvider;
class EnclosureContainerModule;
class StartBreedingNotification;

// The start-breeding popup's data: the slot, the enclosure whose animals are offered (may be
// none) and whether the breeding window opened it.
class StartBreedingNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "StartBreedingNotification";
    // The slot is taken and stored by value, so the data has its own copy. The enclosure is a
    // plain pointer: holding it here does not keep the enclosure alive.
    StartBreedingNotificationData(std::string title, park::VOBreedingSlot slot,
                                  EnclosureContainerModule* enclosure, bool openedFromWindow);
    park::VOBreedingSlot BreedingSlot;
    EnclosureContainerModule* Enclosure = nullptr;
    bool OpenedFromWindow = false;
};

// One animal tile of the start-breeding popup: picture, level (normal or shiny), popularity and
// the breeding cooldown, whose tap offers the premium skip instead of selecting the animal.
class BreedingAnimalViewModel : public ui::ViewModelBehavior {
public:
    // Null until the setter below has been given an animal.
    AnimalDataProvider* Animal() const { return _animal; }
    void Animal(AnimalDataProvider* animal);
    void Refresh();
    void OnPointerClick();
    void SkipCooldownClicked();
    void Selected(bool selected);

    // Not handed out by Visit, unlike DisplayOnly and the screen elements below, so code has to
    // set it when a tile is made for a popup.
    StartBreedingNotification* Popup = nullptr;
    bool DisplayOnly = false;
    platform::Image* _productImage = nullptr;
    platform::Image* _levelImage = nullptr;
    platform::Image* _shinyLevelImage = nullptr;
    platform::TextLabel* _popularityText = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _shinyLevelText = nullptr;
    platform::SceneObject* _selectedFrame = nullptr;
    ui::TimeDisplay* _cooldownTimer = nullptr;
    // The doubled letter is also in the name string that Visit passes on. A rename here must leave
    // that string alone, or a visitor that matches by name no longer finds the field.
    std::string StandarddMaterial = "standard";
    std::string GrayableMaterial = "grayable";

    // Works for any visitor that can be called with a name and a field. The fields are passed as
    // lvalues, so a visitor taking references can write them as well as read them. A new screen
    // element needs its line here to be reachable this way.
    template <class V> void Visit(V& v) {
        v("DisplayOnly", DisplayOnly);
        v("_productImage", _productImage);
        v("_levelImage", _levelImage);
        v("_shinyLevelImage", _shinyLevelImage);
        v("_popularityText", _popularityText);
        v("_levelText", _levelText);
        v("_shinyLevelText", _shinyLevelText);
        v("_selectedFrame", _selectedFrame);
        v("_cooldownTimer", _cooldownTimer);
        v("StandarddMaterial", StandarddMaterial);
        v("GrayableMaterial", GrayableMaterial);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;

private:
    bool CoolingDown() const;

    AnimalDataProvider* _animal = nullptr;
    BreedingViewServices _services;
    // Built with this object's address, so the sender stands for this very tile.
    kernel::MessageSender _sender{this};
};

// Picks the mother and the father for a free slot, previews the baby (level, price, chance with
// its bonuses, finish time, picture, shiny chain) and starts the breeding.
class StartBreedingNotification : public ui::BaseNotification {
public:
    StartBreedingNotification();
    // Declared here and left to the source file because the two list providers are held by
    // unique_ptr while their template is only forward-declared above. Deleting them needs the
    // complete type, which a destructor written in this header would not have.
    ~StartBreedingNotification() override;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    void Select(BreedingAnimalViewModel& tile);
    void StartBreedinClicked();
    void BreedingInformationButtonClicked();
    void ShowShinyChainHelp();
    void Close() override;

    const park::VOBreedingSlot& BreedingSlot() const { return _slot; }
    EnclosureContainerModule* UsedEnclosureContainerModule() const { return _enclosure; }
    // Empty while no price is known, so callers have to test it before they read it. An empty
    // value is not the same as a price of zero.
    const std::optional<server::VOPrice>& Price() const { return _price; }
    const BreedingViewServices& Services() const { return _services; }

    platform::SceneObject* _childContainer = nullptr;
    platform::SceneObject* _shinyChainContent = nullptr;
    platform::Image* _childImage = nullptr;
    platform::TextLabel* _childLevelText = nullptr;
    platform::TextLabel* _probabilityText = nullptr;
    platform::Image* _probabilityFill = nullptr;
    platform::SceneObject* _variantInfoButton = nullptr;
    ui::PriceDisplay* _priceDisplay = nullptr;
    ui::TimeDisplay* _timeDisplay = nullptr;
    platform::TextLabel* _shinyChainText = nullptr;
    ui::SwipeListConfig* _femaleListConfig = nullptr;
    ui::SwipeListConfig* _maleListConfig = nullptr;

    template <class V> void Visit(V& v) {
        // The base fields go first. Without this call a visitor would see only the popup's own
        // elements and miss those of BaseNotification.
        BaseNotification::Visit(v);
        v("_childContainer", _childContainer);
        v("_shinyChainContent", _shinyChainContent);
        v("_childImage", _childImage);
        v("_childLevelText", _childLevelText);
        v("_probabilityText", _probabilityText);
        v("_probabilityFill", _probabilityFill);
        v("_variantInfoButton", _variantInfoButton);
        v("_priceDisplay", _priceDisplay);
        v("_timeDisplay", _timeDisplay);
        v("_shinyChainText", _shinyChainText);
        v("_femaleListConfig", _femaleListConfig);
        v("_maleListConfig", _maleListConfig);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    using Provider = ui::SwipeListContentProvider<BreedingAnimalViewModel, AnimalDataProvider*>;
    void BuildLists();
    void RefreshChild();
    // Chance and bonus are both whole numbers. Only the male is passed in; anything else the
    // result depends on has to come from the popup's own state, which the method may read but not
    // change.
    std::int32_t Bonus(const AnimalDataProvider& male, std::int32_t baseChance) const;
    void RequestBreedingWindow(EnclosureContainerModule* enclosure);
    // Static, so it serves the female and the male list alike: provider, configuration and animals
    // come in as arguments, and the popup is passed explicitly because there is no implicit
    // object.
    static void Bind(Provider& provider, ui::SwipeListConfig* config,
                     const std::vector<AnimalDataProvider*>& animals, StartBreedingNotification& popup);

    BreedingViewServices _services;
    park::VOBreedingSlot _slot;
    EnclosureContainerModule* _enclosure = nullptr;
    bool _openedFromWindow = false;
    // Both picks start as null, meaning nothing is chosen yet. Code that uses the pair has to cope
    // with none or only one of them being set.
    AnimalDataProvider* _female = nullptr;
    AnimalDataProvider* _male = nullptr;
    std::vector<AnimalDataProvider*> _females;
    std::vector<AnimalDataProvider*> _males;
    std::optional<server::VOPrice> _price;
    std::optional<kernel::EpochTime> _finishTime;
    // Declared after the two animal vectors. Members are destroyed in reverse order, so the
    // providers go before the vectors do; keep that order if members are moved.
    std::unique_ptr<Provider> _femaleProvider;
    std::unique_ptr<Provider> _maleProvider;
    kernel::MessageSender _notificationSender{this};
};

} // namespace mirelon::features
