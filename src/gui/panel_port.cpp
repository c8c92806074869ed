#include "gui/panel_port.hpp"

#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QPlainTextEdit>
#include <QThread>

#include "gui/utf8_text.hpp"

namespace strovik::gui {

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
    const QString t = fromUtf8(title);
    const QString m = fromUtf8(text);
    onGuiThread([&] { dialogs_.showMessage(widgets_.window, t, m); });
}

std::optional<std::filesystem::path> PanelPort::chooseFolder(const FolderQuestion& question, QString& last) {
    const QString t = fromUtf8(question.title);
    QString chosen;
    onGuiThread([&] { chosen = dialogs_.chooseDirectory(widgets_.window, t, question.allowCreate, last); });
    if (chosen.isEmpty()) return std::nullopt;
    last = chosen;
    return toPath(chosen);
}

void PanelPort::appendMessage(std::string_view text, MessageKind /*kind*/) {
    const QString m = fromUtf8(text);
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

void PanelPort::conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) {
    // A Cancel clicked up to now keeps the next file from being started,
    // and from being shown as started.
    if (index < count && token_ != nullptr && token_->stopped()) return;
    const QString name = fromUtf8(fileName);
    onGuiThread([&] {
        if (index < count) {
            widgets_.status->fileStarted(index, count, name);
        } else {
            widgets_.status->filesDone(count);
        }
    });
}

void PanelPort::readProgress(const ReadProgress& progress) {
    bool post = false;
    {
        const std::lock_guard lock(bytesMutex_);
        latestBytes_ = progress;
        // The name outlives the report only as a copy.
        latestFile_.assign(progress.fileName);
        latestBytes_.fileName = {};
        post = !bytesShowPending_;
        bytesShowPending_ = true;
    }
    // Queued behind the file reports sent before it, so they show in order.
    if (post)
        QMetaObject::invokeMethod(
            widgets_.window, [this] { showLatestBytes(); }, Qt::QueuedConnection);
}

void PanelPort::showLatestBytes() {
    ReadProgress latest;
    std::string file;
    {
        const std::lock_guard lock(bytesMutex_);
        latest = latestBytes_;
        file = latestFile_;
        bytesShowPending_ = false;
    }
    latest.fileName = file;
    widgets_.status->bytesRead(latest);
}

void PanelPort::beginRun(ReadToken& token) {
    token_ = &token;
    token.watch([this](const ReadProgress& progress) { readProgress(progress); });
}

}  // namespace strovik::gui
