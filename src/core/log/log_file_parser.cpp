#include "core/log/log_file_parser.hpp"

#include <istream>

#include "core/csv/csv_writer.hpp"
#include "core/csv/model_layout.hpp"
#include "core/log/aim_record.hpp"
#include "core/log/bms_record.hpp"
#include "core/log/dmc_record.hpp"
#include "core/log/fault_record.hpp"
#include "core/log/pms_record.hpp"
#include "core/log/preamble.hpp"
#include "core/log/record_stream.hpp"
#include "core/platform/regular_file_reader.hpp"

namespace strovik {

namespace {

// Kinds of the last record dispatched in the main loop; after an 'M'
// record the kind is the module number plus 4 (5 to 11).
constexpr std::int8_t kNoRecordYet = 0;
constexpr std::int8_t kDmcRecord = 1;
constexpr std::int8_t kBmsRecord = 2;
constexpr std::int8_t kFaultRecord = 3;
constexpr std::int8_t kAimRecord = 4;

// The records that may differ from the row snapshot. Copying only those
// leaves the snapshot equal to the current state, as a whole copy would,
// without moving the large records at every row.
struct SnapshotChanges {
    bool fault = true;
    bool bms = true;
    bool aim = true;
    std::uint8_t pmsSlots = 0x7F;  // bit n-1 for module n

    void takeSnapshot(LogEntry& entry, const LogState& state) {
        entry.dmcInfo = state.logDmcInfo;  // a row comes with every 'D' record
        if (fault) entry.faultInfo = state.logFaultInfo;
        if (bms) entry.bmsInfo = state.logBmsInfo;
        if (aim) entry.aimInfo = state.logAimInfo;
        for (std::size_t slot = 0; slot < entry.pmsInfo.size(); ++slot)
            if ((pmsSlots >> slot) & 1U) entry.pmsInfo[slot] = state.logPmsInfo[slot];
        *this = SnapshotChanges{false, false, false, 0};
    }
};

}  // namespace

int parseAndWriteLogStream(LogState& state, std::istream& in, ParseMode mode, std::uint8_t& logKind,
                           std::uint8_t& moduleColumns, CsvFile* csvFile, std::string& vinText) {
    state.resetForNewFile();
    LogReader log(in);
    TimestampText timestamp{};
    std::int8_t lastRecordKind = kNoRecordYet;
    float tripStartOdometer = 0.0f;
    bool tripStartTaken = false;
    SnapshotChanges changes;  // the snapshot may hold another file's rows

    std::int8_t tag = getTimestamp(log, timestamp);
    if (tag == kDamagedLog) return kParseDamaged;
    if (tag == kEndOfLog) return kParseCannotOpen;

    if (tag == 'I') {
        if (getCapabilitiesInfo(log, state.logCapabilitiesInfo, state.logSelectedBike) < 0) return kParseDamaged;
        tag = getTimestamp(log, timestamp);
    }
    if (hasCapability(state.logCapabilitiesInfo, CAP_VIN_RECORD) && tag == 'V') {
        if (getLogVinNumber(log, state.logVINNumber) < 0) return kParseDamaged;
        tag = getTimestamp(log, timestamp);
    }
    if (mode == ParseMode::Vin) {
        vinText.assign(state.logVINNumber.view());
        return kParseOk;
    }
    if (tag != 'C') return kParseDamaged;
    if (getFirmwareInfo(log, state.logSelectedBike, state.logFirmwareInfo) < 0) return kParseDamaged;

    for (;;) {
        tag = getTimestamp(log, timestamp);
        if (tag == kDamagedLog) return kParseDamaged;
        // A read error ends the stream as the file's end would; the rows
        // then stop short, and that must not pass for a whole log.
        if (tag == kEndOfLog) return in.bad() ? kParseDamaged : kParseOk;

        int result = 0;
        switch (tag) {
            case 'D': {
                // A writer that shares the file with others passes over the
                // drive-controller records of their rows once the trip start
                // is known: each row of its own decodes its own record, and
                // the record just before one of its rows is decoded too, for
                // the case that this row's record is cut (the row then shows
                // the record before).
                const bool othersRow = csvFile != nullptr && mode == ParseMode::Export && tripStartTaken &&
                                       !csvFile->formatsRow(csvFile->rowsSeen) &&
                                       !csvFile->formatsRow(csvFile->rowsSeen + 1);
                if (othersRow) {
                    result = log.skip(static_cast<std::size_t>(dmcPayloadLength(state.logCapabilitiesInfo)))
                                 ? 0
                                 : kDamagedLog;
                } else {
                    result = getDMCInfo(log, state.logCapabilitiesInfo, state.logDmcInfo);
                }
                // A battery record directly before clears the fault record.
                if (lastRecordKind == kBmsRecord) {
                    state.logFaultInfo = {};
                    changes.fault = true;
                }
                if (mode == ParseMode::Scan) {
                    if (lastRecordKind > kDmcRecord) {
                        logKind = static_cast<std::uint8_t>(state.logBmsInfo.bmsMode & 0x03);
                        moduleColumns = modelLayout(state.logSelectedBike).moduleMonitorColumns;
                        return kParseOk;
                    }
                } else if (csvFile != nullptr) {
                    // The row is written before the decoder's result is looked
                    // at: a cut 'D' record still gives one row.
                    if (!tripStartTaken && state.logDmcInfo.odometer > 0.0f) {
                        tripStartOdometer = state.logDmcInfo.odometer;
                        tripStartTaken = true;
                    }
                    if (!csvFile->formatsRow(csvFile->rowsSeen)) {
                        // Another writer's row: no snapshot, which keeps
                        // what changed for this writer's next row.
                        passOverRow(*csvFile, state.logBmsInfo);
                        lastRecordKind = kDmcRecord;
                        break;
                    }
                    state.logEntry.timestamp = timestamp;
                    changes.takeSnapshot(state.logEntry, state);
                    const std::string_view ownVin = state.logVINNumber.view();
                    const std::string_view rowVin = ownVin.size() == 17 ? ownVin : std::string_view(vinText);
                    writeCompleteRow(*csvFile, state, true, rowVin, tripStartOdometer);
                }
                lastRecordKind = kDmcRecord;
                break;
            }
            case 'B':
                result = getBMSInfo(log, state.logSelectedBike, state.logCapabilitiesInfo, state.logBmsInfo);
                changes.bms = true;
                lastRecordKind = kBmsRecord;
                break;
            case 'F':
                result = getFaultInfo(log, state.logFaultInfo);
                changes.fault = true;
                if (result == 0 && !hasCapability(state.logCapabilitiesInfo, CAP_SEPARATE_FAULT_RECORD)) {
                    // Old layout: a drive-controller and a battery payload follow.
                    result = getDMCInfo(log, state.logCapabilitiesInfo, state.logDmcInfo);
                    if (result == 0)
                        result = getBMSInfo(log, state.logSelectedBike, state.logCapabilitiesInfo,
                                            state.junkLogBmsInfo);
                }
                lastRecordKind = kFaultRecord;
                break;
            case 'E':
                result = getAimInfo(log, state.logAimInfo);
                changes.aim = true;
                lastRecordKind = kAimRecord;
                break;
            case 'M':
                result = getPMSInfo(log, state.logPmsInfo, lastRecordKind, state.highestModuleNumber);
                // The kind now names the module whose slot was written.
                changes.pmsSlots |= lastRecordKind > kAimRecord
                                        ? static_cast<std::uint8_t>(1U << (lastRecordKind - kAimRecord - 1))
                                        : std::uint8_t{0x7F};
                break;
            default:
                result = kParseDamaged;
                break;
        }
        if (result < 0) return kParseDamaged;
    }
}

int parseAndWriteLogFile(LogState& state, const std::filesystem::path& logFilePath, ParseMode mode,
                         std::uint8_t& logKind, std::uint8_t& moduleColumns, CsvFile* csvFile,
                         std::string& vinText) {
    state.resetForNewFile();
    // Only plain files (links to them followed), checked once open: a pipe
    // or device named like a log would block the reading or never end.
    platform::RegularFileReader file;
    if (!file.open(logFilePath)) return kParseCannotOpen;
    std::istream in(&file);
    return parseAndWriteLogStream(state, in, mode, logKind, moduleColumns, csvFile, vinText);
}

}  // namespace strovik
