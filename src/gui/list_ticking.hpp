#pragma once
// Ticking many logs of the check list at once, as in a file manager:
// Shift-click on a tick box gives every log from the one ticked or
// unticked last up to this one the same mark, and the space bar over a
// selection of several logs ticks (or unticks) them all.
//
// The list is a one-column list or a table whose first column holds the
// tick boxes (the other columns only show figures). Each mark set goes
// through the list's itemChanged, as a click would.

#include <QObject>
#include <QPersistentModelIndex>

class QAbstractItemView;

namespace strovik::gui {

class ListTicking final : public QObject {
    Q_OBJECT

public:
    // Watches list (a QListWidget or a QTreeWidget) for as long as both live.
    explicit ListTicking(QAbstractItemView* list);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void markChanged(int row);
    bool tickSelection();
    Qt::CheckState markOf(int row) const;
    void setMark(int row, Qt::CheckState mark);

    QAbstractItemView* list_;
    // The log whose mark a person set last: where a Shift-click range starts.
    QPersistentModelIndex anchor_;
    // Whether the click now being handled was made with Shift held.
    bool shiftClick_ = false;
    // Set while marks are being given to a range or a selection.
    bool spreading_ = false;
};

}  // namespace strovik::gui
