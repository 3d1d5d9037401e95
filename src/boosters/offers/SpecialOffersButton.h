#pragma once

#include "boosters/offers/SpecialOfferRecords.h"
#include "kernel/services/MessageSubscriptionToken.h"
#include "ui/binding/ViewModelBehavior.h"

#include <memory>
#include <optional>
#include <string>

namespace mirelon::platform {
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::boosters {

class ISpecialOffersManager;

// The HUD's button of the first active special offer: its icon (the cut-out view with a themed
// background when the first reward has a sub-icon), its time left, the offer popup on a tap, and
// the report of the offers that ran out. It hides while no offer is active or a starter pack is
// current and shows itself again when offers arrive.
class SpecialOffersButton : public ui::ViewModelBehavior {
public:
    platform::TextLabel* _timeText = nullptr;
    platform::SceneObject* _normalView = nullptr;
    platform::SceneObject* _cutoutView = nullptr;
    platform::Image* _icon = nullptr;
    platform::Image* _cutoutIcon = nullptr;
    platform::Image* _cutoutBG = nullptr;

    SpecialOffersButton();
    ~SpecialOffersButton() override;

    void OnSpecialOffersChange(const SpecialOfferList& offers);
    void Setup();
    void DetermineViewVersion();
    void DetermineCutoutBG();
    void RefreshTimeLabel();
    void OnClick();
    const std::shared_ptr<VOSpecialOffer>& ActiveOffer() const { return _activeOffer; }

    template <class V> void Visit(V& v) {
        v("_timeText", _timeText);
        v("_normalView", _normalView);
        v("_cutoutView", _cutoutView);
        v("_icon", _icon);
        v("_cutoutIcon", _cutoutIcon);
        v("_cutoutBG", _cutoutBG);
    }

protected:
    void OnAwake() override;
    void Init() override;
    void OnTimerTick() override;

private:
    bool StarterpackCurrent() const;
    const kernel::DateUtils* Clock() const;

    ISpecialOffersManager* _specialOffersManager = nullptr;
    SpecialOfferList _activeOffers;
    std::shared_ptr<VOSpecialOffer> _activeOffer;
    std::optional<VOSpecialOfferTemplate> _specialOfferTemplate;
    // Kept while the button is hidden, so that it can show itself again.
    kernel::MessageSubscriptionToken _offersChanged;
};

} // namespace mirelon::boosters
