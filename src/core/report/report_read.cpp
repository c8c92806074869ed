#include "core/report/report_read.hpp"

#include <mutex>
#include <utility>

#include "core/ride/fault_episodes.hpp"

namespace strovik::report {

void readReportLogs(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                    const std::function<void(std::size_t, ReportLog&&)>& done) {
    std::mutex handing;
    ride::readEachLog(logs, jobs, token,
                      [&](std::size_t i, const ride::ReadControl& reading, const std::function<void()>& counted) {
                          health::HealthBuilder builder(logs[i].kind == LogKind::Drive ? health::HealthKind::Ride
                                                                                       : health::HealthKind::Charge);
                          ride::FaultEpisodeBuilder faults(ride::FaultEpisodeBuilder::kFaultsOnly);
                          ride::RideConsumer* consumers[] = {&builder, &faults};
                          const ride::LogEnd end = ride::readRideRows(logs[i].read, consumers, reading);
                          if (end == ride::LogEnd::Stopped) return end;
                          ReportLog log;
                          // Hashed after the rows, while its blocks are still in the cache.
                          log.file = sha256OfFile(logs[i].read.path);
                          counted();
                          log.health = builder.result();
                          log.faults = faults.result().faults;
                          const std::scoped_lock lock(handing);
                          done(i, std::move(log));
                          return end;
                      });
}

}  // namespace strovik::report
