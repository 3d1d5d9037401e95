#pragma once

#include "park/records/VOPark.h"

#include <memory>
#include <vector>

namespace mirelon::park {

// The answers of the park calls. A park moves into the park holder as a shared record.
struct GetChangedParkOfUserResponse {
    std::unique_ptr<VOPark> OldPark;
    std::unique_ptr<VOPark> NewPark;
    template <class V> void Visit(V& v) {
        v("park", OldPark);
        v("new_park", NewPark);
    }
};

struct GetUnlockedParkOfUserResponse {
    std::unique_ptr<VOPark> CurrentPark;
    std::unique_ptr<VOPark> UnlockedPark;
    template <class V> void Visit(V& v) {
        v("park_current", CurrentPark);
        v("park_unlocked", UnlockedPark);
    }
};

struct GetAllParksOfUserResponse {
    std::vector<std::unique_ptr<VOPark>> Parks;
    template <class V> void Visit(V& v) { v("Parks", Parks); }
};

} // namespace mirelon::park
