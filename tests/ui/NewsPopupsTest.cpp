/*
 * Plays server answers into the news manager and follows each notification through to a popup, a
 * download, an opened link or a command sent back. Answer raises the user service's event, the
 * manager turns the entries into waiting requests, and after the loading screen is gone these
 * reach the popup queue one by one. Adverts first wait for their picture, while news open without
 * it and receive it later. NewsRig joins real services to fakes whose downloads, links, reports
 * and batches the tests read or answer, and Advance supplies the delays.
 */
#include "content/FakeDownloader.h"
#include "content/cache/MirelonTextureCache.h"
#include "content/cache/PngEncoding.h"
#include "content/localisation/RichText.h"
#include "kernel/messages/LoadingScreenMessages.h"
#include "kernel/seams/ILoadingScreen.h"
#include "platform/assets/Asset.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/DataFolder.h"
#include "server/account/UserService.h"
#include "server/commands/BatchFakes.h"
#include "server/commands/BatchManager.h"
#include "support/RecordingErrorSink.h"
#include "support/RecordingRemote.h"
#include "ui/news/AssetPath.h"
#include "ui/news/BackendNotificationManager.h"
#include "ui/news/NewsHost.h"
#include "ui/news/NewsNotifications.h"
#include "ui/testing/PopupRig.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <string>
#include <vector>

namespace mirelon::ui {
namespace {

using json = nlohmann::json;
using testing::PopupRig;

constexpr const char* Cdn = "https://cdn.mirelon.test";

// Stands between the news code and the outside: routines run on the test's frame loop, and links
// are collected instead of opened, so a test can check which were followed.
struct RecordingNewsHost : INewsHost {
    explicit RecordingNewsHost(platform::FrameLoop& loop) : routines(loop) {}
    platform::RoutineHandle StartRoutine(platform::Routine routine) override {
        return routines.Start(std::move(routine));
    }
    std::string CdnUrl() const override { return Cdn; }
    void OpenLink(const std::string& link) override { links.push_back(link); }
    platform::RoutineHost routines;
    std::vector<std::string> links;
};

// Starts out visible, so requests are held back until a test calls LeaveLoadingScreen.
struct Loading : kernel::ILoadingScreen {
    bool IsVisible() const override { return visible; }
    void ParkSwitchLoadingScreen() override {}
    void SessionReloadLoadingScreen() override {}
    bool visible = true;
};

// Returns a text with the $enddate$ placeholder for one key, so the advert test can see the date
// filled in; other keys come back with a loca: prefix, which shows which key was asked for.
struct DateLoca : kernel::ILoca {
    std::string Get(std::string_view key) const override {
        return key == "fullscreen_popup_end_desc" ? "Ends $enddate$" : "loca:" + std::string(key);
    }
};

// Makes a 2 by 2 PNG in which pixel (0, 0) carries the given red and the other three have red 1.0.
// Tests recognise a picture by that one pixel, with a tolerance because PNG stores whole-number
// channel values.
std::string Picture(float red) {
    platform::Texture texture("picture", 2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            texture.SetPixel(x, y, {x == 0 && y == 0 ? red : 1.0f, 0.5f, 0.0f, 1.0f});
        }
    }
    return content::EncodeToPng(texture);
}

// Puts the id into title, body and picture path, so that each text and download can be traced to
// its notification.
json News(const std::string& id, int type = 181, json params = json::object()) {
    json p = {{"title", "Title " + id},
              {"body", "Body " + id},
              {"advert_linktarget", ""},
              {"advert_background", "images/news/" + id + ".png"}};
    // Overwrites keys that exist and adds new ones, so a test names just the fields it cares
    // about; a null value replaces the default and does not remove the key.
    p.update(params);
    return {{"_id", id}, {"type", type}, {"params", p}};
}

// Fixes the type at 184, which takes the path where the request waits for its picture.
json Advert(const std::string& id, json params = json::object()) {
    json p = {{"background", "#204020"}, {"advert_background", "images/adverts/" + id + ".png"}};
    p.update(params);
    return {{"_id", id}, {"type", 184}, {"params", p}};
}

// The popup queue with the news manager in front of it: the user service sends its commands
// through a batch manager whose sends the test reads; pictures come from a downloader the test
// answers.
struct NewsRig : PopupRig {
    RecordingNewsHost host{loop};
    Loading loading;
    DateLoca dateLoca;
    mirelon::testing::RecordingErrorSink reports;
    mirelon::testing::FakeDownloader downloader;
    // The random suffix gives each rig a cache folder of its own, so a picture stored by one test
    // cannot answer the download of another.
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("mirelon-news-" + std::to_string(std::random_device{}()));
    platform::DataFolder data{folder};
    // The clock returns a constant, so the cache sees the same time however far a test advances
    // the frame loop.
    content::MirelonTextureCache cache{data, downloader, content::AssetHostPolicy({std::string(Cdn) + "/"}),
                                       [] { return std::int64_t{1700000000}; }};
    mirelon::testing::FakeBatchService batchService;
    server::BatchManager batches{bus, &batchService};
    mirelon::testing::RecordingRemote remote;
    server::UserService users{remote, nullptr};
    // Has to stay below the members it is given: they are constructed before it and destroyed
    // after it.
    BackendNotificationManager news{bus,
                                    users,
                                    kernel::Later<INewsHost>(host),
                                    kernel::Later<kernel::ILoadingScreen>(loading),
                                    kernel::Later<content::MirelonTextureCache>(cache),
                                    kernel::Later<kernel::IErrorReportSink>(reports)};

    NewsRig() {
        // Services are registered before either Initialize runs, so whatever looks them up from
        // then on finds these instances.
        locator.Provide<server::IBatchManager>(&batches);
        locator.Provide<INewsHost>(&host);
        locator.Provide<content::MirelonTextureCache>(&cache);
        locator.Provide<server::IBackendNotificationManager>(&news);
        locator.Provide<server::UserService>(&users);
        locator.Provide<kernel::ILoca>(&dateLoca);
        graph.SetTemplateFolder(std::filesystem::path(MIRELON_DATA_DIR) / "ui");
        batches.Initialize();
        news.Initialize();
    }
    // Removes the pictures cached during the test along with the folder.
    ~NewsRig() { std::filesystem::remove_all(folder); }

    // Sends the JSON through the real response reader and raises the completion event directly, so
    // no request has to be made first.
    void Answer(const json& list) {
        server::GetNotificationsResponse response = server::ReadNotificationsResponse(list);
        users.OnGetNotificationsComplete.Raise(response);
    }
    // The flag changes before the message goes out, so a handler that asks the loading screen
    // about its state already gets the new answer.
    void LeaveLoadingScreen() {
        loading.visible = false;
        bus.Publish(kernel::LoadingScreenHiddenMessage(sender));
    }
    // Lists requests the news manager still holds, in release order; those already handed to the
    // popup queue are gone from here. The reference cast throws if an entry carries another kind
    // of data.
    std::vector<std::string> Waiting() const {
        std::vector<std::string> ids;
        for (const auto& pending : news.MessagesToPublish()) {
            ids.push_back(dynamic_cast<const BackendNotificationData&>(*pending.Data).Id.ToString());
        }
        return ids;
    }
    // The payloads the batch manager sent, command by command.
    json Sent() {
        // Commands collect in the lazy batch, so it is executed here before reading. The result
        // covers everything sent since the rig was built, not just the latest call.
        batches.LazyBatch().Execute();
        json all = json::array();
        for (const auto& send : batchService.sent) {
            for (const auto& payload : send.payloads) {
                all.push_back(payload);
            }
        }
        return all;
    }
    // Gives the most recent popup, or null when none is open or when it is not a news popup; tests
    // assert on the result before using it.
    NewsNotification* OpenNews() {
        return manager->ActivePopups().empty()
                   ? nullptr
                   : dynamic_cast<NewsNotification*>(
                         manager->ActivePopups().back().second.Get()->GetComponent<BaseNotification>());
    }
    // Finds a download by address, so tests need not rely on the order of requests. A miss records
    // a failure and returns 0, which lets the test carry on with the first request.
    std::size_t RequestIndex(const std::string& url) const {
        for (std::size_t i = 0; i < downloader.requests.size(); ++i) {
            if (downloader.requests[i].url == url) {
                return i;
            }
        }
        ADD_FAILURE() << "no download of " << url;
        return 0;
    }
};

TEST(NewsPopupsTest, EachNotificationSeenThisRunBecomesOneRequestAndOtherTypesNone) {
    NewsRig rig;
    // a1 comes twice with different types and yields one request; 180 and 185 yield none.
    rig.Answer(json::array({News("a1"), News("a1", 182), News("a2", 182), News("c0", 180), News("c5", 185)}));
    // An id of an earlier answer is not taken again; a new one is.
    rig.Answer(json::array({News("a1"), News("c0", 181), News("a3", 183)}));

    EXPECT_EQ(rig.Waiting(), (std::vector<std::string>{"a1", "a2", "a3"}));
    // Ids are remembered even when their type gives no popup. That is why c0 stays out in the
    // second answer, although it now has type 181.
    EXPECT_EQ(rig.news.KnownIds(), (std::vector<std::string>{"a1", "a2", "c0", "c5", "a3"}));
    for (const auto& pending : rig.news.MessagesToPublish()) {
        EXPECT_EQ(pending.PopupType, "NewsNotification");
        EXPECT_EQ(ReadPopupFields(pending.Data.get())->Priority, kernel::PopupPriority::PRIORITY_LOWEST);
        EXPECT_TRUE(IsNeverDuplicate(pending.Data.get()));
    }
    EXPECT_TRUE(rig.Take().empty()) << "nothing is shown while the loading screen is up";
}

TEST(NewsPopupsTest, RequestsLeaveTwoSecondsAfterTheLoadingScreenThenOneAfterEachClose) {
    NewsRig rig;
    rig.Answer(json::array({News("a1"), News("a2"), News("a3")}));
    rig.LeaveLoadingScreen();
    // The two checks enclose the delay: nothing after 1.9 s, the first popup by 2.05 s.
    rig.Advance(1.9f);
    EXPECT_TRUE(rig.Take().empty());
    rig.Advance(0.15f);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"+News"}));
    EXPECT_EQ(rig.Waiting(), (std::vector<std::string>{"a2", "a3"}));

    rig.CloseTop();
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"-News"}));
    // After a close the wait is shorter: still nothing at 0.7 s, the next popup by 0.85 s.
    rig.Advance(0.7f);
    EXPECT_TRUE(rig.Take().empty());
    rig.Advance(0.15f);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"+News"}));

    // Released while a window is open, the last one waits in the popup queue for the window.
    rig.windows.open = true;
    // With a window open, the third request still leaves the news manager on time, so Waiting is
    // empty while the popup queue holds it; closing the window lets it appear.
    rig.CloseTop();
    rig.Advance(1.0f);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"-News"}));
    EXPECT_TRUE(rig.Waiting().empty());
    EXPECT_TRUE(rig.manager->IsAnyPopupInQueue());
    rig.windows.open = false;
    rig.Advance(0.1f);
    EXPECT_EQ(rig.Take(), (std::vector<std::string>{"+News"}));
}

TEST(NewsPopupsTest, ASecondAnswerKeepsTheRequestsNotYetReleased) {
    NewsRig rig;
    rig.Answer(json::array({News("a1"), News("a2")}));
    // a1 and a2 are already known and are skipped, but their waiting requests stay, and a3 is
    // added behind them.
    rig.Answer(json::array({News("a1"), News("a2"), News("a3")}));
    EXPECT_EQ(rig.Waiting(), (std::vector<std::string>{"a1", "a2", "a3"}));
}

TEST(NewsPopupsTest, EveryAdvertOfAnAnswerIsReleasedWithItsOwnPicture) {
    NewsRig rig;
    rig.Answer(json::array({Advert("b1"), Advert("b2")}));
    ASSERT_EQ(rig.downloader.requests.size(), 2u);
    EXPECT_EQ(rig.news.WaitingAdverts().size(), 2u);

    // Answered in reverse order on purpose: the waiting list follows the arrival of the pictures,
    // so b2 comes ahead of b1.
    rig.downloader.Deliver(rig.RequestIndex(std::string(Cdn) + "/images/adverts/b2.png"),
                           mirelon::testing::Reply(200, Picture(0.25f)));
    EXPECT_EQ(rig.Waiting(), (std::vector<std::string>{"b2"}));
    rig.downloader.Deliver(rig.RequestIndex(std::string(Cdn) + "/images/adverts/b1.png"),
                           mirelon::testing::Reply(200, Picture(0.75f)));
    EXPECT_EQ(rig.Waiting(), (std::vector<std::string>{"b2", "b1"}));
    EXPECT_TRUE(rig.news.WaitingAdverts().empty());

    // Index 1 is b1, the second to arrive. Its red of 0.75, against 0.25 for b2, proves that the
    // pictures were not mixed up.
    const auto& b1 =
        dynamic_cast<const FullscreenPopupNotificationData&>(*rig.news.MessagesToPublish()[1].Data);
    ASSERT_NE(b1.Texture, nullptr);
    EXPECT_NEAR(b1.Texture->GetPixel(0, 0).r, 0.75f, 0.01f);
}

TEST(NewsPopupsTest, AnAdvertWithoutItsPicturesIsMarkedFetchedAndReported) {
    NewsRig rig;
    // The null replaces the helper's default background, so the advert counts as incomplete: no
    // download starts, an error is reported, and the server is told the notification was fetched.
    rig.Answer(json::array({Advert("b1", {{"background", nullptr}})}));
    EXPECT_TRUE(rig.Waiting().empty());
    EXPECT_TRUE(rig.downloader.requests.empty());
    ASSERT_EQ(rig.reports.reports.size(), 1u);
    EXPECT_EQ(rig.reports.reports[0].type, platform::LogType::Error);
    EXPECT_EQ(rig.reports.reports[0].error, "Advert has no title, background or link!");
    EXPECT_EQ(rig.Sent(), json::array({{{"command_name", "setNotificationFetched"},
                                        {"notification_id", "b1"},
                                        {"param", nullptr}}}));
}

// An accepted path gains a leading slash and has special characters encoded: a question mark
// becomes %3F and so stays part of the path, while an existing %20 is not encoded a second time.
// Parent steps, even written as %2E%2e, double slashes, full addresses, backslashes and line
// breaks give no path at all.
TEST(NewsPopupsTest, PicturePathsStayOnTheAssetHost) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"images/news/a.png", "/images/news/a.png"},
        {"images/a b.png", "/images/a%20b.png"},
        {"images/a%20b.png", "/images/a%20b.png"},
        {"a?b=1#c", "/a%3Fb%3D1%23c"},
        {"", std::nullopt},
        {"../secret.png", std::nullopt},
        {"a/%2E%2e/b.png", std::nullopt},
        {"a//b.png", std::nullopt},
        {"//evil.example/x.png", std::nullopt},
        {"https://evil.example/x.png", std::nullopt},
        {"a\\b.png", std::nullopt},
        {"a\nb.png", std::nullopt},
    };
    for (const auto& [path, expected] : cases) {
        EXPECT_EQ(AssetPath(path), expected) << path;
    }

    // An advert naming another host is neither fetched nor shown.
    NewsRig rig;
    rig.Answer(json::array({Advert("b1", {{"advert_background", "//evil.example/x.png"}})}));
    EXPECT_TRUE(rig.downloader.requests.empty());
    EXPECT_TRUE(rig.news.WaitingAdverts().empty());
    EXPECT_TRUE(rig.Waiting().empty());
}

TEST(NewsPopupsTest, TheNewsPopupShowsTheServersTextsAsPlainTextWithItsLineBreaks) {
    NewsRig rig;
    rig.Answer(json::array(
        {News("a1", 181,
              {{"title", "<b>Big</b> news"}, {"body", "First line.\\nSecond <color=red>line</color>."}})}));
    rig.LeaveLoadingScreen();
    rig.Advance(2.1f);
    NewsNotification* popup = rig.OpenNews();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->_titel->Text(), content::EscapeRichText("<b>Big</b> news"));
    EXPECT_EQ(popup->_description->Text(),
              content::EscapeRichText("First line.\nSecond <color=red>line</color>."));
    EXPECT_EQ(popup->_button->Owner().GetComponentInChildren<platform::TextLabel>(true)->Text(),
              "loca:alert_button_ok");

    // The picture arrives: the holder shows it.
    EXPECT_FALSE(popup->_background->ActiveSelf());
    // The popup was already open with its picture holder hidden; delivery fills the image and
    // switches the holder on.
    rig.downloader.Deliver(rig.RequestIndex(std::string(Cdn) + "/images/news/a1.png"),
                           mirelon::testing::Reply(200, Picture(0.5f)));
    EXPECT_TRUE(popup->_background->ActiveSelf());
    ASSERT_NE(popup->_backgroundImage->SpriteTexture(), nullptr);
    EXPECT_NEAR(popup->_backgroundImage->SpriteTexture()->GetPixel(0, 0).r, 0.5f, 0.01f);
}

TEST(NewsPopupsTest, EveryWayOutMarksTheNewsFetchedAndOkFollowsOnlySafeLinks) {
    // One way of leaving the popup, the link its news carries, and whether that link should be
    // opened.
    struct Case {
        std::string way;
        std::string link;
        bool followed;
    };
    const std::vector<Case> cases{
        {"ok", "https://news.mirelon.example/1", true},
        {"ok", "action:SHOP", true},
        {"ok", "http://news.mirelon.example/1", false},
        {"ok", "", false},
        {"close button", "https://news.mirelon.example/1", false},
        {"overlay", "https://news.mirelon.example/1", false},
    };
    // A new rig for each case keeps links and sent commands from adding up. The https and action:
    // links are followed on ok, the http one is not, and the close button and overlay follow none,
    // even an https link.
    for (const Case& c : cases) {
        NewsRig rig;
        rig.Answer(json::array({News("a1", 181, {{"advert_linktarget", c.link}})}));
        rig.LeaveLoadingScreen();
        rig.Advance(2.1f);
        NewsNotification* popup = rig.OpenNews();
        ASSERT_NE(popup, nullptr) << c.way;
        if (c.way == "ok") {
            popup->_button->OnClick().Invoke();
        } else if (c.way == "close button") {
            popup->_closeButton->OnClick().Invoke();
        } else {
            rig.manager->OnOverlayCloseClicked();
        }
        EXPECT_EQ(rig.Open(), "") << c.way << " " << c.link;
        // Exactly one command is expected, so a way out that reported the news twice would fail
        // here too.
        EXPECT_EQ(rig.Sent(), json::array({{{"command_name", "setNotificationFetched"},
                                            {"notification_id", "a1"},
                                            {"param", nullptr}}}))
            << c.way << " " << c.link;
        EXPECT_EQ(rig.host.links, c.followed ? std::vector<std::string>{c.link} : std::vector<std::string>{})
            << c.way << " " << c.link;
    }
}

TEST(NewsPopupsTest, AFailedDownloadClosesOnlyThePopupWhosePictureItWas) {
    NewsRig rig;
    rig.Answer(json::array({News("a1"), News("a2")}));
    rig.LeaveLoadingScreen();
    rig.Advance(2.1f);
    ASSERT_NE(rig.OpenNews(), nullptr);
    EXPECT_EQ(rig.OpenNews()->MongoId.ToString(), "a1");

    // Another address failing (here refused at once: not the asset host) leaves it open.
    rig.cache.DownloadToCache("https://elsewhere.example/a1.png");
    // The status is 200, but the body cannot be read as a picture, and that counts as a failed
    // download just like the 404 further down.
    rig.downloader.Deliver(rig.RequestIndex(std::string(Cdn) + "/images/news/a1.png"),
                           mirelon::testing::Reply(200, "not a picture"));
    EXPECT_EQ(rig.Open(), "");
    // Long enough for the delay between a close and the next release, which ends before 0.85 s.
    rig.Advance(0.9f);
    // The view is reused for the second news; the first one's handlers went with its close.
    ASSERT_NE(rig.OpenNews(), nullptr);
    EXPECT_EQ(rig.OpenNews()->MongoId.ToString(), "a2");
    // If a handler from the first news were still attached to the reused view, this is where a
    // foreign failure could close the second one.
    rig.cache.DownloadToCache("https://elsewhere.example/a2.png");
    EXPECT_EQ(rig.Open(), "News");
    rig.downloader.Deliver(rig.RequestIndex(std::string(Cdn) + "/images/news/a2.png"),
                           mirelon::testing::Reply(404, "gone"));
    EXPECT_EQ(rig.Open(), "");
}

TEST(NewsPopupsTest, TheAdvertShowsItsPictureBackdropAndEndDateOnlyWhenAsked) {
    // The end date is sent in both rounds; just is_ending differs, so the date text has to depend
    // on that flag and not on the date being present.
    for (const int ending : {1, 0}) {
        NewsRig rig;
        rig.Answer(json::array({Advert("b1", {{"enddate", "1893456000"}, {"is_ending", ending}})}));
        // The single advert made one request, hence index 0. Without this delivery the advert
        // would stay in its picture wait and no popup would open.
        rig.downloader.Deliver(0, mirelon::testing::Reply(200, Picture(0.25f)));
        rig.LeaveLoadingScreen();
        rig.Advance(2.1f);
        ASSERT_EQ(rig.Open(), "FullscreenPopup");
        auto* popup = dynamic_cast<FullscreenPopupNotification*>(
            rig.manager->ActivePopups().back().second.Get()->GetComponent<BaseNotification>());
        ASSERT_NE(popup, nullptr);
        ASSERT_NE(popup->_backgroundTexture->SpriteTexture(), nullptr);
        // The backdrop takes the picture's own colour at pixel (0, 0), red 0.25. The advert's
        // background value #204020 would give 0x20 / 255, about 0.13, and an average over the four
        // pixels about 0.81.
        EXPECT_NEAR(popup->_backgroundColorSprite->GetColor().r, 0.25f, 0.01f);
        EXPECT_EQ(popup->_dateText->Text(), ending == 1 ? "Ends 1/1/2030" : "") << ending;
        popup->_closeButton->OnClick().Invoke();
        // Closing an advert reports it as fetched under its own id, as with news.
        EXPECT_EQ(rig.Sent()[0]["notification_id"], "b1");
    }
}

} // namespace
} // namespace mirelon::ui
