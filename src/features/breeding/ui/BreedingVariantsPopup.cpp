/*
 * Works out and shows what a breeding pair can give, one cell for the plain species and one per
 * variant. BreedingVariantCells gathers the cells, DescribeBreedingVariantCell turns a cell into
 * rarity, frame and text, and the cell's view model puts that look on its widgets. The popup
 * itself copies the cells out of its notification data and passes them to a swipe list provider,
 * whose delegates fill, hide and name the cell objects.
 */
#include "features/breeding/ui/BreedingVariantsPopup.h"

#include "features/breeding/BreedingManager.h"
#include "features/breeding/ui/BreedingRules.h"
#include "features/enclosures/AnimalDataProvider.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "kernel/messages/NotificationConfig.h"
#include "park/records/VOParkObject.h"
#include "platform/ui/Graphics.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <array>

namespace mirelon::features {

namespace {

struct RaritySetting {
    ProductRarity Rarity;
    // Used twice: as the end of the frame sprite's name and as the text key of the rarity's word.
    const char* Name;
    const char* Colour; // six hex digits, RGB
};

// Common has to stay first, because SettingOf falls back to the first entry.
constexpr std::array<RaritySetting, 4> RaritySettings{{
    {ProductRarity::Common, "common", "9E9E9E"},
    {ProductRarity::Rare, "rare", "3498DB"},
    {ProductRarity::Epic, "epic", "9B59B6"},
    {ProductRarity::Legendary, "legendary", "F39C12"},
}};

const RaritySetting& SettingOf(ProductRarity rarity) {
    for (const RaritySetting& setting : RaritySettings) {
        if (setting.Rarity == rarity) {
            return setting;
        }
    }
    // A rarity without an entry is shown as common, so the caller has a valid reference in every
    // case.
    return RaritySettings[0];
}

bool Carries(const std::optional<std::string>& parentVariant, const std::string& variantId) {
    return parentVariant && *parentVariant == variantId;
}

// The search goes on behind the inserted value, so a value that contains the token is not replaced
// again. The token must not be empty, since an empty one is found at every position.
void ReplaceAll(std::string& text, const std::string& token, const std::string& value) {
    for (std::size_t at = text.find(token); at != std::string::npos;
         at = text.find(token, at + value.size())) {
        text.replace(at, token.size(), value);
    }
}

} // namespace

// Variants count as equal when their IDs match, so a changed RandomChance alone does not make two
// cells differ. Two plain cells have no variant ID and match on that point, and products are
// compared by address.
bool VOBreedingVariantInformation::operator==(const VOBreedingVariantInformation& other) const {
    const auto variantId = [](const VOBreedingVariantInformation& info) {
        return info.Variant ? std::optional<std::string>(info.Variant->VariantId) : std::nullopt;
    };
    return Product == other.Product && variantId(*this) == variantId(other) &&
           MaleVariantId == other.MaleVariantId && FemaleVariantId == other.FemaleVariantId;
}

// Products and variants come from the father's species; the mother adds only the variant she
// carries. A species with two variants gives three cells. Product stays null where the product
// manager is missing or knows no product.
std::vector<VOBreedingVariantInformation> BreedingVariantCells(const AnimalDataProvider& male,
                                                               const AnimalDataProvider& female,
                                                               const BreedingViewServices& services) {
    const park::VOAnimalTemplate& species = male.Template();
    const auto product = [&](const std::optional<std::string>& variant) -> const VOProduct* {
        return services.Products != nullptr
                   ? services.Products->GetProductByObjectTemplateId(species.Id, variant)
                   : nullptr;
    };
    std::vector<VOBreedingVariantInformation> cells;
    cells.push_back({product(std::nullopt), std::nullopt, std::nullopt, std::nullopt});
    for (const park::AnimalVariant& variant : species.Variants) {
        cells.push_back({product(variant.VariantId), variant, male.GetAnimalData().VariantId,
                         female.GetAnimalData().VariantId});
    }
    return cells;
}

BreedingVariantCellLook
DescribeBreedingVariantCell(const VOBreedingVariantInformation& info,
                            const std::function<std::string(const std::string&)>& text) {
    BreedingVariantCellLook look;
    bool randomOnly = false;
    // The plain species skips the chance and keeps the default rarity, Common.
    if (info.Variant) {
        const bool male = Carries(info.MaleVariantId, info.Variant->VariantId);
        const bool female = Carries(info.FemaleVariantId, info.Variant->VariantId);
        const std::int32_t chance = VariantCellChance(male, female, info.Variant->RandomChance, 0, 0);
        look.Rarity = BreedingManager::RarityByBreedingChance(chance);
        // True when neither parent carries the variant and its own random chance is 0 as well; the
        // text then gets an extra line.
        randomOnly = !male && !female && info.Variant->RandomChance == 0;
    }
    const RaritySetting& setting = SettingOf(look.Rarity);
    look.Frame = std::string("cardimage_parts_bg_") + setting.Name;
    look.Description = text("breeding_variants_description");
    // For a rare cell the token becomes the translated word for "rare" between <color=#3498DB> and
    // </color>.
    ReplaceAll(look.Description, "%%RARITY%%",
               std::string("<color=#") + setting.Colour + ">" + text(setting.Name) + "</color>");
    if (randomOnly) {
        look.Description += "<br>" + text("breeding_variants_random_chance_description");
    }
    return look;
}

BreedingVariantsNotificationData::BreedingVariantsNotificationData(
    std::string title, std::vector<VOBreedingVariantInformation> variants)
    : NotificationData(kernel::NotificationConfig(PopupType, {})), Variants(std::move(variants)) {
    TitleText = std::move(title);
}

void BreedingVariantViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingVariantViewModel::SetData(const VOBreedingVariantInformation& info) {
    // A cell can be given data before its services were fetched; once they are, this call does
    // nothing.
    _services.FetchOnce(_serviceLocator);
    _look = DescribeBreedingVariantCell(info, [this](const std::string& key) { return _services.Text(key); });
    if (_productImage != nullptr) {
        // The empty name replaces the sprite when there is no product, so a reused cell does not
        // keep the image of its former variant.
        _productImage->SetSprite(info.Product != nullptr ? info.Product->Skin() : std::string());
    }
    if (_rarityFrame != nullptr) {
        _rarityFrame->SetSprite(_look.Frame);
    }
    if (_descriptionText != nullptr) {
        _descriptionText->SetText(_look.Description);
    }
}

BreedingVariantsNotification::BreedingVariantsNotification() = default;
// Defined here because the header only declares the provider template, and deleting the provider
// needs its full type.
BreedingVariantsNotification::~BreedingVariantsNotification() = default;

// Refuses data of another class by returning a message; otherwise the base class decides.
std::optional<std::string>
BreedingVariantsNotification::MissingRequirement(const kernel::INotificationData& data) const {
    if (dynamic_cast<const BreedingVariantsNotificationData*>(&data) == nullptr) {
        return "BreedingVariantsNotification needs BreedingVariantsNotificationData";
    }
    return BaseNotification::MissingRequirement(data);
}

void BreedingVariantsNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    const auto* data = dynamic_cast<const BreedingVariantsNotificationData*>(_data.get());
    if (data == nullptr || _listConfig == nullptr) {
        return;
    }
    _variants = data->Variants;
    // The provider and its delegates are made once; a later call only hands over new data.
    if (!_provider) {
        _provider = std::make_unique<Provider>(*_listConfig);
        _provider->UpdateDelegate = [](BreedingVariantViewModel& cell,
                                       const VOBreedingVariantInformation& info, std::int32_t, std::int32_t) {
            // Undoes the hiding done by the reset delegate when a cell is used again.
            cell.Owner().SetActive(true);
            cell.SetData(info);
        };
        _provider->ResetDelegate = [](BreedingVariantViewModel& cell, std::int32_t) {
            cell.Owner().SetActive(false);
        };
        _provider->AddDelegate = [](BreedingVariantViewModel& cell, std::int32_t index) {
            cell.Owner().SetName("Variant" + std::to_string(index + 1));
        };
    }
    _provider->UpdateData(_variants);
    _listConfig->UpdateDataProvider(*_provider);
}

} // namespace mirelon::features
