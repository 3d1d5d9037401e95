#pragma once

#include "park/records/VOParkObjectTemplate.h"
#include "ui/popups/BaseNotification.h"
#include "ui/popups/PopupFields.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::features {

class AnimalVariantViewModel;
class VOProduct;

// The species or the variants a breeding event names; one of the two is given.
class BreedingEventVariantsNotificationData : public ui::NotificationData {
public:
    static constexpr const char* PopupType = "BreedingEventVariantsNotification";
    BreedingEventVariantsNotificationData(std::string title, std::vector<park::AnimalVariant> variants,
                                          std::vector<std::string> animalIds);
    std::vector<park::AnimalVariant> Variants;
    std::vector<std::string> AnimalIds;
};

// The cards of "product_" + each id, the variants' ids when there are variants, else the species'.
std::vector<std::string> BreedingEventProductIds(const BreedingEventVariantsNotificationData& data);

// A breeding event's species or variants as product cards, a page at a time.
class BreedingEventVariantsNotification : public ui::BaseNotification {
public:
    BreedingEventVariantsNotification();
    ~BreedingEventVariantsNotification() override;

    std::optional<std::string> MissingRequirement(const kernel::INotificationData& data) const override;
    const std::vector<const VOProduct*>& Products() const { return _products; }

    ui::SwipeListConfig* _listConfig = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
    }

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    using Provider = ui::SwipeListContentProvider<AnimalVariantViewModel, const VOProduct*>;
    std::vector<const VOProduct*> _products;
    std::unique_ptr<Provider> _provider;
};

} // namespace mirelon::features
