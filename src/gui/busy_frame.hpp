#pragma once
// Scope guard for the busy state: entered on construction, left on every
// way out of the scope, exceptions included.

#include <functional>
#include <utility>

namespace strovik::gui {

class BusyFrame {
public:
    // switchBusy(true) now, switchBusy(false) when the frame ends.
    explicit BusyFrame(std::function<void(bool)> switchBusy) : switch_(std::move(switchBusy)) { switch_(true); }
    ~BusyFrame() { switch_(false); }

    BusyFrame(const BusyFrame&) = delete;
    BusyFrame& operator=(const BusyFrame&) = delete;

private:
    std::function<void(bool)> switch_;
};

}  // namespace strovik::gui
