#include "core/platform/worker_threads.hpp"

#include <atomic>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

namespace strovik::platform {
namespace {

// What a thread throws is the work's failure where the threads are
// joined, told as it happens, and keeps the program running; the threads
// that did not fail run to their end.
TEST(WorkerThreads, WhatAThreadThrowsIsThrownWhereTheyAreJoined) {
    struct Case {
        const char* name;
        void (*fail)();
        std::string said;
    };
    for (const Case& c : {
             Case{"out of memory", [] { throw std::bad_alloc(); }, std::bad_alloc().what()},
             Case{"an error", [] { throw std::runtime_error("disk gone"); }, "disk gone"},
             Case{"no std::exception", [] { throw 7; }, "unknown failure"},
         }) {
        SCOPED_TRACE(c.name);
        std::atomic<int> told{0};
        std::atomic<int> finished{0};
        std::string caught;
        {
            WorkerThreads threads(WorkerThreads::kNoLimit, [&](const std::exception_ptr& failure) {
                ++told;
                EXPECT_EQ(failureText(failure), c.said);
            });
            ASSERT_TRUE(threads.start([&] { c.fail(); }));
            ASSERT_TRUE(threads.start([&] { ++finished; }));
            try {
                threads.join();
            } catch (...) {
                caught = failureText(std::current_exception());
            }
        }
        EXPECT_EQ(caught, c.said);
        EXPECT_EQ(told.load(), 1);
        EXPECT_EQ(finished.load(), 1);
    }
}

TEST(WorkerThreads, AFailureIsThrownOnceAndAThreadBeyondTheLimitIsRefused) {
    WorkerThreads threads(1);
    ASSERT_TRUE(threads.start([] { throw std::runtime_error("once"); }));
    EXPECT_FALSE(threads.start([] {}));
    EXPECT_THROW(threads.join(), std::runtime_error);
    EXPECT_NO_THROW(threads.join());
    EXPECT_EQ(threads.size(), 1u);
}

}  // namespace
}  // namespace strovik::platform
