/*
 * Follows an account deletion from the choice of texts, through the request popup, to the server's
 * reply and the clean-up on the device. The rig joins the deletion service and a real UserService
 * to a recording remote: accepting the captured request sends "deleteOwnAccount", and the reply
 * the test gives comes back as popup messages and as entries in a shared list of steps. The folder
 * wipe and the popup's toggle are tested apart from that chain, on a temporary folder and a small
 * scene graph.
 */
#include "services/portal/AccountDeletion.h"

#include "platform/loop/FrameLoop.h"
#include "platform/scene/SceneGraph.h"
#include "platform/ui/Selectables.h"
#include "server/account/AccountFakes.h"
#include "server/account/UserService.h"
#include "services/portal/PortalRegistration.h"
#include "support/RecordingRemote.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stdlib.h>

using namespace mirelon::services::portal;
namespace platform = mirelon::platform;
namespace server = mirelon::server;
namespace kernel = mirelon::kernel;
namespace fs = std::filesystem;

namespace {

// Values end in their language code, so a test can tell which entry was picked. Only the English
// entry has button and result texts.
const char* Texts = R"json([
  {"Langcode": "hr", "PopupHeaderText": "H-hr", "DefaultPopupText": "D-hr", "PortalPopupText": "P-hr"},
  {"Langcode": "en", "PopupHeaderText": "H-en", "DefaultPopupText": "D-en", "PortalPopupText": "P-en",
   "DefaultButtonText": "Delete", "PortalButtonText": "Delete and unlink", "DeletionSuccessfulText": "gone",
   "DeletionErrorText": "failed ({0})"}
])json";

TEST(DeletionTexts, LanguageCodeThenEnglish) {
    struct Case {
        const char* language;
        const char* header;
    };
    // SerboCroatian leads to the "hr" entry. Portuguese has no entry in the list and falls back to
    // English, as does an unknown language.
    for (const Case c :
         {Case{"SerboCroatian", "H-hr"}, Case{"Portuguese", "H-en"}, Case{"Unknown", "H-en"}}) {
        SCOPED_TRACE(c.language);
        const auto texts = ChooseDeletionTexts(Texts, DeletionLanguageCode(c.language));
        ASSERT_TRUE(texts.has_value());
        EXPECT_EQ(texts->PopupHeaderText, c.header);
    }
    // With neither the wanted language nor English in the list there is no result, rather than
    // some other language's entry.
    EXPECT_FALSE(ChooseDeletionTexts(R"([{"Langcode": "de"}])", "fr").has_value());
    EXPECT_EQ(FormatDeletionText("failed ({0})", "x"), "failed (x)");
}

// Keeps the last request so that tests can press its buttons through the callbacks, and collects
// messages in a list so that a reply handled twice would show as an extra entry.
class RecordingDeletionPopups final : public IDeletionPopups {
public:
    void ShowRequest(DeletionRequestData data) override { request = std::move(data); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void Close() override { ++closes; }
    std::optional<DeletionRequestData> request;
    std::vector<std::string> messages;
    int closes = 0;
};

class DeletingUsers final : public mirelon::testing::FakeUserManager {
public:
    DeletingUsers(server::UserService& service) : _service(service) {}
    server::UserService& GetUserService() override { return _service; }
    // Goes through the real UserService, so the request lands in the rig's remote and can be
    // answered there.
    void DeleteOwnAccount() override { _service.DeleteOwnAccount("token"); }
    bool IsPortalUser() const override { return portal; }
    bool portal = false;

private:
    server::UserService& _service;
};

// The order of the members matters: each object is built after those it refers to and destroyed
// before them. The service comes last because its hooks also write to the steps list.
struct DeletionRig : ::testing::Test {
    mirelon::testing::RecordingRemote remote;
    server::ClientDescription client;
    server::UserService userService{remote, &client};
    DeletingUsers users{userService};
    RecordingDeletionPopups popups;
    std::vector<std::string> steps;
    MirelonUserAccountDeletionService service{
        popups, ChooseDeletionTexts(Texts, "en"), kernel::Later<server::IUserManager>(users),
        DeletionHooks{[this] { steps.push_back("stop"); }, [this] { steps.push_back("wipe"); },
                      [this] { steps.push_back("reload"); }}};
};

TEST_F(DeletionRig, PortalPlayersSeeThePortalTexts) {
    // One service opens both popups, so the player's kind has to be read at each opening and not
    // once at construction.
    for (const bool portal : {false, true}) {
        users.portal = portal;
        service.OpenDefaultPopup();
        ASSERT_TRUE(popups.request.has_value());
        EXPECT_EQ(popups.request->Description, portal ? "P-en" : "D-en");
        EXPECT_EQ(popups.request->Button, portal ? "Delete and unlink" : "Delete");
    }
}

TEST_F(DeletionRig, SuccessWipesThenReloadsAndFailuresShowOnePopupPerReply) {
    const auto succeeded =
        service.EventDeletionSuccessful().Subscribe([this] { steps.push_back("success"); });
    service.OpenDefaultPopup();
    popups.request->OnClickAccept();
    // The server answers but refuses; the error key takes the place of {0} in "failed ({0})".
    remote.Reply("deleteOwnAccount", false);
    EXPECT_EQ(popups.messages, std::vector<std::string>{"failed (error_delete_own_account)"});
    EXPECT_TRUE(steps.empty()) << "nothing is deleted on the device after a refusal";
    // Confirming again after the error: each reply is handled once.
    popups.request->OnClickAccept();
    // A failed call adds one message, from 1 to 2. If the handlers of the first attempt were still
    // attached, this reply would be shown twice and the size would be 3.
    remote.Fail("deleteOwnAccount", "server down");
    EXPECT_EQ(popups.messages.size(), 2u);
    popups.request->OnClickAccept();
    remote.Reply("deleteOwnAccount", true);
    EXPECT_EQ(popups.messages.size(), 3u);
    EXPECT_EQ(popups.messages.back(), "gone");
    // Listeners of the success event run after the data is wiped and before the reload.
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "wipe", "success", "reload"}));
}

TEST(DataFolderWipe, RemovesFilesAndSubfoldersButKeepsTheFolder) {
    // mkdtemp overwrites the X characters in place, so the string must be writable and holds the
    // real path afterwards.
    std::string pattern = (fs::temp_directory_path() / "mirelon-wipe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "saves" / "deep");
    // The temporary streams close at the end of their statements, so both files are written out
    // before the wipe starts.
    std::ofstream(root / "a.json") << "{}";
    std::ofstream(root / "saves" / "deep" / "b.bin") << "x";
    // Four entries lie below the root (a.json, saves, deep, b.bin) but the result is 2, so it is
    // not a count of everything removed.
    EXPECT_EQ(RemoveDataFolderContents(root), 2u);
    EXPECT_TRUE(fs::exists(root));
    EXPECT_TRUE(fs::is_empty(root));
    fs::remove_all(root);
}

TEST(DeletionRequestPopup, DeleteWorksOnlyWithTheToggleOn) {
    platform::FrameLoop loop;
    platform::SceneGraph graph{loop};
    platform::SceneObject& object = graph.CreateObject("Request");
    // The object stays inactive until the toggle and button are assigned, so the popup is not
    // activated with these fields unset.
    object.SetActive(false);
    auto& toggle = graph.CreateObject("Toggle", &object).AddComponent<platform::Toggle>();
    auto& ok = graph.CreateObject("Ok", &object).AddComponent<platform::Button>();
    auto& popup = object.AddComponent<UserAccountDeletionRequestPopup>();
    popup._toggle = &toggle;
    popup._btnOk = &ok;
    object.SetActive(true);
    int accepted = 0;
    popup.Setup({"h", "d", "c", "b", [&] { ++accepted; }, nullptr});
    EXPECT_FALSE(ok.Interactable());
    // Calls the handler directly, past the disabled button, so the popup itself has to check the
    // toggle.
    popup.OnClickOk();
    EXPECT_EQ(accepted, 0);
    toggle.SetIsOn(true);
    EXPECT_TRUE(ok.Interactable());
    popup.OnClickOk();
    EXPECT_EQ(accepted, 1);
}

} // namespace
