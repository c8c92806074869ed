#include "gui/log_list.hpp"

#include <limits>

#include <QFontMetrics>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTreeWidget>

#include "core/ride/figure_text.hpp"
#include "core/ride/ride_book.hpp"
#include "gui/list_ticking.hpp"
#include "gui/panel_port.hpp"
#include "gui/utf8_text.hpp"

namespace strovik::gui {

namespace {

// The item's place in the catalogue, which the list's own order may not be
// once a column is sorted.
constexpr int kCatalogueRole = Qt::UserRole + 1;

// Room beside a cell's text: the margins of the cell and the sort arrow.
constexpr int kCellPadding = 24;

// A row of the list, sorted by the column clicked: the label column by the
// catalogue's own order (date and time, then the size text), figures as
// numbers. A row without a figure comes after every row with one, in
// either direction: a charge has no distance, and a log still being read
// has nothing yet.
class LogItem final : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;

    bool operator<(const QTreeWidgetItem& other) const override {
        const QTreeWidget* tree = treeWidget();
        const int column = tree != nullptr ? tree->sortColumn() : 0;
        if (column == 0) return data(0, kCatalogueRole).toInt() < other.data(0, kCatalogueRole).toInt();
        const bool empty = text(column).isEmpty();
        if (empty != other.text(column).isEmpty()) {
            // Descending order takes the rows from the end of this one.
            const bool descending = tree != nullptr && tree->header()->sortIndicatorOrder() == Qt::DescendingOrder;
            return empty == descending;
        }
        switch (column) {
            case LogList::kDurationColumn: {
                // "h:mm:ss" with as many hour digits as it takes.
                const QString a = text(column);
                const QString b = other.text(column);
                return a.size() != b.size() ? a.size() < b.size() : a < b;
            }
            case LogList::kDistanceColumn:
            case LogList::kEnergyColumn:
                return number(*this, column) < number(other, column);
            default:
                return QTreeWidgetItem::operator<(other);
        }
    }

private:
    static double number(const QTreeWidgetItem& item, int column) {
        bool ok = false;
        const double value = item.text(column).toDouble(&ok);
        return ok ? value : -std::numeric_limits<double>::infinity();
    }
};

}  // namespace

LogList::LogList(QTreeWidget& tree) : QObject(&tree), tree_(tree) {
    if (tree_.columnCount() < kColumnCount) tree_.setColumnCount(kColumnCount);
    // Widths from the texts they hold, not from the rows: measuring 2048
    // rows on every change would cost more than the rows themselves. A
    // figure wider than its column widens it (giveRoom).
    const QFontMetrics metrics(tree_.font());
    const int check = tree_.style()->pixelMetric(QStyle::PM_IndicatorWidth) + 16;
    labelIndent_ = check + kCellPadding;
    tree_.setColumnWidth(
        0, check + metrics.horizontalAdvance(QStringLiteral("DRV  2000-01-01 00:00:00   0000000000 bytes")));
    const auto fit = [&](int column, const QString& widest) {
        const QString title = tree_.headerItem()->text(column);
        tree_.setColumnWidth(column, std::max(metrics.horizontalAdvance(widest),
                                              tree_.header()->fontMetrics().horizontalAdvance(title)) +
                                         kCellPadding);
    };
    fit(kFileColumn, QStringLiteral("00000000.DRV"));
    fit(kStartColumn, QStringLiteral("2000-01-01 00:00:00"));
    fit(kDurationColumn, QStringLiteral("00:00:00"));
    fit(kDistanceColumn, QStringLiteral("000.0"));
    fit(kEnergyColumn, QStringLiteral("00.000"));
    // The figures right beside the label; the file's name, which the label
    // mostly tells, last.
    tree_.header()->moveSection(tree_.header()->visualIndex(kFileColumn), kColumnCount - 1);
    tree_.header()->setStretchLastSection(true);
    tree_.setTextElideMode(Qt::ElideNone);
    tree_.setSortingEnabled(true);
    tree_.sortByColumn(0, Qt::AscendingOrder);

    new ListTicking(&tree_);
    connect(&tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        const int row = column == 0 ? catalogueIndex(item) : -1;
        if (row >= 0) emit ticked(static_cast<std::size_t>(row), item->checkState(0) == Qt::Checked);
    });
}

void LogList::showCatalogue(const AppState& state) {
    const QSignalBlocker quiet(&tree_);
    tree_.clear();
    items_.clear();
    items_.reserve(state.fileNameList.size());
    QList<QTreeWidgetItem*> items;
    items.reserve(static_cast<qsizetype>(state.fileNameList.size()));
    for (const LogFileEntry& entry : state.fileNameList) {
        // The name as on disk: two logs whose names differ in case alone
        // are two rows, each with its own name.
        auto* item = new LogItem({fromUtf8(entry.label()), fromPath(entry.diskName)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, entry.checked ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, fromUtf8(entry.fileName));
        item->setData(0, kCatalogueRole, static_cast<int>(items_.size()));
        items_.push_back(item);
        items.push_back(item);
    }
    tree_.addTopLevelItems(items);
    // The label column as wide as this stick's longest label (sizes of
    // seven digits, not ten): room for the figures beside it.
    QString longest;
    for (const QTreeWidgetItem* item : items)
        if (item->text(0).size() > longest.size()) longest = item->text(0);
    if (!longest.isEmpty()) tree_.setColumnWidth(0, labelIndent_ + tree_.fontMetrics().horizontalAdvance(longest));
    // A new folder begins at its first log and its tick boxes.
    tree_.horizontalScrollBar()->setValue(0);
    tree_.verticalScrollBar()->setValue(0);
}

void LogList::showCheckMarks(const AppState& state) {
    const QSignalBlocker quiet(&tree_);
    const std::size_t count = std::min(items_.size(), state.fileNameList.size());
    for (std::size_t i = 0; i < count; ++i)
        items_[i]->setCheckState(0, state.fileNameList[i].checked ? Qt::Checked : Qt::Unchecked);
}

int LogList::catalogueIndex(const QTreeWidgetItem* item) const {
    if (item == nullptr) return -1;
    bool ok = false;
    const int index = item->data(0, kCatalogueRole).toInt(&ok);
    return ok && index >= 0 && static_cast<std::size_t>(index) < items_.size() ? index : -1;
}

void LogList::showSummary(std::size_t row, const ride::RideSummary& summary, LogKind kind) {
    if (row >= items_.size()) return;
    QTreeWidgetItem* item = items_[row];
    const QSignalBlocker quiet(&tree_);  // no check mark changed
    // When the ride took place by its own clock: a copied log keeps it,
    // where the label's date is the file's.
    item->setText(kStartColumn, fromUtf8(summary.start));
    item->setText(kDurationColumn,
                  summary.durationSeconds ? fromUtf8(ride::durationText(*summary.durationSeconds)) : QString());
    // A charge shows the energy that went in, and no distance.
    const bool charge = kind == LogKind::Charge;
    const ride::RideSummary shown = ride::figuresOf(summary, charge ? ride::RideKind::Charge : ride::RideKind::Ride);
    item->setText(kDistanceColumn, fromUtf8(shown.distance));
    item->setText(kEnergyColumn, fromUtf8(charge ? shown.energyCharged : shown.energy));
    for (int c : {kDurationColumn, kDistanceColumn, kEnergyColumn})
        item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    QStringList shortNames;
    QStringList entries;
    for (const ride::FaultName& fault : summary.faults) {
        entries << fromUtf8(fault.text());
        shortNames << fromUtf8(fault.display);
    }
    QString faults = shortNames.join(QStringLiteral(", "));
    if (summary.end == LogOutcome::Damaged || summary.end == LogOutcome::CannotOpen)
        faults = QStringLiteral("[%1] %2").arg(QString::fromLatin1(ride::resultText(summary.end)), faults).trimmed();
    item->setText(kFaultsColumn, faults);
    item->setToolTip(kFaultsColumn, entries.join(QLatin1Char('\n')));
    for (int c : {kStartColumn, kDurationColumn, kDistanceColumn, kEnergyColumn}) giveRoom(c, item->text(c));
}

// A figure is never cut to "…": its column widens to hold it.
void LogList::giveRoom(int column, const QString& text) {
    const int needed = tree_.fontMetrics().horizontalAdvance(text) + kCellPadding;
    if (tree_.columnWidth(column) < needed) tree_.setColumnWidth(column, needed);
}

}  // namespace strovik::gui
