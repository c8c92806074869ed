#include "gui/list_ticking.hpp"

#include <algorithm>

#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>

namespace strovik::gui {

ListTicking::ListTicking(QListWidget* list) : QObject(list), list_(list) {
    list_->installEventFilter(this);
    list_->viewport()->installEventFilter(this);
    connect(list_, &QListWidget::itemChanged, this, &ListTicking::markChanged);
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

void ListTicking::markChanged(QListWidgetItem* item) {
    if (spreading_ || !(item->flags() & Qt::ItemIsUserCheckable)) return;
    const int row = list_->row(item);
    if (shiftClick_ && anchor_.isValid() && anchor_.row() != row) {
        shiftClick_ = false;
        spreading_ = true;
        const Qt::CheckState mark = item->checkState();
        const int from = anchor_.row();
        for (int r = std::min(from, row); r <= std::max(from, row); ++r) list_->item(r)->setCheckState(mark);
        spreading_ = false;
    }
    anchor_ = list_->model()->index(row, 0);
}

bool ListTicking::tickSelection() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (selected.size() < 2) return false;  // one log: the list's own space bar
    // The selection takes the opposite of the mark of the log the cursor
    // is on, as that one log would by itself.
    QListWidgetItem* current = list_->currentItem();
    if (current == nullptr || !current->isSelected()) current = selected.first();
    const Qt::CheckState mark = current->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    spreading_ = true;
    for (QListWidgetItem* item : selected) item->setCheckState(mark);
    spreading_ = false;
    anchor_ = list_->model()->index(list_->row(current), 0);
    return true;
}

}  // namespace strovik::gui
