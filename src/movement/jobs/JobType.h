#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mirelon::movement {

// A kind of job a provider offers. One instance per id, compared by identity.
class JobType {
public:
    JobType(const JobType&) = delete;
    JobType& operator=(const JobType&) = delete;

    static const JobType& Gardening();
    static const JobType& AnimalKeeping();
    static const JobType& WasteCollecting();
    static const JobType& Cashier();
    static const JobType& Enclosure();
    static const JobType& Decorations();
    static const JobType& Shops();
    static const JobType& Toilets();
    static const JobType& Wastebins();
    static const JobType& AnimalEat();
    static const JobType& AnimalPlay();
    static const JobType& Any();

    // Every instance, in declaration order.
    static const std::vector<const JobType*>& All();
    // Throws InvalidJobTypeCast ("Cannot cast <id> to JobType!") for an
    // unknown id.
    static const JobType& FromId(std::string_view id);

    const std::string& Id() const { return _id; }
    const std::string& ToString() const { return _id; }

    friend bool operator==(const JobType& a, const JobType& b) { return &a == &b; }

private:
    explicit JobType(std::string id) : _id(std::move(id)) {}

    std::string _id;
};

class InvalidJobTypeCast : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

} // namespace mirelon::movement
