#pragma once
// Fills the ride book of a scanned folder in the background: the summary
// of every listed log, read several logs at a time, handed to the window
// as they are read (all those read since the window last took some), and
// from the same reading of each log its health, handed on for the whole
// stick once every log is read. The window never waits for it; a new folder
// or a rescan stops the filling under way before it starts the next, and a
// conversion holds it so that the conversion has the cores to itself.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QObject>

#include "core/catalogue/app_state.hpp"
#include "core/platform/worker_threads.hpp"
#include "core/health/stick_health.hpp"
#include "core/ride/ride_book.hpp"
#include "core/ride/ride_summary.hpp"

namespace strovik::gui {

class BookFiller final : public QObject {
    Q_OBJECT

public:
    explicit BookFiller(QObject* parent = nullptr);
    ~BookFiller() override;
    BookFiller(const BookFiller&) = delete;
    BookFiller& operator=(const BookFiller&) = delete;

    // Stops any filling under way, then reads the summaries of the
    // catalogue's logs (a copy of it is taken), `jobs` logs at once.
    void start(const AppState& state, unsigned jobs);
    // Ends the filling under way; nothing more of it is reported. Returns
    // once its threads have ended.
    void stop();
    // Holds the filling under way (it waits between two blocks of a log)
    // or lets it go on.
    void hold(bool on);
    bool filling() const { return filling_; }

signals:
    // In the window's thread, for the list row `row`.
    void summaryRead(int row, const strovik::ride::RideSummary& summary);
    void progress(int done, int total);
    // Every listed log was read: the health of each, in list order (just
    // before finished).
    void healthRead(const std::vector<strovik::health::NamedHealth>& logs);
    // Every listed log was read.
    void finished();
    // The filling ended on a failure (its memory ran out): what it says.
    void failed(const QString& why);

private:
    // Summaries read and not yet taken by the window's thread.
    struct Read {
        int row = 0;
        ride::RideSummary summary;
        health::NamedHealth health;
    };
    struct Pending {
        std::mutex mutex;
        std::vector<Read> read;
        // Once every log is read: for each, the earlier log whose bytes it
        // has ("" for none), so that a copy counts once on the Battery page.
        std::optional<std::vector<std::string>> sameBytesAs;
        bool posted = false;  // a take is on its way
    };
    void take(std::uint64_t generation, Pending& pending);

    std::unique_ptr<platform::WorkerThreads> worker_;
    std::shared_ptr<ReadToken> control_;
    std::uint64_t generation_ = 0;             // results of an earlier filling are dropped
    std::vector<health::NamedHealth> health_;  // by list row
    int done_ = 0;
    int total_ = 0;
    bool copiesKnown_ = false;
    bool filling_ = false;
    bool held_ = false;
};

}  // namespace strovik::gui
