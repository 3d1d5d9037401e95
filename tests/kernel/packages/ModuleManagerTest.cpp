/*
 * Checks under which key a module registry files its modules, which lifecycle hooks it runs in
 * which order, and what its logger writes. The modules append one line per hook to a journal owned
 * by the test, so a single comparison of the journal proves both which hooks ran and in what
 * sequence. Log output is read through a LogCapture, which has to exist before the calls whose
 * messages are examined.
 */
#include "kernel/packages/ModuleManager.h"

#include "support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using corvane::modules::core::IModule;
using corvane::modules::core::ModuleManager;
using mirelon::platform::LogType;
using mirelon::testing::LogCapture;

using Journal = std::vector<std::string>;

class ICrossPromotion2Module : public IModule {};

// Derives from the interface rather than from IModule directly, so that its subclasses can be
// registered either under their own class or under ICrossPromotion2Module. The journal is borrowed
// and dereferenced without a null check, so it must be non-null and outlive the hook calls.
class RecordingModule : public ICrossPromotion2Module {
public:
    RecordingModule(std::string name, Journal* journal) : _name(std::move(name)), _journal(journal) {}
    void OnRegister() override { _journal->push_back(_name + ":register"); }
    void OnGameInitialized() override { _journal->push_back(_name + ":initialized"); }
    void Dispose() override { _journal->push_back(_name + ":dispose"); }

private:
    std::string _name;
    Journal* _journal;
};

class CrossPromotionModule final : public RecordingModule {
public:
    explicit CrossPromotionModule(Journal* journal) : RecordingModule("promo", journal) {}
};
class PaymentModule final : public RecordingModule {
public:
    explicit PaymentModule(Journal* journal) : RecordingModule("payment", journal) {}
};
class OtherModule final : public RecordingModule {
public:
    explicit OtherModule(Journal* journal) : RecordingModule("other", journal) {}
};

TEST(ModuleManagerTest, InterfaceKeyIsNotRemovedUnderTheClassAndRejectsASecondRegistration) {
    Journal journal;
    ModuleManager modules;
    CrossPromotionModule module(&journal);
    modules.RegisterModule<ICrossPromotion2Module>(module);

    // The module was filed under the interface, so removal by the concrete class finds no key and
    // changes nothing. The lookup by class below returns null for the same reason: keys are
    // matched exactly, not by inheritance.
    modules.UnregisterModule<CrossPromotionModule>();
    EXPECT_EQ(modules.GetModule<ICrossPromotion2Module>(), &module);
    EXPECT_EQ(modules.GetModule<CrossPromotionModule>(), nullptr);

    LogCapture log;
    auto& returned = modules.RegisterModule<ICrossPromotion2Module>(module);
    EXPECT_EQ(&returned, &module);
    ASSERT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_EQ(log.entries[0].text.rfind("Module cannot be registered! ", 0), 0u);
    EXPECT_TRUE(log.Contains("same key"));
    // Registered once, never disposed.
    EXPECT_EQ(journal, Journal{"promo:register"});
}

TEST(ModuleManagerTest, UnregisterAllDisposesTheLastRegisteredFirst) {
    Journal journal;
    ModuleManager modules;
    modules.RegisterModule<CrossPromotionModule>(&journal);
    modules.RegisterModule<PaymentModule>(&journal);
    modules.RegisterModule<OtherModule>(&journal);
    // Drops the three register lines, so that the comparison below covers only loading and
    // teardown.
    journal.clear();

    modules.OnFinishLoading();
    modules.UnregisterAllModules();

    // Initialization follows registration order while disposal runs backwards, so a module is
    // disposed before the ones registered ahead of it.
    EXPECT_EQ(journal, (Journal{"promo:initialized", "payment:initialized", "other:initialized",
                                "other:dispose", "payment:dispose", "promo:dispose"}));
    EXPECT_EQ(modules.Count(), 0u);
}

TEST(ModuleManagerTest, CreatedRegistrationWarnsOnDuplicateAndLookupOfMissingIsSilent) {
    Journal journal;
    ModuleManager modules;
    LogCapture log;
    EXPECT_EQ(modules.GetModule<PaymentModule>(), nullptr);
    EXPECT_TRUE(log.entries.empty());

    auto& first = modules.RegisterModule<PaymentModule>(&journal);
    auto& again = modules.RegisterModule<PaymentModule>(&journal);
    // The duplicate call hands back the module already filed, so a caller may use the returned
    // reference in both cases.
    EXPECT_EQ(&again, &first);
    EXPECT_TRUE(log.Contains("[Modules] - Module PaymentModule already registered!"));

    modules.UnregisterModule<PaymentModule>();
    // The second removal finds nothing and must stay harmless; a repeated Dispose would add
    // another line to the journal.
    modules.UnregisterModule<PaymentModule>();
    EXPECT_EQ(journal, (Journal{"payment:register", "payment:dispose"}));
}

TEST(ModuleManagerTest, LoggerLinesAndLevels) {
    Journal journal;
    ModuleManager modules;
    PaymentModule module(&journal);
    LogCapture log;
    modules.Logger().Log(module, "a");
    modules.Logger().LogWarning(module, "b");
    modules.Logger().LogError(module, "c");
    // Level 1 silences plain lines and warnings, so the two "hidden" calls add nothing and the
    // count stays at the three entries written before.
    modules.Logger().SetLogLevel(1);
    modules.Logger().Log(module, "hidden");
    modules.Logger().LogWarning(module, "hidden");

    ASSERT_EQ(log.entries.size(), 3u);
    EXPECT_EQ(log.entries[0].text, "<color=#ffee11><b> [PaymentModule] </b></color> - <i>\"a\"</i>");
    EXPECT_EQ(log.entries[1].text, "<color=#ffa500><b> [PaymentModule] </b></color> - <i>\"b\"</i>");
    EXPECT_EQ(log.entries[2].type, LogType::Error);
    EXPECT_EQ(log.entries[2].text, "<color=#f23452><b> [PaymentModule] </b></color> - <i>\"c\"</i>");
}

} // namespace
