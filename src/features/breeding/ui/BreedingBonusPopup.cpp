#include "features/breeding/ui/BreedingBonusPopup.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/Instance.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IEventManager.h"
#include "server/seams/IPremiumAccountManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Icons.h"

namespace mirelon::features {

BreedingBonusRows LayOutBreedingBonusRows(std::vector<BreedingBonusViewmodelData> active,
                                          const std::vector<BreedingBonusViewmodelData>& inactive) {
    BreedingBonusRows rows;
    rows.Rows = std::move(active);
    while (rows.Rows.size() % BreedingBonusCellsPerPage != 0) {
        BreedingBonusViewmodelData placeholder;
        placeholder.Placeholder = true;
        rows.Rows.push_back(placeholder);
    }
    rows.ActivePages = static_cast<std::int32_t>(rows.Rows.size()) / BreedingBonusCellsPerPage;
    rows.Rows.insert(rows.Rows.end(), inactive.begin(), inactive.end());
    return rows;
}

std::vector<BreedingBonusViewmodelData>
PremiumBreedingBonusRows(const std::vector<server::PremiumAccountBreedingBonus>& breeding,
                         const std::optional<server::PremiumAccountDurationBonus>& duration,
                         const std::optional<server::PremiumAccountDurationBonus>& cooldown) {
    std::vector<BreedingBonusViewmodelData> rows;
    for (const server::PremiumAccountBreedingBonus& bonus : breeding) {
        rows.push_back({BreedingBonusType::PremiumAccountBreedingBonus, bonus.ChanceSource,
                        bonus.ChancePercent, bonus.EnclosureType, bonus.Icon, bonus.Description, false});
    }
    const auto durationRow = [&](const server::PremiumAccountDurationBonus& bonus, BreedingBonusType type) {
        rows.push_back({type, server::PremiumBreedingBonusType::Enclosure, bonus.DurationPercent,
                        std::string(), bonus.Icon, bonus.Description, false});
    };
    if (duration) {
        durationRow(*duration, BreedingBonusType::PremiumAccountDurationBonusBreeding);
    }
    if (cooldown) {
        durationRow(*cooldown, BreedingBonusType::PremiumAccountDurationBonusBreedingCooldown);
    }
    return rows;
}

void BreedingBonusViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingBonusViewModel::SetData(const BreedingBonusViewmodelData& row) {
    _services.FetchOnce(_serviceLocator);
    std::string description = row.Description;
    if (row.Type == BreedingBonusType::Event) {
        description = _services.Text(row.Source == server::PremiumBreedingBonusType::Twins
                                         ? "breeding_bonus_event_twins"
                                         : "breeding_bonus_event_triplets");
    } else if (row.Type == BreedingBonusType::Park) {
        description = _services.Text("breeding_bonus_park");
    } else if (description.empty()) {
        description = _services.Text(row.Type == BreedingBonusType::PremiumAccountBreedingBonus
                                         ? "breeding_bonus_premium_chance"
                                     : row.Type == BreedingBonusType::PremiumAccountDurationBonusBreeding
                                         ? "breeding_bonus_premium_duration"
                                         : "breeding_bonus_premium_cooldown");
    }
    if (_icon != nullptr) {
        _icon->Owner().SetActive(!row.Placeholder);
        _icon->SetSprite(row.Icon);
    }
    if (_descriptionText != nullptr) {
        _descriptionText->SetText(row.Placeholder ? std::string() : description);
    }
    if (_chanceText != nullptr) {
        _chanceText->SetText(row.Placeholder ? std::string() : "+" + std::to_string(row.ChancePercent) + "%");
    }
}

BreedingBonusNotification::BreedingBonusNotification() = default;
BreedingBonusNotification::~BreedingBonusNotification() = default;

void BreedingBonusNotification::OnAwake() {
    BaseNotification::OnAwake();
    PublishOperation("OnPremiumAccountButton",
                     [this](const ui::BinderParameters&) { OnPremiumAccountButton(); });
}

void BreedingBonusNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

bool BreedingBonusNotification::InOwnNonMainPark() const {
    const auto* instances =
        _serviceLocator != nullptr ? _serviceLocator->GetService<park::IInstanceManager>() : nullptr;
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return false;
    }
    const park::VOParkTemplate* park = instances->Current().ParkManager().Template();
    return park != nullptr && park->Type() != park::ParkType::main;
}

BreedingBonusRows BreedingBonusNotification::DetermineBonusList() const {
    std::vector<BreedingBonusViewmodelData> active;
    if (const server::IEventManager* events = _services.Events) {
        if (const auto babies = events->FirstMultipleBabiesEvent()) {
            active.push_back({BreedingBonusType::Event,
                              babies->BabyAmount == 2 ? server::PremiumBreedingBonusType::Twins
                                                      : server::PremiumBreedingBonusType::Triplets,
                              babies->Chance, std::string(),
                              std::string(babies->BabyAmount == 2 ? ui::Icons::Twins : ui::Icons::Triplets),
                              std::string(), false});
        }
    }
    if (InOwnNonMainPark()) {
        active.push_back(
            {BreedingBonusType::Park, server::PremiumBreedingBonusType::Park,
             static_cast<std::int32_t>(_services.Constant(AnimalDataProvider::ParkBreedingBonusConstant)),
             std::string(), "icon_park_bonus", std::string(), false});
    }
    std::vector<BreedingBonusViewmodelData> inactive;
    if (const server::IPremiumAccountBonusManager* premium = _services.PremiumBonuses) {
        if (premium->HasBreedingRelatedBoni()) {
            const auto rows = PremiumBreedingBonusRows(
                premium->GetActiveBreedingBonuses(),
                premium->GetActiveDurationBonus(server::PremiumDurationBonusType::Breeding),
                premium->GetActiveDurationBonus(server::PremiumDurationBonusType::BreedingCooldown));
            active.insert(active.end(), rows.begin(), rows.end());
        }
        inactive = PremiumBreedingBonusRows(
            premium->GetMaxPossibleBonusesAboveActiveLevelOfType(),
            premium->GetMaxPossibleDurationBonusAboveActiveLevel(server::PremiumDurationBonusType::Breeding),
            premium->GetMaxPossibleDurationBonusAboveActiveLevel(
                server::PremiumDurationBonusType::BreedingCooldown));
    }
    return LayOutBreedingBonusRows(std::move(active), inactive);
}

void BreedingBonusNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _services.FetchOnce(_serviceLocator);
    _rows = DetermineBonusList();
    std::string premium;
    for (const BreedingBonusViewmodelData& row : _rows.Rows) {
        if (row.Type != BreedingBonusType::Event && row.Type != BreedingBonusType::Park && !row.Placeholder) {
            premium += (premium.empty() ? "; premium: " : ", ") + row.Icon + " \"" + row.Description + "\"";
        }
    }
    platform::EngineLog::Info("[Breeding] Bonus popup: " + std::to_string(_rows.Rows.size()) + " cells, " +
                              std::to_string(_rows.ActivePages) + " active pages" + premium);
    if (_listConfig != nullptr) {
        if (!_provider) {
            _provider = std::make_unique<Provider>(*_listConfig);
            _provider->UpdateDelegate = [](BreedingBonusViewModel& cell,
                                           const BreedingBonusViewmodelData& row, std::int32_t,
                                           std::int32_t) {
                cell.Owner().SetActive(true);
                cell.SetData(row);
            };
            _provider->ResetDelegate = [](BreedingBonusViewModel& cell, std::int32_t) {
                cell.Owner().SetActive(false);
            };
            _provider->AddDelegate = [](BreedingBonusViewModel& cell, std::int32_t index) {
                cell.Owner().SetName("Bonus" + std::to_string(index + 1));
            };
            _subsetChanged = _provider->OnSubsetChanged().Subscribe([this] { RefreshPageData(); });
        }
        _provider->UpdateData(_rows.Rows);
        _listConfig->UpdateDataProvider(*_provider);
    }
    RefreshPageData();
}

void BreedingBonusNotification::RefreshPageData() {
    const std::int32_t page = _provider ? _provider->CurrentPageIndex() : 0;
    const bool active = page < _rows.ActivePages;
    if (_description != nullptr) {
        _description->SetText(_services.Text(active ? "breeding_bonus_notification_description"
                                                    : "breeding_bonus_notification_description_inactive"));
    }
    if (_premiumAccountButton != nullptr) {
        _premiumAccountButton->SetActive(!active);
    }
}

void BreedingBonusNotification::OnPremiumAccountButton() {
    Close();
    auto* premium =
        _serviceLocator != nullptr ? _serviceLocator->GetService<server::IPremiumAccountManager>() : nullptr;
    if (premium == nullptr) {
        platform::EngineLog::Warning("[Breeding] no premium account service: the bonus popup only closed");
        return;
    }
    premium->ShowMainWindow();
}

} // namespace mirelon::features
