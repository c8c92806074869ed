#include "gui/book/book_filler.hpp"

#include <utility>
#include <vector>

namespace strovik::gui {

BookFiller::BookFiller(QObject* parent) : QObject(parent) {}

BookFiller::~BookFiller() { stop(); }

void BookFiller::stop() {
    if (control_) control_->stop();
    if (worker_.joinable()) worker_.join();
    control_.reset();
    ++generation_;
    filling_ = false;
}

void BookFiller::hold(bool on) {
    held_ = on;
    if (control_) control_->hold(on);
}

void BookFiller::start(const AppState& state, unsigned jobs) {
    stop();
    done_ = 0;
    total_ = static_cast<int>(state.fileNameList.size());
    filling_ = total_ > 0;
    emit progress(0, total_);
    if (!filling_) {
        emit finished();
        return;
    }
    control_ = std::make_shared<ride::BookControl>();
    control_->hold(held_);
    const std::uint64_t generation = generation_;
    // The reading runs on a copy: the window's state changes with every
    // command meanwhile.
    worker_ = std::jthread([this, generation, control = control_, state = state, jobs] {
        const std::vector<ride::BookLog> logs = ride::planBook(state, control.get());
        ride::readSummaries(logs, jobs, control.get(), [&](std::size_t index, ride::RideSummary&& summary) {
            // Queued to this object: dropped by Qt once it is gone, and by
            // the generation check once a newer filling has started.
            QMetaObject::invokeMethod(
                this,
                [this, generation, row = static_cast<int>(index), s = std::move(summary)] {
                    if (generation != generation_) return;
                    emit summaryRead(row, s);
                    emit progress(++done_, total_);
                    if (done_ == total_) {
                        filling_ = false;
                        emit finished();
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

}  // namespace strovik::gui
