/*
 * Drives the cross-promotion module through the requests it sends, the messages its web page posts
 * and the scripts it runs in that page. Setting the player's data and opening the page each start
 * an availability check, and a test has to answer both before it looks at later requests. Messages
 * from the page can then launch apps, open addresses or record an installation, which stays in the
 * key-value store until the server confirms it or the module gives up. The manager tests put the
 * manager on top of the same module and check when it shows its button, sets the module up and
 * asks it to report installations.
 */
#include "kernel/messages/GameStateMessages.h"
#include "kernel/messages/InitializationMessages.h"
#include "kernel/messages/MenuMessages.h"
#include "kernel/packages/ModuleManager.h"
#include "kernel/seams/IUrlOpener.h"
#include "kernel/services/MessageBus.h"
#include "platform/codec/Codec.h"
#include "platform/crypto/Crypto.h"
#include "platform/device/WebView.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "server/seams/IUnlockManager.h"
#include "services/crosspromo/CrossPromotionManager.h"
#include "services/crosspromo/CrossPromotionModule.h"
#include "services/crosspromo/WebViewMessage.h"
#include "store/payment/PaymentFakes.h"
#include "ui/hud/UnlockMessages.h"
#include "ui/popups/BugReportLink.h"

#include <array>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace mirelon::services::crosspromo;
namespace platform = mirelon::platform;
namespace kernel = mirelon::kernel;
using nlohmann::json;

namespace {

class RecordingUrls final : public kernel::IUrlOpener {
public:
    void OpenURL(const std::string& url) override { opened.push_back(url); }
    std::vector<std::string> opened;
};

// What the page does with the installed-apps answer after base64: undo the URI escaping.
std::string Unescaped(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // An escape needs two digits behind the sign, so a '%' too near the end is copied as it
        // is. "%7B" is read as hexadecimal 7B and becomes an opening brace.
        if (text[i] == '%' && i + 2 < text.size()) {
            out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
            // Skips the two digits; the loop's own step then moves past the last of them.
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Game 2 is active and not installed, which makes it the one the page can offer. The install
// request below and most messages of the tests refer to it by this id and package name.
const json Apps = json::array({
    {{"id", 1}, {"crosspromotion_active", true}, {"identifier", "com.example.this"}, {"is_installed", 1}},
    {{"id", 2},
     {"crosspromotion_active", true},
     {"identifier", "com.example.reef"},
     {"is_installed", 0},
     {"seenCount", 0}},
});

// The page's request to install the promoted reef game.
const json ReefInstall = {{"action", "InstallApp"},
                          {"targetGameId", 2},
                          {"packageName", "com.example.reef"},
                          {"url", "market%3A%2F%2Freef"}};

struct ModuleRig : ::testing::Test {
    mirelon::store::testing::AnsweredHttp http;
    platform::MemoryKeyValueStore store;
    platform::WebViewSandbox webView;
    platform::InstalledAppsSandbox apps;
    RecordingUrls urls;
    platform::FrameLoop loop;
    // Takes the frame loop by reference, so the loop has to stand above it. Routines advance when
    // a test calls loop.Step.
    platform::RoutineHost routines{loop};
    // Must stay the last member. Make passes the addresses of the members above, which have to
    // exist by then, and the module is destroyed before them.
    std::unique_ptr<CrossPromotion2Module> module = Make();

    std::unique_ptr<CrossPromotion2Module> Make() {
        CrossPromotionSettings settings{"https://promo.example", "s3cret", 1, "de", "android", "google"};
        // The last function of the environment supplies the "no-cache" number. Its fixed 42 makes
        // the addresses predictable enough to be compared as whole strings.
        return std::make_unique<CrossPromotion2Module>(
            CrossPromotionEnvironment{&http, &store, &webView, &apps, &urls, &routines, [] { return 42; }},
            settings);
    }
    // Endpoint lookup and app list of one availability check.
    void AnswerCheck(const json& apps = Apps) {
        // The first check has to look up the endpoint before it can ask for the list; once the
        // endpoint is known, the list request comes at once. At least one request must be open
        // here, since the first is looked at without a check.
        if (http.open.front().url.find("/api/crosspromo/endpoint") != std::string::npos) {
            http.Answer(R"({"endpoint":"https://promo.example/api"})");
        }
        http.Answer(apps.dump());
    }
    // Leaves no request open, so a test can count from zero and find its own request at index 0.
    void OpenPage() {
        module->SetGameData(7, 1, 0);
        AnswerCheck();
        module->Open();
        AnswerCheck();
    }
    std::string Message(const json& m) { return m.dump(); }
};

TEST_F(ModuleRig, AddressesAreBuiltWithTheJsonWriterAndEncoded) {
    module->SetGameData(7, 1, 3);
    ASSERT_EQ(http.open.size(), 1u);
    EXPECT_EQ(http.open[0].url, "https://promo.example/api/crosspromo/endpoint?moduleVersion=1.0.3");
    EXPECT_EQ(*http.open[0].headers.Find("User-Agent"), "Engine corvane-crosspromo");
    // The list request starts when the endpoint arrives. An answered request leaves `open`, so the
    // new one is again at index 0.
    http.Answer(R"({"endpoint":"https://promo.example/api"})");
    // The user id is written as a JSON string, quotes included, and then encoded, so 7 becomes
    // %227%22.
    EXPECT_EQ(http.open.at(0).url, "https://promo.example/api?pure_game=1&lang=de&os=android&store=google"
                                   "&userId=%227%22&show_all=1&no-cache=42&moduleVersion=1.0.3");
    // The page gets its settings as one JSON object in a single parameter. The object is encoded
    // as a whole, because its quotes, commas and braces would otherwise not survive in a query.
    EXPECT_EQ(module->PageUrl(42),
              "https://promo.example/crosspromo/?crossPromoData=" +
                  mirelon::ui::PercentEncode(
                      R"({"pure_game":1,"customReward":"3","currencySystem":"3","lang":"de",)"
                      R"("os":"android","store":"google","userId":"7"})") +
                  "&no-cache=42&moduleVersion=1.0.3");
}

TEST_F(ModuleRig, InstallHashIsTheSha1OfTheJoinedDecimals) {
    // The digests are written out on purpose. Other tests compare with the result of CalculateHash
    // itself, so they would still pass if the inputs were joined in another way; this one would
    // not.
    EXPECT_EQ(CrossPromotion2Module::CalculateHash("7", 1, 2, "s3cret"),
              "d42aa335cfbf5e79b8279ea46a99288c7798aca4");
    EXPECT_EQ(CrossPromotion2Module::CalculateHash("abc", 0, 0, ""),
              "042305c729725ba48065d2cfeb5d300c5e673d04");
}

TEST_F(ModuleRig, SeenCountIsCappedAndNewBelowFive) {
    OpenPage();
    struct Case {
        int stored; // -1: not among the seen apps
        bool isNew;
        int after;
    };
    // The count is judged before it is raised: 4 still counts as new although 5 is stored
    // afterwards, and 5 is no longer new and stays at 5. An `after` of -1 means that the stored
    // value is not checked.
    const Case cases[] = {{-1, true, -1}, {0, true, 1}, {4, true, 5}, {5, false, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        json seen = json::array();
        if (c.stored >= 0) {
            seen.push_back({{"identifier", "com.example.reef"}, {"seenCount", c.stored}});
        }
        // Written straight under the key the module reads, replacing what the previous round left
        // there.
        store.SetString("CrosspromoNewApps", json{{"Data", seen}}.dump());
        const std::string packages = platform::codec::Base64Encode(
            json::array({{{"identifier", "com.example.reef"}, {"is_installed", 0}}}).dump());
        webView.InjectPageMessage(Message({{"action", "GetInstalledApps"}, {"promotedPackages", packages}}));
        const std::string script = webView.Scripts().back();
        ASSERT_EQ(script.rfind("setInstalledAppsBase64('", 0), 0u);
        // The text before the argument, up to and including the opening quote, is 24 characters
        // long, and 3 more close the call. What remains is the encoded answer.
        const std::string encoded = script.substr(24, script.size() - 24 - 3);
        // The module escapes the JSON first and encodes it as base64 second, so the two are undone
        // here in the opposite order.
        const json answer = json::parse(Unescaped(platform::codec::Base64Decode(encoded).value()));
        EXPECT_EQ(answer["Data"][0]["is_new"], c.isNew);
        const json stored = json::parse(store.GetString("CrosspromoNewApps"))["Data"];
        // For an app that was not stored before, the list may have no first entry to look at.
        if (c.after >= 0) {
            EXPECT_EQ(stored[0]["seenCount"], c.after);
        }
    }
}

TEST_F(ModuleRig, BridgeActionsByNameOrNumberAndRefusals) {
    OpenPage();
    apps.Install("com.example.reef");
    // Neither text is JSON. Both must be dropped quietly, because the messages that follow still
    // have to work.
    webView.InjectPageMessage("undefined");
    webView.InjectPageMessage("");
    // An action may come as its number, and 4 does the same as "LaunchApp". The app is installed,
    // so it is launched and the address given with it is not opened.
    webView.InjectPageMessage(
        Message({{"action", 4}, {"packageName", "com.example.reef"}, {"url", "https://x"}}));
    EXPECT_EQ(apps.Launches(), std::vector<std::string>{"com.example.reef"});
    webView.InjectPageMessage(Message({{"action", "launchapp"}, {"packageName", "com.example.reef"}}));
    EXPECT_EQ(apps.Launches().size(), 1u) << "member names are exact";
    // A foreign package neither launches nor records an install; a foreign scheme does not open.
    webView.InjectPageMessage(Message({{"action", "LaunchApp"}, {"packageName", "com.evil"}}));
    webView.InjectPageMessage(
        Message({{"action", "InstallApp"}, {"targetGameId", 9}, {"packageName", "com.evil"}}));
    webView.InjectPageMessage(Message({{"action", "NavigateToURL"}, {"url", "intent%3A%2F%2Fevil"}}));
    webView.InjectPageMessage(
        Message({{"action", "NavigateToURL"}, {"url", "https%3A%2F%2Fpromo.example%2Fnews"}}));
    EXPECT_TRUE(apps.Launches().size() == 1u);
    EXPECT_TRUE(module->Installations().empty());
    EXPECT_EQ(urls.opened, std::vector<std::string>{"https://promo.example/news"});
    // No launch intent: the store page opens.
    apps.Remove("com.example.reef");
    webView.InjectPageMessage(Message(
        {{"action", "LaunchApp"}, {"packageName", "com.example.reef"}, {"url", "market%3A%2F%2Freef"}}));
    EXPECT_EQ(urls.opened.back(), "market://reef");
}

TEST_F(ModuleRig, OneRecordPerHashAndRegistrationAnswers) {
    OpenPage();
    const json& install = ReefInstall;
    // Both messages describe the same user, game and target, so they give the same hash and the
    // second adds no record.
    webView.InjectPageMessage(install.dump());
    webView.InjectPageMessage(install.dump());
    ASSERT_EQ(module->Installations().size(), 1u);
    EXPECT_EQ(module->Installations()[0]["Hash"], CrossPromotion2Module::CalculateHash("7", 1, 2, "s3cret"));

    std::vector<int> registered, givenUp;
    // The tokens are kept in variables so that both subscriptions last until the end of the test.
    auto r = module->EventInstallationRegistered().Subscribe([&](int t) { registered.push_back(t); });
    auto g = module->EventInstallationGivenUp().Subscribe([&](int t) { givenUp.push_back(t); });
    apps.Install("com.example.reef");
    struct Case {
        json answer;
        std::size_t left;
        int tries;
    };
    // Not confirmed: one more try; two checks at once send one batch.
    module->CheckForNewInstallations();
    // The second check finds a registration on its way and sends nothing, otherwise the same
    // record would be reported twice.
    module->CheckForNewInstallations();
    ASSERT_EQ(http.open.size(), 1u);
    EXPECT_NE(http.open[0].url.find("mode=registerinstallbatch"), std::string::npos);
    // The number of tries in the answer is raised by one and written back to the record, so 0
    // becomes 1 and the record stays for the next check.
    http.Answer(json::array({{{"TargetGameId", 2}, {"Status", false}, {"TriesToRegister", 0}}}).dump());
    ASSERT_EQ(module->Installations().size(), 1u);
    EXPECT_EQ(module->Installations()[0]["TriesToRegister"], 1);
    EXPECT_TRUE(registered.empty());
    // Four tries: given up, not registered.
    module->CheckForNewInstallations();
    // With 4 tries in the answer and still no confirmation the record is dropped. Listeners learn
    // it from the second event, so they cannot take it for a success.
    http.Answer(json::array({{{"TargetGameId", 2}, {"Status", false}, {"TriesToRegister", 4}}}).dump());
    EXPECT_TRUE(module->Installations().empty());
    EXPECT_EQ(givenUp, std::vector<int>{2});
    EXPECT_TRUE(registered.empty());
    // Confirmed.
    webView.InjectPageMessage(install.dump());
    module->CheckForNewInstallations();
    http.Answer(json::array({{{"TargetGameId", 2}, {"Status", true}}}).dump());
    EXPECT_EQ(registered, std::vector<int>{2});
    // The page is told as well, by a script call with the id of the confirmed game.
    EXPECT_EQ(webView.Scripts().back(), "onInstallRegistered('2')");
}

TEST_F(ModuleRig, ARecordWhoseHashNoLongerMatchesStaysUnregistered) {
    OpenPage();
    apps.Install("com.example.reef");
    // The hash was made for user 6 while the player is user 7. The record is well formed
    // otherwise, so the mismatch alone must keep it from being sent.
    store.SetString(
        "CrosspromoInstalls",
        json{{"Data", json::array({{{"TargetGameId", 2},
                                    {"PackageName", "com.example.reef"},
                                    {"Hash", CrossPromotion2Module::CalculateHash("6", 1, 2, "s3cret")}}})}}
            .dump());
    module->CheckForNewInstallations();
    EXPECT_TRUE(http.open.empty());
    // A check that found nothing to send must not leave the module marked as busy, since that
    // would hold up later checks.
    EXPECT_FALSE(module->Registering());
    EXPECT_EQ(module->Installations().size(), 1u);
}

// The single registration: a form POST whose values are all encoded; its answer leaves the
// recorded installations as they were.
TEST_F(ModuleRig, ASingleInstallationIsPostedAsAFormAndChangesNothing) {
    OpenPage();
    webView.InjectPageMessage(ReefInstall.dump());
    ASSERT_EQ(module->Installations().size(), 1u);
    const json installation = module->Installations()[0];
    struct Case {
        const char* answer; // none: the connection fails
        const char* status;
    };
    // The callback runs once in each case. It receives the server's status word, or an empty text
    // when the connection fails.
    for (const Case c : {Case{R"({"status":"OK"})", "OK"},
                         Case{R"({"status":"ALREADY_INSTALLED"})", "ALREADY_INSTALLED"}, Case{nullptr, ""}}) {
        std::vector<std::string> answers;
        module->RegisterInstallation(installation,
                                     [&answers](const std::string& s) { answers.push_back(s); });
        ASSERT_EQ(http.open.size(), 1u);
        // The mode and the ids travel in the body of this request; the batch registration carries
        // its mode in the address.
        EXPECT_EQ(http.open[0].url, "https://promo.example/api?moduleVersion=1.0.3");
        EXPECT_EQ(http.open[0].body, "mode=registerinstall&userId=7&gameId=1&targetId=2&lang=de&hash=" +
                                         CrossPromotion2Module::CalculateHash("7", 1, 2, "s3cret"));
        EXPECT_EQ(*http.open[0].headers.Find("User-Agent"), "Engine corvane-crosspromo");
        if (c.answer != nullptr) {
            http.Answer(c.answer);
        } else {
            http.FailConnection();
        }
        EXPECT_EQ(answers, std::vector<std::string>{c.status});
        EXPECT_EQ(module->Installations().size(), 1u) << "the answer changes nothing";
    }
    // The user id is taken from the record passed in, not from the player's data. Left as they
    // are, '&' and '=' would split the value into further form fields, so they must arrive as %26
    // and %3D. The callback may be left out, as here.
    json odd = installation;
    odd["UserId"] = "a&b=c";
    module->RegisterInstallation(odd);
    ASSERT_EQ(http.open.size(), 1u);
    EXPECT_NE(http.open[0].body.find("userId=a%26b%3Dc&"), std::string::npos) << http.open[0].body;
}

// Unlocks "crosspromo" alone, once told to.
struct Unlocks : mirelon::server::IUnlockManager {
    bool IsFeatureUnlocked(mirelon::server::UnlockFeature f) const override {
        return unlocked && f == mirelon::server::UnlockFeature::crosspromo;
    }
    bool UnlockFeature(mirelon::server::UnlockFeature) override { return false; }
    void LockFeature(mirelon::server::UnlockFeature) override {}
    bool unlocked = false;
};

class FakeButton final : public ICrossPromotionButton {
public:
    void SetShown(bool s) override { shown = s; }
    void SetOnClick(std::function<void()> c) override { click = std::move(c); }
    void SlideTo(float x, float y, float seconds) override { slides.push_back({x, y, seconds}); }
    // Starts out visible, so that the manager has to hide the button itself while the feature is
    // locked.
    bool shown = true;
    std::function<void()> click;
    std::vector<std::array<float, 3>> slides;
};

TEST_F(ModuleRig, ManagerShowsTheButtonOnceUnlockedAndSlidesWithTheMenu) {
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    FakeButton button;
    Unlocks unlocks;
    CrossPromotionManager manager(bus, kernel::Later<mirelon::server::IUnlockManager>(unlocks), {},
                                  kernel::Later<platform::RoutineHost>(routines),
                                  kernel::Later<CrossPromotion2Module>(*module),
                                  kernel::Later<ICrossPromotionButton>(button));
    bus.Publish(kernel::AllCoresInitializedMessage(sender));
    EXPECT_FALSE(button.shown);
    EXPECT_TRUE(manager.WaitsForUnlock());
    // Asking for the set-up while the feature is locked, even repeatedly, must not bring the
    // button up. Neither must the unlocking of another feature.
    manager.CheckSetup();
    manager.CheckSetup();
    bus.Publish(mirelon::ui::UnlockedNewFeatureMessage(sender, mirelon::server::UnlockFeature::trade));
    EXPECT_FALSE(button.shown);
    // The unlock manager already reports the feature when the message goes out, so the message and
    // the state agree.
    unlocks.unlocked = true;
    bus.Publish(mirelon::ui::UnlockedNewFeatureMessage(sender, mirelon::server::UnlockFeature::crosspromo));
    EXPECT_TRUE(button.shown);
    EXPECT_FALSE(manager.WaitsForUnlock());
    // The set-up is finished by a routine, so it needs one frame before IsSetup is true and the
    // player's data has reached the module.
    loop.Step(0.02f);
    EXPECT_TRUE(manager.IsSetup());
    ASSERT_TRUE(module->GameData().has_value());
    // Counts requests ever sent, not those still open, so that one more would show up in any case.
    const std::size_t requests = http.sent.size();
    manager.CheckSetup();
    EXPECT_EQ(http.sent.size(), requests) << "set-up runs once";

    bus.Publish(kernel::ToggleMenuMessage(sender, kernel::MenuAction::Open));
    bus.Publish(kernel::ToggleMenuMessage(sender, kernel::MenuAction::Close));
    ASSERT_EQ(button.slides.size(), 2u);
    // Opening the menu moves the button from -142 to -464.5 in half a second and closing brings it
    // back; the height of 121 stays the same.
    EXPECT_EQ(button.slides[0], (std::array<float, 3>{-464.5f, 121.0f, 0.5f}));
    EXPECT_EQ(button.slides[1], (std::array<float, 3>{-142.0f, 121.0f, 0.5f}));
}

TEST_F(ModuleRig, ManagerReportsAnAppInstalledInTheBackgroundWhenTheGameResumes) {
    kernel::MessageBus bus;
    kernel::MessageSender sender{this};
    FakeButton button;
    Unlocks unlocks;
    unlocks.unlocked = true;
    CrossPromotionManager manager(bus, kernel::Later<mirelon::server::IUnlockManager>(unlocks), {},
                                  kernel::Later<platform::RoutineHost>(routines),
                                  kernel::Later<CrossPromotion2Module>(*module),
                                  kernel::Later<ICrossPromotionButton>(button));
    // Resumed before the set-up: the module has no player yet and nothing is sent.
    bus.Publish(kernel::GameResumedMessage(sender));
    EXPECT_TRUE(http.open.empty());
    manager.CheckSetup();
    loop.Step(0.02f);
    ASSERT_TRUE(manager.IsSetup());
    AnswerCheck(); // the availability check that came with the player's data
    // The page has to be open before its message is injected. The check that opening starts is
    // answered, so that later no request but the registration can be open.
    module->Open();
    AnswerCheck();
    webView.InjectPageMessage(ReefInstall.dump());
    apps.Install("com.example.reef");
    // Recording the installation sends nothing by itself, nor does the app's arrival on the
    // device. The report waits for the next resume.
    ASSERT_TRUE(http.open.empty());

    bus.Publish(kernel::GameResumedMessage(sender));
    ASSERT_EQ(http.open.size(), 1u);
    EXPECT_NE(http.open[0].url.find("mode=registerinstallbatch"), std::string::npos);
}

// The set-up registers the module in the maker's registry under its interface, with the
// development flag off; the de-initialisation of a reload takes it out again, so the next
// manager registers it without a duplicate.
TEST_F(ModuleRig, ManagerRegistersTheModuleInTheRegistryUntilItsDeInitialisation) {
    kernel::MessageBus bus;
    FakeButton button;
    Unlocks unlocks;
    unlocks.unlocked = true;
    corvane::modules::core::ModuleManager registry;
    // Set to true first, so that the false expected below can come from the set-up alone.
    registry.SetIsDevMode(true);
    // Both managers share the bus, the module and the registry, as they do across a reload. The
    // user manager is left empty, and the set-up completes without one.
    const auto make = [&] {
        return std::make_unique<CrossPromotionManager>(
            bus, kernel::Later<mirelon::server::IUnlockManager>(unlocks),
            kernel::Later<mirelon::server::IUserManager>(), kernel::Later<platform::RoutineHost>(routines),
            kernel::Later<CrossPromotion2Module>(*module), kernel::Later<ICrossPromotionButton>(button),
            kernel::Later<corvane::modules::core::ModuleManager>(registry));
    };
    auto manager = make();
    manager->Initialize();
    manager->CheckSetup();
    EXPECT_EQ(registry.GetModule<ICrossPromotion2Module>(), nullptr) << "registered with the player's data";
    loop.Step(0.02f);
    ASSERT_TRUE(manager->IsSetup());
    EXPECT_EQ(registry.GetModule<ICrossPromotion2Module>(), module.get());
    EXPECT_FALSE(registry.IsDevMode());

    // Without this the module would still be registered when the next manager sets up, and the
    // final count of 1 guards against a double entry.
    manager->DeInitialize();
    EXPECT_EQ(registry.GetModule<ICrossPromotion2Module>(), nullptr);
    auto next = make();
    next->Initialize();
    next->CheckSetup();
    loop.Step(0.02f);
    EXPECT_EQ(registry.GetModule<ICrossPromotion2Module>(), module.get());
    EXPECT_EQ(registry.Count(), 1u);
}

} // namespace

TEST(WebViewMessageReading, TakesEachMemberByItsTypeAndNoTextThatIsNoObject) {
    struct Case {
        const char* text;
        bool read;
        std::string action;
        std::int32_t targetGameId;
        std::string packageName;
    };
    // A number is accepted as an action and kept as the text "4". Other members of the wrong type
    // fall back to empty or 0 without spoiling the message: true is no action, the string "9" is
    // no id, and 99999999999 does not fit in 32 bits. An array or broken JSON gives no message at
    // all.
    const Case cases[] = {
        {R"({"action":"InstallApp","targetGameId":9,"packageName":"com.example.reef"})", true, "InstallApp",
         9, "com.example.reef"},
        {R"({"action":4})", true, "4", 0, ""},
        {R"({"action":true,"targetGameId":"9","packageName":7})", true, "", 0, ""},
        {R"({"targetGameId":99999999999})", true, "", 0, ""},
        {R"(["InstallApp"])", false, "", 0, ""},
        {"not json", false, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<WebViewMessage> message = WebViewMessage::Read(c.text);
        ASSERT_EQ(message.has_value(), c.read);
        if (message) {
            EXPECT_EQ(message->action, c.action);
            EXPECT_EQ(message->targetGameId, c.targetGameId);
            EXPECT_EQ(message->packageName, c.packageName);
        }
    }
}
