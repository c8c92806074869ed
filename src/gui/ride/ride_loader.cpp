#include "gui/ride/ride_loader.hpp"

#include <memory>

#include <QMetaObject>
#include <QPointer>

namespace strovik::gui {

void RideLoader::stop() {
    if (token_) token_->stop();
    thread_.reset();  // waits for it
}

void RideLoader::start(Work work, std::function<void(int permille)> onProgress) {
    stop();
    token_ = std::make_shared<ReadToken>();
    running_ = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t job = ++job_;
    QPointer<QObject> receiver(&receiver_);
    auto token = token_;
    auto done = running_;
    // Runs `call` on the window's thread unless this job was stopped or
    // another one started meanwhile. The token is held weakly: its watcher
    // holds this, and a strong hold would keep both alive for ever.
    const std::weak_ptr<ReadToken> weakToken = token_;
    auto post = [this, receiver, weakToken, job](std::function<void()> call) {
        QMetaObject::invokeMethod(
            receiver.data(),
            [this, weakToken, job, call = std::move(call)] {
                const std::shared_ptr<ReadToken> token = weakToken.lock();
                if (token && !token->stopped() && job == job_) call();
            },
            Qt::QueuedConnection);
    };
    if (onProgress) {
        // Told only when the figure changes: the token counts every block.
        auto shown = std::make_shared<std::atomic<int>>(-1);
        token->watch([post, shown, onProgress = std::move(onProgress)](const ReadProgress& read) {
            const int permille = read.fileSize == 0 ? 0 : static_cast<int>(read.fileRead * 1000 / read.fileSize);
            if (shown->exchange(permille) != permille) post([onProgress, permille] { onProgress(permille); });
        });
    }
    thread_ = std::make_unique<platform::WorkerThreads>(1, [this, post, done](const std::exception_ptr& failure) {
        done->store(true);
        const QString why = QString::fromLocal8Bit(platform::failureText(failure));
        post([this, why] {
            if (failed_) failed_(why);
        });
    });
    auto reading = [token, done, post, work = std::move(work)] {
        std::function<void()> deliver = work(*token);
        done->store(true);
        if (!token->stopped() && deliver) post(std::move(deliver));
    };
    // No thread to be had: the window waits for the reading.
    if (!thread_->start(reading)) reading();
}

}  // namespace strovik::gui
