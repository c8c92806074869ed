// The stick's picture when some of its plots have no point at all (a
// stick of rides without a usable charge): the empty plot keeps the
// others' dates and shows no values it does not have.

#include "plot/health_plot.hpp"

#include <QTest>
#include <qcustomplot.h>

namespace strovik::plot {

namespace {

// Log clock seconds of 2015-03-01 00:00:00, and the axis' seconds for it.
constexpr std::int64_t kMarch1 = 478483200;

health::NamedHealth ride(const std::string& name, std::int64_t start, double resistance) {
    health::NamedHealth log;
    log.fileName = name;
    log.health.startSeconds = start;
    log.health.resistanceMohm = resistance;
    log.health.odometerMiles = 100.0;
    return log;
}

}  // namespace

class HealthPlotTest : public QObject {
    Q_OBJECT

private slots:
    void aPlotWithoutPointsTakesTheOthersDates() {
        QCustomPlot widget;
        widget.resize(800, 900);
        HealthPlot picture(widget);
        const std::vector<health::NamedHealth> logs = {ride("00000001.DRV", kMarch1, 24.0),
                                                       ride("00000002.DRV", kMarch1 + 200 * 86400, 25.0)};
        picture.show(logs, health::StickHealth{}, HealthPlot::Heading::None);
        widget.replot();
        const QList<QCPAxisRect*> rects = widget.axisRects();
        QCOMPARE(rects.size(), kHealthPlots);
        // Capacity has no point; resistance has both logs.
        const QCPRange capacity = rects[0]->axis(QCPAxis::atBottom)->range();
        const QCPRange resistance = rects[1]->axis(QCPAxis::atBottom)->range();
        QCOMPARE(capacity.lower, resistance.lower);
        QCOMPARE(capacity.upper, resistance.upper);
        QVERIFY(!rects[0]->axis(QCPAxis::atLeft)->tickLabels());
        QVERIFY(rects[1]->axis(QCPAxis::atLeft)->tickLabels());
        for (const QString& label : rects[0]->axis(QCPAxis::atBottom)->tickVectorLabels())
            QVERIFY2(label.startsWith(QStringLiteral("2015") + QChar('-')) ||
                         label.startsWith(QStringLiteral("2016") + QChar('-')),
                     qPrintable(label));
    }

    // The list gives the logs in its own order, not by date: every point
    // lies within its plot's dates, and a click on it finds its own log.
    void pointsOutOfDateOrderAreAllDrawnAndFoundAgain() {
        QCustomPlot widget;
        widget.resize(800, 900);
        HealthPlot picture(widget);
        const std::vector<health::NamedHealth> logs = {ride("00000003.DRV", kMarch1 + 400 * 86400, 26.0),
                                                       ride("00000001.DRV", kMarch1, 24.0),
                                                       ride("00000002.DRV", kMarch1 + 100 * 86400, 25.0)};
        picture.show(logs, health::StickHealth{}, HealthPlot::Heading::None);
        widget.replot();
        const QCPAxisRect* resistance = widget.axisRects()[1];
        int seen = 0;
        for (int g = 0; g < widget.graphCount(); ++g) {
            const QCPGraph* graph = widget.graph(g);
            if (graph->keyAxis() != resistance->axis(QCPAxis::atBottom) || graph->dataCount() == 0) continue;
            const QCPRange dates = graph->keyAxis()->range();
            for (int i = 0; i < graph->dataCount(); ++i) {
                const double key = graph->data()->at(i)->key;
                QVERIFY2(dates.contains(key), qPrintable(QString::number(i)));
                const std::optional<std::size_t> log = picture.logAt(graph, i);
                QVERIFY(log.has_value());
                QCOMPARE(graph->data()->at(i)->value, *logs[*log].health.resistanceMohm);
                ++seen;
            }
        }
        QCOMPARE(seen, 3);
    }
};

int runHealthPlotTests(int argc, char** argv) {
    HealthPlotTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::plot

#include "health_plot_test.moc"
