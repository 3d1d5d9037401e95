/*
 * Declares the content views of the news window, one for each kind of page. NewsContentView fixes
 * the sequence: Refresh makes sure Initialize has run and then calls Fill, and the derived views
 * supply those two steps. Widgets are public plain pointers that a visitor reaches by name through
 * Visit. The views keep little state of their own, just what a later tap needs to know about the
 * page last shown.
 */
#pragma once

#include "park/records/EmployeeRecords.h"
#include "social/news/NewsWindow.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace mirelon::kernel {
// Only named here: a shared_ptr to an incomplete type can be declared and passed on, but creating
// an action needs its full header.
class BaseWindowAction;
}
namespace mirelon::platform {
class Button;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform

namespace mirelon::social {

// The shared start of the content views: services resolved, buttons bound and the fixed picture
// set once, at wake or at the first refresh, whichever comes first.
class NewsContentView : public BaseNewsViewmodel {
public:
    static constexpr const char* TapSound = "back-button-03";

    // Final, so that no derived view can skip the initialization; they override Fill instead.
    void Refresh(const VONews& news) final;

protected:
    void OnAwake() override;
    // For work that must happen once, above all adding button listeners. The empty default suits
    // views with nothing fixed to set.
    virtual void Initialize() {}
    // Runs on every refresh, so an override must cope with being called repeatedly on the same
    // view.
    virtual void Fill(const VONews&) {}
    void PlayTap();
    // Does nothing without a message bus. The action is optional and defaults to none.
    void ShowWindow(const std::string& windowType,
                    std::shared_ptr<kernel::BaseWindowAction> action = nullptr);
    // Tokens are pairs of name and replacement. Without a localisation service the key comes back
    // unchanged.
    std::string Loca(const std::string& key,
                     const std::vector<std::pair<std::string, std::string>>& tokens = {});
    // These helpers accept null widgets, so a layout may leave some of them out.
    void SetSprite(platform::Image* image, const std::string& sprite);
    void SetText(platform::TextLabel* label, const std::string& text);
    void OnClick(platform::Button* button, std::function<void()> action);

private:
    void EnsureInitialized();
    // Set once and not reset, so a view binds its buttons a single time in its life.
    bool _isInitialized = false;
};

// A fixed page: it overrides Initialize only, and a refresh changes nothing on it.
class NewsDialogViewModel : public NewsContentView {
public:
    platform::Image* _charImage = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    template <class V> void Visit(V& v) {
        v("_charImage", _charImage);
        v("_descriptionText", _descriptionText);
    }

protected:
    void Initialize() override;
};

class NewsLotteryViewModel : public NewsContentView {
public:
    platform::Button* _collectLotteryButton = nullptr;
    platform::Image* _charImage = nullptr;
    platform::TextLabel* _descriptionText = nullptr;
    template <class V> void Visit(V& v) {
        v("_collectLotteryButton", _collectLotteryButton);
        v("_charImage", _charImage);
        v("_descriptionText", _descriptionText);
    }

    void OpenLottery();

protected:
    void Initialize() override;
};

// Friend chests (bought with 10 hearts when none waits) and the received gifts.
class NewsFriendsViewModel : public NewsContentView {
public:
    // In seconds: the chest grows from nothing to full size in a quarter of a second.
    static constexpr float ChestPopSeconds = 0.25f;

    platform::Button* _collectChestButton = nullptr;
    platform::Button* _collectGiftButton = nullptr;
    platform::TextLabel* _collectChestAmountText = nullptr;
    platform::TextLabel* _collectGiftAmountText = nullptr;
    platform::TextLabel* _friendsAmountText = nullptr;
    template <class V> void Visit(V& v) {
        v("_collectChestButton", _collectChestButton);
        v("_collectGiftButton", _collectGiftButton);
        v("_collectChestAmountText", _collectChestAmountText);
        v("_collectGiftAmountText", _collectGiftAmountText);
        v("_friendsAmountText", _friendsAmountText);
    }

    void CollectChest();
    void CollectGifts();

protected:
    void Initialize() override;
    void Fill(const VONews& news) override;

private:
    // A copy of the last page filled in. Its window pointer is not owned, so the window must still
    // exist when the gift button is tapped.
    VONews _data;
};

class NewsBreedingViewModel : public NewsContentView {
public:
    platform::TextLabel* _finishedBreedingAmountText = nullptr;
    platform::Button* _finishButton = nullptr;
    template <class V> void Visit(V& v) {
        v("_finishedBreedingAmountText", _finishedBreedingAmountText);
        v("_finishButton", _finishButton);
    }

    // Finishes one done slot per tap and doesn't update the shown count itself.
    void FinishNext();

protected:
    void Initialize() override;
    void Fill(const VONews& news) override;
};

class NewsEmployeeViewModel : public NewsContentView {
public:
    // Runs in parallel with _activeAdditionalAmounts and _additionalImages: the same index means
    // the same work row. The images set the number of rows handled, so a row without an image is
    // left untouched.
    std::vector<platform::SceneObject*> _additionalInfoObject;
    platform::Button* _collectXPButton = nullptr;
    platform::TextLabel* _collectXpAmountText = nullptr;
    platform::TextLabel* _activeEmployeesAmount = nullptr;
    std::vector<platform::TextLabel*> _activeAdditionalAmounts;
    platform::TextLabel* _descriptionText = nullptr;
    platform::Image* _EmployeeImage = nullptr;
    std::vector<platform::Image*> _additionalImages;
    template <class V> void Visit(V& v) {
        v("_additionalInfoObject", _additionalInfoObject);
        v("_collectXPButton", _collectXPButton);
        v("_collectXpAmountText", _collectXpAmountText);
        v("_activeEmployeesAmount", _activeEmployeesAmount);
        v("_activeAdditionalAmounts", _activeAdditionalAmounts);
        v("_descriptionText", _descriptionText);
        v("_EmployeeImage", _EmployeeImage);
        v("_additionalImages", _additionalImages);
    }

    // Collects for the type and team flag stored by the last Fill. An error is logged and doesn't
    // reach the caller.
    void CollectXp();

protected:
    void Initialize() override;
    void Fill(const VONews& news) override;

private:
    // Until the first Fill these two stand for single gardeners.
    server::EmployeeType _actualEmployeeType = server::EmployeeType::Gardener;
    bool _isTeam = false;
};

// A picture, a text and a button to the place where the player acts.
class NewsToWindowView : public NewsContentView {
public:
    platform::TextLabel* _collectionText = nullptr;
    platform::Button* _toWindowButton = nullptr;
    platform::Image* _charImage = nullptr;
    // Both derived views inherit this as it is. One that adds a widget needs its own Visit that
    // also calls this one.
    template <class V> void Visit(V& v) {
        v("_collectionText", _collectionText);
        v("_toWindowButton", _toWindowButton);
        v("_charImage", _charImage);
    }
};

class NewsCollectionViewModel : public NewsToWindowView {
public:
    // Opens the collection window only when the information building is finished; otherwise a
    // popup explains.
    void ToWindow();

protected:
    void Initialize() override;
    void Fill(const VONews& news) override;

private:
    // The information building stands finished; one under construction is focused instead.
    bool InformationBuildingBuilt();
};

// Its button asks the guild manager for the invites window; Fill only puts the applicant's name
// into the text.
class NewsGuildViewModel : public NewsToWindowView {
protected:
    void Initialize() override;
    void Fill(const VONews& news) override;
};

// The sprite of an employee work row.
std::string WorkTypeSprite(park::EmployeeWorkType workType);
// The work rows of an employee type, in their order.
std::vector<park::EmployeeWorkType> WorkTypesOf(server::EmployeeType type);

} // namespace mirelon::social
