#include "core/log/log_session.hpp"

#include <cstring>
#include <istream>

#include "core/log/aim_record.hpp"
#include "core/log/bms_record.hpp"
#include "core/log/dmc_record.hpp"
#include "core/log/fault_record.hpp"
#include "core/log/model_layout.hpp"
#include "core/log/pms_record.hpp"
#include "core/log/preamble.hpp"
#include "core/log/record_stream.hpp"
#include "core/platform/regular_file_reader.hpp"

namespace strovik {

void LogSession::SnapshotChanges::takeSnapshot(LogEntry& entry, const LogState& state, RecordsHeld decoded) {
    entry.dmcInfo = state.logDmcInfo;  // a row comes with every 'D' record
    entry.recordsHeld = state.recordsHeld;
    entry.recordsChanged = static_cast<RecordsHeld>((fault ? held::kFault : 0) | (bms ? held::kBattery : 0) |
                                                    (aim ? held::kCharger : 0) | (pmsSlots << 3));
    if (fault && (decoded & held::kFault) != 0) entry.faultInfo = state.logFaultInfo;
    if (bms && (decoded & held::kBattery) != 0) entry.bmsInfo = state.logBmsInfo;
    if (aim && (decoded & held::kCharger) != 0) entry.aimInfo = state.logAimInfo;
    if ((decoded & held::kModuleMonitors) != 0)
        for (std::size_t slot = 0; slot < entry.pmsInfo.size(); ++slot)
            if ((pmsSlots >> slot) & 1U) entry.pmsInfo[slot] = state.logPmsInfo[slot];
    *this = SnapshotChanges{false, false, false, 0};
}

LogSession::LogSession(LogState& state, std::istream& in, std::string_view fallbackVin, LogRead* reading)
    : state_(state), in_(in), log_(in, reading), fallbackVin_(fallbackVin) {
    state_.resetForNewFile();
}

LogStatus LogSession::readHeader() {
    recordStart_ = log_.position();
    return damagedHere(readRecordHeader(log_, header_));
}

LogStatus LogSession::readIdentity() {
    const LogStatus first = readHeader();
    if (!first.isOk()) return first;
    if (header_.atEnd) return LogStatus::cannotOpen();

    if (header_.tag == 'I') {
        if (LogStatus s = getCapabilitiesInfo(log_, state_.logCapabilitiesInfo, state_.logSelectedBike); !s.isOk())
            return damagedHere(s);
        // Whatever follows is looked at by the next step, damage included.
        (void)readHeader();
    }
    if (hasCapability(state_.logCapabilitiesInfo, CAP_VIN_RECORD) && !header_.atEnd && header_.tag == 'V') {
        if (LogStatus s = getLogVinNumber(log_, state_.logVINNumber); !s.isOk()) return damagedHere(s);
        (void)readHeader();
    }
    return LogStatus::ok();
}

LogStatus LogSession::readFirmware() {
    // The header after the identity records was read by readIdentity; a
    // damaged or missing one, or any other record, stands where 'C' is due.
    if (header_.atEnd || header_.tag != 'C') return LogStatus::damaged().at(recordStart_, header_.tag);
    return damagedHere(getFirmwareInfo(log_, state_.logSelectedBike, state_.logFirmwareInfo));
}

LogStatus LogSession::passOver(int length) {
    return log_.skip(static_cast<std::size_t>(length)) ? LogStatus::ok() : LogStatus::damaged();
}

LogStatus LogSession::readOtherRecord() {
    LogStatus result;
    switch (header_.tag) {
        case 'B':
            result = (decoded_ & held::kBattery) != 0
                         ? getBMSInfo(log_, state_.logSelectedBike, state_.logCapabilitiesInfo, state_.logBmsInfo)
                         : passOver(bmsPayloadLength(state_.logSelectedBike));
            changes_.bms = true;
            if (result.isOk()) state_.recordsHeld |= held::kBattery;
            lastRecordKind_ = RecordKind::Bms;
            break;
        case 'F': {
            // The old layout carries a drive-controller payload too: always
            // decoded.
            const bool separate = hasCapability(state_.logCapabilitiesInfo, CAP_SEPARATE_FAULT_RECORD);
            result = (decoded_ & held::kFault) != 0 || !separate ? getFaultInfo(log_, state_.logFaultInfo)
                                                                 : passOver(kFaultPayloadLength);
            changes_.fault = true;
            if (result.isOk()) state_.recordsHeld |= held::kFault;
            if (result.isOk() && !separate) {
                // Old layout: a drive-controller and a battery payload follow;
                // the battery one is not the current battery record.
                result = getDMCInfo(log_, state_.logCapabilitiesInfo, state_.logDmcInfo);
                if (result.isOk())
                    result = getBMSInfo(log_, state_.logSelectedBike, state_.logCapabilitiesInfo,
                                        state_.junkLogBmsInfo);
            }
            lastRecordKind_ = RecordKind::Fault;
            break;
        }
        case 'E':
            result = (decoded_ & held::kCharger) != 0 ? getAimInfo(log_, state_.logAimInfo)
                                                      : passOver(kAimPayloadLength);
            changes_.aim = true;
            if (result.isOk()) state_.recordsHeld |= held::kCharger;
            lastRecordKind_ = RecordKind::Aim;
            break;
        case 'M': {
            int module = 0;
            result = (decoded_ & held::kModuleMonitors) != 0
                         ? getPMSInfo(log_, state_.logPmsInfo, state_.highestModuleNumber, module)
                         : passPMSInfo(log_, state_.highestModuleNumber, module);
            if (result.isOk()) {
                changes_.pmsSlots = static_cast<std::uint8_t>(changes_.pmsSlots | (1U << (module - 1)));
                state_.recordsHeld |= held::moduleMonitor(module);
                lastRecordKind_ = RecordKind::ModuleMonitor;
            }
            break;
        }
        default:
            result = LogStatus::damaged();  // an unknown tag: the rest cannot be walked
            break;
    }
    return damagedHere(result);
}

// Decodes (or passes over) a 'D' payload, and clears the fault record when
// a battery record came directly before.
LogStatus LogSession::readDmc(bool decode) {
    LogStatus result;
    if (decode) {
        result = getDMCInfo(log_, state_.logCapabilitiesInfo, state_.logDmcInfo);
    } else if (!log_.skip(static_cast<std::size_t>(dmcPayloadLength(state_.logCapabilitiesInfo)))) {
        result = LogStatus::damaged();
    }
    if (lastRecordKind_ == RecordKind::Bms) {
        state_.logFaultInfo = {};
        state_.recordsHeld &= static_cast<RecordsHeld>(~held::kFault);
        changes_.fault = true;
    }
    return damagedHere(result);
}

void LogSession::takeTripStart() {
    // A NaN never qualifies; once taken it stays for the rest of the log.
    if (!tripStartTaken_ && state_.logDmcInfo.odometer > 0.0f) {
        tripStartOdometer_ = state_.logDmcInfo.odometer;
        tripStartTaken_ = true;
    }
}

void LogSession::handRow(RowConsumer& rows) {
    const std::uint64_t index = rowIndex_++;
    if (!rows.wantsRow(index)) {
        // No snapshot: what changed stays marked for the next row taken.
        rows.rowPassed(index, state_);
        return;
    }
    // Rows come several to a second: the text is made again only when the
    // stamp changed.
    // Taken as two loads the size of the header's own stores: six bytes
    // put into a word on the stack first stalled every row.
    std::uint32_t date = 0;
    std::uint16_t time = 0;
    static_assert(sizeof date + sizeof time == std::tuple_size_v<TimestampBytes>);
    std::memcpy(&date, header_.stamp.data(), sizeof date);
    std::memcpy(&time, header_.stamp.data() + sizeof date, sizeof time);
    const std::uint64_t stamp = date | std::uint64_t{time} << 32;
    if (stamp != madeStamp_) {
        formatTimestamp(header_.stamp, state_.logEntry.timestamp);
        madeStamp_ = stamp;
    }
    changes_.takeSnapshot(state_.logEntry, state_, decoded_);
    const std::string_view ownVin = state_.logVINNumber.view();
    const RowSnapshot row{index,
                          state_.logEntry,
                          tripStartOdometer_,
                          isWholeVin(ownVin) ? ownVin : fallbackVin_,
                          state_.logSelectedBike,
                          state_.highestModuleNumber};
    rows.row(row);
}

LogStatus LogSession::readToNextDmc(bool& atDmc) {
    atDmc = false;
    for (;;) {
        if (LogStatus s = readHeader(); !s.isOk()) return s;
        // A read error ends the stream as the log's end would; the rows then
        // stop short, and that must not pass for a whole log.
        if (header_.atEnd) return in_.bad() ? LogStatus::damaged().at(recordStart_, 0) : LogStatus::ok();
        if (header_.tag == 'D') {
            atDmc = true;
            return LogStatus::ok();
        }
        if (LogStatus s = readOtherRecord(); !s.isOk()) return s;
    }
}

LogStatus LogSession::readRows(RowConsumer& rows) {
    if (LogStatus s = readFirmware(); !s.isOk()) return s;
    decoded_ = rows.recordsRead();
    for (;;) {
        bool atDmc = false;
        if (LogStatus s = readToNextDmc(atDmc); !s.isOk() || !atDmc) return s;
        // A consumer that shares the log with others (CsvRowWriter of a
        // shared file) needs neither the record of another's row nor a
        // snapshot of it; passing over them paid in scripts/bench.sh
        // (docs/performance.md, runs 6 to 9 against runs 4 and 5).
        const bool decode = !tripStartTaken_ || rows.wantsRow(rowIndex_) || rows.wantsRow(rowIndex_ + 1);
        const LogStatus read = readDmc(decode);
        // The row comes before the payload's result is looked at: a cut 'D'
        // record still gives one row, showing the record before it.
        takeTripStart();
        handRow(rows);
        lastRecordKind_ = RecordKind::Dmc;
        if (!read.isOk()) return read;
    }
}

LogStatus LogSession::readToDecidingRecord(bool& decided) {
    decided = false;
    if (LogStatus s = readFirmware(); !s.isOk()) return s;
    for (;;) {
        bool atDmc = false;
        if (LogStatus s = readToNextDmc(atDmc); !s.isOk() || !atDmc) return s;
        const LogStatus read = readDmc(true);
        // The first 'D' after any other record decides; its own payload's
        // result does not matter then.
        if (lastRecordKind_ != RecordKind::None && lastRecordKind_ != RecordKind::Dmc) {
            decided = true;
            return LogStatus::ok();
        }
        lastRecordKind_ = RecordKind::Dmc;
        if (!read.isOk()) return read;
    }
}

LogStatus readLogVin(LogState& state, std::istream& in, std::string& vin) {
    LogSession session(state, in);
    const LogStatus status = session.readIdentity();
    vin.assign(state.logVINNumber.view());
    return status;
}

LogStatus readLogVin(LogState& state, const std::filesystem::path& logFilePath, std::string& vin) {
    state.resetForNewFile();
    vin.clear();
    // Only plain files (links to them followed), checked once open: a pipe
    // or device named like a log would block the reading or never end.
    platform::RegularFileReader file;
    if (!file.open(logFilePath)) return LogStatus::cannotOpen();
    std::istream in(&file);
    return readLogVin(state, in, vin);
}

LogKindAnswer logKindSoFar(const LogState& state) {
    return {true, static_cast<std::uint8_t>(state.logBmsInfo.bmsMode & 0x03),
            modelLayout(state.logSelectedBike).moduleMonitorColumns};
}

LogStatus scanLogKind(LogState& state, std::istream& in, LogKindAnswer& answer) {
    LogSession session(state, in);
    answer = {};
    if (LogStatus s = session.readIdentity(); !s.isOk()) return s;
    bool decided = false;
    const LogStatus status = session.readToDecidingRecord(decided);
    if (decided) answer = logKindSoFar(state);
    return status;
}

LogStatus scanLogKind(LogState& state, const std::filesystem::path& logFilePath, LogKindAnswer& answer) {
    state.resetForNewFile();
    answer = {};
    // Only plain files (links to them followed), checked once open: a pipe
    // or device named like a log would block the reading or never end.
    platform::RegularFileReader file;
    if (!file.open(logFilePath)) return LogStatus::cannotOpen();
    std::istream in(&file);
    return scanLogKind(state, in, answer);
}

LogStatus readLogRows(LogState& state, std::istream& in, std::string_view fallbackVin, RowConsumer& rows,
                      LogRead* reading) {
    LogSession session(state, in, fallbackVin, reading);
    if (LogStatus s = session.readIdentity(); !s.isOk()) return s;
    return session.readRows(rows);
}

LogStatus readLogRows(LogState& state, const std::filesystem::path& logFilePath, std::string_view fallbackVin,
                      RowConsumer& rows, LogRead* reading) {
    state.resetForNewFile();
    // Only plain files (links to them followed), checked once open: a pipe
    // or device named like a log would block the reading or never end.
    platform::RegularFileReader file;
    if (!file.open(logFilePath)) return LogStatus::cannotOpen();
    std::istream in(&file);
    return readLogRows(state, in, fallbackVin, rows, reading);
}

}  // namespace strovik
