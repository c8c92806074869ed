#include "gui/ride/ride_loader.hpp"

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include <QObject>
#include <QTest>
#include <QThread>

namespace strovik::gui {

class RideLoaderTest final : public QObject {
    Q_OBJECT

private slots:
    // The bar follows what the job's token counts of the log, each figure
    // once, and the result comes after it.
    void progressIsWhatTheTokenCounted() {
        QObject receiver;
        RideLoader loader(receiver);
        std::vector<int> shown;
        bool delivered = false;
        loader.start(
            [&delivered](ReadToken& token) -> std::function<void()> {
                LogRead reading(token, 1000, "00000001.DRV");
                for (const std::uint64_t at : {250u, 250u, 1000u}) static_cast<void>(reading.goOn(at));
                return [&delivered] { delivered = true; };
            },
            [&shown](int permille) { shown.push_back(permille); });
        QTRY_VERIFY(delivered);
        QCOMPARE(shown, (std::vector<int>{250, 1000}));
    }

    // A job that throws (its memory ran out) is said on the window's thread
    // and delivers nothing; the window goes on, and the next job runs.
    void aJobThatThrowsIsToldNotTheEndOfTheProgram() {
        QObject receiver;
        RideLoader loader(receiver);
        QString why;
        loader.onFailure([&why](const QString& said) { why = said; });
        bool delivered = false;
        loader.start([&delivered](ReadToken&) -> std::function<void()> {
            throw std::bad_alloc();
            return [&delivered] { delivered = true; };
        });
        QTRY_COMPARE(why, QString::fromLatin1(std::bad_alloc().what()));
        QVERIFY(!loader.running());
        loader.start([&delivered](ReadToken&) -> std::function<void()> { return [&delivered] { delivered = true; }; });
        QTRY_VERIFY(delivered);
    }

    // A new job stops the one before, whose result never comes.
    void aNewJobStopsTheOneBefore() {
        QObject receiver;
        RideLoader loader(receiver);
        std::vector<int> delivered;
        loader.start([&delivered](ReadToken& token) -> std::function<void()> {
            while (!token.stopped()) QThread::msleep(1);
            return [&delivered] { delivered.push_back(1); };
        });
        loader.start(
            [&delivered](ReadToken&) -> std::function<void()> { return [&delivered] { delivered.push_back(2); }; });
        QTRY_COMPARE(delivered, (std::vector<int>{2}));
        QTest::qWait(50);
        QCOMPARE(delivered, (std::vector<int>{2}));
    }
};

int runRideLoaderTests(int argc, char** argv) {
    RideLoaderTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "ride_loader_test.moc"
