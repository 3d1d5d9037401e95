#pragma once

#include "features/breeding/ui/BreedingViewServices.h"
#include "platform/core/Event.h"
#include "server/seams/IPremiumAccountBonuses.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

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

// One cell of the bonus list; a placeholder is an empty cell that fills a page. The premium
// bonus records carry no icon or display name yet, so premium cells show the kind and percent.
struct BreedingBonusViewmodelData {
    BreedingBonusType Type = BreedingBonusType::Event;
    server::PremiumBreedingBonusType Source = server::PremiumBreedingBonusType::Enclosure;
    std::int32_t ChancePercent = 0;
    std::string EnclosureTyp;
    std::string Icon;
    std::string Description;
    bool Placeholder = false;
    bool operator==(const BreedingBonusViewmodelData&) const = default;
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
PremiumBreedingBonusRows(const std::vector<server::PremiumAccountBreedingBonus>& breeding,
                         const std::optional<server::PremiumAccountDurationBonus>& duration,
                         const std::optional<server::PremiumAccountDurationBonus>& cooldown);

// One bonus cell: its icon, what it gives and by how much.
class BreedingBonusViewModel : public ui::ViewModelBehavior {
public:
    void SetData(const BreedingBonusViewmodelData& row);

    platform::Image* _icon = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    platform::TextLabel* _chanceText = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_descriptionText", _descriptionText);
        v("_chanceText", _chanceText);
    }

protected:
    void RegisterServices() override;

private:
    BreedingViewServices _services;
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
