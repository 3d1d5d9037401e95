#pragma once

#include "features/visitors/VisitorWishes.h"
#include "kernel/messages/MessageSender.h"
#include "park/popularity/IPopularityManager.h"
#include "park/simulation/ParkState.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Button;
class ComponentRegistry;
class Image;
class ParticleSystem;
class SceneObject;
class Slider;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::features {

using VisitorWishGroup = std::vector<std::shared_ptr<VisitorWish>>;

// The held wishes by kind: one group per template in the order each first occurs, the largest
// group first; groups of one size keep that order.
std::vector<VisitorWishGroup> GroupWishesByKind(const std::vector<std::shared_ptr<VisitorWish>>& wishes);

// One row of the popularity popup: the icon, count and name of one kind of wish, and a button to
// the shop's products of that kind.
class VisitorWishViewModel : public ui::ViewModelBehavior {
public:
    // Set by the popup for the row's use; the row itself shows neither.
    std::optional<world::ParkStateData> State;
    const park::VOPopularityLevel* PopularityInfo = nullptr;

    const VisitorWishGroup& Wishes() const { return _wishes; }
    void SetWishes(VisitorWishGroup wishes);
    void Refresh();
    // The shop on the first category pair of the kind, then the popup closes.
    void VisitShop();

    platform::Image* _icon = nullptr;
    platform::TextLabel* _labelAmount = nullptr;
    platform::TextLabel* _labelWish = nullptr;
    platform::Button* _shopButton = nullptr;

    template <class V> void Visit(V& v) {
        v("_icon", _icon);
        v("_labelAmount", _labelAmount);
        v("_labelWish", _labelWish);
        v("_shopButton", _shopButton);
    }

protected:
    void Init() override;

private:
    VisitorWishGroup _wishes;
    int _shopListener = 0;
    kernel::MessageSender _sender{this};
};

// The popularity popup opened from the HUD: how far the park is between its level and the next,
// the level's visitors, and the wishes visitors hold, one row per kind.
class PopularityNotification : public ui::StandardNotification {
public:
    static constexpr const char* AdvisorSprite = "char_advisor_big";

    platform::Slider* _slider = nullptr;
    platform::TextLabel* _levelLabel = nullptr;
    platform::Image* _advisorImage = nullptr;
    // The rows' parent and the template of one row.
    platform::SceneObject* _wishList = nullptr;
    std::string _wishRowPrefab;

    template <class V> void Visit(V& v) {
        StandardNotification::Visit(v);
        v("_slider", _slider);
        v("_levelLabel", _levelLabel);
        v("_advisorImage", _advisorImage);
        v("_wishList", _wishList);
        v("_wishRowPrefab", _wishRowPrefab);
    }

    const std::vector<VisitorWishViewModel*>& Rows() const { return _rows; }
    void UpdateNeeds(VisitorWishViewModel& row, VisitorWishGroup wishes) const;

protected:
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void ClearRows();

    const park::VOPopularityLevel* _popularity = nullptr;
    std::optional<world::ParkStateData> _state;
    std::vector<VisitorWishViewModel*> _rows;
};

// The popup of a popularity level reached in play. Its opening animation calls the two dust bursts
// and finally closes it.
class NewVisitorNotification : public ui::BaseNotification {
public:
    platform::ParticleSystem* _dust1 = nullptr;
    platform::ParticleSystem* _dust2 = nullptr;
    platform::ParticleSystem* _dust3 = nullptr;
    platform::ParticleSystem* _dust4 = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_dust1", _dust1);
        v("_dust2", _dust2);
        v("_dust3", _dust3);
        v("_dust4", _dust4);
    }

    void DustPlay();
    void DustPlay2();
    void CloseNewVisitorAnimEvent();

protected:
    void OnAwake() override;
};

// The popups' and rows' classes for the view templates.
void RegisterPopularityPopupViews(platform::ComponentRegistry& registry);

} // namespace mirelon::features
