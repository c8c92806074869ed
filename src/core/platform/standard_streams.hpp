#pragma once
// Start-up care for the three standard descriptors. A program started with
// one of them closed would hand that number to the next file it opens, and
// its messages would land in that file; and a reader of its output that
// goes away must not kill it before its work is done.

namespace strovik::platform {

struct ClosedStandardStreams {
    bool input = false;
    bool output = false;
    bool error = false;
};

// Opens every closed standard descriptor on the null device, so that no
// file of the program is ever given its number, and ignores SIGPIPE (a
// write to a closed pipe then fails like any other write). Call first
// thing in main. Returns which ones were closed.
ClosedStandardStreams guardStandardStreams();

}  // namespace strovik::platform
