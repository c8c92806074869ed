/*
 * Plans short fault episodes for a log and merges those running at a given second into one set of
 * fault bytes. The constructor queues two openers and one random episode; from then on advanceTo
 * rebuilds active_, drops what has ended and, once the last queued episode is over, draws its
 * successor. Seconds must therefore come in rising order, because a dropped episode does not come
 * back. The draws use the caller's RandomSource by reference, so it must outlive this object, and
 * another draw here shifts whatever is drawn from it later.
 */
#include "fault_episodes.hpp"

#include <algorithm>
#include <initializer_list>

namespace strovik::loggen {

namespace {

// Fault bytes and bits by what they stand for.
struct FaultBit {
    std::size_t byteIndex;
    std::uint8_t mask;
};
constexpr FaultBit kChargerFault{0, 0x40};
constexpr FaultBit kOverTemperatureShutdown{1, 0x01};
constexpr FaultBit kOverTemperatureAlarm{2, 0x80};
constexpr FaultBit kKickstandDown{2, 0x20};
constexpr FaultBit kTooColdToCharge{2, 0x04};  // models 1 and 2; an over-current alarm on model 0
constexpr FaultBit kDashNotConnected{3, 0x20};
constexpr FaultBit kFanOvercurrent{3, 0x04};
constexpr FaultBit kCriticallyDischargedWarning{3, 0x02};
constexpr FaultBit kAcNotConnected{6, 0x01};

constexpr std::uint8_t kDmcThermalCutback = 58;

ActiveFaults faultsOf(std::initializer_list<FaultBit> bits, std::uint8_t dmcCode = 0, std::uint8_t bmsFault0 = 0) {
    ActiveFaults f;
    for (const FaultBit& b : bits) f.faultBytes[b.byteIndex] |= b.mask;
    f.dmcFaultCode = dmcCode;
    f.bmsFaults[0] = bmsFault0;
    return f;
}

}  // namespace

bool ActiveFaults::any() const {
    // Battery fault bytes are not looked at; the episodes below that set one also set a fault
    // byte, so they count all the same.
    return dmcFaultCode != 0 || std::any_of(faultBytes.begin(), faultBytes.end(), [](auto b) { return b != 0; });
}

FaultEpisodes::FaultEpisodes(RideKind kind, RandomSource& rng) : kind_(kind), rng_(rng) {
    // Every log opens with the same two: the start-up complaint of its kind
    // and, a little later, a dash drop-out.
    if (kind_ == RideKind::Drive)
        pending_.push_back({1, 3, faultsOf({kKickstandDown})});
    else
        pending_.push_back({1, 3, faultsOf({kAcNotConnected})});
    const int dashAt = rng_.between(8, 18);
    pending_.push_back({dashAt, dashAt + rng_.between(2, 4), faultsOf({kDashNotConnected})});
    scheduleNext(pending_.back().end);
}

void FaultEpisodes::scheduleNext(int after) {
    // An episode ending at 13 with draws of 20 and 5 gives the next one from 33 up to 38.
    const int start = after + rng_.between(20, 60);
    const int end = start + rng_.between(2, 7);
    ActiveFaults f;
    if (kind_ == RideKind::Drive) {
        switch (rng_.between(0, 3)) {
            case 0:
                f = faultsOf({kOverTemperatureAlarm, kOverTemperatureShutdown}, 0, 0x10);
                break;
            case 1:
                f = faultsOf({}, kDmcThermalCutback);
                break;
            case 2:
                f = faultsOf({kFanOvercurrent});
                break;
            default:
                f = faultsOf({kCriticallyDischargedWarning}, 0, 0x02);
                break;
        }
    } else {
        switch (rng_.between(0, 2)) {
            case 0:
                f = faultsOf({kChargerFault});
                break;
            case 1:
                f = faultsOf({kTooColdToCharge}, 0, 0x08);
                break;
            default:
                f = faultsOf({kOverTemperatureAlarm}, 0, 0x10);
                break;
        }
    }
    pending_.push_back({start, end, f});
}

void FaultEpisodes::advanceTo(int second) {
    active_ = {};
    for (const Episode& e : pending_) {
        // The end is exclusive: the opener from 1 to 3 shows in seconds 1 and 2.
        if (second < e.start || second >= e.end) continue;
        for (std::size_t i = 0; i < active_.faultBytes.size(); ++i) active_.faultBytes[i] |= e.faults.faultBytes[i];
        for (std::size_t i = 0; i < active_.bmsFaults.size(); ++i) active_.bmsFaults[i] |= e.faults.bmsFaults[i];
        // A code is a number, not a set of bits, so it replaces an earlier one instead of being
        // merged with it.
        if (e.faults.dmcFaultCode != 0) active_.dmcFaultCode = e.faults.dmcFaultCode;
    }
    // Drop what is over; keep one random episode always ahead.
    const bool lastOver = !pending_.empty() && second >= pending_.back().end;
    // lastOver has to be worked out before this erase, which removes the very episode it looks at.
    std::erase_if(pending_, [second](const Episode& e) { return second >= e.end; });
    if (lastOver) scheduleNext(second);
}

}  // namespace strovik::loggen
