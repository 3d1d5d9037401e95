/*
 * Offers a star rating popup and carries the player's choice through to a page. GameRatingOffer
 * listens on the bus for a redeemed quest or a reached level and publishes a popup request while
 * the stored flag permits. The popup keeps its whole choice in _rating: OnRate writes it, and
 * Refresh and SetButton turn it into sprites, text and button state. OnSubmit passes the choice to
 * IRatingPages, stores the flag as 0 and closes, and Allowed refuses once it reads that 0.
 */
#include "guidance/popups/GameRatingNotification.h"

#include "kernel/messages/PopupMessages.h"
#include "kernel/seams/ILoca.h"
#include "kernel/services/IMessageBus.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/storage/IKeyValueStore.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/account/LevelMessages.h"
#include "tasks/engine/ITaskManager.h"
#include "tasks/engine/TaskMessages.h"
#include "ui/windows/EndHighlightMessage.h"
#include "ui/windows/StartHighlightMessage.h"

#include <algorithm>
#include <cctype>

namespace mirelon::guidance {
namespace {

// Empty text needs its own test because all_of is true for an empty range. The lambda takes an
// unsigned char since std::isalnum is undefined for negative values. "en-US" passes, while "a/b"
// fails on the slash.
bool PlainToken(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '-' || c == '_';
    });
}

void ShowEffect(platform::SceneObject* effect, bool show) {
    if (effect != nullptr) {
        effect->SetActive(show);
    }
}

} // namespace

// The page's own trailing '/' separates it from the language, which is why it is required.
// Language "DE" and id "game1" append "de/app_feedback/game1".
std::optional<std::string> FeedbackPageUrl(const std::string& supportPage, const std::string& languageCode,
                                           const std::string& gameId) {
    constexpr std::string_view scheme = "https://";
    // The scheme alone is eight characters and also ends in '/', so the size must exceed eight.
    // That test comes first and keeps back() off an empty string.
    if (supportPage.size() <= scheme.size() || supportPage.compare(0, scheme.size(), scheme) != 0 ||
        supportPage.back() != '/' || std::any_of(supportPage.begin(), supportPage.end(), [](unsigned char c) {
            // A '?' or '#' in the page would turn the appended path into a query or fragment.
            // Spaces, control characters and bytes from 0x7f up are refused as well.
            return c <= ' ' || c == '?' || c == '#' || c == '\\' || c >= 0x7f;
        })) {
        return std::nullopt;
    }
    if (!PlainToken(languageCode) || !PlainToken(gameId)) {
        return std::nullopt;
    }
    std::string language = languageCode;
    std::transform(language.begin(), language.end(), language.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return supportPage + language + "/app_feedback/" + gameId;
}

// The store and the task manager are looked up with Get when an event arrives, so neither has to
// exist yet at construction. Both handlers capture this, and their tokens are kept in _tokens.
GameRatingOffer::GameRatingOffer(kernel::IMessageBus& bus, kernel::Later<platform::IKeyValueStore> store,
                                 kernel::Later<tasks::ITaskManager> tasks)
    : _bus(bus), _store(store), _tasks(tasks) {
    _tokens.push_back(_bus.Subscribe<tasks::TaskRedeemedMessage>([this](const tasks::TaskRedeemedMessage& m) {
        if (m.Task().TaskTemplateId() == RatingQuestTemplate && Allowed()) {
            Offer();
        }
    }));
    // Asks the task manager instead of remembering the redeem message, so a quest redeemed before
    // this object existed counts too. Without a task manager there is no offer.
    // LevelUpNotification::Close publishes this message after its base has closed.
    _tokens.push_back(_bus.Subscribe<server::LevelReachedMessage>([this](const server::LevelReachedMessage&) {
        const tasks::ITaskManager* tasks = _tasks.Get();
        if (tasks != nullptr && tasks->IsTaskRedeemed(RatingQuestTemplate) && Allowed()) {
            Offer();
        }
    }));
}

GameRatingOffer::~GameRatingOffer() = default;

// A key that was never written reads as the default 1 and allows the offer, as does a missing
// store. Stored values other than 1 refuse it.
bool GameRatingOffer::Allowed() const {
    const platform::IKeyValueStore* store = _store.Get();
    return store == nullptr || store->GetInt(ShowRatingPopupKey, 1) == 1;
}

void GameRatingOffer::Offer() {
    auto data = std::make_shared<ui::NotificationData>(kernel::NotificationConfig(PopupType, {}));
    data->AnimatePopup = true;
    data->Priority = kernel::PopupPriority::PRIORITY_LOWEST;
    data->HideCloseButton = false;
    data->AdditionalImagesNames = {"char_advisor_big", "char_gardener_big", "char_archaeologist_big"};
    kernel::ShowPopupOptions options;
    // The flag changes only on submit, so a level can be reached while an earlier offer is still
    // unanswered. This option asks for no second popup of the same type.
    options.DoublicatsOfTypeAllowed = false;
    platform::EngineLog::Info("[Rating] the rating popup is offered");
    _bus.Publish(kernel::ShowPopupMessage(_sender, PopupType, std::move(data), options));
}

void GameRatingNotification::Init() {
    BaseNotification::Init();
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        if (_stars[i] == nullptr) {
            continue;
        }
        if (auto* button = _stars[i]->Owner().GetComponent<platform::Button>()) {
            // Copied into the listener by value, because i changes with the loop: index 0 gives
            // rate 1 and index 4 gives rate 5.
            const auto rate = static_cast<std::int32_t>(i + 1);
            button->OnClick().AddListener([this, rate] { OnRate(rate); });
        }
    }
    if (_button != nullptr) {
        _button->OnClick().AddListener([this] { OnSubmit(); });
    }
}

void GameRatingNotification::ProcessData(const ui::PopupFields& fields) {
    BaseNotification::ProcessData(fields);
    _rating = 0;
    // Must be read before SetButton runs: with the rating at 0, SetButton puts the gray material
    // on this very image. The right decoration later receives the same stored material.
    _defaultMat = _fancyDecoLeft != nullptr ? _fancyDecoLeft->Material() : std::string();
    Refresh();
    SetButton();
}

void GameRatingNotification::Open() {
    BaseNotification::Open();
    // The popup's object is active only from here on, and its routines die with it.
    StartRoutine(FixButtonContainer());
    // The handle is kept so that Close can stop the routine while it is still waiting.
    _showPointerRoutine = StartRoutine(ShowTutorialPointer());
}

// Rebuilds the view from _rating alone. At 2, the first two stars are filled and show child 0, and
// the others show the slot with both effects off; at 4, four stars show child 1.
void GameRatingNotification::Refresh() {
    for (std::size_t i = 0; i < _stars.size(); ++i) {
        platform::Image* star = _stars[i];
        if (star == nullptr) {
            continue;
        }
        platform::SceneObject& object = star->Owner();
        const bool filled = static_cast<std::int32_t>(i) < _rating;
        star->SetSprite(filled ? _star : _starSlot);
        ShowEffect(object.Child(0), filled && _rating <= 3);
        ShowEffect(object.Child(1), filled && _rating > 3);
    }
    for (std::size_t i = 0; i < _additionalDudes.size(); ++i) {
        if (_additionalDudes[i] != nullptr) {
            // The first figure stays visible even at rating 0; rating 3 shows indices 0 to 2.
            _additionalDudes[i]->Owner().SetActive(i == 0 || static_cast<std::int32_t>(i) < _rating);
        }
    }
    if (_desc != nullptr) {
        // Before a choice the key is "game_rating_desc_0", so the texts run from 0 to 5. Without a
        // localisation service the key itself is shown.
        const std::string key = "game_rating_desc_" + std::to_string(_rating);
        const auto* loca =
            _serviceLocator != nullptr ? _serviceLocator->GetService<kernel::ILoca>() : nullptr;
        _desc->SetText(loca != nullptr ? loca->Get(key) : key);
        _desc->Owner().SetActive(true);
    }
}

platform::SceneObject* GameRatingNotification::LastStar() const {
    return !_stars.empty() && _stars.back() != nullptr ? &_stars.back()->Owner() : nullptr;
}

// Ends the pointer highlight if it is already showing. If ShowTutorialPointer is still waiting,
// the non-zero rating makes it skip the highlight.
void GameRatingNotification::OnRate(std::int32_t rate) {
    _rating = std::clamp(rate, 0, 5);
    if (_bus != nullptr) {
        platform::SceneObject* last = LastStar();
        _bus->Publish(ui::EndHighlightMessage(last != nullptr ? last->Ref()
                                                              : platform::SceneRef<platform::SceneObject>(),
                                              _sender, true, std::nullopt));
    }
    Refresh();
    SetButton();
}

void GameRatingNotification::SetButton() {
    const bool chosen = _rating >= 1;
    if (_button != nullptr) {
        _button->SetInteractable(chosen);
    }
    for (platform::Image* deco : {_fancyDecoLeft, _fancyDecoRight}) {
        if (deco != nullptr) {
            deco->SetMaterial(chosen ? _defaultMat : _grayableMat);
        }
    }
}

// The limit matches Refresh: 3 leads to the feedback form, 4 to the store. The flag is stored and
// the popup closed even when no page opener was found.
void GameRatingNotification::OnSubmit() {
    if (_rating < 1) {
        return;
    }
    auto* pages = _serviceLocator != nullptr ? _serviceLocator->GetService<IRatingPages>() : nullptr;
    if (pages == nullptr) {
        platform::EngineLog::Warning("[Rating] no page opener: the rating is only stored");
    } else if (_rating > 3) {
        pages->OpenStorePage();
    } else {
        pages->OpenFeedbackPage();
    }
    if (auto* store =
            _serviceLocator != nullptr ? _serviceLocator->GetService<platform::IKeyValueStore>() : nullptr) {
        store->SetInt(ShowRatingPopupKey, 0);
    }
    platform::EngineLog::Info("[Rating] rated " + std::to_string(_rating) + " stars");
    Close();
}

platform::Routine GameRatingNotification::ShowTutorialPointer() {
    co_await platform::WaitSeconds(1.0f);
    platform::SceneObject* last = LastStar();
    // The state is checked after the wait, since the player may have picked a star or the popup
    // may have become inactive during that second.
    if (_rating == 0 && Owner().ActiveInHierarchy() && last != nullptr && _bus != nullptr) {
        _bus->Publish(ui::StartHighlightMessage(_sender, last->Ref(), true, {},
                                                ui::PositionTweenType::ForwardLoop, -1.0f, std::nullopt));
    }
}

// Switches the button's row off and on again across two frame ends after opening. The last
// SetButton reapplies the state from _rating once the row is active again.
platform::Routine GameRatingNotification::FixButtonContainer() {
    SetButton();
    platform::SceneObject* row = _button != nullptr ? _button->Owner().Parent() : nullptr;
    if (row == nullptr) {
        co_return;
    }
    row->SetActive(true);
    co_await platform::EndOfFrame();
    row->SetActive(false);
    co_await platform::EndOfFrame();
    row->SetActive(true);
    SetButton();
}

void GameRatingNotification::Close() {
    // Stopped before the end message, so the routine cannot start a new highlight after it.
    _showPointerRoutine.Stop();
    if (_bus != nullptr) {
        _bus->Publish(ui::EndHighlightMessage(platform::SceneRef<platform::SceneObject>(), _sender, true,
                                              std::nullopt));
    }
    BaseNotification::Close();
}

} // namespace mirelon::guidance
