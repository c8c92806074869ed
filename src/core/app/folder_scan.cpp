/*
 * Connects the front end's folder choice to the folder walk. The path goes to walkLogFolder, which
 * fills the AppState and calls back into a ScanReport, so message lines and the pop-up reach the
 * UiPort while the walk is still running. The return value says how the command ended.
 */
#include "core/app/folder_scan.hpp"

#include "core/platform/path_text.hpp"
#include "core/text/messages.hpp"

namespace strovik {

namespace {

// The walk's findings as message lines and the limit's pop-up, as they come.
class ScanReport final : public WalkListener {
public:
    explicit ScanReport(UiPort& port) : port_(port) {}
    void logNotOpened(std::string_view upperName) override {
        port_.appendMessage(lines::errorOpeningFile(upperName), MessageKind::Problem);
    }
    void logDamaged(std::string_view upperName) override {
        port_.appendMessage(lines::fileCorrupted(upperName), MessageKind::Problem);
    }
    void limitReached() override { port_.popup(popups::kMaxFileLimit); }

private:
    // Borrowed, so the port must outlive the report; scanLogFolder keeps its report as a local.
    UiPort& port_;
};

}  // namespace

ScanOutcome chooseAndScanFolder(AppState& state, UiPort& port) {
    const std::optional<std::filesystem::path> folder = port.chooseLogFolder();
    // An empty path counts as a cancel, and a cancel also drops the catalogue of the folder
    // before.
    if (!folder || folder->empty()) {
        state.exportFilePathName.clear();
        clearCatalogue(state);
        return ScanOutcome::NoFolderChosen;
    }
    return scanLogFolder(state, *folder, port);
}

ScanOutcome scanLogFolder(AppState& state, const std::filesystem::path& folder, UiPort& port) {
    ScanReport report(port);
    if (!walkLogFolder(state, folder, report)) {
        port.appendMessage(lines::cannotReadFolder(pathText(folder)), MessageKind::Problem);
        return ScanOutcome::FolderUnreadable;
    }
    return ScanOutcome::Scanned;
}

}  // namespace strovik
