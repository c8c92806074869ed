#include "cli/cli_port.hpp"

#include <algorithm>
#include <string>
#include <system_error>

#include "core/platform/path_text.hpp"

namespace strovik::cli {

namespace {

constexpr std::size_t kBarWidth = 30;

}  // namespace

void CliPort::messagePopup(std::string_view title, std::string_view text) {
    const std::lock_guard lock(mutex_);
    clearProgressLine();
    errors_ << said << title << ": " << text << '\n';
}

std::optional<std::filesystem::path> CliPort::chooseOutputFolder() {
    // As a chooser that may make a new folder would.
    std::error_code ec;
    std::filesystem::create_directories(outputFolder, ec);
    // The run then fails to open its output there and says so.
    if (ec) {
        const std::lock_guard lock(mutex_);
        errors_ << "Cannot create folder " << pathText(outputFolder) << ": " << ec.message() << '\n';
    }
    return outputFolder;
}

void CliPort::appendMessage(std::string_view text, MessageKind kind) {
    // Output names are printed once their files are complete.
    if (kind == MessageKind::OutputName) return;
    const std::lock_guard lock(mutex_);
    clearProgressLine();
    errors_ << said << text;
}

void CliPort::conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) {
    showFile(index, count, fileName);
}

void CliPort::readingProgress(std::size_t index, std::size_t count, std::string_view fileName) {
    showFile(index, count, fileName);
}

void CliPort::showFile(std::size_t index, std::size_t count, std::string_view fileName) {
    if (!showProgress_) return;
    const std::lock_guard lock(mutex_);
    if (index >= count) {
        clearProgressLine();
        return;
    }
    index_ = index;
    count_ = count;
    fileName_ = fileName;
    drawProgressLine();
}

void CliPort::watch(ReadToken& token) {
    if (showProgress_) token.watch([this](const ReadProgress& progress) { readProgress(progress); });
}

void CliPort::readProgress(const ReadProgress& progress) {
    if (!showProgress_ || progress.runSize == 0) return;
    const std::uint64_t read = std::min(progress.runRead, progress.runSize);
    const auto percent = static_cast<unsigned>(read * 100 / progress.runSize);
    const std::lock_guard lock(mutex_);
    // Drawn only when the figure changes: reports come every few dozen
    // kilobytes, from every job.
    if (percent == runPercent_ || count_ == 0) return;
    runPercent_ = percent;
    drawProgressLine();
}

void CliPort::drawProgressLine() {
    // Bytes read, once the run has reported them; files started until then.
    const std::size_t filled = runPercent_ ? *runPercent_ * kBarWidth / 100
                                           : (count_ == 0 ? 0 : index_ * kBarWidth / count_);
    errors_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] ";
    if (runPercent_) errors_ << *runPercent_ << " % ";
    errors_ << index_ + 1 << '/' << count_ << ' ' << fileName_ << std::flush;
    progressShown_ = true;
}

void CliPort::clearProgressLine() {
    if (!progressShown_) return;
    errors_ << '\r' << std::string(kBarWidth + 40, ' ') << '\r';
    progressShown_ = false;
}

}  // namespace strovik::cli
