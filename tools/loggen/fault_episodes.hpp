#pragma once
// Which faults a generated log shows, and when: short episodes of a few
// seconds each, the kind a rider or a charge really meets (kickstand still
// down, AC not yet connected, a dash that drops out, a hot battery).

#include <array>
#include <cstdint>
#include <vector>

#include "random_source.hpp"
#include "vehicle_sim.hpp"

namespace strovik::loggen {

struct ActiveFaults {
    std::array<std::uint8_t, 7> faultBytes{};  // the fault record's bytes 0 to 6
    std::uint8_t dmcFaultCode = 0;
    std::array<std::uint8_t, 4> bmsFaults{};

    bool any() const;
};

class FaultEpisodes {
public:
    FaultEpisodes(RideKind kind, RandomSource& rng);

    // Moves to whole second `second` (called once per second, in order).
    void advanceTo(int second);
    const ActiveFaults& active() const { return active_; }

private:
    struct Episode {
        int start;
        int end;  // exclusive
        ActiveFaults faults;
    };
    void scheduleNext(int after);

    RideKind kind_;
    RandomSource& rng_;
    std::vector<Episode> pending_;  // a handful at most, consumed as time passes
    ActiveFaults active_;
};

}  // namespace strovik::loggen
