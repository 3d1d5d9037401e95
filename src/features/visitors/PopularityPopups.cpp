/*
 * Fills the popularity popup and its wish rows, and answers the new-visitor popup's animation.
 * When popup data arrives, ProcessData reads the level, park state and wishes through the service
 * locator, rebuilds the rows and hands each its group through UpdateNeeds. A row then draws itself
 * and, on a click, asks over the message bus for the shop and for the popup to close.
 */
#include "features/visitors/PopularityPopups.h"

#include "content/localisation/Loca.h"
#include "features/visitors/VisitorManager.h"
#include "features/visitors/VisitorWishBubble.h"
#include "kernel/messages/PopupMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "kernel/services/ServiceLocator.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/ParticleSystem.h"
#include "platform/scene/SceneGraph.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "platform/ui/UiEnumNames.h"

#include <algorithm>
#include <string>

namespace mirelon::features {

namespace {

// The name becomes part of the localisation key, as in visitor_wish_type_Toilets_name, so a
// changed spelling looks up another text. The return after the switch serves values outside the
// enum.
const char* WishTypeName(VisitorWishType type) {
    switch (type) {
    case VisitorWishType::Animals:
        return "Animals";
    case VisitorWishType::Stores:
        return "Stores";
    case VisitorWishType::Toilets:
        return "Toilets";
    case VisitorWishType::Decorations:
        return "Decorations";
    }
    return "Animals";
}

} // namespace

// Templates A, B, B, C give the groups [A], [B, B], [C], sorted to [B, B], [A], [C]. Null wishes
// are dropped, so a group's front is never null; ProcessData relies on that.
std::vector<VisitorWishGroup> GroupWishesByKind(const std::vector<std::shared_ptr<VisitorWish>>& wishes) {
    std::vector<VisitorWishGroup> groups;
    for (const std::shared_ptr<VisitorWish>& wish : wishes) {
        if (wish == nullptr) {
            continue;
        }
        auto group = std::find_if(groups.begin(), groups.end(), [&wish](const VisitorWishGroup& g) {
            return g.front()->Template == wish->Template;
        });
        if (group == groups.end()) {
            groups.push_back({wish});
        } else {
            group->push_back(wish);
        }
    }
    // The sort must be stable, as std::sort could reorder kinds of equal count.
    std::stable_sort(groups.begin(), groups.end(), [](const VisitorWishGroup& a, const VisitorWishGroup& b) {
        return a.size() > b.size();
    });
    return groups;
}

// --- the wish row ---

void VisitorWishViewModel::Init() {
    ViewModelBehavior::Init();
    // An id of 0 means no listener yet, so a second Init does not make one click count twice.
    if (_shopButton != nullptr && _shopListener == 0) {
        _shopListener = _shopButton->OnClick().AddListener([this] { VisitShop(); });
    }
}

void VisitorWishViewModel::SetWishes(VisitorWishGroup wishes) {
    _wishes = std::move(wishes);
    Refresh();
}

// An empty group returns early and leaves the icon, count and name as they were.
void VisitorWishViewModel::Refresh() {
    if (_wishes.empty() || _wishes.front() == nullptr) {
        return;
    }
    const VisitorWishType type = _wishes.front()->Template->WishType;
    if (_icon != nullptr) {
        _icon->SetSprite(VisitorWishIcon(type));
    }
    if (_labelAmount != nullptr) {
        _labelAmount->SetText(std::to_string(_wishes.size()));
    }
    if (_labelWish != nullptr) {
        _labelWish->SetText(
            content::Loca::Get(std::string("visitor_wish_type_") + WishTypeName(type) + "_name"));
    }
}

// A kind without shop categories opens no shop but still closes the popup; without a bus or a wish
// the click does nothing.
void VisitorWishViewModel::VisitShop() {
    if (_bus == nullptr || _wishes.empty() || _wishes.front() == nullptr) {
        return;
    }
    const std::vector<WishShopPair>& pairs = _wishes.front()->Template->ShopCategories;
    if (!pairs.empty()) {
        ShowShopForWish(*_bus, _sender, pairs.front(), true);
    }
    _bus->Publish(kernel::CloseCurrentPopupMessage(_sender));
}

// --- the popularity popup ---

void PopularityNotification::ProcessData(const ui::PopupFields& fields) {
    StandardNotification::ProcessData(fields);
    if (_advisorImage != nullptr) {
        _advisorImage->SetSprite(AdvisorSprite);
    }
    // A new popup gets its data before it first wakes up, so the locator may not be taken yet.
    kernel::IServiceLocator* locator =
        _serviceLocator != nullptr ? _serviceLocator : kernel::ServiceLocator::Instance();
    VisitorManager* visitors = locator != nullptr ? locator->GetService<VisitorManager>() : nullptr;
    const park::IPopularityManager* popularity =
        locator != nullptr ? locator->GetService<park::IPopularityManager>() : nullptr;
    // The level stays a borrowed pointer, which the rows receive too; the drawing below uses a
    // copy with default values when there is no level.
    _popularity = popularity != nullptr ? popularity->PopularityLevel() : nullptr;
    _state = visitors != nullptr ? visitors->CurrentState() : std::nullopt;
    const park::VOPopularityLevel shown = _popularity != nullptr ? *_popularity : park::VOPopularityLevel{};
    if (_slider != nullptr) {
        // The bounds go in before the value, so the value is set against the new range and not the
        // previous one.
        _slider->SetMinValue(static_cast<float>(shown.CurrentLevelPopularity));
        _slider->SetMaxValue(static_cast<float>(shown.NextLevelPopularity));
        _slider->SetValue(static_cast<float>(shown.Popularity));
    }
    if (_levelLabel != nullptr) {
        _levelLabel->SetText(std::to_string(shown.CurrentLevel));
    }

    // If data arrives for a popup that already has rows, the old ones must go first, or the list
    // would show both sets.
    ClearRows();
    const std::vector<VisitorWishGroup> groups = GroupWishesByKind(
        visitors != nullptr ? visitors->GetAssignedWishes() : std::vector<std::shared_ptr<VisitorWish>>{});
    std::string rows;
    for (const VisitorWishGroup& group : groups) {
        platform::SceneObject* object = _wishList != nullptr && !_wishRowPrefab.empty()
                                            ? Owner().Graph().Instantiate(_wishRowPrefab, _wishList)
                                            : nullptr;
        VisitorWishViewModel* row =
            object != nullptr ? object->GetComponentInChildren<VisitorWishViewModel>(true) : nullptr;
        if (row == nullptr) {
            // The rows share one prefab, so the first failure ends the loop with a single warning.
            platform::EngineLog::Warning("[Visitors] the popularity popup has no wish row template");
            break;
        }
        // The group is passed by value, so it is still whole for the log text below, which reads
        // like "Toilets 3, Stores 1".
        UpdateNeeds(*row, group);
        _rows.push_back(row);
        rows += std::string(rows.empty() ? "" : ", ") + WishTypeName(group.front()->Template->WishType) +
                " " + std::to_string(group.size());
    }
    platform::EngineLog::Info("[Visitors] popularity popup: " + std::to_string(shown.CurrentLevel) +
                              " visitors, popularity " + std::to_string(shown.Popularity) + " between " +
                              std::to_string(shown.CurrentLevelPopularity) + " and " +
                              std::to_string(shown.NextLevelPopularity) +
                              "; wishes: " + (rows.empty() ? std::string("none") : rows));
}

void PopularityNotification::UpdateNeeds(VisitorWishViewModel& row, VisitorWishGroup wishes) const {
    row.State = _state;
    row.PopularityInfo = _popularity;
    row.SetWishes(std::move(wishes));
}

void PopularityNotification::ClearRows() {
    // The list holds bare pointers to components of the destroyed objects, so it is emptied before
    // anything reads Rows again.
    for (VisitorWishViewModel* row : _rows) {
        Owner().Graph().DestroyImmediate(row->Owner());
    }
    _rows.clear();
}

// --- the new-visitor popup ---

void NewVisitorNotification::OnAwake() {
    BaseNotification::OnAwake();
    // The animation finds these methods by the registered strings, so a string and the event that
    // names it must change together.
    RegisterMethod("DustPlay", [this](const platform::MethodArgument&) { DustPlay(); });
    RegisterMethod("DustPlay2", [this](const platform::MethodArgument&) { DustPlay2(); });
    RegisterMethod("CloseNewVisitorAnimEvent",
                   [this](const platform::MethodArgument&) { CloseNewVisitorAnimEvent(); });
}

void NewVisitorNotification::DustPlay() {
    for (platform::ParticleSystem* dust : {_dust1, _dust2}) {
        if (dust != nullptr) {
            dust->Play();
        }
    }
}

void NewVisitorNotification::DustPlay2() {
    for (platform::ParticleSystem* dust : {_dust3, _dust4}) {
        if (dust != nullptr) {
            dust->Play();
        }
    }
}

void NewVisitorNotification::CloseNewVisitorAnimEvent() {
    platform::EngineLog::Info("[Visitors] the new-visitor popup closes after its animation");
    Close();
}

void RegisterPopularityPopupViews(platform::ComponentRegistry& registry) {
    // The new-visitor popup's dust is the first popup template with particle systems of its own.
    if (registry.Find("ParticleSystem") == nullptr) {
        // Skipped when the class is already registered, so an earlier registration stays in place.
        platform::RegisterComponent<platform::ParticleSystem>(registry, "ParticleSystem");
    }
    platform::RegisterComponent<VisitorWishViewModel>(registry, "VisitorWishViewModel");
    platform::RegisterComponent<PopularityNotification>(registry, "PopularityNotification");
    platform::RegisterComponent<NewVisitorNotification>(registry, "NewVisitorNotification");
}

} // namespace mirelon::features
