#pragma once
// Composes a log file record by record, so that a test reads like the log it
// describes:
//
//   LogBuilder log;
//   log.capabilities(CAP_SEPARATE_FAULT_RECORD_BYTE0, 0, 0x01)
//      .firmware(1)
//      .record('D', Payload(13).be16(0, 655).f32(9, 1234.5f));
//
// Header-only so that tests and the sample generator can share it.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace strovik::testing {

// A record header's date and time; each field is packed as BCD.
struct RecordTime {
    int year = 12;  // within the century
    int month = 5;
    int day = 3;
    int hour = 14;
    int minute = 22;
    int second = 10;
};

inline std::uint8_t toBcd(int value) { return static_cast<std::uint8_t>(((value / 10) % 10) << 4 | (value % 10)); }

// A payload of fixed size, filled field by field at the offsets the record
// layout gives. Unset bytes stay zero.
class Payload {
public:
    explicit Payload(std::size_t size) : bytes_(size, 0) {}

    Payload& u8(std::size_t offset, std::uint8_t v) {
        at(offset) = v;
        return *this;
    }
    Payload& i8(std::size_t offset, std::int8_t v) { return u8(offset, static_cast<std::uint8_t>(v)); }
    Payload& be16(std::size_t offset, std::uint16_t v) {
        at(offset) = static_cast<std::uint8_t>(v >> 8);
        at(offset + 1) = static_cast<std::uint8_t>(v);
        return *this;
    }
    Payload& le16(std::size_t offset, std::uint16_t v) {
        at(offset) = static_cast<std::uint8_t>(v);
        at(offset + 1) = static_cast<std::uint8_t>(v >> 8);
        return *this;
    }
    Payload& be32(std::size_t offset, std::uint32_t v) {
        for (std::size_t i = 0; i < 4; ++i) at(offset + i) = static_cast<std::uint8_t>(v >> (24 - 8 * i));
        return *this;
    }
    // IEEE-754 single precision, most significant byte first.
    Payload& f32(std::size_t offset, float v) { return be32(offset, std::bit_cast<std::uint32_t>(v)); }
    Payload& text(std::size_t offset, std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i) at(offset + i) = static_cast<std::uint8_t>(s[i]);
        return *this;
    }
    Payload& fill(std::size_t offset, std::size_t count, std::uint8_t v) {
        for (std::size_t i = 0; i < count; ++i) at(offset + i) = v;
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }
    std::size_t size() const { return bytes_.size(); }

private:
    std::uint8_t& at(std::size_t offset) {
        if (offset >= bytes_.size()) throw std::out_of_range("payload offset beyond the record");
        return bytes_[offset];
    }
    std::vector<std::uint8_t> bytes_;
};

class LogBuilder {
public:
    // A 9-byte record header.
    LogBuilder& header(char tag, const RecordTime& t = {}) {
        raw({0x3C, toBcd(t.year), toBcd(t.month), toBcd(t.day), toBcd(t.hour), toBcd(t.minute), toBcd(t.second), 0x3E,
             static_cast<std::uint8_t>(tag)});
        return *this;
    }
    // A header and its payload.
    LogBuilder& record(char tag, const Payload& payload, const RecordTime& t = {}) {
        header(tag, t);
        data_.append(payload.bytes().begin(), payload.bytes().end());
        return *this;
    }
    // 'I' with capability bytes 0 to 2 (the rest zero).
    LogBuilder& capabilities(std::uint8_t byte0, std::uint8_t byte1, std::uint8_t byte2, const RecordTime& t = {}) {
        return record('I', Payload(16).u8(0, byte0).u8(1, byte1).u8(2, byte2), t);
    }
    // 'V' with the VIN text in its 18 bytes (a 17-character VIN plus one).
    LogBuilder& vin(std::string_view text, const RecordTime& t = {}) {
        return record('V', Payload(18).text(0, text.substr(0, 18)), t);
    }
    // 'C' with 8 (model 0) or 9 firmware texts of 8 characters.
    LogBuilder& firmware(int model, const RecordTime& t = {}) {
        const std::size_t count = model == 0 ? 8 : 9;
        Payload p(count * 8);
        for (std::size_t i = 0; i < count; ++i) p.text(i * 8, "FW" + std::to_string(1000000 + i).substr(1));
        return record('C', p, t);
    }
    // Arbitrary bytes, for damage.
    LogBuilder& raw(std::initializer_list<std::uint8_t> bytes) {
        for (auto b : bytes) data_.push_back(static_cast<char>(b));
        return *this;
    }
    LogBuilder& raw(std::string_view bytes) {
        data_.append(bytes);
        return *this;
    }
    // Drops the last n bytes, for a log cut short.
    LogBuilder& truncate(std::size_t n) {
        data_.resize(n > data_.size() ? 0 : data_.size() - n);
        return *this;
    }

    const std::string& bytes() const { return data_; }

    void writeTo(const std::filesystem::path& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
        if (!out) throw std::runtime_error("cannot write " + path.string());
    }

private:
    std::string data_;
};

}  // namespace strovik::testing
