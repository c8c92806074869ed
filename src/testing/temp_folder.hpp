/*
 * Tries up to 100 names and keeps the first for which create_directory makes a new folder, so an
 * existing folder is never taken over; the destructor deletes the tree, and with copying disabled
 * no second object can delete it too.
 */
#pragma once
// A fresh, empty folder under the system's temporary directory, removed
// with everything in it when the object goes.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace strovik::testing {

class TempFolder {
public:
    TempFolder() {
        static std::atomic<unsigned> counter{0};
        std::random_device random;
        const auto base = std::filesystem::temp_directory_path();
        for (int attempt = 0; attempt < 100; ++attempt) {
            const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
            const std::string name = "strovik-test-" + std::to_string(random()) + "-" + std::to_string(stamp) + "-" +
                                     std::to_string(counter++);
            std::error_code ec;
            // Returns false without an error when the folder already exists, so a taken name leads
            // to another attempt just as a real failure does.
            if (std::filesystem::create_directory(base / name, ec)) {
                path_ = base / name;
                return;
            }
        }
        throw std::runtime_error("cannot make a temporary folder");
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

}  // namespace strovik::testing
