// The ride's reading of a log over a source that ends cleanly or fails:
// a read error is damage, never the log's end.

#include <gtest/gtest.h>

#include <ios>
#include <streambuf>
#include <string>
#include <vector>

#include "core/ride/log_row_source.hpp"
#include "testing/sample_logs.hpp"

namespace strovik::ride {
namespace {

using testing::SampleLog;
using testing::sampleLogBytes;

// Gives `bytes`, then the end of the file or, when `failsAfter`, a read
// error as the plain-file reader reports one (it throws). Like a read of
// the system, a request it can only partly meet gets what there is; the
// error comes with the next.
class ScriptedSource final : public std::streambuf {
public:
    ScriptedSource(std::string bytes, bool failsAfter) : bytes_(std::move(bytes)), failsAfter_(failsAfter) {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

protected:
    std::streamsize xsgetn(char_type* dest, std::streamsize count) override {
        const std::streamsize held = egptr() - gptr();
        if (held == 0) {
            (void)underflow();  // throws when it fails
            return 0;
        }
        const std::streamsize given = held < count ? held : count;
        traits_type::copy(dest, gptr(), static_cast<std::size_t>(given));
        gbump(static_cast<int>(given));
        return given;
    }
    int_type underflow() override {
        if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
        if (failsAfter_) throw std::ios_base::failure("read error");
        return traits_type::eof();
    }

private:
    std::string bytes_;
    bool failsAfter_;
};

class RowCount final : public RideConsumer {
public:
    void begin(std::span<const columns::Column>) override {}
    void row(const RideRow&) override { ++rows; }
    void end(LogOutcome how) override { ended = how; }

    int rows = 0;
    LogOutcome ended = LogOutcome::Stopped;
};

// A read that fails loses what it was reading; what came before it stays.
// The log is many reading buffers long, so that rows come before the error.
TEST(LogRowSource, ReadErrorIsDamageNeverTheEnd) {
    constexpr int kRows = 40000;
    const std::string whole = sampleLogBytes(SampleLog().ofModel(0).withRows(kRows));
    ASSERT_GT(whole.size(), 4u * 65536u);
    // The log with fewer rows is the start of the longer one: it ends
    // between two records, where a clean end is a whole log.
    const std::string atRecord = sampleLogBytes(SampleLog().ofModel(0).withRows(kRows / 2));
    ASSERT_EQ(whole.compare(0, atRecord.size(), atRecord), 0);
    struct Case {
        std::string name;
        const std::string& bytes;
        bool fails;
        LogOutcome end;
    };
    for (const Case& c : {
             Case{"whole", whole, false, LogOutcome::Ok},
             Case{"error after the whole log", whole, true, LogOutcome::Damaged},
             Case{"ends between records", atRecord, false, LogOutcome::Ok},
             Case{"error between records", atRecord, true, LogOutcome::Damaged},
         }) {
        SCOPED_TRACE(c.name);
        ScriptedSource source(c.bytes, c.fails);
        RowCount count;
        RideConsumer* consumers[] = {&count};
        const LogOutcome end = readRideRows({.path = {}, .model = 0, .moduleColumns = 0}, source, consumers);
        EXPECT_EQ(end, c.end);
        EXPECT_EQ(count.ended, c.end);
        // Every row when whole (the deciding one and those after it); some,
        // not all, before an error.
        const int rows = 1 + (&c.bytes == &whole ? kRows : kRows / 2);
        if (c.fails) {
            EXPECT_GT(count.rows, 0);
            EXPECT_LT(count.rows, rows);
        } else {
            EXPECT_EQ(count.rows, rows);
        }
    }
}

}  // namespace
}  // namespace strovik::ride
