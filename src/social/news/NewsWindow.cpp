/*
 * Shows the digest of park news as a swipe list with one page per entry, rebuilt whenever the park
 * changes. NewsWindow::RefreshWindow reads the services through ReadSources, turns the result into
 * a list of VONews and hands it to the page provider, which calls NewsViewModel::SetData for a
 * page. SetData then picks the content view for the entry's kind. OnAwake has to build the
 * provider before Init fills it and LateInit jumps to the first page. A missing service, view or
 * list config is tolerated and leaves its part of the digest out.
 */
#include "social/news/NewsWindow.h"

#include "features/breeding/BreedingAnswers.h"
#include "features/breeding/IBreedingManager.h"
#include "features/products/collections/ProductCollectionManager.h"
#include "features/staff/StaffMessages.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/IServiceLocator.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/TemplateFields.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Selectables.h"
#include "server/seams/IBoosterManager.h"
#include "server/seams/IEmployeeManager.h"
#include "server/seams/ILotteryManager.h"
#include "social/friends/IFriendManager.h"
#include "social/guild/IGuildManager.h"
#include "social/news/NewsViews.h"
#include "ui/swipe/SwipeListConfig.h"

#include <algorithm>

namespace mirelon::social {

namespace {

// Lets a reader ask for a service in one step: a null locator and a service the locator does not
// have both come back as null, so callers test once.
template <class T> T* Find(kernel::IServiceLocator* locator) {
    return locator != nullptr ? locator->GetService<T>() : nullptr;
}

} // namespace

// Maps a kind to its view slot. The result is null for None and for a slot that was left unbound,
// so callers have to test it.
BaseNewsViewmodel* NewsViewModel::ContentOf(NewsType type) const {
    switch (type) {
    case NewsType::Dialog:
        return _dialog;
    case NewsType::Lottery:
        return _lottery;
    case NewsType::Friends:
        return _friends;
    case NewsType::Breeding:
        return _breeding;
    case NewsType::Employee:
        return _employee;
    case NewsType::Collection:
        return _collection;
    case NewsType::Guild:
        return _guild;
    case NewsType::None:
        break;
    }
    return nullptr;
}

// Fills the matching content view and, when the kind changed, switches the visible one. An entry
// without a view is logged and leaves the page as it was.
void NewsViewModel::SetData(const VONews& news) {
    BaseNewsViewmodel* content = ContentOf(news.Type);
    if (content == nullptr) {
        platform::EngineLog::Error("[News] a page has no content view for " + NewsTypeName(news.Type));
        return;
    }
    content->Refresh(news);
    // The content was refreshed above, but the views need switching only for another kind. The
    // kind starts as None, which has no view, so the first entry that gets here does the switch.
    if (news.Type == _actualNewsType) {
        return;
    }
    if (_backgroundImage != nullptr) {
        // The dialog page is the one kind shown without the shared background.
        _backgroundImage->SetEnabled(news.Type != NewsType::Dialog);
    }
    _actualNewsType = news.Type;
    for (const NewsType type : {NewsType::Dialog, NewsType::Lottery, NewsType::Friends, NewsType::Breeding,
                                NewsType::Employee, NewsType::Collection, NewsType::Guild}) {
        // Unbound slots are skipped, so a page may lack views for kinds it does not show.
        if (BaseNewsViewmodel* view = ContentOf(type)) {
            view->Owner().SetActive(type == news.Type);
        }
    }
}

NewsWindow::NewsWindow() = default;
NewsWindow::~NewsWindow() = default;

void NewsWindow::OnAwake() {
    BaseWindow::OnAwake();
    if (_listConfig != nullptr) {
        _newsListProvider = std::make_unique<PageProvider>(*_listConfig);
        _newsListProvider->UpdateDelegate = [](NewsViewModel& page, const VONews& news, std::int32_t,
                                               std::int32_t) {
            // One entry a page, named alike, so the touch-screen scripts reach every page's buttons.
            page.Owner().SetName("Entry");
            page.Owner().SetActive(true);
            page.SetData(news);
        };
        // A page the provider resets is hidden; UpdateDelegate activates it again before filling
        // it.
        _newsListProvider->ResetDelegate = [](NewsViewModel& page, std::int32_t) {
            page.Owner().SetActive(false);
        };
    }
    if (_closeButton != nullptr) {
        _closeButton->OnClick().AddListener([this] { OnCloseClicked(); });
    }
}

// Subscribes to the changes the digest depends on and then fills the list once, since no message
// may arrive for a while after opening.
void NewsWindow::Init() {
    BaseWindow::Init();
    if (_bus != nullptr) {
        AddSubscribtionForCleanup(_bus->Subscribe<features::BreedingSlotChangedMessage>(
            [this](const features::BreedingSlotChangedMessage&) { RefreshWindow(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<features::EmployeesChangedMessage>(
            [this](const features::EmployeesChangedMessage&) { RefreshWindow(); }));
        AddSubscribtionForCleanup(_bus->Subscribe<park::ParkBackendSimulationMessage>(
            [this](const park::ParkBackendSimulationMessage&) { RefreshWindow(); }));
    }
    RefreshWindow();
}

void NewsWindow::LateInit() {
    BaseWindow::LateInit();
    if (_newsListProvider != nullptr) {
        _newsListProvider->JumpToPage(0);
    }
}

// Takes a snapshot of the services. Where a service is absent, its fields keep the defaults of
// NewsSources.
NewsSources NewsWindow::ReadSources() const {
    NewsSources sources;
    kernel::IServiceLocator* locator = _serviceLocator;
    if (const auto* lottery = Find<server::ILotteryManager>(locator)) {
        sources.HasChestBuilding = lottery->HasChestBuilding();
        sources.SecondsToNextChest = lottery->GetRemainingSecondsToNextChest();
    }
    if (const auto* boosters = Find<server::IBoosterManager>(locator)) {
        sources.FriendChests = boosters->AvailableFriendBoosterCount();
    }
    if (const auto* friends = Find<IFriendManager>(locator)) {
        sources.FriendPoints = friends->GetFriendPoints();
        sources.ReceivedGifts = friends->ReceivedGifts().size();
    }
    if (auto* breeding = Find<features::IBreedingManager>(locator)) {
        sources.DoneBreedingSlots = breeding->GetDoneSlots().size();
    }
    if (auto* employees = Find<server::IEmployeeManager>(locator)) {
        // The function keeps a plain pointer to the employee service, so the sources must not
        // outlive that service.
        sources.EmployeeXp = [employees](server::EmployeeType type, bool team) {
            return employees->GetXpByEmployeeType(type, team, false);
        };
    }
    if (const auto* collections = Find<features::ProductCollectionManager>(locator)) {
        sources.CollectionReady = collections->GetReadyCollection() != nullptr;
    }
    // Asked afresh each time: the guild may have been joined or left since the last page list.
    if (const auto* guild = Find<IGuildManager>(locator)) {
        sources.GuildHasNews = guild->DoesGuildHaveNews();
        for (const VOGuildInvite& invite : guild->GetGuildInvites()) {
            // An invite without a name is added as an empty string, so the number of applicants
            // still equals the number of invites.
            sources.GuildApplicants.push_back(invite.Username.value_or(""));
        }
    }
    return sources;
}

void NewsWindow::RefreshWindow() {
    // Messages also arrive while the window is hidden; nothing is read or rebuilt then.
    if (!Owner().ActiveInHierarchy()) {
        return;
    }
    _pages = BuildNewsDigest(ReadSources());
    std::string shown;
    for (VONews& page : _pages) {
        // Set before the pages go to the provider, so the entries it receives already point back
        // to this window.
        page.Window = this;
        shown += (shown.empty() ? "" : ", ") + NewsTypeName(page.Type);
    }
    platform::EngineLog::Info("[News] " + std::to_string(_pages.size()) + " pages: " + shown);
    if (_newsListProvider != nullptr && _listConfig != nullptr) {
        // The simulation answers every few seconds: the page being read stays in front (the last
        // one when the list got shorter) instead of the list falling back to the greeting.
        const std::int32_t shownPage = _newsListProvider->CurrentPageIndex();
        _newsListProvider->UpdateData(_pages);
        _listConfig->UpdateDataProvider(*_newsListProvider);
        // Page 0 needs no restoring. The index is cut to the new list: with page 4 in front and
        // only 3 pages left, min(4, 2) gives page 2.
        if (shownPage > 0) {
            StartRoutine(KeepPage(std::min(shownPage, static_cast<std::int32_t>(_pages.size()) - 1)));
        }
    }
}

// Jumps at the end of the frame, once the call that handed over the new list has finished. The
// provider is tested again because the routine resumes later.
platform::Routine NewsWindow::KeepPage(std::int32_t page) {
    co_await platform::EndOfFrame();
    if (_newsListProvider != nullptr) {
        _newsListProvider->JumpToPage(page);
    }
}

void NewsWindow::OnCloseClicked() {
    PlayCloseSound();
    Close(CloseType::AlwaysAnimate, false);
}

// Registers each view under a text name. That string is separate from the class name, so renaming
// a class does not change it.
void RegisterNewsViews(platform::ComponentRegistry& registry) {
    platform::RegisterComponent<NewsWindow>(registry, "NewsWindow");
    platform::RegisterComponent<NewsViewModel>(registry, "NewsViewModel");
    platform::RegisterComponent<NewsDialogViewModel>(registry, "NewsDialogViewModel");
    platform::RegisterComponent<NewsLotteryViewModel>(registry, "NewsLotteryViewModel");
    platform::RegisterComponent<NewsFriendsViewModel>(registry, "NewsFriendsViewModel");
    platform::RegisterComponent<NewsBreedingViewModel>(registry, "NewsBreedingViewModel");
    platform::RegisterComponent<NewsEmployeeViewModel>(registry, "NewsEmployeeViewModel");
    platform::RegisterComponent<NewsCollectionViewModel>(registry, "NewsCollectionViewModel");
    platform::RegisterComponent<NewsGuildViewModel>(registry, "NewsGuildViewModel");
}

} // namespace mirelon::social
