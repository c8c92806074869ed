#pragma once
// Outputs that fail once a given number of bytes is stored, as a disk that
// fills up does, without mounting anything: a byte sink and a workbook sink
// for the writers themselves, and a disk of real temporary files for the
// conversion run (the room shared by every file on it). What fits of a
// write is stored; the write then fails, and every write after it.

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "core/output/output_buffer.hpp"
#include "core/platform/output_file.hpp"
#include "core/platform/temp_file.hpp"
#include "core/sheet/workbook_sink.hpp"

namespace strovik::testing {

// Bytes left to store; shared by the files of one disk.
class Room {
public:
    explicit Room(std::uint64_t bytes) : left_(bytes) {}
    // How many of `wanted` bytes fit; they are taken.
    std::uint64_t take(std::uint64_t wanted) {
        std::lock_guard lock(mutex_);
        const std::uint64_t taken = std::min(wanted, left_);
        left_ -= taken;
        return taken;
    }
    void giveBack(std::uint64_t bytes) {
        std::lock_guard lock(mutex_);
        left_ += bytes;
    }

private:
    std::mutex mutex_;
    std::uint64_t left_;
};

class FillingSink final : public ByteSink {
public:
    explicit FillingSink(std::uint64_t room) : room_(room) {}
    bool write(std::string_view bytes) override {
        const std::uint64_t fits = failed_ ? 0 : room_.take(bytes.size());
        data.append(bytes.substr(0, fits));
        failed_ = fits < bytes.size();
        return !failed_;
    }
    bool finish() override { return !failed_; }

    std::string data;  // what was stored

private:
    Room room_;
    bool failed_ = false;
};

class FillingWorkbookSink final : public WorkbookSink {
public:
    explicit FillingWorkbookSink(std::uint64_t room) : room_(room) {}
    bool write(std::string_view bytes) override {
        const std::uint64_t fits = failed_ ? 0 : room_.take(bytes.size());
        data.append(bytes.substr(0, fits));
        failed_ = fits < bytes.size();
        return !failed_;
    }
    // Over bytes stored before: takes no room.
    bool overwrite(std::uint64_t offset, std::string_view bytes) override {
        if (failed_ || offset + bytes.size() > data.size()) return false;
        data.replace(offset, bytes.size(), bytes);
        return true;
    }

    std::string data;

private:
    Room room_;
    bool failed_ = false;
};

// A disk with room for a given count of bytes, on which the run's output
// files are real temporary files in the output folder: one that fails is
// never committed and goes, as on a real disk.
class FillingDisk {
public:
    explicit FillingDisk(std::uint64_t room) : room_(std::make_shared<Room>(room)) {}

    // For ConversionOptions::makeOutputFile (it may outlive the disk).
    platform::OutputFileMaker files() const {
        return [room = room_](const std::filesystem::path& folder) -> std::unique_ptr<platform::OutputFile> {
            return std::make_unique<File>(folder, room);
        };
    }

private:
    class File final : public platform::OutputFile {
    public:
        File(const std::filesystem::path& folder, std::shared_ptr<Room> room) : file_(folder), room_(std::move(room)) {}
        ~File() override { room_->giveBack(size_); }  // the temporary file goes

        bool isOpen() const override { return file_.isOpen(); }
        bool write(std::string_view bytes) override {
            const std::uint64_t fits = failed_ ? 0 : room_->take(bytes.size());
            const bool stored = file_.write(bytes.substr(0, fits));
            size_ += fits;
            failed_ = failed_ || fits < bytes.size() || !stored;
            return !failed_;
        }
        bool writeAt(std::uint64_t offset, std::string_view bytes) override {
            const std::uint64_t end = offset + bytes.size();
            const std::uint64_t beyond = end > size_ ? end - size_ : 0;
            const std::uint64_t fits = failed_ ? 0 : room_->take(beyond);
            if (fits < beyond) {
                room_->giveBack(fits);
                failed_ = true;
                return false;
            }
            size_ += beyond;
            failed_ = !file_.writeAt(offset, bytes);
            return !failed_;
        }
        bool rewind() override {
            if (!file_.rewind()) return false;
            room_->giveBack(size_);
            size_ = 0;
            failed_ = false;
            return true;
        }
        bool close() override { return file_.close() && !failed_; }
        bool commit(const std::filesystem::path& finalPath) override {
            if (!file_.commit(finalPath)) return false;
            size_ = 0;  // it stays: its room is not given back
            return true;
        }

    private:
        platform::TempFile file_;
        std::shared_ptr<Room> room_;
        std::uint64_t size_ = 0;
        bool failed_ = false;
    };

    std::shared_ptr<Room> room_;
};

}  // namespace strovik::testing
