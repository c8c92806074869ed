#pragma once
// Whole, well-formed log files of a chosen model, kind and length, for the
// tests of the commands that work on folders of logs.

#include <cstdint>
#include <string>
#include <utility>

#include "testing/log_builder.hpp"

namespace strovik::testing {

// SampleLog().ofModel(1).charge().withVin("...") and so on.
struct SampleLog {
    int model = 2;             // 0, 1 or 2
    bool drive = true;         // battery mode of a drive log, else of a charge log
    std::string vin;           // empty: no VIN record
    bool capabilities = true;  // false: no 'I' record (the model is inherited)
    int rows = 3;              // drive-controller records after the deciding one
    int highestModule = 0;     // 1 to 7: module-monitor records up to this module
    int hour = 14;             // of the record time stamps

    SampleLog& ofModel(int m) {
        model = m;
        return *this;
    }
    SampleLog& charge() {
        drive = false;
        return *this;
    }
    SampleLog& withVin(std::string text) {
        vin = std::move(text);
        return *this;
    }
    SampleLog& withoutCapabilities() {
        capabilities = false;
        return *this;
    }
    SampleLog& withRows(int n) {
        rows = n;
        return *this;
    }
    SampleLog& withModulesUpTo(int module) {
        highestModule = module;
        return *this;
    }
    SampleLog& atHour(int h) {
        hour = h;
        return *this;
    }
};

inline std::string sampleLogBytes(const SampleLog& s) {
    LogBuilder log;
    const RecordTime t{12, 5, 3, s.hour, 22, 10};
    if (s.capabilities) {
        std::uint8_t byte0 = 0x20;  // separate fault record
        if (!s.vin.empty()) byte0 |= 0x80;
        const std::uint8_t byte2 = s.model == 0 ? 0x00 : s.model == 1 ? 0x01 : 0x07;
        log.capabilities(byte0, 0, byte2, t);
        if (!s.vin.empty()) log.vin(s.vin, t);
    }
    log.firmware(s.model, t);
    const std::size_t bmsLength = s.model == 0 ? 184 : 144;
    const std::uint8_t mode = s.drive ? 0x02 : 0x01;
    log.record('D', Payload(13).be16(0, 300).f32(9, 100.0f), t);
    // Some voltage and discharge current, so that the energy totals grow.
    log.record('B', Payload(bmsLength).u8(9, mode).u8(16, 100).le16(17, 0x8000 + 50), t);
    for (int m = 1; m <= s.highestModule; ++m)
        log.record('M', Payload(46).u8(0, static_cast<std::uint8_t>('0' + m)), t);
    for (int r = 0; r < s.rows; ++r) {
        RecordTime rt = t;
        rt.second = 10 + r % 50;
        log.record('D', Payload(13).be16(0, static_cast<std::uint16_t>(300 + r)).f32(9, 100.0f + r), rt);
    }
    return log.bytes();
}

inline void writeSampleLog(const std::filesystem::path& path, const SampleLog& s) {
    LogBuilder log;
    log.raw(sampleLogBytes(s));
    log.writeTo(path);
}

}  // namespace strovik::testing
