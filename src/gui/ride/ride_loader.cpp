#include "gui/ride/ride_loader.hpp"

#include <QMetaObject>
#include <QPointer>

namespace strovik::gui {

void RideLoader::stop() {
    if (stop_) stop_->stop();
    if (thread_.joinable()) thread_.join();
}

void RideLoader::start(Work work, std::function<void(int permille)> onProgress) {
    stop();
    stop_ = std::make_shared<ReadToken>();
    running_ = std::make_shared<std::atomic<bool>>(false);
    const std::uint64_t job = ++job_;
    QPointer<QObject> receiver(&receiver_);
    auto stopFlag = stop_;
    auto done = running_;
    thread_ = std::thread(
        [this, receiver, stopFlag, done, job, work = std::move(work), onProgress = std::move(onProgress)] {
            int shown = -1;
            auto progress = [&](int permille) {
                if (permille == shown) return;
                shown = permille;
                QMetaObject::invokeMethod(
                    receiver.data(),
                    [this, stopFlag, job, onProgress, permille] {
                        if (!stopFlag->stopped() && job == job_) onProgress(permille);
                    },
                    Qt::QueuedConnection);
            };
            std::function<void()> deliver = work(*stopFlag, progress);
            done->store(true);
            if (stopFlag->stopped() || !deliver) return;
            QMetaObject::invokeMethod(
                receiver.data(),
                [this, stopFlag, job, deliver = std::move(deliver)] {
                    if (!stopFlag->stopped() && job == job_) deliver();
                },
                Qt::QueuedConnection);
        });
}

}  // namespace strovik::gui
