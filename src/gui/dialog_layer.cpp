#include "gui/dialog_layer.hpp"

#include <algorithm>
#include <array>

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QUrl>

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

// A message box is as wide as its text, and the window manager cuts a
// longer title down to what fits beside its own buttons ("Output... r
// Error"). The title bar's font is the window manager's, so the width is
// measured in a bold face of the application's font and given room for
// the window icon and the close, maximise and minimise buttons.
void makeRoomForTitle(QMessageBox& box, const QString& title) {
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(title);
    const int width = titleWidth + titleWidth / 5 + 160;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (grid == nullptr) return;
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

}  // namespace

bool reportsFailure(const QString& title) {
    static const std::array<QString, 3> failures = {
        QStringLiteral("Output Folder Error"),
        QStringLiteral("Conversion Error"),
        QStringLiteral("Max file limit"),
    };
    return std::find(failures.begin(), failures.end(), title) != failures.end();
}

void QtDialogLayer::showMessage(QWidget* parent, const QString& title, const QString& text) {
    const ArrowWhileModal arrow;
    QMessageBox box(reportsFailure(title) ? QMessageBox::Warning : QMessageBox::Information, title, text,
                    QMessageBox::Ok, parent);
    makeRoomForTitle(box, title);
    box.exec();
}

QString QtDialogLayer::chooseDirectory(QWidget* parent, const QString& title, bool allowCreate,
                                       const QString& startIn) {
    const ArrowWhileModal arrow;
    // ReadOnly is what takes the new-folder button away.
    QFileDialog::Options options = QFileDialog::ShowDirsOnly;
    if (!allowCreate) options |= QFileDialog::ReadOnly;
    return QFileDialog::getExistingDirectory(parent, title, startIn, options);
}

QString QtDialogLayer::chooseFileToWrite(QWidget* parent, const QString& title, const QString& proposed,
                                         const QString& filter) {
    const ArrowWhileModal arrow;
    return QFileDialog::getSaveFileName(parent, title, proposed, filter);
}

bool QtDialogLayer::openDocument(const QString& path) { return QDesktopServices::openUrl(QUrl::fromLocalFile(path)); }

bool QtDialogLayer::ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                        const QString& no) {
    const ArrowWhileModal arrow;
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(noButton);
    box.setEscapeButton(noButton);
    makeRoomForTitle(box, title);
    box.exec();
    return box.clickedButton() == yesButton;
}

}  // namespace strovik::gui
