#pragma once

#include "boosters/BoosterManager.h"
#include "boosters/BoosterRecords.h"
#include "kernel/messages/MessageSender.h"
#include "platform/core/Subscription.h"
#include "platform/scene/SceneRef.h"
#include "platform/scene/Vector3.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/windows/BaseWindow.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
class Animation;
class ComponentRegistry;
class Image;
class ParticleSystem;
class SceneObject;
class TextLabel;
class TweenManager;
} // namespace mirelon::platform
namespace mirelon::guidance {
class BoosterEvent;
}
namespace mirelon::kernel {
class DateUtils;
}
namespace mirelon::server {
class IEventManager;
}
namespace mirelon::features {
class ProductManager;
class VOProduct;
} // namespace mirelon::features
namespace mirelon::ui {
class PriceDisplay;
class SwipeListConfig;
template <class Comp, class Type> class SwipeListContentProvider;
} // namespace mirelon::ui

namespace mirelon::boosters {

class BoosterWindow;

// One template card of the buy view: its title, banner, chest, bonus card and price; its button
// opens a booster of the template the player owns, or buys one after a confirmation.
class BoosterViewModel : public ui::ViewModelBehavior {
public:
    platform::Image* _headerBanner = nullptr;
    platform::TextLabel* _header = nullptr;
    platform::Image* _chestImage = nullptr;
    platform::SceneObject* _infoButton = nullptr;
    ui::PriceDisplay* _buttonPriceDisplay = nullptr;
    platform::TextLabel* _buttontext = nullptr;
    platform::SceneObject* _openBoosterButtonContainer = nullptr;
    platform::Image* _bonusImageFrame = nullptr;
    platform::Image* _bonusProductImage = nullptr;
    platform::SceneObject* _DnaIcon = nullptr;

    void BoosterTemplate(const VOBoosterTemplate* boosterTemplate);
    const VOBoosterTemplate* BoosterTemplate() const {
        return _boosterTemplate ? &*_boosterTemplate : nullptr;
    }
    void Refresh();
    void BuyOrOpenBooster();
    void OpenBooster();
    void BuyBooster();
    void ShowBonusPopup();
    // The first booster of the template with an id whose redeemed and opened marks both differ
    // from fresh: with fresh, one neither redeemed nor opened.
    std::shared_ptr<VOBooster> GetFirstBoosterFromStack(bool fresh) const;
    // The boosters of the template neither opened nor redeemed.
    std::int32_t UnopenedCount() const;
    // The header's outline ("OutlineMaterialRare"); empty until a known template set one.
    const std::string& HeaderOutline() const { return _headerOutline; }
    // Tells whether a sprite of that name exists; without it every sprite counts as existing.
    std::function<bool(const std::string&)> SpriteExists;

    template <class V> void Visit(V& v) {
        v("_headerBanner", _headerBanner);
        v("_header", _header);
        v("_chestImage", _chestImage);
        v("_infoButton", _infoButton);
        v("_buttonPriceDisplay", _buttonPriceDisplay);
        v("_buttontext", _buttontext);
        v("_openBoosterButtonContainer", _openBoosterButtonContainer);
        v("_bonusImageFrame", _bonusImageFrame);
        v("_bonusProductImage", _bonusProductImage);
        v("_DnaIcon", _DnaIcon);
    }

protected:
    void OnAwake() override;

private:
    BoosterManager* Manager() const;
    void ConfirmBuyBooster();

    std::optional<VOBoosterTemplate> _boosterTemplate;
    std::string _headerOutline;
    kernel::MessageSender _sender{this};
};

// Shared look of both card kinds: the product's sprite, its rarity frame and its DNA mark.
class BoosterCardView : public ui::ViewModelBehavior {
public:
    platform::Image* _productImage = nullptr;
    platform::Image* _rarityFrame = nullptr;
    platform::SceneObject* _DnaIcon = nullptr;
    platform::SceneObject* _sparkleImage = nullptr;
    platform::Image* _shineImage = nullptr;
    platform::ParticleSystem* _glitterParticleSystemWeak = nullptr;
    platform::ParticleSystem* _glitterParticleSystemStrong = nullptr;
    // The two glow systems may be absent; they are switched only when both exist.
    platform::ParticleSystem* _glowParticleSystemWeak = nullptr;
    platform::ParticleSystem* _glowParticleSystemStrong = nullptr;
    std::vector<platform::ParticleSystem*> _coloredParticleSystems;

    // Plays each of the four glitter and glow systems that exists.
    void PlayGlitterPartikleEffect();

    // The card shown; none shows nothing. The card stays the booster's own record.
    void BoosterItem(VOBoosterItem* item, BoosterWindow* window);
    VOBoosterItem* BoosterItem() const { return _boosterItem; }
    const features::VOProduct* Product() const { return _product; }

    template <class V> void Visit(V& v) {
        v("_productImage", _productImage);
        v("_rarityFrame", _rarityFrame);
        v("_DnaIcon", _DnaIcon);
        v("_sparkleImage", _sparkleImage);
        v("_shineImage", _shineImage);
        v("_glitterParticleSystemWeak", _glitterParticleSystemWeak);
        v("_glitterParticleSystemStrong", _glitterParticleSystemStrong);
        v("_glowParticleSystemWeak", _glowParticleSystemWeak);
        v("_glowParticleSystemStrong", _glowParticleSystemStrong);
        v("_coloredParticleSystems", _coloredParticleSystems);
    }

protected:
    // The product's sprite, rarity frame and DNA mark, and the effects' strength and colour by
    // its rarity: weak systems up to Rare, strong ones for Epic and Legendary.
    void ShowLooks();
    virtual void Refresh() = 0;

    VOBoosterItem* _boosterItem = nullptr;
    const features::VOProduct* _product = nullptr;
    BoosterWindow* _boosterWindow = nullptr;
};

// A face-down card. A tap turns it at once while free turns are left, else after a key flew to it.
class BoosterRewardRevealViewModel : public BoosterCardView {
public:
    platform::SceneObject* _iconCover = nullptr;
    platform::SceneObject* _iconLocked = nullptr;
    // The turn's clip.
    platform::Animation* anim = nullptr;

    void Refresh() override;
    void SelectItem();
    void Reveal();
    void Redeem();
    void Reset();
    bool Revealed() const { return _revealed; }
    bool Locked() const;
    bool CoverShown() const;

    template <class V> void Visit(V& v) {
        BoosterCardView::Visit(v);
        v("_iconCover", _iconCover);
        v("_iconLocked", _iconLocked);
        v("anim", anim);
    }
    // The turn clip's hook: the back and the lock go.
    void HideCover();

protected:
    void OnAwake() override;

private:
    bool _revealed = false;
};

// A result card: grey until its twin is turned, then flipped with a check mark.
class BoosterRewardViewModel : public BoosterCardView {
public:
    platform::SceneObject* _checkmark = nullptr;
    platform::Animation* flipAnimation = nullptr;

    void Refresh() override;
    bool Flipped() const { return _flipped; }

    template <class V> void Visit(V& v) {
        BoosterCardView::Visit(v);
        v("_checkmark", _checkmark);
        v("flipAnimation", flipAnimation);
    }

private:
    bool _flipped = false;
};

// The booster window: the buy view lists the templates (never the friend chest); the open view
// opens one booster, lays its cards out face down in a new random order over the result row in the
// server's order, turns them (free, then with a flying key) and redeems the turned ones.
class BoosterWindow : public ui::WindowWithAction<features::BoosterWindowAction> {
public:
    static constexpr const char* WindowName = "BoosterWindow";
    static constexpr float KeyScaleSeconds = 0.5f;
    static constexpr float KeyPunchSeconds = 1.0f;
    static constexpr float KeyFlightSeconds = 1.5f;
    static constexpr float TwinFlipDelaySeconds = 0.8f;
    static constexpr const char* AdvisorHintType = "advisor_hint_booster";

    ui::SwipeListConfig* _boosterListConfig = nullptr;
    platform::SceneObject* buyBoosterMenu = nullptr;
    platform::SceneObject* openBoosterMenu = nullptr;
    platform::Image* _bigChestImage = nullptr;
    platform::SceneObject* _cardArea = nullptr;
    std::vector<BoosterRewardRevealViewModel*> _boosterRewardRevealViewModels;
    std::vector<BoosterRewardViewModel*> _boosterRewardViewModels;
    platform::SceneObject* _redeemButton = nullptr;
    platform::SceneObject* _photoButton = nullptr;
    platform::SceneObject* _boosterKeysButton = nullptr;
    platform::TextLabel* _boosterKeysText = nullptr;
    platform::SceneObject* _tipText = nullptr;
    platform::SceneObject* _boosterKey = nullptr;
    platform::SceneObject* _boosterEventButton = nullptr;
    platform::ParticleSystem* _rayParticleSystem = nullptr;
    platform::ParticleSystem* _glitterParticleSystem = nullptr;
    std::vector<platform::ParticleSystem*> _coloredParticleSystems;

    BoosterWindow();
    ~BoosterWindow() override;

    void WindowActionInit() override;
    void Close(CloseType closeType, bool deleteHistory) override;

    void CurrentBoosterToUnpack(std::shared_ptr<VOBooster> booster);
    const std::shared_ptr<VOBooster>& CurrentBoosterToUnpack() const { return _currentBoosterToUnpack; }
    void HandleMainView();
    void RefreshBuyView();
    void RefreshOpenView();
    void OnOpenClicked();
    bool FreeRevealsLeft() const;
    bool CheckPossibleItemReveal();
    void CheckKeysBuyable();
    void ShowBuyKeyNotification();
    void AnimateKey(BoosterRewardRevealViewModel& target);
    void ResetKeyImage();
    void RevealSAssociatedReward(const VOBoosterItem& card);
    static constexpr float RevealRetrySeconds = 2.0f;
    void RedeemProducts();
    // Captures the screen at the end of the frame and shows it in the photo popup.
    void OnPhotoButtonClicked();
    // A redeemed card's product flies from `from` to the bottom menu, which opens first.
    void FlyToMenu(const features::VOProduct& product, platform::Vector3 from);
    // The running booster event's window instead of this one.
    void OnBoosterEventButtonClick();
    std::shared_ptr<guidance::BoosterEvent> RunningBoosterEvent() const;
    // Starts the twin's flip after the turn's delay.
    void ScheduleTwinFlip(const VOBoosterItem& card);
    // The turn's rarity sounds: one for None to Epic, two for Legendary.
    void PlayRaritySounds(const features::VOProduct* product) const;
    // A server seed for the shared generator; a booster on display without cards is rolled here.
    void GetRandomSeed_OnComplete(std::int32_t seed);
    std::vector<VOBoosterItem> OpenCurrentBooster();

    // The templates the buy view lists, in the server's order.
    const std::vector<VOBoosterTemplate>& BuyViewTemplates() const { return _buyViewTemplates; }
    const std::vector<VOBoosterItem*>& BoosterItems() const { return BoosterItems_; }
    BoosterManager* Manager() const { return _boosterManager; }
    features::ProductManager* Products() const { return _products; }
    // The shuffle's random numbers; the device's secure random numbers unless a test sets them.
    std::function<std::uint32_t()> Random;

    template <class V> void Visit(V& v) {
        BaseWindow::Visit(v);
        v("_boosterListConfig", _boosterListConfig);
        v("buyBoosterMenu", buyBoosterMenu);
        v("openBoosterMenu", openBoosterMenu);
        v("_bigChestImage", _bigChestImage);
        v("_cardArea", _cardArea);
        v("_boosterRewardRevealViewModels", _boosterRewardRevealViewModels);
        v("_boosterRewardViewModels", _boosterRewardViewModels);
        v("_redeemButton", _redeemButton);
        v("_photoButton", _photoButton);
        v("_boosterKeysButton", _boosterKeysButton);
        v("_boosterKeysText", _boosterKeysText);
        v("_tipText", _tipText);
        v("_boosterKey", _boosterKey);
        v("_boosterEventButton", _boosterEventButton);
        v("_rayParticleSystem", _rayParticleSystem);
        v("_glitterParticleSystem", _glitterParticleSystem);
        v("_coloredParticleSystems", _coloredParticleSystems);
    }
    // The opening animation's hooks.
    void ChangeChestImage();
    void PlayWhooshSound();
    void PlayRayPartikleEffect();
    void StopRayPartikleEffect();
    void PlayGlitterPartikleEffect();

protected:
    void OnAwake() override;
    void RegisterServices() override;
    void Init() override;
    void DeInit() override;

private:
    void UpdateButtonsAndHint();
    // The advisor's hint of this window, at once or when the frame ends.
    void ShowHint(const std::string& textKey, bool nextFrame);
    void PlaySfx(const std::string& name) const;
    void KeyEndAnimation();

    BoosterManager* _boosterManager = nullptr;
    features::ProductManager* _products = nullptr;
    platform::TweenManager* _tweens = nullptr;
    const server::IEventManager* _events = nullptr;
    const kernel::DateUtils* _clock = nullptr;
    // The bottom menu's drop-down, as its last toggle left it.
    bool _menuOpen = false;
    std::unique_ptr<ui::SwipeListContentProvider<BoosterViewModel, VOBoosterTemplate>> _boosterListProvider;
    std::vector<VOBoosterTemplate> _buyViewTemplates;
    std::shared_ptr<VOBooster> _currentBoosterToUnpack;
    std::vector<VOBoosterItem*> BoosterItems_;
    bool _boosterOpened = false;
    platform::Vector3 _keyHome{};
    platform::Subscription _randomSeed;
};

void RegisterBoosterViews(platform::ComponentRegistry& registry);

} // namespace mirelon::boosters
