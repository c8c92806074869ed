#pragma once
// Reading one log, strictly forward, from its first record to its end.
//
// A row is what every drive-controller ('D') record yields: the time stamp
// of its header and the current record of every kind at that moment. The
// session hands rows, one at a time, to a RowConsumer (the CSV writer, a
// plot, a summary); reading knows nothing of what the rows become. The
// smaller questions about a log (its VIN; its kind and module-monitor
// column count for the file list) are answered from its preamble and, for
// the kind, from the first deciding record.

#include <cstdint>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>

#include "core/log/log_reader.hpp"
#include "core/log/log_state.hpp"
#include "core/log/log_status.hpp"
#include "core/log/read_token.hpp"
#include "core/log/record_stream.hpp"
#include "core/log/records.hpp"

namespace strovik {

// One row, valid during the RowConsumer::row call only.
struct RowSnapshot {
    std::uint64_t index;                // the row's place in its log, from 0
    const LogEntry& entry;              // the header's time stamp and the record copies
    float tripStartOdometer;            // the first positive odometer of the log so far, else 0
    std::string_view vin;               // the log's own VIN when it has 17 characters, else the fallback VIN
    int model;                          // the vehicle model the log is read with
    std::uint32_t highestModuleNumber;  // highest module monitor met in the log so far
};

class RowConsumer {
public:
    virtual ~RowConsumer() = default;

    // Whether this consumer needs row `index` of the log. A row it does not
    // need is handed to rowPassed instead, without a snapshot; the
    // drive-controller record of a row it needs neither for itself nor for
    // the row after it (which shows it when its own record is cut) may be
    // passed over undecoded once the trip start is known.
    virtual bool wantsRow(std::uint64_t /*index*/) const { return true; }
    // The record kinds (held:: bits) whose values this consumer reads,
    // asked once before the rows. A kind left out is still walked over and
    // counted in recordsHeld, but not decoded: its copies in the rows are
    // not to be read. The drive-controller record is always decoded.
    virtual RecordsHeld recordsRead() const { return held::kAll; }
    virtual void row(const RowSnapshot& row) = 0;
    // A row not wanted; `current` holds the records it would show, except
    // perhaps the drive-controller record.
    virtual void rowPassed(std::uint64_t /*index*/, const LogState& /*current*/) {}
};

class LogSession {
public:
    // Starts a log: resets `state` (all but the vehicle model, which a log
    // without a capabilities record takes from the log read before it).
    // `fallbackVin` is the rows' VIN when the log has no valid one of its own.
    // `reading` (may be null) counts how far the log is read and may stop
    // it; a log stopped so ends as if it ended there.
    LogSession(LogState& state, std::istream& in, std::string_view fallbackVin = {}, LogRead* reading = nullptr);

    // The capabilities ('I') and VIN ('V') records. CannotOpen for an empty
    // log. Must come first.
    LogStatus readIdentity();
    // After readIdentity: the firmware record ('C', which must come next)
    // and every record after it, each row handed to `rows`.
    LogStatus readRows(RowConsumer& rows);
    // After readIdentity, instead of readRows: the firmware record and the
    // records up to the first 'D' that follows another kind than 'D'. True
    // in `decided` when that record was reached (the log's kind is then in
    // the battery record of the state).
    LogStatus readToDecidingRecord(bool& decided);

private:
    enum class RecordKind : std::uint8_t { None, Dmc, Bms, Fault, Aim, ModuleMonitor };

    // The records that may differ from the row snapshot. Copying only those
    // keeps the snapshot equal to the current state, as a whole copy would,
    // without moving the large records at every row (BM_ExportRide).
    struct SnapshotChanges {
        bool fault = true;
        bool bms = true;
        bool aim = true;
        std::uint8_t pmsSlots = 0x7F;  // bit n-1 for module n
        // Copies only the kinds in `decoded`: the others hold nothing read.
        void takeSnapshot(LogEntry& entry, const LogState& state, RecordsHeld decoded);
    };

    LogStatus readHeader();
    LogStatus readFirmware();
    // Decodes the record whose header was just read, if it is not a 'D'
    // (or only walks over it, when its kind is not to be decoded).
    LogStatus readOtherRecord();
    LogStatus passOver(int length);
    // Reads records up to the next 'D' header (its payload still to come);
    // atDmc false at a clean end.
    LogStatus readToNextDmc(bool& atDmc);
    LogStatus readDmc(bool decode);
    void takeTripStart();
    void handRow(RowConsumer& rows);
    LogStatus damagedHere(LogStatus status) const { return status.at(recordStart_, header_.tag); }

    LogState& state_;
    std::istream& in_;
    LogReader log_;
    std::string_view fallbackVin_;
    // The stamp bytes whose text the state's entry holds (six bytes: all
    // ones, none yet).
    std::uint64_t madeStamp_ = ~std::uint64_t{0};
    RecordHeader header_{};
    std::uint64_t recordStart_ = 0;
    RecordKind lastRecordKind_ = RecordKind::None;
    float tripStartOdometer_ = 0.0f;
    bool tripStartTaken_ = false;
    std::uint64_t rowIndex_ = 0;
    SnapshotChanges changes_;           // the snapshot may hold another log's rows
    RecordsHeld decoded_ = held::kAll;  // the kinds the rows' consumer reads
};

// The questions, over a stream and over a file. Each resets `state` first.

// The log's own VIN (empty when it has none), from its preamble. Ok also
// when the record after the preamble is damaged or missing.
LogStatus readLogVin(LogState& state, std::istream& in, std::string& vin);
LogStatus readLogVin(LogState& state, const std::filesystem::path& logFilePath, std::string& vin);

// The log's kind (the low two bits of the battery mode at the deciding
// record: kDriveLogKind for a drive log) and the module-monitor columns of
// its model; `decided` false when the log ended before its deciding record.
struct LogKindAnswer {
    bool decided = false;
    std::uint8_t logKind = 0;
    std::uint8_t moduleColumns = 0;
};
inline constexpr std::uint8_t kDriveLogKind = 2;
// The answer that the records read so far give, as if the deciding record
// came now.
LogKindAnswer logKindSoFar(const LogState& state);
LogStatus scanLogKind(LogState& state, std::istream& in, LogKindAnswer& answer);
LogStatus scanLogKind(LogState& state, const std::filesystem::path& logFilePath, LogKindAnswer& answer);

// Every row of the log, handed to `rows`. A stream that fails (bad) where a
// record would start is damage, not a clean end. `reading` as for
// LogSession.
LogStatus readLogRows(LogState& state, std::istream& in, std::string_view fallbackVin, RowConsumer& rows,
                      LogRead* reading = nullptr);
LogStatus readLogRows(LogState& state, const std::filesystem::path& logFilePath, std::string_view fallbackVin,
                      RowConsumer& rows, LogRead* reading = nullptr);

}  // namespace strovik
