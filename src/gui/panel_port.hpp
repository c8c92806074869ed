#pragma once
// The window's side of the commands: pop-ups and choosers through the
// dialog layer, the message box, and the progress of a conversion.
//
// A conversion runs on a worker thread so that the window keeps painting;
// every call that arrives from another thread is carried over to the GUI
// thread and waited for there, so widgets are only ever touched from the
// thread that owns them.

#include <atomic>
#include <functional>
#include <mutex>
#include <string>

#include "core/app/ui_port.hpp"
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
    std::optional<std::filesystem::path> chooseLogFolder() override { return chooseFolder(kLogFolderQuestion); }
    std::optional<std::filesystem::path> chooseOutputFolder() override { return chooseFolder(kOutputFolderQuestion); }
    void appendMessage(std::string_view text, MessageKind kind) override;
    void resetMessages() override;
    bool conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override;

    // Made to be called often, from any thread: it does not wait for the
    // window, which shows the latest report when it gets to it.
    bool readProgress(const ReadProgress& progress) override;

    // A run begins: no Cancel from before counts.
    void beginRun();
    // Asked from the GUI thread (the Cancel button); the next progress
    // report answers false.
    void requestCancel() { cancelRequested_ = true; }
    bool cancelRequested() const { return cancelRequested_; }

private:
    std::optional<std::filesystem::path> chooseFolder(const FolderQuestion& question);
    // Runs work on the GUI thread and returns when it is done.
    void onGuiThread(const std::function<void()>& work);
    void showLatestBytes();

    PanelWidgets widgets_;
    DialogLayer& dialogs_;
    std::atomic<bool> cancelRequested_{false};

    std::mutex bytesMutex_;
    ReadProgress latestBytes_;
    std::string latestFile_;
    bool bytesShowPending_ = false;
};

// Between the file system's path and Qt's text, without loss on any platform.
QString fromPath(const std::filesystem::path& path);
std::filesystem::path toPath(const QString& path);

}  // namespace strovik::gui
