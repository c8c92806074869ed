#pragma once
// The command line as a front end: folder pop-ups are answered with the
// folders given as arguments, pop-ups and problem lines go to standard
// error, and a progress bar shows there when it is a terminal.

#include <filesystem>
#include <optional>
#include <ostream>

#include "core/app/ui_port.hpp"

namespace strovik::cli {

class CliPort final : public UiPort {
public:
    CliPort(std::ostream& errors, bool showProgress) : errors_(errors), showProgress_(showProgress) {}

    std::filesystem::path logFolder;
    std::filesystem::path outputFolder;  // created when asked for and missing

    void messagePopup(std::string_view title, std::string_view text) override;
    std::optional<std::filesystem::path> chooseLogFolder() override { return logFolder; }
    std::optional<std::filesystem::path> chooseOutputFolder() override;
    void appendMessage(std::string_view text, MessageKind kind) override;
    void resetMessages() override {}
    bool conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override;

private:
    void clearProgressLine();

    std::ostream& errors_;
    bool showProgress_;
    bool progressShown_ = false;
};

}  // namespace strovik::cli
