#pragma once
// Shared by the window's tests: a dialog layer that answers from a script
// and remembers what it was asked, and folders of small log files.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QUrl>
#include <QWidget>

#include "gui/dialog_layer.hpp"
#include "testing/log_builder.hpp"

namespace strovik::gui::testing {

// The panel's command buttons by object name, with the command each runs.
inline const QStringList& commandButtonNames() {
    static const QStringList names = {"PANEL_BROWSE",        "PANEL_CONVERT_SINGLE", "PANEL_ONE_BIG_FILE",
                                      "PANEL_QUIT",          "PANEL_CLEAR_ALL",      "PANEL_SELECT_ALL",
                                      "PANEL_SELECT_CHARGE", "PANEL_SELECT_DRIVE",   "PANEL_CLEAR_SMALL"};
    return names;
}

inline QString realPanelFile() { return QDir(QCoreApplication::applicationDirPath()).filePath("strovik.ui"); }

// What a pop-up or chooser saw when it came up.
struct DialogCall {
    QString title;
    QString text;              // pop-ups
    bool allowCreate = false;  // choosers
    QString startIn;           // choosers: the folder they open in
    bool onGuiThread = false;
    // The folder/convert button at that moment: a command runs in the busy
    // frame when it is dimmed.
    bool commandsDimmed = false;
    bool waitCursor = false;
};

class FakeDialogs final : public DialogLayer {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text) override {
        popups.append(record(parent, title));
        popups.last().text = text;
        if (whileShown) whileShown(popups.last());
    }
    QString chooseDirectory(QWidget* parent, const QString& title, bool allowCreate, const QString& startIn) override {
        choosers.append(record(parent, title));
        choosers.last().allowCreate = allowCreate;
        choosers.last().startIn = startIn;
        if (whileShown) whileShown(choosers.last());
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& /*yes*/,
             const QString& /*no*/) override {
        questions.append(record(parent, title));
        questions.last().text = text;
        if (whileShown) whileShown(questions.last());
        return !yesAnswers.isEmpty() && yesAnswers.takeFirst();
    }

    QString chooseFileToWrite(QWidget* parent, const QString& title, const QString& proposed,
                              const QString& /*filter*/) override {
        fileChoosers.append(record(parent, title));
        fileChoosers.last().startIn = proposed;
        if (whileShown) whileShown(fileChoosers.last());
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
    bool openDocument(const QString& path) override {
        opened << path;
        return documentsOpen;
    }

    QList<DialogCall> popups;
    QList<DialogCall> choosers;
    QList<DialogCall> fileChoosers;  // startIn: the path proposed
    QStringList fileAnswers;         // for the next file choosers; none or "": cancel
    QStringList opened;              // documents asked to be opened
    bool documentsOpen = true;       // whether the desktop opens them
    QList<DialogCall> questions;
    // Answers for the next choosers, in order; none or "" is a cancel.
    QStringList answers;
    // Answers for the next questions, in order; none is "no".
    QList<bool> yesAnswers;
    // Run as each pop-up, chooser or question comes up, to look at the
    // window behind it.
    std::function<void(const DialogCall&)> whileShown;

private:
    static DialogCall record(QWidget* parent, const QString& title) {
        DialogCall call;
        call.title = title;
        call.onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread();
        if (call.onGuiThread && parent != nullptr) {
            const auto* browse = parent->findChild<QPushButton*>("PANEL_BROWSE");
            call.commandsDimmed = browse != nullptr && !browse->isEnabled();
            call.waitCursor = QApplication::overrideCursor() != nullptr &&
                              QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        }
        return call;
    }
};

// Takes what would be handed to the desktop to open (see
// QDesktopServices::setUrlHandler), so that no file manager starts.
class OpenedUrls : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

enum class LogKind { Drive, Charge };

struct FixtureLog {
    const char* diskName;
    LogKind kind;
    const char* ownVin;             // "" for a log without a VIN record
    int driveRecords;               // one CSV row each
    int day, hour, minute, second;  // modification time, May 2012, UTC
};

// A model 1 log: capabilities, maybe a VIN, firmware, one battery record
// whose mode tells the kind, then the drive-controller records.
inline strovik::testing::LogBuilder buildLog(const FixtureLog& fixture) {
    using strovik::testing::Payload;
    const bool hasVin = std::string_view(fixture.ownVin).size() > 0;
    strovik::testing::LogBuilder log;
    log.capabilities(static_cast<std::uint8_t>(0x20 | (hasVin ? 0x80 : 0)), 0, 0x01);
    if (hasVin) log.vin(fixture.ownVin);
    log.firmware(1).record('B', Payload(144).u8(9, fixture.kind == LogKind::Drive ? 2 : 1));
    for (int i = 0; i < fixture.driveRecords; ++i)
        log.record('D',
                   Payload(13).be16(0, static_cast<std::uint16_t>(100 + i)).f32(9, 1000.0f + static_cast<float>(i)));
    return log;
}

inline void setModified(const std::filesystem::path& path, int day, int hour, int minute, int second) {
    using namespace std::chrono;
    const sys_seconds when = sys_days{year{2012} / May / day} + hours{hour} + minutes{minute} + seconds{second};
#if defined(__cpp_lib_chrono) && __cpp_lib_chrono >= 201907L
    std::filesystem::last_write_time(path, clock_cast<file_clock>(when));
#else
    std::filesystem::last_write_time(path, file_clock::from_sys(when));
#endif
}

// Writes the log and returns its size in bytes.
inline std::size_t writeLog(const QString& folder, const FixtureLog& fixture) {
    const std::filesystem::path path = std::filesystem::path(folder.toStdString()) / fixture.diskName;
    const strovik::testing::LogBuilder log = buildLog(fixture);
    log.writeTo(path);
    setModified(path, fixture.day, fixture.hour, fixture.minute, fixture.second);
    return log.bytes().size();
}

// The standard fixture: listed oldest first as 00000003.LOG (drive, no
// VIN), 00000001.DRV (drive, own VIN), 00000002.CHG (charge, no VIN, over
// 1 kB); plus a file that is no log.
inline constexpr FixtureLog kFixtureLogs[] = {
    {"00000001.DRV", LogKind::Drive, "1ABCDEFGH12345678", 3, 3, 14, 22, 10},
    {"00000002.CHG", LogKind::Charge, "", 60, 4, 9, 0, 0},
    {"00000003.log", LogKind::Drive, "", 2, 2, 8, 30, 0},
};

inline void writeFixture(const QString& folder) {
    for (const FixtureLog& fixture : kFixtureLogs) writeLog(folder, fixture);
    strovik::testing::LogBuilder().raw("not a log").writeTo(std::filesystem::path(folder.toStdString()) / "notes.txt");
}

}  // namespace strovik::gui::testing
