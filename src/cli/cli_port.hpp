#pragma once
// The command line as a front end: folder pop-ups are answered with the
// folders given as arguments, pop-ups and problem lines go to standard
// error, and a progress bar shows there when it is a terminal: bytes of log
// read over the whole run, and the file being converted.

#include <cstddef>
#include <filesystem>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>

#include "core/app/ui_port.hpp"
#include "core/log/read_token.hpp"

namespace strovik::cli {

class CliPort final : public UiPort {
public:
    CliPort(std::ostream& errors, bool showProgress) : errors_(errors), showProgress_(showProgress) {}

    std::filesystem::path logFolder;
    std::filesystem::path outputFolder;  // created when asked for and missing
    // Put before every pop-up and message line: the stick a fleet's
    // command says them of ("stick: ").
    std::string said;

    void messagePopup(std::string_view title, std::string_view text) override;
    std::optional<std::filesystem::path> chooseLogFolder() override { return logFolder; }
    std::optional<std::filesystem::path> chooseOutputFolder() override;
    void appendMessage(std::string_view text, MessageKind kind) override;
    void resetMessages() override {}
    void conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override;

    // Shows the bytes `token` counts as they are read, on the line.
    void watch(ReadToken& token);
    // A reading that is no conversion (the book, health, the report): the
    // line names log `index` of `count`, as a conversion's names its file;
    // index == count clears it.
    void readingProgress(std::size_t index, std::size_t count, std::string_view fileName);

private:
    void showFile(std::size_t index, std::size_t count, std::string_view fileName);
    // Bytes read: the line follows the run's share (from any thread).
    void readProgress(const ReadProgress& progress);
    void drawProgressLine();
    void clearProgressLine();

    std::ostream& errors_;
    const bool showProgress_;
    // Byte reports come from the jobs' threads; every write to `errors_`
    // and the line's state are under this lock.
    std::mutex mutex_;
    bool progressShown_ = false;
    std::size_t index_ = 0;
    std::size_t count_ = 0;
    std::string fileName_;
    std::optional<unsigned> runPercent_;
};

}  // namespace strovik::cli
