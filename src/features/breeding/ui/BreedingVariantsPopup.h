#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "features/products/ProductCategory.h"
#include "park/records/VOParkObjectTemplate.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Image;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

class AnimalDataProvider;
class VOProduct;

// One cell of the variants popup: the plain species (no variant) or one of its variants, with
// the variants the two parents carry.
struct VOBreedingVariantInformation {
    const VOProduct* Product = nullptr;
    std::optional<park::AnimalVariant> Variant;
    std::optional<std::string> MaleVariantId;
    std::optional<std::string> FemaleVariantId;
    bool operator==(const VOBreedingVariantInformation& other) const;
};

// The cells for a pair: the plain species first, then each variant of the father's species.
std::vector<VOBreedingVariantInformation> BreedingVariantCells(const AnimalDataProvider& male,
                                                               const AnimalDataProvider& female,
                                                               const BreedingViewServices& services);

// How a cell reads: its rarity, frame sprite and description.
struct BreedingVariantCellLook {
    ProductRarity Rarity = ProductRarity::Common;
    std::string Frame;
    std::string Description;
};

// The look of a cell. No breeding event lists variant chances here, so the event's entry counts
// as 0: a cell then shows the chance its parents and the variant's random chance give, not 0.
BreedingVariantCellLook
DescribeBreedingVariantCell(const VOBreedingVariantInformation& info,
                            const std::function<std::string(const std::string&)>& text);

class BreedingVariantsNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "BreedingVariantsNotification";
    BreedingVariantsNotificationData(std::string title, std::vector<VOBreedingVariantInformation> variants);
    std::vector<VOBreedingVariantInformation> Variants;
};

// One variant cell: the product's image, its rarity frame and the rarity named in the text.
class BreedingVariantViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const VOBreedingVariantInformation& info);
    const BreedingVariantCellLook& Look() const { return _look; }

    platform::Image* _productImage = nullptr;
    platform::Image* _rarityFrame = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    template <class V> void Visit(V& v) {
        v("_productImage", _productImage);
        v("_rarityFrame", _rarityFrame);
        v("_descriptionText", _descriptionText);
    }

protected:
    void RegisterServices() override;

private:
    BreedingViewServices _services;
    BreedingVariantCellLook _look;
};

// The colour and model variants a pair can give, each with its rarity for these parents.
class BreedingVariantsNotification : public ui::BaseNotification {
public:
    BreedingVariantsNotification();
    ~BreedingVariantsNotification() override;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;

    ui::SwipeListConfig* _listConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    using Provider = ui::SwipeListContentProvider<BreedingVariantViewModel, VOBreedingVariantInformation>;
    std::vector<VOBreedingVariantInformation> _variants;
    std::unique_ptr<Provider> _provider;
};

} // namespace mirelon::features
