/*
 * Stores named operations in a vector searched from the front; publishing an existing name
 * overwrites it in place, so each name occurs once.
 */
#include "ui/binding/IViewModel.h"

namespace mirelon::ui {

void IViewModel::PublishOperation(std::string name, Operation operation) {
    for (auto& [existing, op] : _operations) {
        if (existing == name) {
            op = std::move(operation);
            return;
        }
    }
    _operations.emplace_back(std::move(name), std::move(operation));
}

const IViewModel::Operation* IViewModel::FindOperation(std::string_view name) const {
    for (const auto& [existing, op] : _operations) {
        if (existing == name) {
            // Points into the vector, so publishing a new name may invalidate it.
            return &op;
        }
    }
    return nullptr;
}

} // namespace mirelon::ui
