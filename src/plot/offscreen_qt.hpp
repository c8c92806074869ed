#pragma once
// Drawing without a display, for the command line: Qt's offscreen platform
// unless one was asked for, a QApplication while there is none, and the C
// locale for numbers again (a QApplication sets the system's).

#include <optional>

#include <QApplication>

namespace strovik::plot {

class OffscreenQt {
public:
    // What Qt itself says about its set-up (no runtime folder, say): shown,
    // or only its critical messages.
    enum class QtMessages { Shown, CriticalOnly };
    explicit OffscreenQt(QtMessages messages = QtMessages::Shown);
    OffscreenQt(const OffscreenQt&) = delete;
    OffscreenQt& operator=(const OffscreenQt&) = delete;

private:
    // A QApplication keeps its arguments for its whole life.
    int argc_ = 1;
    char program_[12] = "strovik-cli";
    char* argv_[2] = {program_, nullptr};
    std::optional<QApplication> app_;
};

}  // namespace strovik::plot
