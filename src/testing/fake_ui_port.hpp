#pragma once
// A front end that records what the commands ask of it and answers the
// folder pop-ups from a list given in advance. It watches the run's token
// as a front end does: it records the bytes read and stops the token when
// told to.

#include <cstddef>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/ui_port.hpp"
#include "core/log/read_token.hpp"

namespace strovik::testing {

class FakeUiPort final : public UiPort {
public:
    struct Popup {
        std::string title;
        std::string text;
        bool operator==(const Popup&) const = default;
    };
    struct FolderRequest {
        std::string title;
        bool allowCreate;
        bool operator==(const FolderRequest&) const = default;
    };

    // Answers for the folder pop-ups, in the order they come; nullopt is a
    // cancelled pop-up, and so is any request beyond the list.
    std::deque<std::optional<std::filesystem::path>> folderAnswers;
    // The progress report before this file index stops the token.
    std::optional<std::size_t> cancelBeforeFile;
    // Runs at the progress report before file `index`, to change the world
    // while a run is under way (a folder taken away, a log replaced).
    std::function<void(std::size_t index)> beforeFile;
    // The first byte report of a run that has read this many bytes or more
    // stops the token.
    std::optional<std::uint64_t> stopAtRunRead;
    // Runs at every byte report (one at a time), to change the world while
    // a file is being written.
    std::function<void(const ReadProgress& report)> whileReading;

    std::vector<Popup> popups;
    std::vector<FolderRequest> folderRequests;
    std::string messages;  // the message box as it stands
    std::vector<std::pair<MessageKind, std::string>> appended;
    std::vector<std::string> progress;  // "i/n NAME"
    // Byte reports, in the order they came, and the log each names (its
    // fileName does not outlive the report).
    std::vector<ReadProgress> reads;
    std::vector<std::string> readFiles;
    // Every call in order, for the order of checks: "popup <title>",
    // "folder <title>", "reset", "message <text>".
    std::vector<std::string> calls;

    void messagePopup(std::string_view title, std::string_view text) override {
        popups.push_back({std::string(title), std::string(text)});
        calls.push_back("popup " + std::string(title));
    }
    std::optional<std::filesystem::path> chooseLogFolder() override { return chooseFolder(kLogFolderQuestion); }
    std::optional<std::filesystem::path> chooseOutputFolder() override { return chooseFolder(kOutputFolderQuestion); }
    std::optional<std::filesystem::path> chooseFolder(const FolderQuestion& question) {
        folderRequests.push_back({std::string(question.title), question.allowCreate});
        calls.push_back("folder " + std::string(question.title));
        if (folderAnswers.empty()) return std::nullopt;
        auto answer = folderAnswers.front();
        folderAnswers.pop_front();
        return answer;
    }
    void appendMessage(std::string_view text, MessageKind kind) override {
        messages.append(text);
        appended.emplace_back(kind, std::string(text));
        calls.push_back("message " + std::string(text));
    }
    void resetMessages() override {
        messages.clear();
        calls.push_back("reset");
    }
    void conversionProgress(std::size_t index, std::size_t count, std::string_view fileName) override {
        progress.push_back(std::to_string(index) + "/" + std::to_string(count) + " " + std::string(fileName));
        if (beforeFile && index < count) beforeFile(index);
        if (cancelBeforeFile && *cancelBeforeFile == index) token_->stop();
    }
    void readProgress(const ReadProgress& report) {
        const std::lock_guard lock(readsLock_.mutex);
        reads.push_back(report);
        reads.back().fileName = {};
        readFiles.emplace_back(report.fileName);
        if (whileReading) whileReading(report);
        if (stopAtRunRead && report.runRead >= *stopAtRunRead) token_->stop();
    }

    // A fresh token for the next run, watched by this port.
    ReadToken& newRun() {
        token_ = std::make_shared<ReadToken>();
        token_->watch([this](const ReadProgress& report) { readProgress(report); });
        return *token_;
    }

private:
    // Byte reports come from any thread. A port copied or moved (a test
    // starting afresh) gets a lock of its own.
    struct Lock {
        std::mutex mutex;
        Lock() = default;
        Lock(const Lock& /*other*/) {}
        Lock& operator=(const Lock& /*other*/) { return *this; }
    };
    Lock readsLock_;
    std::shared_ptr<ReadToken> token_ = std::make_shared<ReadToken>();
};

}  // namespace strovik::testing
