/*
 * Fills the pages of the news window and carries out their buttons. Waking and refreshing both
 * pass through EnsureInitialized, which runs Initialize a single time to set fixed pictures and
 * bind buttons; a refresh then calls Fill for the changing part. The numbers come from the
 * services at that moment, not from the page record, which only says which page it is. Services
 * are looked up at each use and may be absent, in which case a view shows zero or a bare key, or
 * does nothing. Taps end in a manager call, a command or a message on the bus.
 */
#include "social/news/NewsViews.h"

#include "content/localisation/ILocalization.h"
#include "content/localisation/RichText.h"
#include "features/breeding/IBreedingManager.h"
#include "features/buildings/WindowBuildingModules.h"
#include "features/buildings/lottery/LotteryModule.h"
#include "features/buildings/lottery/TreasureChestSeams.h"
#include "features/products/ProductManager.h"
#include "features/products/VOProduct.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/staff/EmployeeManager.h"
#include "features/staff/EmployeeWorkCommands.h"
#include "kernel/messages/Navigate.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/construction/ConstructionModule.h"
#include "park/instances/IInstanceManager.h"
#include "park/instances/Instance.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/ISoundManager.h"
#include "social/friends/FriendWindow.h"
#include "social/friends/IFriendManager.h"
#include "social/friends/window/FriendViewModel.h"
#include "social/guild/IGuildManager.h"
#include "ui/windows/WindowActions.h"
#include "world/entities/GameEntity.h"
#include "world/entities/GameEntityType.h"
#include "world/entities/IEntityManager.h"
#include "world/entities/ISpatialModule.h"
#include "world/factories/placement/PlacementMessages.h"

#include <algorithm>
#include <cctype>

namespace mirelon::social {

namespace {

// Turns a missing locator into a null service, so callers need only one null check.
template <class T> T* Find(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

std::string EmployeeTypeName(server::EmployeeType type) {
    switch (type) {
    case server::EmployeeType::Gardener:
        return "Gardener";
    case server::EmployeeType::Garbageman:
        return "Garbageman";
    case server::EmployeeType::Zookeeper:
        return "Zookeeper";
    }
    // Reached only by a value outside the named types, which is then treated as a gardener.
    return "Gardener";
}

// Used to build sprite names, as in "Zookeeper" to "zookeeper". The character goes in as unsigned
// because std::tolower is undefined for negative values other than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace

std::string WorkTypeSprite(park::EmployeeWorkType workType) {
    using W = park::EmployeeWorkType;
    switch (workType) {
    case W::Waste:
        return "clean_big";
    case W::Wastebin:
        return "garbage_bin";
    case W::Water:
        return "water";
    case W::SatisfyNeedFood:
        return "feed_2";
    case W::SatisfyNeedCare:
        return "clean_enclosure_2";
    case W::SatisfyNeedPlay:
        return "toy";
    default:
        break;
    }
    // Work types without a picture of their own share this one.
    return "quest_upgrades_big";
}

// The position in the list is the row on the staff page: a zookeeper fills three rows, a
// garbageman two and a gardener one. Changing the order here moves the rows there.
std::vector<park::EmployeeWorkType> WorkTypesOf(server::EmployeeType type) {
    using W = park::EmployeeWorkType;
    switch (type) {
    case server::EmployeeType::Zookeeper:
        return {W::SatisfyNeedCare, W::SatisfyNeedFood, W::SatisfyNeedPlay};
    case server::EmployeeType::Garbageman:
        return {W::Waste, W::Wastebin};
    case server::EmployeeType::Gardener:
        return {W::Water};
    }
    return {};
}

// --- the shared start --------------------------------------------------------------------------------

void NewsContentView::OnAwake() {
    BaseNewsViewmodel::OnAwake();
    EnsureInitialized();
}

// Initialization comes first because a refresh can arrive before the view has woken.
void NewsContentView::Refresh(const VONews& news) {
    EnsureInitialized();
    Fill(news);
}

void NewsContentView::EnsureInitialized() {
    if (_isInitialized) {
        return;
    }
    // Set before the call, so that a refresh triggered from within Initialize can't bind the
    // buttons a second time. It also means that an Initialize that throws is not tried again.
    _isInitialized = true;
    Initialize();
}

// Without a sound service the tap is silent and the action goes on.
void NewsContentView::PlayTap() {
    if (auto* sound = Find<server::ISoundManager>(_serviceLocator)) {
        sound->PlaySound(TapSound, server::SoundType::SFX);
    }
}

void NewsContentView::ShowWindow(const std::string& windowType,
                                 std::shared_ptr<kernel::BaseWindowAction> action) {
    if (_bus == nullptr) {
        return;
    }
    kernel::NavigateOptions options = kernel::ModalWithFadeInAndAdvisor();
    // The action travels inside the navigation options; a null one opens the window without any
    // typed action.
    options.TypedWindowAction = std::move(action);
    _bus->Publish(
        kernel::Navigate(std::make_shared<int>(0), windowType, kernel::NavigateAction::Show, options));
}

std::string NewsContentView::Loca(const std::string& key,
                                  const std::vector<std::pair<std::string, std::string>>& tokens) {
    const auto* loca = Find<content::ILocalization>(_serviceLocator);
    if (loca == nullptr) {
        // With no localisation the key itself becomes the visible text.
        return key;
    }
    // The replacing lookup is used only when there are tokens to fill in.
    return tokens.empty() ? loca->GetString(key) : loca->GetStringWithReplaceableKeys(key, tokens);
}

void NewsContentView::SetSprite(platform::Image* image, const std::string& sprite) {
    if (image != nullptr) {
        image->SetSprite(sprite);
    }
}

void NewsContentView::SetText(platform::TextLabel* label, const std::string& text) {
    if (label != nullptr) {
        label->SetText(text);
    }
}

// Adds a listener without removing earlier ones, so binding the same button twice would run its
// action twice. That is why the views call this from Initialize and not from Fill.
void NewsContentView::OnClick(platform::Button* button, std::function<void()> action) {
    if (button != nullptr) {
        button->OnClick().AddListener(std::move(action));
    }
}

// --- greeting and chest ------------------------------------------------------------------------------

void NewsDialogViewModel::Initialize() {
    // The greeting has no Fill of its own, so this picture and text stay as they are through later
    // refreshes.
    SetSprite(_charImage, "char_advisor");
    // An empty "user" token: the localisation puts the player's own name in its place.
    SetText(_descriptionText, Loca("news_description", {{"user", ""}}));
}

void NewsLotteryViewModel::Initialize() {
    SetSprite(_charImage, "char_richlady");
    SetText(_descriptionText, Loca("news_lottery_info", {{"user", ""}}));
    // The listener captures this view, so the button must not fire after the view is gone.
    OnClick(_collectLotteryButton, [this] { OpenLottery(); });
}

void NewsLotteryViewModel::OpenLottery() {
    PlayTap();
    const auto* chests = Find<features::ITreasureChestManager>(_serviceLocator);
    park::BuildingDataProvider* building = chests != nullptr ? chests->GetLotteryBuildingData() : nullptr;
    // The action below dereferences the building, so without one the tap ends in a log entry and
    // no window opens.
    if (building == nullptr) {
        platform::EngineLog::Error("[News] the treasure-chest building is not known: no lottery window");
        return;
    }
    ShowWindow("LotteryWindow", std::make_shared<features::LotteryWindowAction>(*building));
}

// --- friends -----------------------------------------------------------------------------------------

void NewsFriendsViewModel::Initialize() {
    OnClick(_collectChestButton, [this] { CollectChest(); });
    OnClick(_collectGiftButton, [this] { CollectGifts(); });
}

void NewsFriendsViewModel::Fill(const VONews& news) {
    // Kept because the gift button needs the page's window later, when the page record is no
    // longer at hand.
    _data = news;
    const auto* friends = Find<IFriendManager>(_serviceLocator);
    const auto* boosters = Find<server::IBoosterManager>(_serviceLocator);
    // The same sum that decides whether this page exists: waiting chests plus one for every ten
    // points. With 2 chests and 35 points the label shows 5.
    const std::int64_t chests =
        static_cast<std::int64_t>(boosters != nullptr ? boosters->AvailableFriendBoosterCount() : 0) +
        (friends != nullptr ? friends->GetFriendPoints() / 10 : 0);
    if (_collectChestButton != nullptr) {
        platform::SceneObject& chest = _collectChestButton->Owner();
        if (chests < 1) {
            // The amount text is left alone, since it is hidden together with the button.
            chest.SetActive(false);
        } else {
            // Scaled to zero before it is switched on, so that it doesn't appear at full size
            // before the pop starts. The pop runs again on every refresh that has a chest to show.
            chest.SetLocalScale({0.0f, 0.0f, 0.0f});
            chest.SetActive(true);
            if (auto* tweens = Find<platform::TweenManager>(_serviceLocator)) {
                tweens->Scale(chest, platform::Vector3::One(), ChestPopSeconds);
            } else {
                // Without a tween manager nothing would grow the chest again, and it would stay at
                // zero size.
                chest.SetLocalScale(platform::Vector3::One());
            }
            SetText(_collectChestAmountText, std::to_string(chests));
        }
    }
    const std::size_t gifts = friends != nullptr ? friends->ReceivedGifts().size() : 0;
    if (_collectGiftButton != nullptr) {
        // The button shows from the first gift on; at zero it is hidden and its old number stays
        // unseen.
        _collectGiftButton->Owner().SetActive(gifts >= 1);
        if (gifts >= 1) {
            SetText(_collectGiftAmountText, std::to_string(gifts));
        }
    }
    // The friend list itself may be absent and is tested before its size is read; it then counts
    // as 0. With 5 friends the label reads "5/16", where the 16 is fixed text and not asked from
    // the manager.
    const std::size_t count = friends != nullptr && friends->Friends() ? friends->Friends()->size() : 0;
    SetText(_friendsAmountText, std::to_string(count) + "/16");
}

void NewsFriendsViewModel::CollectChest() {
    PlayTap();
    const auto* friends = Find<IFriendManager>(_serviceLocator);
    // The points are read again at the tap, since they may have changed since the page was filled.
    // Without a friend manager, 0 is passed.
    OpenFriendChest(_serviceLocator, _bus, friends != nullptr ? friends->GetFriendPoints() : 0);
}

void NewsFriendsViewModel::CollectGifts() {
    PlayTap();
    if (auto* friends = Find<IFriendManager>(_serviceLocator)) {
        friends->ShowReceivedFriendsGift("");
    }
    // The window is null until a page that carries one has been filled in. The refresh comes after
    // the gift call, so the pages are rebuilt from the state that call leaves behind.
    if (_data.Window != nullptr) {
        _data.Window->RefreshWindow();
    }
}

// --- breeding ----------------------------------------------------------------------------------------

void NewsBreedingViewModel::Initialize() {
    OnClick(_finishButton, [this] { FinishNext(); });
}

// The page record is not used: the count is taken live from the breeding manager.
void NewsBreedingViewModel::Fill(const VONews&) {
    auto* breeding = Find<features::IBreedingManager>(_serviceLocator);
    SetText(_finishedBreedingAmountText,
            std::to_string(breeding != nullptr ? breeding->GetDoneSlots().size() : 0));
}

void NewsBreedingViewModel::FinishNext() {
    PlayTap();
    auto* breeding = Find<features::IBreedingManager>(_serviceLocator);
    // Asked for afresh on each tap, so every tap finishes at most one slot. With none done the
    // pointer is null and only the sound plays.
    park::VOBreedingSlot* slot = breeding != nullptr ? breeding->GetNextDoneSlot() : nullptr;
    if (slot != nullptr) {
        breeding->FinishBreeding(*slot);
    }
}

// --- staff -------------------------------------------------------------------------------------------

void NewsEmployeeViewModel::Initialize() {
    OnClick(_collectXPButton, [this] { CollectXp(); });
}

void NewsEmployeeViewModel::Fill(const VONews& news) {
    const server::EmployeeType type = news.EmployeeType;
    const bool team = news.EmployeeTeam;
    // Remembered for CollectXp, which has no page record when the button is tapped.
    _isTeam = team;
    auto* employees = Find<features::EmployeeManager>(_serviceLocator);
    SetText(_collectXpAmountText,
            std::to_string(employees != nullptr ? employees->GetXpByEmployeeType(type, team, false) : 0));
    // A view can be filled again after its button was disabled or shrunk, so each fill makes it
    // clickable and full size.
    if (_collectXPButton != nullptr) {
        _collectXPButton->SetInteractable(true);
        _collectXPButton->Owner().SetLocalScale(platform::Vector3::One());
    }
    std::int32_t active = employees != nullptr ? employees->GetActiveEmployeesOfType(type, team) : 0;
    if (team) {
        // A team counts as three employees: 6 active ones show as 2 teams, and a remainder is
        // dropped.
        active /= 3;
    }
    SetText(_activeEmployeesAmount, std::to_string(active));
    const std::vector<park::EmployeeWorkType> rows = WorkTypesOf(type);
    // Images, amounts and row objects belong together by index, and the image list sets how many
    // are visited. The other two lists may be shorter, so their bounds are checked separately.
    for (std::size_t i = 0; i < _additionalImages.size(); ++i) {
        platform::SceneObject* row = i < _additionalInfoObject.size() ? _additionalInfoObject[i] : nullptr;
        if (i < rows.size()) {
            SetSprite(_additionalImages[i], WorkTypeSprite(rows[i]));
            if (i < _activeAdditionalAmounts.size()) {
                SetText(
                    _activeAdditionalAmounts[i],
                    std::to_string(employees != nullptr ? employees->GetWorkTypeAmount(rows[i], team) : 0));
            }
        }
        // Rows beyond the type's work list are hidden: with three rows, a garbageman shows the
        // first two and hides the third. Rows that are needed are switched on again, as an earlier
        // fill may have hidden them.
        if (row != nullptr) {
            row->SetActive(i < rows.size());
        }
    }
    // Switched off and on, so that the rows' layout is rebuilt.
    if (!_additionalInfoObject.empty() && _additionalInfoObject.front() != nullptr) {
        // Only the first row's parent is toggled, so the rows need to share that parent to be laid
        // out together.
        if (platform::SceneObject* parent = _additionalInfoObject.front()->Parent()) {
            parent->SetActive(false);
            parent->SetActive(true);
        }
    }
    // Set together with _isTeam, so that a tap collects for the group shown on the page.
    _actualEmployeeType = type;
    SetText(_descriptionText, Loca("window_news_employee_description_" + EmployeeTypeName(type)));
    // The name is put together from type and team: a zookeeper team gives "char_zookeeper_three",
    // a single one "char_zookeeper".
    SetSprite(_EmployeeImage, "char_" + Lower(EmployeeTypeName(type)) + (team ? "_three" : ""));
}

void NewsEmployeeViewModel::CollectXp() {
    auto* employees = Find<features::EmployeeManager>(_serviceLocator);
    if (employees == nullptr) {
        return;
    }
    // A standard exception from the command is logged here instead of leaving the button's click
    // handler.
    try {
        // The command announces the change of the staff, which rebuilds the pages.
        server::ScreenPoint spawn;
        // The spawn point follows the button's position and drops its z. Without a button it keeps
        // its default value.
        if (_collectXPButton != nullptr) {
            const platform::Vector3 at = _collectXPButton->Owner().Position();
            spawn = {at.x, at.y};
        }
        std::make_shared<features::GrantEmployeeTypeXPCommand>(*employees, _actualEmployeeType, spawn,
                                                               _isTeam)
            ->Execute();
    } catch (const std::exception& error) {
        platform::EngineLog::Error(std::string("[News] staff experience not collected: ") + error.what());
    }
}

// --- collection and guild ----------------------------------------------------------------------------

void NewsCollectionViewModel::Initialize() {
    SetSprite(_charImage, "char_zookeeper");
    OnClick(_toWindowButton, [this] { ToWindow(); });
}

void NewsCollectionViewModel::Fill(const VONews&) {
    const auto* collections = Find<features::ProductCollectionManager>(_serviceLocator);
    const features::ProductCollectionTemplate* ready =
        collections != nullptr ? collections->GetReadyCollection() : nullptr;
    // The collection may no longer be ready when the page is filled; the text then stays as it
    // was.
    if (ready == nullptr) {
        return;
    }
    const std::string productId = ready->RewardProductId();
    const auto* products = Find<features::ProductManager>(_serviceLocator);
    // An empty id skips the lookup and is handled like an unknown product.
    const features::VOProduct* product =
        products != nullptr && !productId.empty() ? products->FindProduct(productId) : nullptr;
    if (product == nullptr) {
        // A reward that is not a product has no name to show.
        platform::EngineLog::Warning("[News] collection " + ready->Identifier + " rewards no known product");
        SetText(_collectionText, Loca("news_collection_info", {{"product", ""}}));
        return;
    }
    SetText(_collectionText, Loca("news_collection_info", {{"product", product->LocalizedName()}}));
}

// Answers whether the information building stands finished, and as a side effect moves the view to
// one that is still being built. The first such building found settles the answer, and later ones
// are not looked at.
bool NewsCollectionViewModel::InformationBuildingBuilt() {
    auto* instances = Find<park::IInstanceManager>(_serviceLocator);
    if (instances == nullptr) {
        return false;
    }
    for (const auto& entity :
         instances->Current().EntityManager().GetEntitiesOfType(world::GameEntityTypes::BUILDINGS())) {
        // Null entries and buildings without the information module are passed over.
        if (entity == nullptr || !entity->HasModule<features::InformationBuildingModule>()) {
            continue;
        }
        const auto* construction = entity->GetModule<park::ConstructionModule>();
        // A building without a construction module counts as finished.
        if (construction == nullptr || !construction->UnderConstruction()) {
            return true;
        }
        const world::ISpatialModule* spatial = entity->Spatial();
        // The centre is only worked out when there are occupied cells to average.
        if (spatial != nullptr && !spatial->OccupiedCells().Empty() && _bus != nullptr) {
            float x = 0.0f;
            float y = 0.0f;
            spatial->OccupiedCells().CalcBarycenter(x, y);
            // The grid's y becomes the world's z, with the height at 0: a centre of 4 and 7
            // focuses on 4, 0, 7.
            _bus->Publish(world::FocusTransformMessage(std::make_shared<int>(0), {x, 0.0f, y}, 0.0f, false,
                                                       true, false));
        }
        return false;
    }
    return false;
}

void NewsCollectionViewModel::ToWindow() {
    PlayTap();
    if (InformationBuildingBuilt()) {
        ShowWindow("ProductCollectionWindow", std::make_shared<ui::ProductCollectionWindowAction>());
        return;
    }
    // Reached both when there is no information building and when it is still under construction;
    // in the second case the popup comes on top of the focus message already sent.
    if (_bus != nullptr) {
        ShowStandardPopup(*_bus, "building_information_name", "new_collection_info",
                          {CloseButton("alert_button_ok")});
    }
}

void NewsGuildViewModel::Initialize() {
    SetSprite(_charImage, "char_butler");
    OnClick(_toWindowButton, [this] {
        PlayTap();
        // The manager is looked up at the tap, so one that was missing when the button was bound
        // can still be used.
        if (auto* guild = Find<IGuildManager>(_serviceLocator)) {
            guild->ShowInvitesWindow();
        }
    });
}

void NewsGuildViewModel::Fill(const VONews& news) {
    // Another player's name: kept out of the text's markup.
    SetText(_collectionText,
            Loca("news_guild_info", {{"player", content::EscapeRichText(news.GuildApplicationSender)}}));
}

} // namespace mirelon::social
