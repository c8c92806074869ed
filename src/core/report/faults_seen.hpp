#pragma once
// The distinct fault-table entries a log's rows show, in the order they
// first appear, as "Fault Description" lists them. Kept as the table's own
// entries while the rows go by (rows go back and forth between a few fault
// states, so a text made at every change would cost more than the rest of
// the reading); made texts once the log ended.

#include <string>
#include <vector>

#include "core/ride/ride_rows.hpp"

namespace strovik::report {

class FaultsSeen final : public ride::RideConsumer {
public:
    void begin(std::span<const columns::Column> columns) override;
    RecordsHeld recordsRead() const override { return held::kFault; }
    bool readsTotals() const override { return false; }
    void row(const ride::RideRow& row) override;
    void end(LogOutcome how) override;

    // After end: the texts, two entries of one text once.
    const std::vector<std::string>& texts() const { return texts_; }

private:
    std::vector<const FaultEntry*> seen_;
    std::vector<const FaultEntry*> last_;  // the row before's
    std::vector<std::string> texts_;
};

}  // namespace strovik::report
