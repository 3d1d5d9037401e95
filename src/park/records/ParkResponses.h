#pragma once

#include "park/records/SharedParkJson.h"
#include "park/records/VOPark.h"

#include <memory>
#include <vector>

namespace mirelon::park {

// The answers of the park calls. Their parks are read as shared records, which the park holder and
// the park managers take over as they are.
struct GetChangedParkOfUserResponse {
    std::shared_ptr<VOPark> OldPark;
    std::shared_ptr<VOPark> NewPark;
    template <class V> void Visit(V& v) {
        v("park", OldPark, SharedParkJson{});
        v("new_park", NewPark, SharedParkJson{});
    }
};

struct GetUnlockedParkOfUserResponse {
    std::shared_ptr<VOPark> CurrentPark;
    std::shared_ptr<VOPark> UnlockedPark;
    template <class V> void Visit(V& v) {
        v("park_current", CurrentPark, SharedParkJson{});
        v("park_unlocked", UnlockedPark, SharedParkJson{});
    }
};

struct GetAllParksOfUserResponse {
    std::vector<std::shared_ptr<VOPark>> Parks;
    template <class V> void Visit(V& v) { v("Parks", Parks, SharedParkJson{}); }
};

} // namespace mirelon::park
