#include "gui/book/book_filler.hpp"

#include <mutex>
#include <utility>
#include <vector>

#include "core/health/health_book.hpp"
#include "core/health/same_bytes.hpp"

namespace strovik::gui {

BookFiller::BookFiller(QObject* parent) : QObject(parent) {}

BookFiller::~BookFiller() { stop(); }

void BookFiller::stop() {
    if (control_) control_->stop();
    worker_.reset();  // waits for it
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
    copiesKnown_ = false;
    total_ = static_cast<int>(state.fileNameList.size());
    health_.assign(state.fileNameList.size(), {});
    filling_ = total_ > 0;
    emit progress(0, total_);
    if (!filling_) {
        emit healthRead(health_);
        emit finished();
        return;
    }
    control_ = std::make_shared<ReadToken>();
    control_->hold(held_);
    const std::uint64_t generation = generation_;
    // The reading runs on a copy: the window's state changes with every
    // command meanwhile.
    auto pending = std::make_shared<Pending>();
    worker_ = std::make_unique<platform::WorkerThreads>(1, [this, generation](const std::exception_ptr& failure) {
        const QString why = QString::fromLocal8Bit(platform::failureText(failure));
        QMetaObject::invokeMethod(
            this,
            [this, generation, why] {
                if (generation != generation_) return;
                filling_ = false;
                emit failed(why);
            },
            Qt::QueuedConnection);
    });
    const auto fill = [this, generation, control = control_, pending, state = state, jobs] {
        const std::vector<ride::BookLog> logs = ride::planBook(state, control.get());
        std::vector<health::LogHealth> figures(logs.size());
        const auto post = [&] {
            if (pending->posted) return;
            pending->posted = true;
            // Queued to this object: dropped by Qt once it is gone, and by
            // the generation check once a newer filling has started. The
            // window takes every summary read meanwhile at once: one
            // repaint for many logs, not one each.
            QMetaObject::invokeMethod(
                this, [this, generation, pending] { take(generation, *pending); }, Qt::QueuedConnection);
        };
        const auto read = [&](std::size_t index, ride::RideSummary&& summary, health::LogHealth&& health) {
            const std::scoped_lock lock(pending->mutex);
            figures[index] = health;
            pending->read.push_back(
                {static_cast<int>(index), std::move(summary), {logs[index].fileName, std::move(health), {}}});
            post();
        };
        health::readSummariesAndHealth(logs, jobs, control.get(), read);
        if (control->stopped()) return;
        // Comparing bytes reads files again: here, not in the window's thread.
        std::vector<std::string> sameAs;
        for (health::NamedHealth& log : health::namedHealth(logs, figures))
            sameAs.push_back(std::move(log.sameBytesAs));
        const std::scoped_lock lock(pending->mutex);
        pending->sameBytesAs = std::move(sameAs);
        post();
    };
    // No thread to be had: the window waits for the filling.
    if (!worker_->start(fill)) fill();
}

void BookFiller::take(std::uint64_t generation, Pending& pending) {
    std::vector<Read> read;
    std::optional<std::vector<std::string>> sameAs;
    {
        const std::scoped_lock lock(pending.mutex);
        read.swap(pending.read);
        sameAs.swap(pending.sameBytesAs);
        pending.posted = false;
    }
    if (generation != generation_ || !filling_) return;
    if (!read.empty()) {
        for (Read& log : read) {
            emit summaryRead(log.row, log.summary);
            if (static_cast<std::size_t>(log.row) < health_.size())
                health_[static_cast<std::size_t>(log.row)] = std::move(log.health);
        }
        done_ += static_cast<int>(read.size());
        emit progress(done_, total_);
    }
    if (sameAs && sameAs->size() == health_.size()) {
        for (std::size_t i = 0; i < health_.size(); ++i) health_[i].sameBytesAs = std::move((*sameAs)[i]);
        copiesKnown_ = true;
    }
    if (done_ == total_ && copiesKnown_) {
        filling_ = false;
        emit healthRead(health_);
        emit finished();
    }
}

}  // namespace strovik::gui
