// The picture's layout, on small made-up series: a log without rows reads
// as a sentence, the time axis names the date once the plots cross
// midnight, legends stand above the plots and short plots get few value
// ticks.

#include "plot/ride_plot.hpp"

#include <QTest>
#include <qcustomplot.h>

namespace strovik::plot {

namespace {

// Log clock seconds of 2015-03-01 00:00:00.
constexpr double kMarch1 = 478483200.0;

// A straight ramp of exact rows: the value at each time is the seconds since `from`. `to` must lie
// after `from`, since a zero step would never end the loop. One hour gives steps of 72 s and 51
// points, both ends included.
ride::Series series(const std::string& title, double from, double to) {
    ride::Series s;
    s.title = title;
    s.found = true;
    s.exact.emplace();
    for (double t = from; t <= to; t += (to - from) / 50) s.exact->push_back({t, t - from});
    return s;
}

// Tick labels are worked out during a replot, so one must come before they are read. The lowest
// plot is asked because, unless told otherwise, it alone writes the times; the picture must hold
// at least one plot.
QStringList timeLabels(QCustomPlot& plot, const RidePlot& picture) {
    plot.replot();
    return picture.rects().back()->axis(QCPAxis::atBottom)->tickVectorLabels().toList();
}

}  // namespace

// QTest runs each private slot as a test, except that a slot ending in _data supplies the rows for
// the test it is named after.
class RidePlotTest : public QObject {
    Q_OBJECT

private slots:
    void aLogWithoutRowsShowsASentence() {
        QCustomPlot plot;
        RidePlot picture(plot);
        // A plot is asked for although there are no series, so the missing rows alone must keep it
        // from being laid out.
        picture.show({{"Speed (MPH)"}}, {}, {}, QStringLiteral("00000001.DRV   no rows"));
        QVERIFY(picture.rects().empty());
        QStringList texts;
        // The cast gives null for whatever is not a text element, so just the texts are gathered,
        // in layout order.
        for (int i = 0; i < plot.plotLayout()->elementCount(); ++i)
            if (auto* text = qobject_cast<QCPTextElement*>(plot.plotLayout()->elementAt(i))) texts << text->text();
        QCOMPARE(texts, (QStringList{"00000001.DRV   no rows", QString::fromUtf8(kNoRowsSentence)}));
    }

    void theTimeAxisNamesTheDateAcrossMidnight_data() {
        QTest::addColumn<double>("from");
        QTest::addColumn<double>("to");
        QTest::addColumn<bool>("dated");
        QTest::newRow("an afternoon") << kMarch1 + 13 * 3600.0 << kMarch1 + 17 * 3600.0 << false;
        // 22:00 to 12:00 the next day (hour 36): shorter than a day, yet it crosses midnight.
        QTest::newRow("a night's charge") << kMarch1 + 22 * 3600.0 << kMarch1 + 36 * 3600.0 << true;
        QTest::newRow("several days") << kMarch1 << kMarch1 + 4 * 86400.0 << true;
    }

    void theTimeAxisNamesTheDateAcrossMidnight() {
        QFETCH(double, from);
        QFETCH(double, to);
        QFETCH(bool, dated);
        QCustomPlot plot;
        plot.resize(900, 400);
        RidePlot picture(plot);
        picture.show({{"Speed (MPH)"}}, {series("Speed (MPH)", from, to)}, {}, QStringLiteral("heading"));
        const QStringList labels = timeLabels(plot, picture);
        // Without this, an empty label list would pass both checks below.
        QVERIFY(labels.size() >= 2);
        // The prefix fits the 1st to the 9th of March; the longest row ends on the 5th.
        for (const QString& label : labels)
            QVERIFY2(label.contains(QStringLiteral("2015-03-0")) == dated, qPrintable(labels.join(" | ")));
        // No two ticks read alike.
        QCOMPARE(QSet<QString>(labels.begin(), labels.end()).size(), labels.size());
    }

    // Legends above the data, never inside a plot; a low plot gets fewer
    // value ticks than a tall one, and its labels do not touch.
    void legendsStandAboveThePlotsAndShortPlotsHaveFewTicks() {
        QCustomPlot plot;
        RidePlot picture(plot);
        ride::PlotStack stack;
        std::vector<ride::Series> all;
        for (int i = 0; i < 8; ++i) {
            const std::string title = "Column " + std::to_string(i);
            stack.push_back({title});
            all.push_back(series(title, kMarch1, kMarch1 + 3600));
        }
        picture.show(stack, all, {}, QStringLiteral("heading"));
        // The least height allowed for eight plots, then a roomy one; the legend checks further
        // down see the layout left by the second.
        for (int height : {minimumPlotsHeight(8), 1600}) {
            plot.setViewport(QRect(0, 0, 900, height));
            plot.replot();
            for (QCPAxisRect* rect : picture.rects()) {
                // QCustomPlot's own default legend sits in this inset layout, so it must be empty.
                QVERIFY(rect->insetLayout()->elementCount() == 0);
                QCPAxis* values = rect->axis(QCPAxis::atLeft);
                const QVector<double> ticks = values->tickVector();
                QVERIFY(ticks.size() >= 2);
                const QFontMetrics metrics(values->tickLabelFont());
                // Pixels grow downwards while values grow upwards, hence the absolute distance.
                // More than one text height between neighbours keeps their labels apart.
                for (qsizetype i = 1; i < ticks.size(); ++i)
                    QVERIFY2(std::abs(values->coordToPixel(ticks[i]) - values->coordToPixel(ticks[i - 1])) >
                                 metrics.height(),
                             qPrintable(QString::number(height)));
            }
        }
        for (std::size_t i = 0; i < picture.rects().size(); ++i) {
            // Row 0 is the heading, then each plot takes a legend row and a plot row: plot 0 has
            // its legend in row 1, plot 7 in row 15.
            auto* row = qobject_cast<QCPLayoutGrid*>(plot.plotLayout()->element(1 + 2 * static_cast<int>(i), 0));
            QVERIFY(row != nullptr);
            auto* legend = qobject_cast<QCPLegend*>(row->element(0, 0));
            QVERIFY(legend != nullptr && legend->itemCount() == 1);
            QVERIFY(legend->outerRect().height() > 0);
            // A QRect's bottom is its last row inside, so a legend ending just above its plot has
            // a bottom one less than the plot's top; the check leaves two pixels of slack.
            QVERIFY(legend->outerRect().bottom() <= picture.rects()[i]->outerRect().top() + 1);
        }
    }

    // A charge goes nowhere: its heading says what went into the battery.
    void theHeadingSuitsTheKindOfLog() {
        // Ride and charge figures are all filled in, so what a heading leaves out depends on the
        // kind of log and not on an empty field.
        ride::RideSummary s;
        s.rows = 12;
        s.start = "2015-03-01 10:00:00";
        s.endTime = "2015-03-01 11:00:00";
        s.distance = "12.40";
        s.topSpeed = "61.0";
        s.energy = "1.512";
        s.energyCharged = "3.205";
        s.chargeAh = "29.80";
        const QString ride = rideHeading("00000001.DRV", s, ride::RideKind::Ride);
        QVERIFY2(ride.contains("12.40 mi") && ride.contains("1.512 kWh"), qPrintable(ride));
        const QString charge = rideHeading("00000002.CHG", s, ride::RideKind::Charge);
        QVERIFY2(charge.contains("charged 3.205 kWh") && charge.contains("29.80 Ah"), qPrintable(charge));
        QVERIFY2(!charge.contains(" mi") && !charge.contains("MPH"), qPrintable(charge));
        // The other figures stay filled: the row count by itself must decide this ending.
        s.rows = 0;
        QVERIFY(rideHeading("00000002.CHG", s, ride::RideKind::Charge).endsWith("no rows"));
    }
};

// Returns 0 when every test passed, as qExec does.
int runRidePlotTests(int argc, char** argv) {
    RidePlotTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::plot

#include "ride_plot_test.moc"
