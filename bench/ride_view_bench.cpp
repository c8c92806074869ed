// Times the window's ride view on a folder of logs, offscreen: from
// selecting a log to its plots drawn, and then the frames of zooming in
// step by step and panning across the whole log (each replot timed).
//
//   strovik_ride_view_bench FOLDER [LOGNAME]
//
// Prints: the milliseconds to the drawn ride, and the count, median and
// largest frame time of the zoom and pan steps.

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <qcustomplot.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "core/app/folder_scan.hpp"
#include "core/app/selection.hpp"
#include "gui/ride/ride_view.hpp"
#include "plot/ride_plot.hpp"
#include "testing/fake_ui_port.hpp"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER [LOGNAME]\n", argv[0]);
        return 2;
    }
    strovik::AppState state;
    strovik::testing::FakeUiPort port;
    if (strovik::scanLogFolder(state, argv[1], port) != strovik::ScanOutcome::Scanned || state.fileNameList.empty())
        return 2;
    std::size_t index = 0;
    if (argc > 2) {
        const std::string names[] = {argv[2]};
        if (!strovik::selectByNames(state, names).empty()) return 2;
        while (!state.fileNameList[index].checked) ++index;
    }

    strovik::gui::RideView view;
    view.resize(1400, 700);
    view.show();
    QEventLoop wait;
    qint64 shownMs = -1;
    QObject::connect(&view, &strovik::gui::RideView::rideShown, [&](qint64 ms) {
        shownMs = ms;
        wait.quit();
    });
    view.showLog(state, index);
    wait.exec();
    QApplication::processEvents();

    // Frames as a user's zoom and pan make them: each step moves the range
    // and draws at once (the finer rows of a window come later, off the
    // window's thread, and are drawn as one more frame when they arrive).
    QCustomPlot* plot = view.plotWidget();
    strovik::plot::RidePlot* ride = view.ridePlot();
    std::vector<double> frames;
    auto frame = [&] {
        QElapsedTimer t;
        t.start();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        frames.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    };
    QObject::connect(&view, &strovik::gui::RideView::windowRead, [&] { frame(); });
    const auto full = ride->timeRange();
    for (int step = 0; step < 12; ++step) {  // zoom in by halves, around the middle
        const auto [lo, hi] = ride->timeRange();
        const double mid = (lo + hi) / 2, half = (hi - lo) / 4;
        ride->setTimeRange(mid - half, mid + half);
        frame();
        QApplication::processEvents();
    }
    for (int step = 0; step < 40; ++step) {  // pan by a fifth, letting finer rows arrive now and then
        const auto [lo, hi] = ride->timeRange();
        const double shift = (hi - lo) / 5;
        ride->setTimeRange(lo + shift, hi + shift);
        frame();
        QElapsedTimer idle;
        idle.start();
        while (idle.elapsed() < 30) QApplication::processEvents();
    }
    ride->setTimeRange(full.first, full.second);
    frame();
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    std::printf("ride drawn %lld ms after selection; %zu frames, median %.1f ms, largest %.1f ms\n",
                static_cast<long long>(shownMs), sorted.size(), sorted[sorted.size() / 2], sorted.back());
    return 0;
}
