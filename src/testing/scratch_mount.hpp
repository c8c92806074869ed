#pragma once
// A small memory file system mounted over an empty folder, for failures
// that cannot be staged with permission bits when the tests run as root:
// a disk that fills up in the middle of a write, and a read-only folder.
//
// Only on Linux, and only where the process may mount; elsewhere (and in
// containers without that right) mounted() is false and whyNot() says why,
// so that the test can skip with the reason.

#include <cstddef>
#include <filesystem>
#include <string>

#ifdef __linux__
#include <sys/mount.h>

#include <cerrno>
#include <cstring>
#endif

namespace strovik::testing {

class ScratchMount {
public:
    ScratchMount(const std::filesystem::path& folder, std::size_t sizeBytes, bool readOnly) : folder_(folder) {
#ifdef __linux__
        const std::string options = "size=" + std::to_string(sizeBytes) + ",mode=0755";
        const unsigned long flags = readOnly ? MS_RDONLY : 0;
        if (::mount("strovik-test", folder.c_str(), "tmpfs", flags, options.c_str()) == 0) {
            mounted_ = true;
        } else {
            whyNot_ = std::string("cannot mount a tmpfs here: ") + std::strerror(errno);
        }
#else
        (void)sizeBytes;
        (void)readOnly;
        whyNot_ = "mounting a scratch file system is only done on Linux";
#endif
    }
    ScratchMount(const ScratchMount&) = delete;
    ScratchMount& operator=(const ScratchMount&) = delete;
    ~ScratchMount() {
#ifdef __linux__
        // Lazy, so that a file a failed test left open cannot keep it.
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
#endif
    }

    bool mounted() const { return mounted_; }
    const std::string& whyNot() const { return whyNot_; }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string whyNot_;
};

}  // namespace strovik::testing
