// Draws the same data with QCustomPlot and with Qt Charts into an
// offscreen image and prints how long each took: one series of a million
// points, and a stack of eight plots sharing one time axis (25 000 points
// each). Run it once per case and round (scripts/interleaved.py or a shell
// loop) so that both libraries are timed under the same conditions.
//
//   strovik_plot_library_bench qcp-million|charts-million|qcp-stack|charts-stack [--repeat N]

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QElapsedTimer>
#include <QImage>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <QWidget>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 1600;
constexpr int kHeight = 900;

// A speed-like trace: slow swings with noise, deterministic.
std::vector<QPointF> makeSeries(int points, int seed) {
    std::vector<QPointF> data;
    data.reserve(static_cast<std::size_t>(points));
    // An xorshift generator stays at 0 once its state is 0; this start plus the small seeds used
    // here (0 to 7) is never 0.
    std::uint32_t state = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int i = 0; i < points; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double noise = (state % 1000) / 1000.0;
        // Keys rise by 0.25, so 25 000 points end at 6249.75. Values lie between 10 and 75: 40
        // plus or minus 30, plus noise from 0 to 4.995.
        data.emplace_back(i * 0.25, 40.0 + 30.0 * std::sin(i / 5000.0 + seed) + 5.0 * noise);
    }
    return data;
}

// Time to build the widget and paint it once into an image.
double renderQcp(int plots, int pointsPerPlot) {
    QElapsedTimer timer;
    timer.start();
    QCustomPlot plot;
    plot.resize(kWidth, kHeight);
    // Removes the default axis rect, which holds cell (0, 0), so that the loop can fill the rows
    // from 0.
    plot.plotLayout()->clear();
    QCPAxis* shared = nullptr;
    for (int p = 0; p < plots; ++p) {
        auto* rect = new QCPAxisRect(&plot);  // owned by the layout
        plot.plotLayout()->addElement(p, 0, rect);
        QCPGraph* graph = plot.addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        const std::vector<QPointF> points = makeSeries(pointsPerPlot, p);
        QVector<double> keys(pointsPerPlot), values(pointsPerPlot);
        for (int i = 0; i < pointsPerPlot; ++i) {
            keys[i] = points[static_cast<std::size_t>(i)].x();
            values[i] = points[static_cast<std::size_t>(i)].y();
        }
        // The true says that the keys are already sorted, as makeSeries leaves them, so
        // QCustomPlot skips its own sort.
        graph->setData(keys, values, true);
        graph->rescaleAxes();
        if (shared == nullptr) shared = rect->axis(QCPAxis::atBottom);
    }
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    plot.toPainter(&painter, kWidth, kHeight);
    painter.end();
    // The clock started before the widget was built, so making the points counts as well, as it
    // does in renderCharts. Tearing the plot down comes after this reading.
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// Builds a column of chart views in a host widget and paints it once. The series and axes belong
// to their chart, the chart to its view and the views to the host, so they all go with the host,
// after the time is taken.
double renderCharts(int plots, int pointsPerPlot) {
    QElapsedTimer timer;
    timer.start();
    QWidget host;
    host.resize(kWidth, kHeight);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int p = 0; p < plots; ++p) {
        auto* series = new QLineSeries;
        const std::vector<QPointF> points = makeSeries(pointsPerPlot, p);
        series->replace(QList<QPointF>(points.begin(), points.end()));
        auto* chart = new QChart;
        chart->legend()->hide();
        // The series and both axes must be in the chart before attachAxis can link them.
        chart->addSeries(series);
        auto* x = new QValueAxis;
        auto* y = new QValueAxis;
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);
        x->setRange(points.front().x(), points.back().x());
        y->setRange(30.0, 80.0);
        auto* view = new QChartView(chart);
        layout->addWidget(view);
    }
    // The host is never shown, so the layout is made to place the views now, before they are
    // painted.
    layout->activate();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    host.render(&painter);
    painter.end();
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin when it is built.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s qcp-million|charts-million|qcp-stack|charts-stack [--repeat N]\n", argv[0]);
        return 2;
    }
    const std::string which = argv[1];
    int repeat = 1;
    // The option counts only right after the case name. Text that is no number gives 0 and is
    // raised to 1, so times is never empty at the median.
    if (argc >= 4 && std::strcmp(argv[2], "--repeat") == 0) repeat = std::max(1, std::atoi(argv[3]));
    std::vector<double> times;
    for (int r = 0; r < repeat; ++r) {
        if (which == "qcp-million")
            times.push_back(renderQcp(1, 1'000'000));
        else if (which == "charts-million")
            times.push_back(renderCharts(1, 1'000'000));
        else if (which == "qcp-stack")
            times.push_back(renderQcp(8, 25'000));
        else if (which == "charts-stack")
            times.push_back(renderCharts(8, 25'000));
        else
            return 2;
    }
    std::sort(times.begin(), times.end());
    // For an even count this is the upper of the two middle times: with 4 runs, index 2.
    std::printf("%s: median %.3f s over %d\n", which.c_str(), times[times.size() / 2], repeat);
    return 0;
}
