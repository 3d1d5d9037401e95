#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "park/objects/IPremiumAccountBonuses.h"
#include "platform/core/Subscription.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirelon::kernel {
class ILoca;
} // namespace mirelon::kernel
namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::features {

enum class BreedingBonusType : std::int32_t {
    Event = 0,
    PremiumAccountBreedingBonus = 1,
    PremiumAccountDurationBonusBreeding = 2,
    PremiumAccountDurationBonusBreedingCooldown = 3,
    Park = 4
};

// One cell of the bonus list; a placeholder is an empty cell that fills a page. Premium rows take
// their icon and description from the bonus; event and park rows build theirs from the kind.
struct BreedingBonusViewmodelData {
    BreedingBonusViewmodelData() = default;
    BreedingBonusViewmodelData(BreedingBonusType type, park::PremiumBreedingBonusType source,
                               std::int32_t chance, std::string enclosureType)
        : Type(type), Source(source), ChancePercent(chance), EnclosureTyp(std::move(enclosureType)) {}
    explicit BreedingBonusViewmodelData(bool placeholder) : Placeholder(placeholder) {}

    BreedingBonusType Type = BreedingBonusType::Event;
    park::PremiumBreedingBonusType Source = park::PremiumBreedingBonusType::Enclosure;
    std::int32_t ChancePercent = 0;
    std::string EnclosureTyp;
    std::string Icon;
    std::string Description;
    bool Placeholder = false;
    bool operator==(const BreedingBonusViewmodelData&) const = default;

    // The current park's template id names the park row's icon and park.
    std::string GetIcon(std::string_view parkTemplateId) const;
    std::string GetBackground() const;
    std::string GetDescription(const kernel::ILoca* loca, std::string_view parkTemplateId) const;
};

struct BreedingBonusRows {
    std::vector<BreedingBonusViewmodelData> Rows;
    std::int32_t ActivePages = 0;
};

constexpr std::int32_t BreedingBonusCellsPerPage = 4;

// The active rows padded to whole pages, then the inactive ones: the first inactive row starts
// a page of its own.
BreedingBonusRows LayOutBreedingBonusRows(std::vector<BreedingBonusViewmodelData> active,
                                          const std::vector<BreedingBonusViewmodelData>& inactive);

// The premium rows of a set of bonuses: the breeding bonuses, then breeding and its cooldown.
std::vector<BreedingBonusViewmodelData>
PremiumBreedingBonusRows(const std::vector<park::PremiumAccountBreedingBonus>& breeding,
                         const std::optional<park::PremiumAccountDurationBonus>& duration,
                         const std::optional<park::PremiumAccountDurationBonus>& cooldown);

// One bonus cell: its icon, its background and what it gives.
class BreedingBonusViewModel : public ui::ViewModelBehavior {
public:
    const BreedingBonusViewmodelData& Data() const { return _data; }
    void Data(const BreedingBonusViewmodelData& row);
    void Refresh();

    platform::Image* _icon = nullptr;
    platform::Image* _background = nullptr;
    platform::Image* _txtBackground = nullptr;
    platform::TextLabel* _descriptionText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_background", _background);
        v("_txtBackground", _txtBackground);
        v("_descriptionText", _descriptionText);
    }

protected:
    void RegisterServices() override;

private:
    std::string ParkTemplateId() const;

    BreedingViewServices _services;
    BreedingBonusViewmodelData _data;
};

// Every bonus that raises breeding chances or shortens breeding times: the active ones first,
// then on later pages those a higher premium-account level would give.
class BreedingBonusNotification : public ui::BaseNotification {
public:
    static constexpr const char* PopupType = "BreedingBonusNotification";

    BreedingBonusNotification();
    ~BreedingBonusNotification() override;

    BreedingBonusRows DetermineBonusList() const;
    void RefreshPageData();
    void OnPremiumAccountButton();
    const BreedingBonusRows& Rows() const { return _rows; }

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::SceneObject* _premiumAccountButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
        v("_premiumAccountButton", _premiumAccountButton);
    }

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    using Provider = ui::SwipeListContentProvider<BreedingBonusViewModel, BreedingBonusViewmodelData>;
    bool InOwnNonMainPark() const;

    BreedingViewServices _services;
    BreedingBonusRows _rows;
    std::unique_ptr<Provider> _provider;
    platform::Subscription _subsetChanged;
};

} // namespace mirelon::features
