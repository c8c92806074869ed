#pragma once
// What the commands need from a front end: pop-ups, the folder chooser,
// the message box and the file being converted. The window and the
// command-line tool each implement it; tests use a recording fake. The
// bytes read and the stop go through the run's ReadToken instead.
//
// Every call comes from the thread that runs the command, also when a
// conversion converts several files at once.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

#include "core/text/messages.hpp"

namespace strovik {

enum class MessageKind : std::uint8_t {
    OutputName,  // the name of an output file, as it is opened
    Problem,     // a log or output file that did not go as it should
    Notice,      // how a run ended when it did not simply run to its end
};

class UiPort {
public:
    virtual ~UiPort() = default;

    // Modal; returns when dismissed.
    virtual void messagePopup(std::string_view title, std::string_view text) = 0;

    void popup(const Popup& shown) { messagePopup(shown.title, shown.text); }

    // The folder choosers (cancel is always allowed; the questions, with the
    // titles a window shows, are kLogFolderQuestion and
    // kOutputFolderQuestion). nullopt or an empty path means nothing was
    // chosen.
    virtual std::optional<std::filesystem::path> chooseLogFolder() = 0;
    virtual std::optional<std::filesystem::path> chooseOutputFolder() = 0;

    // Appends text (each message ends with its own "\n") to the message box.
    virtual void appendMessage(std::string_view text, MessageKind kind) = 0;

    // Empties the message box.
    virtual void resetMessages() = 0;

    // Called before the conversion of file `index` (0-based) of `count`
    // checked files starts, and once more with index == count and an empty
    // name when the conversions are over. A token stopped by then (or at
    // this call) cancels the run: the files already written are complete,
    // no further file is started.
    virtual void conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) = 0;
};

}  // namespace strovik
