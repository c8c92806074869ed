#include "gui/panel_port.hpp"

#include <algorithm>
#include <climits>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QThread>

namespace strovik::gui {

namespace {

QString fromView(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString fromPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QDir::toNativeSeparators(QString::fromStdWString(path.native()));
#else
    return QFile::decodeName(QByteArray::fromStdString(path.native()));
#endif
}

std::filesystem::path toPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(QDir::toNativeSeparators(path).toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

PanelPort::PanelPort(PanelWidgets widgets, DialogLayer& dialogs) : widgets_(widgets), dialogs_(dialogs) {}

void PanelPort::onGuiThread(const std::function<void()>& work) {
    QObject* context = widgets_.window;
    if (QThread::currentThread() == context->thread()) {
        work();
        return;
    }
    // The GUI thread waits for the worker in an event loop of its own, so it
    // is free to run this; the worker waits until it has.
    QMetaObject::invokeMethod(context, work, Qt::BlockingQueuedConnection);
}

void PanelPort::messagePopup(std::string_view title, std::string_view text) {
    const QString t = fromView(title);
    const QString m = fromView(text);
    onGuiThread([&] { dialogs_.showMessage(widgets_.window, t, m); });
}

std::optional<std::filesystem::path> PanelPort::selectDirectory(std::string_view title, bool allowCreate) {
    const QString t = fromView(title);
    QString chosen;
    onGuiThread([&] { chosen = dialogs_.chooseDirectory(widgets_.window, t, allowCreate); });
    if (chosen.isEmpty()) return std::nullopt;
    return toPath(chosen);
}

void PanelPort::appendMessage(std::string_view text, MessageKind /*kind*/) {
    const QString m = fromView(text);
    onGuiThread([&] {
        QPlainTextEdit* box = widgets_.messages;
        box->moveCursor(QTextCursor::End);
        box->insertPlainText(m);
        box->moveCursor(QTextCursor::End);
        box->ensureCursorVisible();
    });
}

void PanelPort::resetMessages() {
    onGuiThread([&] { widgets_.messages->clear(); });
}

bool PanelPort::conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) {
    const QString name = fromView(fileName);
    onGuiThread([&] {
        const int total = static_cast<int>(std::min<std::size_t>(count, INT_MAX));
        const int done = static_cast<int>(std::min<std::size_t>(index, INT_MAX));
        if (index < count) {
            widgets_.progressText->setText(
                QCoreApplication::translate("PanelPort", "Converting %1 of %2: %3").arg(done + 1).arg(total).arg(name));
        } else {
            widgets_.progressText->setText(
                QCoreApplication::translate("PanelPort", "Converted %1 of %2").arg(done).arg(total));
        }
        widgets_.progress->setRange(0, std::max(total, 1));
        widgets_.progress->setValue(done);
    });
    // A Cancel clicked up to now keeps the next file from being started.
    return !cancelRequested_;
}

}  // namespace strovik::gui
