#include "gui/dialog_layer.hpp"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>

namespace strovik::gui {

namespace {

// Pop-ups come up inside the busy frame, under its wait cursor; a person
// answering one needs the ordinary pointer back for as long as it shows.
class ArrowWhileModal {
public:
    ArrowWhileModal() { QApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowWhileModal() { QApplication::restoreOverrideCursor(); }
    ArrowWhileModal(const ArrowWhileModal&) = delete;
    ArrowWhileModal& operator=(const ArrowWhileModal&) = delete;
};

}  // namespace

void QtDialogLayer::showMessage(QWidget* parent, const QString& title, const QString& text) {
    const ArrowWhileModal arrow;
    QMessageBox::information(parent, title, text);
}

QString QtDialogLayer::chooseDirectory(QWidget* parent, const QString& title, bool allowCreate) {
    const ArrowWhileModal arrow;
    // ReadOnly is what takes the new-folder button away.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!allowCreate) options |= QFileDialog::ReadOnly;
    return QFileDialog::getExistingDirectory(parent, title, QString(), options);
}

}  // namespace strovik::gui
