/*
 * Checks how the language service arrives at the current language from the device language, a
 * saved JSON selection and the limits set by other registered services. Tests register any
 * constraints first, then the service, start Initialize as a routine and step the frame loop by
 * hand, so a test decides how far initialisation gets. The supported set can be read only once the
 * constraints have answered, and saved or newly chosen languages are judged against that set.
 */
#include "content/localisation/LanguageService.h"

#include "kernel/packages/ServiceManager.h"
#include "platform/loop/FrameLoop.h"
#include "platform/loop/RoutineHost.h"
#include "support/LogCapture.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace mirelon;
using content::LanguageId;
using corvane::services::languages::ILanguageConstraint;
using corvane::services::languages::LanguageService;

namespace {

// A package service that offers some languages, at once or when told to.
class Constraint : public corvane::services::core::IService, public ILanguageConstraint {
public:
    explicit Constraint(std::vector<LanguageId> valid, bool answerAtOnce = true)
        : _valid(std::move(valid)), _answerAtOnce(answerAtOnce) {}
    void OnRegister() override {}
    void OnUnRegister() override {}
    void OnAllRegistered() override {}
    void OnBeforeSceneChanged() override {}
    void OnAfterSceneChanged() override {}
    void OnSceneReady() override {}
    // Stores the callback before answering, so both modes go through Answer; a held-back answer
    // just leaves it in _pending until the test releases it.
    void GetValidLanguages(std::function<void(const std::vector<LanguageId>&)> onCompletion) override {
        _pending = std::move(onCompletion);
        if (_answerAtOnce) {
            Answer();
        }
    }
    // Needs an earlier GetValidLanguages call, because invoking an empty std::function throws
    // std::bad_function_call.
    void Answer() { _pending(_valid); }

private:
    std::vector<LanguageId> _valid;
    bool _answerAtOnce;
    std::function<void(const std::vector<LanguageId>&)> _pending;
};
class PortalConstraint : public Constraint {
    using Constraint::Constraint;
};
class ConsentConstraint : public Constraint {
    using Constraint::Constraint;
};

class LanguageServiceTest : public ::testing::Test {
protected:
    LanguageService& Service(LanguageId system) {
        return packages.Register<LanguageService>(packages, system);
    }
    // One frame is enough when the constraints answer at once. With a held-back answer the service
    // is still uninitialised on return, so tests check IsInitialized themselves.
    void Run(LanguageService& service) {
        routine = routines.Start(service.Initialize());
        loop.Step(0.016f);
    }

    // Members are destroyed in reverse order, so the handle and the host go before the loop that
    // the host refers to.
    corvane::services::core::ServiceManager packages;
    platform::FrameLoop loop;
    platform::RoutineHost routines{loop};
    platform::RoutineHandle routine;
};

TEST_F(LanguageServiceTest, ConstraintsNarrowTheSetAndAnUnsupportedDeviceLanguageFallsBack) {
    // The two sets share just English, so the device language German drops out of the supported
    // set.
    packages.Register<PortalConstraint>(std::vector{LanguageId::English, LanguageId::German});
    packages.Register<ConsentConstraint>(std::vector{LanguageId::English, LanguageId::French});
    LanguageService& service = Service(LanguageId::German);
    Run(service);
    ASSERT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.SupportedLanguages(), (std::set<LanguageId>{LanguageId::English}));

    service.OnAllDeserialized();
    mirelon::testing::LogCapture engine;
    EXPECT_EQ(service.CurrentLanguage(), LanguageId::English);
    EXPECT_TRUE(engine.Contains("Language German is not supported! Defaulting to English"));
}

TEST_F(LanguageServiceTest, InitialisationWaitsForEveryConstraintAndNoneMeansAllLanguages) {
    auto& slow =
        packages.Register<PortalConstraint>(std::vector{LanguageId::English, LanguageId::Dutch}, false);
    LanguageService& service = Service(LanguageId::Dutch);
    Run(service);
    // A second frame without an answer shows that passing time alone does not complete the wait.
    loop.Step(0.016f);
    EXPECT_FALSE(service.IsInitialized());
    EXPECT_LT(service.Progress(), 1.0f);
    EXPECT_THROW(service.SupportedLanguages(), corvane::services::languages::LanguageServiceNotInitialized);
    // The answer arrives outside the loop; the next step lets the waiting routine go on.
    slow.Answer();
    loop.Step(0.016f);
    EXPECT_TRUE(service.IsInitialized());
    EXPECT_EQ(service.SupportedLanguages().size(), 2u);

    corvane::services::core::ServiceManager empty;
    auto& unconstrained = empty.Register<LanguageService>(empty, LanguageId::Thai);
    auto handle = routines.Start(unconstrained.Initialize());
    EXPECT_TRUE(unconstrained.IsInitialized()); // no frame needed
    EXPECT_EQ(unconstrained.SupportedLanguages().size(), 43u);
}

TEST_F(LanguageServiceTest, SavedSelectionDecidesWhileTheConstraintsStillAllowIt) {
    packages.Register<PortalConstraint>(std::vector{LanguageId::English, LanguageId::German});
    LanguageService& service = Service(LanguageId::German);
    Run(service);
    service.Deserialize(R"({"SelectedLanguage": 14})"); // French, no longer allowed
    // German, the device language, is allowed here, yet a saved selection that is not allowed
    // leads to English.
    EXPECT_EQ(service.CurrentLanguage(), LanguageId::English);

    int changes = 0;
    service.AddUsedLanguageChangedHandler([&] { ++changes; });
    service.UseLanguage(LanguageId::German);
    // Marked as saved first, so the false expected below must come from the repeated selection.
    service.SetSerialized(true);
    service.UseLanguage(LanguageId::German); // again: stored again, unsaved, raised
    EXPECT_EQ(changes, 2);
    EXPECT_FALSE(service.Serialized());
    EXPECT_EQ(service.CurrentLanguage(), LanguageId::German);

    mirelon::testing::LogCapture engine;
    service.UseLanguage(LanguageId::French);
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(engine.Contains("Attempted to unsupported language French! Ignoring selection."));
    // The refused French leaves the earlier German selection stored, written as 15.
    EXPECT_EQ(service.Serialize(), R"({"SelectedLanguage":15})");
}

TEST_F(LanguageServiceTest, LoadedDataHandlersRunOnceWhenTheDataArrivesOrAtOnceAfterwards) {
    LanguageService& service = Service(LanguageId::English);
    Run(service);
    int early = 0;
    service.AddLoadedLanguageDataHandler([&] { ++early; });
    service.Deserialize(R"({"SelectedLanguage": null})");
    service.OnAllDeserialized();
    // The count is read after both calls, so the test leaves open which of them runs the handler.
    EXPECT_EQ(early, 1);
    int late = 0;
    service.AddLoadedLanguageDataHandler([&] { ++late; });
    EXPECT_EQ(late, 1);
}

TEST_F(LanguageServiceTest, UnreadableSaveDataSelectsNothing) {
    LanguageService& service = Service(LanguageId::Italian);
    Run(service);
    for (const char* text :
         {"not json", R"({"SelectedLanguage": 99})", R"({"SelectedLanguage": "French"})", "[]"}) {
        // A valid selection goes in first, so each bad text has to clear it; without this line a
        // service that merely ignored bad text would pass too.
        service.Deserialize(R"({"SelectedLanguage": 15})");
        service.Deserialize(text);
        EXPECT_FALSE(service.SelectedLanguage().has_value()) << text;
        EXPECT_EQ(service.CurrentLanguage(), LanguageId::Italian) << text;
    }
}

} // namespace
