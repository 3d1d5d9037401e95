/*
 * Adds one to the statistic when the command runs, or nothing without a statistics service.
 */
#include "presentation/photo/PhotoSharedCommand.h"

#include "server/account/IStatistics.h"

namespace mirelon::presentation {

void PhotoSharedCommand::ExecuteCommand() {
    if (_statistics != nullptr) {
        _statistics->IncrementStat(Statistic, 1.0f);
    }
}

} // namespace mirelon::presentation
