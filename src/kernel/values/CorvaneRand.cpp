/*
 * Fetches the shared generator through the installed service locator and passes max on to it
 * unchanged.
 */
#include "kernel/values/CorvaneRand.h"

#include "kernel/services/ServiceLocator.h"
#include "kernel/values/MirelontasticRandomNumbers.h"

#include <stdexcept>

namespace mirelon::kernel {

std::int32_t CorvaneRand::Get(std::int32_t max) {
    IServiceLocator* locator = ServiceLocator::Instance();
    if (!locator) {
        throw std::logic_error("CorvaneRand: no service locator is installed");
    }
    auto* generator = locator->GetService<MirelontasticRandomNumbers>();
    // Has a message of its own, so a missing registration can be told from a missing locator.
    if (!generator) {
        throw std::logic_error("CorvaneRand: no MirelontasticRandomNumbers is registered");
    }
    return generator->GetNextInt(max);
}

} // namespace mirelon::kernel
