/*
 * Declares the windows, popups and list rows through which a player looks at guild contests,
 * enters one and donates animals to it. The two windows and the donation popup own a swipe list
 * provider that pairs a row view model with its row data; the notification data classes carry
 * contests into the popups. Component pointers are public, start null and are handed by name to a
 * visitor through Visit, while the state a view works on stays private. Contests travel as shared
 * pointers, so a row or popup keeps its contest alive even when the list it came from is replaced.
 */
#pragma once

#include "kernel/messages/StandardNotificationData.h"
#include "platform/core/Subscription.h"
#include "server/wallet/VOPrice.h"
#include "social/guild/GuildBaseWindow.h"
#include "social/guild/contests/GuildContestRecords.h"
#include "ui/binding/ViewModelBehavior.h"
#include "ui/popups/BaseNotification.h"
#include "ui/swipe/SwipeListContentProvider.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace mirelon::platform {
// Forward declarations are enough for types held here only through pointers or passed by
// reference. VOPrice and Subscription are held by value and the base classes must be complete, so
// those need their headers.
class Button;
class ComponentRegistry;
class Image;
class SceneObject;
class TextLabel;
} // namespace mirelon::platform
namespace mirelon::ui {
class ActionViewModel;
class AmountPager;
class SwipeListConfig;
} // namespace mirelon::ui
namespace mirelon::features {
class ProductManager;
class VOProduct;
} // namespace mirelon::features

namespace mirelon::social {

class GuildContestDonationNotification;
class GuildContestManager;
class GuildContestListMessage;

// One contest of the guild: its animal, title, description and the time left; donating ends with
// the contest.
class GuildContestViewModel : public ui::ViewModelBehavior {
public:
    // Returns a reference to the row's own pointer, which changes when the setter runs. Copy the
    // shared_ptr to hold on to one contest across a rebind.
    const std::shared_ptr<IGuildContest>& Contest() const { return _contest; }
    // Setting refreshes the row; none empties it.
    void Contest(std::shared_ptr<IGuildContest> contest);
    void Donate();
    void ShowGlobalRanking();
    void ShowGuildRanking();
    void ShowRewards();
    void Tick();

    // Raw pointers that the row does not delete. They are null until something fills them, so code
    // using them has to allow for a missing part.
    platform::SceneObject* _animalPart = nullptr;
    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _description = nullptr;
    platform::TextLabel* _timerText = nullptr;
    platform::Button* _donateButton = nullptr;
    platform::Image* _figure = nullptr;

    // Passes each component under its member name. A component added to the class needs its line
    // here too, or a visitor never learns of it.
    template <class V> void Visit(V& v) {
        v("_animalPart", _animalPart);
        v("_title", _title);
        v("_description", _description);
        v("_timerText", _timerText);
        v("_donateButton", _donateButton);
        v("_figure", _figure);
    }

protected:
    void OnAwake() override;
    void OnTimerTick() override;

private:
    std::shared_ptr<IGuildContest> _contest;
};

// The guild's current contests (one a page); the empty text when it has none.
class GuildContestWindow : public GuildBaseWindow {
public:
    // The type's name as text. Renaming the class does not change it, so the two have to be kept
    // in step by hand.
    static constexpr const char* WindowType = "GuildContestWindow";
    using ContestProvider =
        ui::SwipeListContentProvider<GuildContestViewModel, std::shared_ptr<IGuildContest>>;

    // Lends out the provider without giving up ownership: null while _provider is unset, and not
    // to be kept beyond the window's life.
    ContestProvider* Provider() const { return _provider.get(); }

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::TextLabel* _emptyText = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;
    platform::Image* _figure = nullptr;

    template <class V> void Visit(V& v) {
        // This Visit hides the base class's one, so the base has to be called explicitly; without
        // the call its fields would be left out of the visit.
        GuildBaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_emptyText", _emptyText);
        v("_waitingIndicator", _waitingIndicator);
        v("_figure", _figure);
    }

protected:
    void Init() override;

private:
    void OnContests(const GuildContestList& contests);

    std::unique_ptr<ContestProvider> _provider;
};

class GuildContestDonationNotificationData : public kernel::StandardNotificationData {
public:
    // Explicit, so a bare contest pointer does not turn into notification data by an implicit
    // conversion.
    explicit GuildContestDonationNotificationData(std::shared_ptr<IGuildContest> contest);
    std::shared_ptr<IGuildContest> Contest;
};

// A row of the donation popup: the shop (no stack id), a warehouse stack, or the placeholder of
// a player without one.
struct GuildContestDonationEntry {
    // An optional rather than an empty string, so "no stack" stays distinct from a stack whose id
    // happens to be empty.
    std::optional<std::string> StackId;
    // Borrowed: an entry and its copies point to the same product and none of them keeps it alive.
    const features::VOProduct* Product = nullptr;
    std::int32_t Count = 0;
    // The stack's animal: its level and whether it is a baby.
    bool HasAnimalInfo = false;
    // Level and Baby start as 0 and false, which by themselves look like a grown animal of level
    // 0. HasAnimalInfo tells such values from absent ones.
    std::int32_t Level = 0;
    bool Baby = false;
    // Compares member by member, with Product by address and not by content. Two entries for the
    // same stack with Count 3 and Count 4 are therefore different, and so are entries pointing to
    // two equal product objects.
    bool operator==(const GuildContestDonationEntry&) const = default;
};

class GuildContestDonationViewModel : public ui::ViewModelBehavior {
public:
    void Bind(GuildContestDonationNotification* popup, const GuildContestDonationEntry* entry,
              std::int32_t presetAmount);
    void OnPagerUpdated();

    platform::SceneObject* _shopPart = nullptr;
    platform::SceneObject* _animalPart = nullptr;
    ui::AmountPager* _pager = nullptr;
    platform::TextLabel* _nameText = nullptr;
    platform::TextLabel* _countText = nullptr;
    platform::TextLabel* _levelText = nullptr;
    platform::TextLabel* _priceText = nullptr;
    platform::TextLabel* _emptyText = nullptr;
    platform::SceneObject* _babyMarker = nullptr;
    platform::SceneObject* _animalView = nullptr;

    template <class V> void Visit(V& v) {
        v("_babyMarker", _babyMarker);
        v("_animalView", _animalView);
        v("_shopPart", _shopPart);
        v("_animalPart", _animalPart);
        v("_pager", _pager);
        v("_nameText", _nameText);
        v("_countText", _countText);
        v("_levelText", _levelText);
        v("_priceText", _priceText);
        v("_emptyText", _emptyText);
    }

protected:
    void OnAwake() override;

private:
    void ShowPrice();

    // A borrowed back pointer, null by default. It does not keep the popup alive, so it must not
    // be followed once the popup is gone.
    GuildContestDonationNotification* _popup = nullptr;
    // Held by value and optional: the row can be without an entry, and it does not depend on an
    // element of the popup's vector, whose address changes when the vector grows. The Product
    // pointer inside stays borrowed.
    std::optional<GuildContestDonationEntry> _entry;
    server::VOPrice _unitPrice;
    // As the last member it is destroyed first, while the price and the entry still exist. Moving
    // it up would change that order.
    platform::Subscription _pagerChanged;
};

// Gives animals to the contest: from the warehouse stacks of its animal kind and bought in the
// shop row; buying asks first.
class GuildContestDonationNotification : public ui::BaseNotification {
public:
    using EntryProvider =
        ui::SwipeListContentProvider<GuildContestDonationViewModel, GuildContestDonationEntry>;

    void Donate();
    void OnWarehouseAmount(const std::string& stackId, std::int32_t amount);
    void OnBuyAmount(std::int32_t amount);
    // This and Selection return references to the popup's own containers, so what a caller sees
    // changes with the popup. Copy them to compare a state before and after a change.
    const std::vector<GuildContestDonationEntry>& Entries() const { return _entries; }
    const std::map<std::string, std::int32_t>& Selection() const { return _selection; }
    std::int32_t BuyAmount() const { return _buyAmount; }

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::Button* _donateButton = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_listConfig", _listConfig);
        v("_donateButton", _donateButton);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    void RefreshDonateButton();
    GuildContestManager* Contests() const;
    features::ProductManager* Products() const;

    std::shared_ptr<IGuildContest> _contest;
    const features::VOProduct* _product = nullptr;
    std::vector<GuildContestDonationEntry> _entries;
    // Amounts by stack id, one per id. The shop row has no id to serve as a key, so the amount to
    // buy is kept apart in _buyAmount. The map runs in text order: "10" comes before "9".
    std::map<std::string, std::int32_t> _selection;
    std::int32_t _buyAmount = 0;
    // Declared after _entries and therefore destroyed before it.
    std::unique_ptr<EntryProvider> _provider;
};

class GuildContestParticipationWindow;

// One open contest in the participation window: greyed while the guild runs another one.
class GuildContestParticipationViewModel : public ui::ViewModelBehavior {
public:
    void Bind(std::shared_ptr<IGuildContest> contest, bool permission, std::shared_ptr<IGuildContest> active);
    const std::shared_ptr<IGuildContest>& Contest() const { return _contest; }
    void Participate();

    platform::SceneObject* _animalPart = nullptr;
    platform::TextLabel* _title = nullptr;
    platform::TextLabel* _participants = nullptr;
    platform::SceneObject* _participateButton = nullptr;
    platform::SceneObject* _participatingMarker = nullptr;
    // Given to every image of the row while the guild runs another contest.
    std::string _greyMaterial = "grayable";
    platform::Image* _background = nullptr;

    template <class V> void Visit(V& v) {
        v("_animalPart", _animalPart);
        v("_title", _title);
        v("_participants", _participants);
        v("_participateButton", _participateButton);
        v("_participatingMarker", _participatingMarker);
        v("_greyMaterial", _greyMaterial);
        v("_background", _background);
    }

protected:
    void OnAwake() override;

private:
    std::shared_ptr<IGuildContest> _contest;
    // Kept beside the row's own contest, because greying depends on both: a row is greyed for
    // another running contest, not for its own.
    std::shared_ptr<IGuildContest> _active;
    // False by default, so a row that has not been bound yet grants nothing.
    bool _permission = false;
};

// Every open contest; a Lead or CoLead of a guild without a current contest may enter one.
class GuildContestParticipationWindow : public GuildBaseWindow {
public:
    static constexpr const char* WindowType = "GuildContestParticipationWindow";
    using Row = std::shared_ptr<IGuildContest>;
    using ContestProvider = ui::SwipeListContentProvider<GuildContestParticipationViewModel, Row>;

    bool Permission() const { return _permission; }

    ui::SwipeListConfig* _listConfig = nullptr;
    platform::TextLabel* _emptyText = nullptr;
    platform::SceneObject* _waitingIndicator = nullptr;

    template <class V> void Visit(V& v) {
        GuildBaseWindow::Visit(v);
        v("_listConfig", _listConfig);
        v("_emptyText", _emptyText);
        v("_waitingIndicator", _waitingIndicator);
    }

protected:
    void Init() override;

private:
    void Fill();

    std::unique_ptr<ContestProvider> _provider;
    bool _permission = false;
    GuildContestList _open;
    std::shared_ptr<IGuildContest> _active;
    // The current contest and the open ones are received separately, and the manager may answer at
    // once from its cache or later. Before an answer _active is null and _open is empty, just as
    // they are when there is nothing to show. These two flags tell "not yet known" from "known to
    // be none".
    bool _currentReceived = false;
    bool _openReceived = false;
};

// Hands the popup the contest together with the caller's verdict on entering it and the contest
// the guild already runs, so that all three arrive as one object.
class GuildContestParticipationInfoNotificationData : public kernel::StandardNotificationData {
public:
    GuildContestParticipationInfoNotificationData(std::shared_ptr<IGuildContest> contest,
                                                  bool participateEnabled,
                                                  std::shared_ptr<IGuildContest> activeContest);
    std::shared_ptr<IGuildContest> Contest;
    // Has no default value, so every constructor must set it; left out, it would hold an
    // indeterminate value.
    bool ParticipateEnabled;
    std::shared_ptr<IGuildContest> ActiveContest;
};

// Tells whether the guild may enter the contest, and enters it.
class GuildContestParticipationInfoNotification : public ui::BaseNotification {
public:
    void Participate();
    void OnOkButtonClicked();
    void ShowGlobalRanking();

    platform::TextLabel* _infoText = nullptr;
    platform::SceneObject* _participateButton = nullptr;
    platform::SceneObject* _okButton = nullptr;
    platform::TextLabel* _okButtonText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_infoText", _infoText);
        v("_participateButton", _participateButton);
        v("_okButton", _okButton);
        v("_okButtonText", _okButtonText);
    }

protected:
    void OnAwake() override;
    void ProcessData(const ui::PopupFields& fields) override;

private:
    // Shares the whole data object instead of copying its fields, so both contests in it stay
    // alive for as long as the popup holds it.
    std::shared_ptr<GuildContestParticipationInfoNotificationData> _info;
};

// Announces a redeemed contest reward: its action, the rank, the guild points of the rank's tier
// (hidden when the contest's template is unknown) and the contest's animal.
class GuildContestRewardsNotification : public ui::BaseNotification {
public:
    ui::ActionViewModel* _actionView = nullptr;
    platform::TextLabel* _rankText = nullptr;
    platform::TextLabel* _pointsText = nullptr;
    platform::SceneObject* _pointsRow = nullptr;
    platform::TextLabel* _contestName = nullptr;
    platform::TextLabel* _flavourText = nullptr;

    template <class V> void Visit(V& v) {
        BaseNotification::Visit(v);
        v("_actionView", _actionView);
        v("_rankText", _rankText);
        v("_pointsText", _pointsText);
        v("_pointsRow", _pointsRow);
        v("_contestName", _contestName);
        v("_flavourText", _flavourText);
    }

protected:
    // The popup declares no fields besides its components. Whatever else it needs later than this
    // call would have to be stored in a new member.
    void ProcessData(const ui::PopupFields& fields) override;
};

void RegisterGuildContestViews(platform::ComponentRegistry& registry);

} // namespace mirelon::social
