#pragma once
// The list of the folder's logs: one row per catalogue entry with its tick
// box and label, then the file name and the figures of its ride book line
// as they are read (when the ride began, how long, how far, the energy,
// the faults). Any column sorts; ticks reach the log they stand beside in
// any order.

#include <cstddef>
#include <vector>

#include <QObject>

#include "core/catalogue/app_state.hpp"

class QTreeWidget;
class QTreeWidgetItem;

namespace strovik::ride {
struct RideSummary;
}

namespace strovik::gui {

class LogList final : public QObject {
    Q_OBJECT

public:
    // Columns after the tick box and label.
    enum Column : int {
        kFileColumn = 1,
        kStartColumn,
        kDurationColumn,
        kDistanceColumn,
        kEnergyColumn,
        kFaultsColumn,
        kColumnCount
    };

    // Sets up `tree` (the panel's list) and works on it as long as both live.
    explicit LogList(QTreeWidget& tree);

    // The rows anew, one per entry of the catalogue, scrolled to the start.
    void showCatalogue(const AppState& state);
    // Every row's tick box as the catalogue has it.
    void showCheckMarks(const AppState& state);
    // The figures of catalogue entry `row`.
    void showSummary(std::size_t row, const ride::RideSummary& summary, LogKind kind);

    // The catalogue entry of a row; -1 for none.
    int catalogueIndex(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* itemOf(std::size_t row) const { return row < items_.size() ? items_[row] : nullptr; }

signals:
    // A person set the tick box of catalogue entry `row`.
    void ticked(std::size_t row, bool checked);

private:
    void giveRoom(int column, const QString& text);

    QTreeWidget& tree_;
    int labelIndent_ = 0;  // the tick box's room and the cell's padding
    // The rows by catalogue index (owned by the list).
    std::vector<QTreeWidgetItem*> items_;
};

}  // namespace strovik::gui
