/*
 * Creates and destroys the idle park manager where VOParkTemplate is complete.
 */
#include "support/IdleParkManager.h"

#include "park/records/VOParkTemplate.h"

namespace mirelon::testing {

IdleParkManager::IdleParkManager() = default;

IdleParkManager::~IdleParkManager() = default;

} // namespace mirelon::testing
