#include "park/construction/ConstructionModule.h"

#include "kernel/values/EpochTime.h"
#include "park/records/VOParkObject.h"
#include "park/records/VOParkObjectTemplate.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace mirelon::park {

ConstructionModule::ConstructionModule(IConstructionData& data, const IConstructionTemplate& templ,
                                       world::PinModule* pin, std::string commandName,
                                       const kernel::DateUtils* clock)
    : _data(data), _template(templ), _pin(pin), _commandName(std::move(commandName)), _clock(clock) {}

bool ConstructionModule::UnderConstruction() const {
    return _data.CompletionTime().has_value();
}

float ConstructionModule::GetRemainingCompletionTimePercent() const {
    const std::optional<kernel::EpochTime> completion = _data.CompletionTime();
    if (!completion) {
        return 0.0f;
    }
    if (_clock == nullptr) {
        return 1.0f;
    }
    const std::int64_t remaining = std::max<std::int64_t>(completion->GetRemainingSeconds(*_clock), 0);
    return static_cast<float>(remaining) / static_cast<float>(_template.ConstructionTime());
}

std::int32_t ConstructionModule::StartConstruction() {
    if (_clock == nullptr) {
        throw std::logic_error("ConstructionModule: no clock to start a construction");
    }
    const std::int32_t duration = _template.ConstructionTime();
    _data.CompletionTime(kernel::EpochTime::FromDelta(duration, *_clock));
    return duration;
}

void ConstructionModule::FinishConstruction() {
    _data.CompletionTime(std::nullopt);
}

} // namespace mirelon::park
