#pragma once

namespace mirelon::kernel {

// While one is alive on a thread, each game clock (DateUtils) read on that thread reads the
// phone's time and the server difference once and then repeats them: a game tick that asks
// hundreds of modules what is due sees one instant for the cost of one clock read. Scopes nest;
// the outermost one's readings stand until it ends. Other threads read the live clock.
class HeldClockReadings {
public:
    HeldClockReadings();
    ~HeldClockReadings();
    HeldClockReadings(const HeldClockReadings&) = delete;
    HeldClockReadings& operator=(const HeldClockReadings&) = delete;
};

} // namespace mirelon::kernel
