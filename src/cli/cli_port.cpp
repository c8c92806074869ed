#include "cli/cli_port.hpp"

#include <string>
#include <system_error>

#include "core/app/path_text.hpp"

namespace strovik::cli {

namespace {

constexpr std::size_t kBarWidth = 30;

}  // namespace

void CliPort::messagePopup(std::string_view title, std::string_view text) {
    clearProgressLine();
    errors_ << title << ": " << text << '\n';
}

std::optional<std::filesystem::path> CliPort::chooseOutputFolder() {
    // As a chooser that may make a new folder would.
    std::error_code ec;
    std::filesystem::create_directories(outputFolder, ec);
    // The run then fails to open its output there and says so.
    if (ec) errors_ << "Cannot create folder " << pathText(outputFolder) << ": " << ec.message() << '\n';
    return outputFolder;
}

void CliPort::appendMessage(std::string_view text, MessageKind kind) {
    // Output names are printed once their files are complete.
    if (kind == MessageKind::OutputName) return;
    clearProgressLine();
    errors_ << text;
}

bool CliPort::conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) {
    if (!showProgress_) return true;
    if (index >= count) {
        clearProgressLine();
        return true;
    }
    const std::size_t filled = count == 0 ? 0 : index * kBarWidth / count;
    errors_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, '.') << "] " << index + 1 << '/'
            << count << ' ' << fileName << std::flush;
    progressShown_ = true;
    return true;
}

void CliPort::clearProgressLine() {
    if (!progressShown_) return;
    errors_ << '\r' << std::string(kBarWidth + 40, ' ') << '\r';
    progressShown_ = false;
}

}  // namespace strovik::cli
