/*
 * Collects the breeding bonuses that apply now and those a higher premium level would add, and
 * shows them as a paged list of cells. When the popup receives its data, ProcessData builds the
 * rows through DetermineBonusList, logs them and hands them to a swipe-list provider that it
 * creates on first use. The provider's delegates pass a row to a cell's view model, which derives
 * icon, background and text from the row's type and source. Because active rows fill whole pages,
 * comparing the page index with ActivePages is enough to choose the description and to show or
 * hide the premium button.
 */
#include "features/breeding/ui/BreedingBonusPopup.h"

#include "features/enclosures/AnimalDataProvider.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IServiceLocator.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/IParkManager.h"
#include "park/instances/Instance.h"
#include "park/records/ParkType.h"
#include "park/records/VOParkTemplate.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Graphics.h"
#include "server/seams/IEventManager.h"
#include "ui/settings/IPremiumAccountManager.h"
#include "ui/swipe/SwipeListConfig.h"
#include "ui/swipe/SwipeListContentProvider.h"
#include "ui/widgets/Icons.h"

namespace mirelon::features {

BreedingBonusRows LayOutBreedingBonusRows(std::vector<BreedingBonusViewmodelData> active,
                                          const std::vector<BreedingBonusViewmodelData>& inactive) {
    BreedingBonusRows rows;
    rows.Rows = std::move(active);
    // Five active rows get three placeholders, which makes 8 rows and 2 active pages, and the
    // first inactive row lands at index 8. With no active rows nothing is padded and ActivePages
    // is 0, so page 0 is already an inactive one. The inactive rows are not padded.
    while (rows.Rows.size() % BreedingBonusCellsPerPage != 0) {
        rows.Rows.emplace_back(true);
    }
    rows.ActivePages = static_cast<std::int32_t>(rows.Rows.size()) / BreedingBonusCellsPerPage;
    rows.Rows.insert(rows.Rows.end(), inactive.begin(), inactive.end());
    return rows;
}

// Used for both the active and the inactive set, so a row does not itself record which set it came
// from; only its place in the laid-out list tells.
std::vector<BreedingBonusViewmodelData>
PremiumBreedingBonusRows(const std::vector<park::PremiumAccountBreedingBonus>& breeding,
                         const std::optional<park::PremiumAccountDurationBonus>& duration,
                         const std::optional<park::PremiumAccountDurationBonus>& cooldown) {
    std::vector<BreedingBonusViewmodelData> rows;
    for (const park::PremiumAccountBreedingBonus& bonus : breeding) {
        BreedingBonusViewmodelData row(BreedingBonusType::PremiumAccountBreedingBonus, bonus.ChanceSource,
                                       bonus.ChancePercent, bonus.EnclosureType);
        // Icon and description have to be copied, since GetDescription returns the stored text for
        // premium rows and GetIcon falls back to the stored icon.
        row.Icon = bonus.Icon;
        row.Description = bonus.Description;
        rows.push_back(std::move(row));
    }
    // Duration rows carry no kind or habitat of their own: they read as an enclosure bonus on grass.
    const auto durationRow = [&](const park::PremiumAccountDurationBonus& bonus, BreedingBonusType type) {
        BreedingBonusViewmodelData row(type, park::PremiumBreedingBonusType::Enclosure, bonus.DurationPercent,
                                       "grass");
        row.Icon = bonus.Icon;
        row.Description = bonus.Description;
        rows.push_back(std::move(row));
    };
    if (duration) {
        durationRow(*duration, BreedingBonusType::PremiumAccountDurationBonusBreeding);
    }
    if (cooldown) {
        durationRow(*cooldown, BreedingBonusType::PremiumAccountDurationBonusBreedingCooldown);
    }
    return rows;
}

namespace {

// These names are the endings of localisation keys: Twins leads to "bonus_breeding_event_twins".
// The return after the switch covers a value outside the enumerators.
std::string SourceName(park::PremiumBreedingBonusType source) {
    switch (source) {
    case park::PremiumBreedingBonusType::Enclosure:
        return "enclosure";
    case park::PremiumBreedingBonusType::Twins:
        return "twins";
    case park::PremiumBreedingBonusType::Triplets:
        return "triplets";
    case park::PremiumBreedingBonusType::Park:
        return "park";
    }
    return "enclosure";
}

// Without a localisation service the key itself is shown, so callers get a text to work with
// either way.
std::string Text(const kernel::ILoca* loca, std::string_view key) {
    return loca != nullptr ? loca->Get(key) : std::string(key);
}

void Replace(std::string& text, std::string_view token, std::string_view value) {
    const std::string marker = "$" + std::string(token) + "$";
    // The search resumes behind the inserted value, so a value that itself contains the marker
    // cannot cause an endless loop. For the token "chance" and the value "20", "+$chance$%"
    // becomes "+20%".
    for (std::size_t at = text.find(marker); at != std::string::npos;
         at = text.find(marker, at + value.size())) {
        text.replace(at, marker.size(), value);
    }
}

} // namespace

// The type decides first, because duration rows carry Enclosure as a mere filler source. Event and
// premium breeding rows then go by source: twins, triplets and park have fixed icons, and an
// enclosure bonus uses its own stored icon.
std::string BreedingBonusViewmodelData::GetIcon(std::string_view parkTemplateId) const {
    switch (Type) {
    case BreedingBonusType::PremiumAccountDurationBonusBreeding:
    case BreedingBonusType::PremiumAccountDurationBonusBreedingCooldown:
        return Icon;
    case BreedingBonusType::Park:
        return "icon_" + std::string(parkTemplateId);
    case BreedingBonusType::Event:
    case BreedingBonusType::PremiumAccountBreedingBonus:
        break;
    }
    switch (Source) {
    case park::PremiumBreedingBonusType::Twins:
        return std::string(ui::Icons::Twins);
    case park::PremiumBreedingBonusType::Triplets:
        return std::string(ui::Icons::Triplets);
    case park::PremiumBreedingBonusType::Park:
        return "icon_breeding";
    case park::PremiumBreedingBonusType::Enclosure:
        break;
    }
    return Icon;
}

std::string BreedingBonusViewmodelData::GetBackground() const {
    return Type == BreedingBonusType::Event || Type == BreedingBonusType::Park
               ? "btn_events_s"
               : "btn_events_breeding_yellow_n";
}

// Only event and park rows are put together here from localised text. The park's name is itself
// looked up, under the template id followed by "_name", before it replaces the park marker.
std::string BreedingBonusViewmodelData::GetDescription(const kernel::ILoca* loca,
                                                       std::string_view parkTemplateId) const {
    if (Type == BreedingBonusType::Event) {
        std::string text = Text(loca, "bonus_breeding_event_" + SourceName(Source));
        Replace(text, "chance", std::to_string(ChancePercent));
        return text;
    }
    if (Type == BreedingBonusType::Park) {
        std::string text = Text(loca, "bonus_breeding_park");
        Replace(text, "chance", std::to_string(ChancePercent));
        Replace(text, "park", Text(loca, std::string(parkTemplateId) + "_name"));
        return text;
    }
    return Description;
}

void BreedingBonusViewModel::RegisterServices() {
    ViewModelBehavior::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

void BreedingBonusViewModel::Data(const BreedingBonusViewmodelData& row) {
    _data = row;
    Refresh();
}

std::string BreedingBonusViewModel::ParkTemplateId() const {
    const auto* instances =
        _serviceLocator != nullptr ? _serviceLocator->GetService<park::IInstanceManager>() : nullptr;
    // The entity manager is tested before Current() is called, since Current() hands out a
    // reference and leaves nothing to test afterwards. An empty id means that no park is known.
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return std::string();
    }
    const park::VOParkTemplate* park = instances->Current().ParkManager().Template();
    return park != nullptr ? std::string(park->Id().ToString()) : std::string();
}

void BreedingBonusViewModel::Refresh() {
    _services.FetchOnce(_serviceLocator);
    const bool shown = !_data.Placeholder;
    // The park id is looked up for park rows alone; the icon and description of the other types
    // ignore it.
    const std::string park = _data.Type == BreedingBonusType::Park ? ParkTemplateId() : std::string();
    // A placeholder hides its images but leaves the cell object active, so it still takes up its
    // place on the page.
    for (platform::Image* image : {_icon, _background, _txtBackground}) {
        if (image != nullptr) {
            image->Owner().SetActive(shown);
        }
    }
    if (shown && _icon != nullptr) {
        _icon->SetSprite(_data.GetIcon(park));
    }
    if (shown && _background != nullptr) {
        _background->SetSprite(_data.GetBackground());
    }
    // The label is emptied for a placeholder, as a cell that showed another row before would
    // otherwise keep the old text.
    if (_descriptionText != nullptr) {
        _descriptionText->SetText(shown ? _data.GetDescription(_services.Loca, park) : std::string());
    }
}

// Both are defined here and not in the header, because _provider is a unique_ptr to a type the
// header only forward-declares, and destroying it needs the complete type.
BreedingBonusNotification::BreedingBonusNotification() = default;
BreedingBonusNotification::~BreedingBonusNotification() = default;

void BreedingBonusNotification::OnAwake() {
    BaseNotification::OnAwake();
    // Published by name so that a binding can trigger it; the binder's parameters are not used.
    PublishOperation("OnPremiumAccountButton",
                     [this](const ui::BinderParameters&) { OnPremiumAccountButton(); });
}

void BreedingBonusNotification::RegisterServices() {
    BaseNotification::RegisterServices();
    _services.FetchOnce(_serviceLocator);
}

// True when the current park's template has a type other than main. A missing manager, entity
// manager or template counts as false, so no park bonus is listed then.
bool BreedingBonusNotification::InOwnNonMainPark() const {
    const auto* instances =
        _serviceLocator != nullptr ? _serviceLocator->GetService<park::IInstanceManager>() : nullptr;
    if (instances == nullptr || instances->CurrentEntityManager() == nullptr) {
        return false;
    }
    const park::VOParkTemplate* park = instances->Current().ParkManager().Template();
    return park != nullptr && park->Type() != park::ParkType::main;
}

// The order of insertion is the order on screen: event, park, active premium rows, then the
// inactive ones. A twins event, a non-main park and one premium bonus make three active rows, so
// one placeholder completes the page. A missing service just leaves its rows out.
BreedingBonusRows BreedingBonusNotification::DetermineBonusList() const {
    std::vector<BreedingBonusViewmodelData> active;
    if (const server::IEventManager* events = _services.Events) {
        if (const auto babies = events->FirstMultipleBabiesEvent()) {
            active.emplace_back(BreedingBonusType::Event,
                                babies->BabyAmount == 2 ? park::PremiumBreedingBonusType::Twins
                                                        : park::PremiumBreedingBonusType::Triplets,
                                babies->Chance, std::string());
        }
    }
    if (InOwnNonMainPark()) {
        active.emplace_back(
            BreedingBonusType::Park, park::PremiumBreedingBonusType::Park,
            static_cast<std::int32_t>(_services.Constant(AnimalDataProvider::ParkBreedingBonusConstant)),
            std::string());
    }
    std::vector<BreedingBonusViewmodelData> inactive;
    if (const park::IPremiumAccountBonusManager* premium = _services.PremiumBonuses) {
        // This condition covers the active rows only. The inactive ones are gathered either way,
        // so a player without a premium breeding bonus still sees what a higher level offers.
        if (premium->HasBreedingRelatedBoni()) {
            const auto rows = PremiumBreedingBonusRows(
                premium->GetActiveBreedingBonuses(),
                premium->GetActiveDurationBonus(park::PremiumDurationBonusType::Breeding),
                premium->GetActiveDurationBonus(park::PremiumDurationBonusType::BreedingCooldown));
            active.insert(active.end(), rows.begin(), rows.end());
        }
        inactive = PremiumBreedingBonusRows(
            premium->GetMaxPossibleBonusesAboveActiveLevelOfType(),
            premium->GetMaxPossibleDurationBonusAboveActiveLevel(park::PremiumDurationBonusType::Breeding),
            premium->GetMaxPossibleDurationBonusAboveActiveLevel(
                park::PremiumDurationBonusType::BreedingCooldown));
    }
    return LayOutBreedingBonusRows(std::move(active), inactive);
}

void BreedingBonusNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _services.FetchOnce(_serviceLocator);
    _rows = DetermineBonusList();
    std::string event;
    std::string premium;
    for (const BreedingBonusViewmodelData& row : _rows.Rows) {
        // The placeholder test is needed because a placeholder's Type defaults to Event. Event
        // rows ignore the park id, so an empty one will do here; park rows are left out of the log
        // text.
        if (row.Type == BreedingBonusType::Event && !row.Placeholder) {
            event += (event.empty() ? "; event: " : ", ") + row.GetIcon({}) + " \"" +
                     row.GetDescription(_services.Loca, {}) + "\"";
        } else if (row.Type != BreedingBonusType::Park && !row.Placeholder) {
            premium += (premium.empty() ? "; premium: " : ", ") + row.Icon + " \"" + row.Description + "\"";
        }
    }
    platform::EngineLog::Info("[Breeding] Bonus popup: " + std::to_string(_rows.Rows.size()) + " cells, " +
                              std::to_string(_rows.ActivePages) + " active pages" + event + premium);
    if (_listConfig != nullptr) {
        // The provider, its delegates and the subscription are set up once and kept; later data
        // only replaces the rows. _subsetChanged is declared after _provider and is therefore
        // destroyed before it.
        if (!_provider) {
            _provider = std::make_unique<Provider>(*_listConfig);
            _provider->UpdateDelegate = [](BreedingBonusViewModel& cell,
                                           const BreedingBonusViewmodelData& row, std::int32_t,
                                           std::int32_t) {
                // Undoes the hiding done by ResetDelegate, so a cell that was reset can show a row
                // again.
                cell.Owner().SetActive(true);
                cell.Data(row);
            };
            _provider->ResetDelegate = [](BreedingBonusViewModel& cell, std::int32_t) {
                cell.Owner().SetActive(false);
            };
            _provider->AddDelegate = [](BreedingBonusViewModel& cell, std::int32_t index) {
                // Names count from one: index 0 becomes "Bonus1".
                cell.Owner().SetName("Bonus" + std::to_string(index + 1));
            };
            _subsetChanged = _provider->OnSubsetChanged().Subscribe([this] { RefreshPageData(); });
        }
        _provider->UpdateData(_rows.Rows);
        _listConfig->UpdateDataProvider(*_provider);
    }
    // Called directly as well, so description and button match the new rows even if the list
    // reports no subset change or there is no list at all.
    RefreshPageData();
}

void BreedingBonusNotification::RefreshPageData() {
    const std::int32_t page = _provider ? _provider->CurrentPageIndex() : 0;
    // With two active pages, pages 0 and 1 count as active and page 2 is the first inactive one.
    // Without a provider the page is taken as 0. The premium button appears on inactive pages
    // only.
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
    // Closing comes first, so the popup goes away even when there is no manager to open the
    // premium window.
    Close();
    auto* premium =
        _serviceLocator != nullptr ? _serviceLocator->GetService<ui::IPremiumAccountManager>() : nullptr;
    if (premium == nullptr) {
        platform::EngineLog::Warning("[Breeding] no premium-account manager: the bonus popup only closed");
        return;
    }
    premium->ShowMainWindow();
}

} // namespace mirelon::features
