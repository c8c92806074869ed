#include "gui/list_ticking.hpp"

#include <algorithm>
#include <set>

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QTreeWidget>

namespace strovik::gui {

ListTicking::ListTicking(QAbstractItemView* list) : QObject(list), list_(list) {
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    // The widgets' own signal, not the model's: it is quiet while the
    // window sets marks itself (the shortcuts block it), as a person's
    // range should not start at a mark a shortcut set.
    if (auto* plain = qobject_cast<QListWidget*>(list_)) {
        connect(plain, &QListWidget::itemChanged, this,
                [this, plain](QListWidgetItem* item) { markChanged(plain->row(item)); });
    } else if (auto* table = qobject_cast<QTreeWidget*>(list_)) {
        connect(table, &QTreeWidget::itemChanged, this, [this, table](QTreeWidgetItem* item, int column) {
            if (column == 0) markChanged(table->indexOfTopLevelItem(item));
        });
    }
}

Qt::CheckState ListTicking::markOf(int row) const {
    return list_->model()->index(row, 0).data(Qt::CheckStateRole).value<Qt::CheckState>();
}

void ListTicking::setMark(int row, Qt::CheckState mark) {
    list_->model()->setData(list_->model()->index(row, 0), mark, Qt::CheckStateRole);
}

bool ListTicking::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            // The tick box is toggled while this event is handled, after
            // this filter: markChanged then knows how it was clicked.
            if (watched == list_->viewport())
                shiftClick_ = static_cast<QMouseEvent*>(event)->modifiers().testFlag(Qt::ShiftModifier);
            return false;
        case QEvent::KeyPress: {
            shiftClick_ = false;
            if (watched != list_) return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            // With Ctrl held, Space keeps the list's own meaning.
            if (key->key() != Qt::Key_Space && key->key() != Qt::Key_Select) return false;
            if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
            return tickSelection();
        }
        default:
            return false;
    }
}

void ListTicking::markChanged(int row) {
    if (spreading_ || row < 0) return;
    const QModelIndex index = list_->model()->index(row, 0);
    if (!(index.flags() & Qt::ItemIsUserCheckable)) return;
    if (shiftClick_ && anchor_.isValid() && anchor_.row() != row) {
        shiftClick_ = false;
        spreading_ = true;
        const Qt::CheckState mark = markOf(row);
        const int from = anchor_.row();
        for (int r = std::min(from, row); r <= std::max(from, row); ++r) setMark(r, mark);
        spreading_ = false;
    }
    anchor_ = index;
}

bool ListTicking::tickSelection() {
    // Rows, not cells: a table selects every cell of a row.
    std::set<int> selected;
    for (const QModelIndex& index : list_->selectionModel()->selectedIndexes()) selected.insert(index.row());
    if (selected.size() < 2) {
        // One log: the list's own space bar, which toggles the box of the
        // cell under the cursor; in a table that may be a figure's cell.
        const QModelIndex current = list_->currentIndex();
        if (!current.isValid() || current.column() == 0) return false;
        setMark(current.row(), markOf(current.row()) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
        anchor_ = list_->model()->index(current.row(), 0);
        return true;
    }
    // The selection takes the opposite of the mark of the log the cursor
    // is on, as that one log would by itself.
    int current = list_->currentIndex().row();
    if (current < 0 || !selected.contains(current)) current = *selected.begin();
    const Qt::CheckState mark = markOf(current) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    spreading_ = true;
    for (int row : selected) setMark(row, mark);
    spreading_ = false;
    anchor_ = list_->model()->index(current, 0);
    return true;
}

}  // namespace strovik::gui
