#pragma once
// The window's side of the commands: pop-ups and choosers through the
// dialog layer, the message box, and the progress of a conversion.
//
// A conversion runs on a worker thread so that the window keeps painting;
// every call that arrives from another thread is carried over to the GUI
// thread and waited for there, so widgets are only ever touched from the
// thread that owns them.

#include <functional>
#include <mutex>
#include <string>

#include <QString>

#include "core/app/ui_port.hpp"
#include "core/log/read_token.hpp"
#include "gui/dialog_layer.hpp"
#include "gui/run_status.hpp"

class QPlainTextEdit;
class QWidget;

namespace strovik::gui {

struct PanelWidgets {
    QWidget* window = nullptr;
    QPlainTextEdit* messages = nullptr;
    RunStatusView* status = nullptr;
};

class PanelPort final : public UiPort {
public:
    PanelPort(PanelWidgets widgets, DialogLayer& dialogs);

    void messagePopup(std::string_view title, std::string_view text) override;
    std::optional<std::filesystem::path> chooseLogFolder() override {
        return chooseFolder(kLogFolderQuestion, lastLogFolder_);
    }
    std::optional<std::filesystem::path> chooseOutputFolder() override {
        return chooseFolder(kOutputFolderQuestion, lastOutputFolder_);
    }
    void appendMessage(std::string_view text, MessageKind kind) override;
    void resetMessages() override;
    void conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override;

    // A run begins under `token` (its Cancel stops it): the bytes it counts
    // show as they are read.
    void beginRun(ReadToken& token);
    // The run is over: its token goes.
    void endRun() { token_ = nullptr; }

    // Where each chooser opens: the folder last chosen in it since the
    // program started (the log folder's also when typed or dropped).
    void setLastLogFolder(const QString& folder) { lastLogFolder_ = folder; }
    const QString& lastOutputFolder() const { return lastOutputFolder_; }
    void setLastOutputFolder(const QString& folder) { lastOutputFolder_ = folder; }

private:
    // Made to be called often, from any thread: it does not wait for the
    // window, which shows the latest report when it gets to it.
    void readProgress(const ReadProgress& progress);
    std::optional<std::filesystem::path> chooseFolder(const FolderQuestion& question, QString& last);
    // Runs work on the GUI thread and returns when it is done.
    void onGuiThread(const std::function<void()>& work);
    void showLatestBytes();

    PanelWidgets widgets_;
    DialogLayer& dialogs_;
    const ReadToken* token_ = nullptr;  // of the run under way
    QString lastLogFolder_;
    QString lastOutputFolder_;

    std::mutex bytesMutex_;
    ReadProgress latestBytes_;
    std::string latestFile_;
    bool bytesShowPending_ = false;
};

// Between the file system's path and Qt's text, without loss on any platform.
QString fromPath(const std::filesystem::path& path);
std::filesystem::path toPath(const QString& path);

}  // namespace strovik::gui
