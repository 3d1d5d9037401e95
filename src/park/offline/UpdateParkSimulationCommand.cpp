/*
 * Turns the time since the park's last simulation update into this tick's rates, stores them in
 * the shared park state and keeps the figures that Visit sends. A regular tick needs little more
 * than a visitor count, while CatchUp derives waste from visitors and minutes and lets
 * OfflineStaffWork reduce it. ActionDone later reads the reply, publishes it and brings the
 * calendar and the visitor maximum up to date. The services come from the locator and may be
 * absent, so each use has a null check or a fallback.
 */
#include "park/offline/UpdateParkSimulationCommand.h"

#include "kernel/services/GameConstantKeys.h"
#include "kernel/services/IGameConstants.h"
#include "kernel/services/IMessageBus.h"
#include "kernel/services/Logger.h"
#include "kernel/services/ServiceLocator.h"
#include "kernel/values/json/EpochTimeJson.h"
#include "park/instances/IInstanceManager.h"
#include "park/offline/OfflineStaffWork.h"
#include "park/offline/OfflineWorkplace.h"
#include "park/offline/ParkVisitorSeams.h"
#include "park/simulation/ParkSimulationResponse.h"
#include "platform/core/Log.h"
#include "platform/json/JsonError.h"
#include "platform/json/Reader.h"
#include "server/account/IUser.h"
#include "server/account/IUserManager.h"
#include "server/commands/ExecutionBatchResult.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <exception>
#include <stdexcept>
#include <string>
#include <vector>

namespace mirelon::park {

namespace {

constexpr const char* Tag = "[ParkSimulation] ";

// A park without staff or objects: the catch-up still turns its waste into hundredths.
class EmptyWorkplace final : public IOfflineWorkplace, public IOfflineEmployees {
public:
    // With no staff Gardeners and Zookeepers return at once, and with no bins GarbageMen only
    // multiplies by 100.
    std::vector<OfflineWorker> Staff() override { return {}; }
    std::vector<IOfflineWasteBin*> WasteBins() override { return {}; }
    std::vector<OfflinePlant> Plants() override { return {}; }
    std::vector<IOfflineEnclosure*> Enclosures() override { return {}; }
    // Leaves both counts at the 0 the caller set. Next to a real workplace, a requirement of 0
    // makes any worker count sufficient.
    void CalcRequiredGarbagemenCount(std::int32_t&, std::int32_t&, std::int32_t) override {}
    std::int32_t CalcRequiredGardenersCount() override { return 0; }
    std::int32_t CalcRequiredZookeepersCount() override { return 0; }
    // Drops the XP when there is no employee service; the objects of a real workplace are changed
    // all the same.
    void UpdateWorkLog(VOEmployee&, EmployeeWorkType, std::int32_t, std::int32_t) override {}
};

} // namespace

UpdateParkSimulationCommand::UpdateParkSimulationCommand(std::shared_ptr<ParkState> parkState)
    : _parkState(std::move(parkState)) {
    // The state is dereferenced later without another check, so no command may exist without it.
    if (!_parkState) {
        throw std::invalid_argument("UpdateParkSimulationCommand needs the park state");
    }
    _batchType = BatchType::Instant;
    // Without a locator the service pointers stay null and the command runs on its fallbacks: the
    // system clock, constants of 0 and no visitors.
    if (auto* locator = kernel::ServiceLocator::Instance()) {
        _clock = locator->GetService<kernel::DateUtils>();
        _userManager = locator->GetService<server::IUserManager>();
        _instanceManager = locator->GetService<IInstanceManager>();
        _constants = locator->GetService<kernel::IGameConstants>();
        _visitors = locator->GetService<IParkVisitors>();
        _popularity = locator->GetService<IParkPopularity>();
        _workplace = locator->GetService<IOfflineWorkplace>();
        _employees = locator->GetService<IOfflineEmployees>();
    }
}

float UpdateParkSimulationCommand::Constant(const char* key) const {
    // A missing constant makes its rate 0 instead of stopping the tick.
    if (_constants == nullptr || !_constants->HasConstant(key)) {
        platform::EngineLog::Warning(std::string(Tag) + "game constant " + key + " is missing; 0 is used");
        return 0;
    }
    return _constants->GetNumber(key);
}

bool UpdateParkSimulationCommand::IsOwnParkShown() const {
    // Without an instance manager the park on show counts as the own one.
    return _instanceManager == nullptr || _instanceManager->IsOwn();
}

void UpdateParkSimulationCommand::ExecuteCommand() {
    platform::EngineLog::Info("STARTED Executing UpdateParkSimulationCommand");
    ParkState& state = *_parkState;
    // One reading serves the whole run, so that the measured absence, the stored update time and
    // the reported client time agree.
    _currentTime = _clock != nullptr
                       ? _clock->MirelonDateTimeUtcNow()
                       : std::chrono::time_point_cast<kernel::TimeSpan>(std::chrono::system_clock::now());
    _timeDiffSeconds =
        _clock != nullptr ? std::chrono::duration<double>(_clock->ClientServerTimeDiff()).count() : 0;

    // Must be measured before LastSimUpdate is overwritten below; afterwards the difference would
    // be 0.
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(_currentTime - state.LastSimUpdate()).count();
    // A clock behind the last update gives a negative absence: it counts as none, so that no
    // rate of this tick turns negative.
    _absentSeconds = static_cast<std::int32_t>(std::clamp<std::int64_t>(elapsed, 0, MaxAbsentSeconds));

    _nextSimUpdate = _currentTime;
    _lastSimUpdate = state.LastSimUpdate();
    // The time moves on even if fewer than 50 s have passed, so a short span is not added to the
    // next run's absence.
    state.LastSimUpdate(_currentTime);
    state.WasOffline(false);
    // A negative counter climbs by one per run and then stays at 0: -2, -1, 0. A long absence sets
    // it to 0 at once further down.
    state.LastSimTick(state.LastSimTick() < 0 ? state.LastSimTick() + 1 : 0);
    // Cleared so that a run taking neither branch below reports zeros and not the figures of an
    // earlier run.
    _wasteToSpawn = 0;
    _totalWasteToDistribute = 0;
    _wateredPlants = 0;
    _currentVisitorCount = 0;

    const float wastePerMinutePerVisitor = Constant(kernel::constkeys::WastePerMinutePerVisitor);
    std::int32_t wasteIncreasePerVisitor = 0;
    // Anything in this range becomes exactly one minute: 95 s are reported as 60. Below it neither
    // branch runs, so visitors and waste stay 0 while the absence keeps its measured seconds.
    if (_absentSeconds >= MinTickSeconds && _absentSeconds <= MaxTickSeconds) {
        _absentSeconds = RegularTickSeconds;
        wasteIncreasePerVisitor = static_cast<std::int32_t>(std::trunc(wastePerMinutePerVisitor));
        _currentVisitorCount = RegularTickVisitors();
    } else if (_absentSeconds > MaxTickSeconds) {
        state.LastSimTick(0);
        state.WasOffline(true);
        CatchUp(wastePerMinutePerVisitor);
    }
    // The total before bins and staff took their part. CatchUp caps the items at INT32_MAX / 100,
    // so the product fits.
    _totalWasteHundredths = _totalWasteToDistribute * 100;

    world::ParkStateData data;
    // Works with the adjusted seconds: 60 on a regular tick, up to 86400 after a long absence.
    data.TicketOfficeMoneyIncreasePerVisitor =
        Constant(kernel::constkeys::OfficeMoneyPerSecondPerVisitor) * static_cast<float>(_absentSeconds);
    data.WasteIncreasePerVisitor = wasteIncreasePerVisitor;
    data.AbsentSeconds = static_cast<float>(_absentSeconds);
    // CatchUp leaves this amount in hundredths on each of its paths: 250 becomes 2.5 items.
    data.WasteToSpawn = static_cast<float>(_wasteToSpawn) / 100.0f;
    data.VisitorCount = _currentVisitorCount;
    state.ParkStateData(data);
    platform::EngineLog::Info("FINISHED Executing UpdateParkSimulationCommand");
}

std::int32_t UpdateParkSimulationCommand::RegularTickVisitors() {
    if (_visitors == nullptr) {
        return 0;
    }
    // A maximum of 0 is taken as not set yet: it is seeded from the popularity level, or
    // calculated when there is none. This happens even while a friend's park is shown, though the
    // friend's count is then returned.
    if (_visitors->CurrentMaxVisitorCount() == 0) {
        const std::int32_t level = _popularity != nullptr ? _popularity->CurrentPopularityLevel() : 0;
        if (level >= 1) {
            _visitors->CurrentMaxVisitorCount(level);
        } else {
            _visitors->CalcMaxVisitors(false);
        }
    }
    return IsOwnParkShown() ? _visitors->CurrentMaxVisitorCount() : _visitors->OnFriendVisitorCount();
}

void UpdateParkSimulationCommand::CatchUp(float wastePerMinutePerVisitor) {
    if (_visitors != nullptr) {
        _currentVisitorCount =
            IsOwnParkShown() ? _visitors->CalcMaxVisitors(true) : _visitors->OnFriendVisitorCount();
    }
    // Only full minutes count: 200 s give 3. With a constant of 2 and 50 visitors the product is
    // 300 hundredths, which become 3 items below.
    const auto minutes = static_cast<std::int32_t>(std::trunc(static_cast<float>(_absentSeconds) / 60.0f));
    const float product =
        wastePerMinutePerVisitor * static_cast<float>(minutes) * static_cast<float>(_currentVisitorCount);
    const double floored = std::floor(static_cast<double>(product));
    // A broken constant or visitor count must not turn into undefined conversions.
    const std::int64_t raw =
        std::isfinite(floored) ? static_cast<std::int64_t>(std::clamp(floored, 0.0, 2e11)) : 0;
    // GarbageMen takes whole items, so a fraction is dropped. The cap leaves room for the later
    // multiplication by 100.
    const auto waste = static_cast<std::int32_t>(std::min<std::int64_t>(raw / 100, INT32_MAX / 100));
    _wasteToSpawn = waste;
    _totalWasteToDistribute = waste;

    EmptyWorkplace empty;
    // The two services are replaced independently, so a real workplace can run with the empty
    // employee side and the other way round.
    IOfflineWorkplace& park = _workplace != nullptr ? *_workplace : empty;
    IOfflineEmployees& employees = _employees != nullptr ? *_employees : empty;
    if (_clock == nullptr) {
        platform::EngineLog::Warning(std::string(Tag) + "no clock: the staff's offline work is skipped");
        // Converts to hundredths, the unit GarbageMen would have answered in.
        _wasteToSpawn *= 100;
        return;
    }
    OfflineStaffWork work(
        park, employees, *_clock, _absentSeconds, _currentVisitorCount,
        static_cast<std::int32_t>(std::trunc(Constant(kernel::constkeys::XpPerCollectedWaste))));
    // GarbageMen needs at least one item. Zero is the same in both units and needs no conversion;
    // the bins are then left as they are.
    if (_wasteToSpawn > 0) {
        _wasteToSpawn = work.GarbageMen(_wasteToSpawn);
    }
    _wateredPlants = work.Gardeners();
    work.Zookeepers();
}

void UpdateParkSimulationCommand::ActionDone(const server::ExecutionBatchResult& result) {
    AbstractCommand::ActionDone(result);
    // Without data nothing is published, and calendar and visitors stay untouched.
    if (!result.HasData()) {
        return;
    }
    auto response = std::make_shared<ParkSimulationResponse>();
    try {
        // Texts passed to warn are only logged, while an exception discards the whole reply, so a
        // half-read response never reaches the subscribers.
        platform::json::Read(result.Data(), *response, {.warn = [](const std::string& text) {
                                 kernel::Logger::Log(std::string(Tag) + "simulation reply " + text,
                                                     kernel::LogLevel::Warning);
                             }});
    } catch (const std::exception& e) {
        kernel::Logger::Log(std::string(Tag) +
                                "unreadable simulation reply, nothing is published: " + e.what(),
                            kernel::LogLevel::Warning);
        return;
    }
    platform::EngineLog::Info(std::string(Tag) + "the server answered the report of " +
                              std::to_string(_absentSeconds) + " s with " +
                              std::to_string(_currentVisitorCount) + " visitors");
    if (_messageBus != nullptr) {
        _messageBus->Publish(ParkBackendSimulationMessage(shared_from_this(), response, _parkState));
    }
    if (_userManager != nullptr) {
        // A reply without a calendar keeps the player's calendar; the refresh runs either way.
        if (server::IUser* user = _userManager->User(); user != nullptr && response->Calendar()) {
            user->Calendar(response->Calendar());
        }
        // Comes after the new calendar is stored, so that the refresh can take it up.
        _userManager->RefreshCurrentCalendar();
        _userManager->OpenRewardCalender();
    }
    // The server caps the visitors below what the popularity level promises: the maximum is
    // worked out again.
    if (_visitors != nullptr && _popularity != nullptr &&
        response->MaxVisitors() < _popularity->CurrentPopularityLevel()) {
        _visitors->CalcMaxVisitors(false);
    }
}

} // namespace mirelon::park
