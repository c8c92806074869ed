/*
 * Probes descriptors 0, 1 and 2 in ascending order and opens the null device on each closed one,
 * noting it in the result. A pair of helpers per platform, one that tests and one that opens,
 * serves a single shared loop. The ascending order matters because POSIX open hands out the lowest
 * free number.
 */
#include "core/platform/standard_streams.hpp"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#endif

namespace strovik::platform {

namespace {

#ifdef _WIN32

bool isClosed(int descriptor) { return ::_get_osfhandle(descriptor) == -1; }

void openOnNullDevice(int descriptor) {
    const int opened = ::_open("NUL", descriptor == 0 ? _O_RDONLY : _O_WRONLY);
    if (opened < 0) return;
    if (opened != descriptor) {
        ::_dup2(opened, descriptor);
        ::_close(opened);
    }
}

#else

bool isClosed(int descriptor) { return ::fcntl(descriptor, F_GETFD) == -1 && errno == EBADF; }

// The lowest free number is the one that was closed, since the lower ones
// were checked before.
void openOnNullDevice(int descriptor) {
    const int opened = ::open("/dev/null", descriptor == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != descriptor) {
        ::dup2(opened, descriptor);
        ::close(opened);
    }
}

#endif

}  // namespace

ClosedStandardStreams guardStandardStreams() {
    ClosedStandardStreams closed;
    bool* flags[] = {&closed.input, &closed.output, &closed.error};
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
        if (!isClosed(descriptor)) continue;
        *flags[descriptor] = true;
        // With 0 and 2 closed and 1 open, the first open gets 0 and the second gets 2, so neither
        // needs duplicating.
        openOnNullDevice(descriptor);
    }
#ifndef _WIN32
    ::signal(SIGPIPE, SIG_IGN);
#endif
    return closed;
}

}  // namespace strovik::platform
