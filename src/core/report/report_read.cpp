/*
 * Reads each log once for everything the report takes from it: the rows go to the health builder
 * and the fault collector together, while the bytes pass through the hash on their way. Workers
 * fill a ReportLog of their own and hand it to `done` under one mutex, so the caller needs no
 * lock.
 */
#include "core/report/report_read.hpp"

#include <mutex>
#include <utility>

#include "core/platform/regular_file_reader.hpp"
#include "core/report/faults_seen.hpp"
#include "core/report/hashing_source.hpp"

namespace strovik::report {

void readReportLogs(std::span<const ride::BookLog> logs, unsigned jobs, ReadToken* token,
                    const std::function<void(std::size_t, ReportLog&&)>& done) {
    std::mutex handing;
    ride::readEachLog(logs, jobs, token, [&](std::size_t i, LogRead& reading) {
        health::HealthBuilder builder(logs[i].kind == LogKind::Drive ? health::HealthKind::Ride
                                                                     : health::HealthKind::Charge);
        FaultsSeen faults;
        ride::RideConsumer* consumers[] = {&builder, &faults};
        ReportLog log;
        LogOutcome end = LogOutcome::CannotOpen;
        // Opened as the reading of the rows alone opens it: only a plain file.
        platform::RegularFileReader file;
        if (file.open(logs[i].read.path)) {
            HashingSource hashed(file);
            end = ride::readRideRows(logs[i].read, hashed, consumers, &reading);
            // A stopped log leaves before `done`, so no half-read figures reach the caller.
            if (end == LogOutcome::Stopped) return end;
            // Rows can end early at damage; finish hashes the rest, so the digest covers the whole
            // file.
            log.file = hashed.finish();
        } else {
            end = ride::readRideRows(logs[i].read, consumers, &reading);
            if (end == LogOutcome::Stopped) return end;
        }
        reading.finish();
        log.health = builder.result();
        log.faults = faults.texts();
        log.usage = log.health.usage;
        const std::scoped_lock lock(handing);
        done(i, std::move(log));
        return end;
    });
}

}  // namespace strovik::report
