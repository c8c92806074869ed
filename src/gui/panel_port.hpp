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

#include <QPointer>

#include "core/app/ui_port.hpp"
#include "gui/dialog_layer.hpp"

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace strovik::gui {

struct PanelWidgets {
    QWidget* window = nullptr;
    QPlainTextEdit* messages = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* progressText = nullptr;
};

class PanelPort final : public UiPort {
public:
    PanelPort(PanelWidgets widgets, DialogLayer& dialogs);

    void messagePopup(std::string_view title, std::string_view text) override;
    std::optional<std::filesystem::path> selectDirectory(std::string_view title, bool allowCreate) override;
    void appendMessage(std::string_view text, MessageKind kind) override;
    void resetMessages() override;
    bool conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override;

    // Asked from the GUI thread (the Cancel button); the next progress
    // report answers false.
    void requestCancel() { cancelRequested_ = true; }
    void clearCancel() { cancelRequested_ = false; }
    bool cancelRequested() const { return cancelRequested_; }

private:
    // Runs work on the GUI thread and returns when it is done.
    void onGuiThread(const std::function<void()>& work);

    PanelWidgets widgets_;
    DialogLayer& dialogs_;
    std::atomic<bool> cancelRequested_{false};
};

// Between the file system's path and Qt's text, without loss on any platform.
QString fromPath(const std::filesystem::path& path);
std::filesystem::path toPath(const QString& path);

}  // namespace strovik::gui
