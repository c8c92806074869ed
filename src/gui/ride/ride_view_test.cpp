// The ride view inside the real panel, offscreen: a log selected in the
// list shows its ride; a column is added through the filter; the plots zoom
// with the keys and then show the window's exact rows; a fault episode in
// the list brings its time into view; "Save Image" writes PNG and SVG.

#include "gui/ride/ride_view.hpp"

#include <fstream>
#include <memory>

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <qcustomplot.h>

#include "core/columns/time_stamp.hpp"
#include "core/ride/figure_text.hpp"
#include "gui/gui_test_support.hpp"
#include "gui/main_panel.hpp"
#include "gui/ride/generated_logs.hpp"
#include "plot/ride_plot.hpp"
#include "testing/file_times.hpp"

namespace strovik::gui {

using namespace testing;

// The tests share one panel and one folder of two generated logs. Qt Test runs the private slots
// in the order they are declared, and several tests start from the selection, plots and zoom the
// one before left. A test that changes the log or the plots therefore puts them back, or a later
// one begins with shown(0).
class RideViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> logs_;
    std::unique_ptr<FakeDialogs> dialogs_;
    // Declared last and so destroyed first, because the panel works with the dialogs handed to it
    // by reference.
    std::unique_ptr<MainPanel> panel_;

    QTreeWidget* list() const { return panel_->window()->findChild<QTreeWidget*>("PANEL_LOGLIST"); }
    RideView* view() const { return panel_->rideView(); }
    QString summary(const QString& label) const {
        auto* table = view()->findChild<QTableWidget*>("RIDE_SUMMARY");
        for (int r = 0; r < table->rowCount(); ++r)
            if (table->item(r, 0)->text() == label) return table->item(r, 1)->text();
        // A missing label comes back as words, so a failed comparison prints "(no Rows)" instead
        // of an empty string.
        return QStringLiteral("(no %1)").arg(label);
    }
    // Selects a row as a click on its text would, and waits for its ride.
    bool select(int row) {
        QSignalSpy shown(view(), &RideView::rideShown);
        const QRect text = list()->visualItemRect(list()->topLevelItem(row));
        // On the label, clear of the tick box.
        QTest::mouseClick(list()->viewport(), Qt::LeftButton, {},
                          QPoint(list()->columnWidth(0) * 3 / 4, text.center().y()));
        // True only if the click made the row current and a ride was then shown within 20 seconds.
        // The wait counts signals that arrive while it runs, not earlier ones.
        return list()->indexOfTopLevelItem(list()->currentItem()) == row && shown.wait(20000);
    }
    // The ride of a row shown, selected now or before.
    bool shown(int row) {
        // With the row current, its ride there and no read running, there is no new signal to wait
        // for, so the click is skipped. A read still under way goes on to select.
        if (list()->indexOfTopLevelItem(list()->currentItem()) == row && view()->ride() != nullptr &&
            !view()->reading())
            return true;
        return select(row);
    }

private slots:
    void initTestCase() {
        logs_ = std::make_unique<QTemporaryDir>();
        int minute = 0;
        // The tests count on the order in the list: row 0 is the ride, row 1 the charge.
        for (auto [name, model, charge] : {std::tuple{"00000001.DRV", 2, false}, std::tuple{"00000002.CHG", 1, true}}) {
            const std::string path = logs_->filePath(QString::fromLatin1(name)).toStdString();
            writeGeneratedLog(path, model, charge, 1800, 5);
            strovik::testing::setModificationTime(path, {2015, 3, 1, 9, minute++, 0});
        }
        // The dialogs must exist before the panel is loaded, which takes them by reference.
        dialogs_ = std::make_unique<FakeDialogs>();
        panel_ = MainPanel::load(realPanelFile(), *dialogs_);
        QVERIFY(panel_);
        panel_->window()->resize(1280, 960);
        panel_->window()->show();
        // The tests click at positions inside the widgets, so the window has to be up and laid out
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(panel_->window()));
        panel_->openFolderLater(logs_->path());
        // The folder is opened later, not within the call, so the list is polled until both logs
        // are in it.
        QTRY_COMPARE_WITH_TIMEOUT(list()->topLevelItemCount(), 2, 30000);
    }

    void selectingALogShowsItsRideButTickingDoesNot() {
        QVERIFY(select(0));
        QCOMPARE(summary("Rows"), QString::number(view()->ride()->summary.rows));
        QVERIFY(view()->ride()->summary.rows > 7000);
        QVERIFY(!summary("Top Speed (MPH)").isEmpty());
        // A ride's default plots: speed, power, current, charge, temperatures, cells, imbalance.
        QCOMPARE(view()->ridePlot()->rects().size(), std::size_t{7});
        QVERIFY(view()->faultList()->count() > 5);

        // A new spy starts at zero, so the ride shown by the selection above is not counted.
        QSignalSpy shown(view(), &RideView::rideShown);
        list()->topLevelItem(1)->setCheckState(0, Qt::Checked);
        // There is no signal for nothing happening, so the event loop gets a fixed time in which a
        // ride could wrongly appear.
        QTest::qWait(200);
        QCOMPARE(shown.count(), 0);
        // initTestCase stamped the files with 2015, so a start in 2013 cannot come from the file's
        // own time.
        QCOMPARE(view()->ride()->summary.start.substr(0, 4), std::string("2013"));

        QVERIFY(select(1));  // a charge: its own default plots
        QVERIFY(view()->plots().front() == std::vector<std::string>{"Battery Current (A)"});
        // Back to the ride, which the next test takes as already shown.
        QVERIFY(select(0));
    }

    void aColumnIsAddedThroughTheFilter() {
        const std::size_t before = view()->ridePlot()->rects().size();
        // Typed in lower case, yet it has to find "Module 3 SOC(%)": the filter ignores case.
        QTest::keyClicks(view()->columnFilter(), "module 3 soc");
        QCOMPARE(view()->columnChoice()->count(), 1);
        QCOMPARE(view()->columnChoice()->currentText(), QStringLiteral("Module 3 SOC(%)"));
        QSignalSpy read(view()->plotWidget(), &QCustomPlot::afterReplot);
        QTest::mouseClick(view()->findChild<QPushButton*>("RIDE_ADD"), Qt::LeftButton);
        QVERIFY2(view()->columnFilter()->text().isEmpty(), "the next column is looked for afresh");
        QVERIFY(view()->columnChoice()->count() > 1);
        QTRY_VERIFY_WITH_TIMEOUT(!view()->reading(), 20000);
        QCOMPARE(view()->ridePlot()->rects().size(), before + 1);
        // The axis counts seconds, so this looks ten minutes after the start of the log.
        const auto values = view()->ridePlot()->valuesAt(view()->ridePlot()->fullRange()->first + 600);
        QVERIFY(std::any_of(values.begin(), values.end(),
                            [](const auto& v) { return v.first == "Module 3 SOC(%)" && !v.second.empty(); }));
        QVERIFY(!view()->addColumn(QStringLiteral("Fault List")));  // not a number
        // Taking the column out again leaves the default plots for the tests that follow.
        QVERIFY(view()->removeColumn(QStringLiteral("Module 3 SOC(%)")));
        QCOMPARE(view()->ridePlot()->rects().size(), before);
    }

    void zoomingShowsTheExactRowsOfTheWindow() {
        QCustomPlot* plot = view()->plotWidget();
        plot->setFocus();
        const auto full = view()->ridePlot()->timeRange();
        // Made before the keys are pressed, since the finer rows are read by a timer that starts
        // once the range changes.
        QSignalSpy finer(view(), &RideView::windowRead);
        // Each key press halves the span, so six leave 1/64 of the log, well under the quarter
        // below which readWindowIfZoomed reads the exact rows. Multiplied by 64, the span must
        // give the whole again.
        for (int i = 0; i < 6; ++i) QTest::keyClick(plot, Qt::Key_Plus);
        const auto zoomed = view()->ridePlot()->timeRange();
        QVERIFY(std::abs((zoomed.second - zoomed.first) * 64 - (full.second - full.first)) < 1e-6 * full.second);
        QVERIFY(finer.wait(20000));
        QVERIFY(view()->windowShown());
        // Under the cursor: one row's cell, no longer a bucket's range.
        const auto values = view()->ridePlot()->valuesAt((zoomed.first + zoomed.second) / 2);
        for (const auto& [title, text] : values) QVERIFY2(text.find(" – ") == std::string::npos, title.c_str());
        // One press moves the view later by a fifth of the span shown.
        QTest::keyClick(plot, Qt::Key_Right);
        QVERIFY(view()->ridePlot()->timeRange().first > zoomed.first);
        QTest::keyClick(plot, Qt::Key_Home);
        QCOMPARE(view()->ridePlot()->timeRange(), full);
    }

    void aFaultEpisodeInTheListBringsItsTimeIntoView() {
        QListWidget* faults = view()->faultList();
        // The last item is compared with the last episode of the ride, so the list has to keep the
        // episodes' order.
        const int last = faults->count() - 1;
        QTest::mouseClick(faults->viewport(), Qt::LeftButton, {}, faults->visualItemRect(faults->item(last)).center());
        const auto range = view()->ridePlot()->timeRange();
        const ride::FaultEpisode& e = view()->ride()->episodes.episodes.back();
        // The episode's time is in plain seconds; the offset moves it onto the plot's axis, where
        // timeRange and faultsAt count.
        const double from = static_cast<double>(*columns::timestampSeconds(e.firstTimestamp)) + plot::kAxisEpochOffset;
        // jumpToFault leaves a margin of at least 30 seconds, or twice the episode's length if
        // that is more: 10 seconds get 30 on either side, 20 seconds get 40. The beginning
        // therefore lies strictly inside the range.
        QVERIFY(range.first < from && from < range.second);
        // Half a second in, to ask within the episode and not on its very edge.
        QVERIFY(!view()->ridePlot()->faultsAt(from + 0.5).empty());
    }

    void saveImageWritesPngAndSvg() {
        QTemporaryDir out;
        for (const QString& name : {QStringLiteral("ride.png"), QStringLiteral("ride.svg")}) {
            const QString path = out.filePath(name);
            // Stands in for the file dialog, which would otherwise block the test. The path is
            // captured by value because the view keeps the function after this pass of the loop
            // has ended.
            view()->chooseImagePath = [path](QWidget*, const QString&) { return path; };
            QTest::mouseClick(view()->findChild<QPushButton*>("RIDE_SAVE_IMAGE"), Qt::LeftButton);
            QFile file(path);
            // The file is opened right after the click, so the image has to be written by the time
            // the click returns.
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            const QByteArray head = file.read(256);
            // A PNG is known by its first four bytes; an SVG may begin with an XML declaration, so
            // its tag is looked for within the 256 bytes read.
            QVERIFY(name.endsWith("png") ? head.startsWith("\x89PNG") : head.contains("<svg"));
        }
        QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 2);  // no temporaries left
    }

    void theValueLineForgetsTheLogBefore() {
        QVERIFY(shown(0));
        QCustomPlot* plot = view()->plotWidget();
        // A move with no button held, sent straight to the plot, passes through
        // RideView::eventFilter and fills the value line before sendEvent returns.
        QMouseEvent move(QEvent::MouseMove, QPointF(plot->rect().center()), plot->mapToGlobal(plot->rect().center()),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(plot, &move);
        QVERIFY(view()->valueLine()->text().contains("Battery"));
        QVERIFY(select(1));
        // showValuesAt sets the time and the values in bold, while the plain "Shown:" line has no
        // markup. Without a bold tag, no value of the earlier log can be left.
        QVERIFY(!view()->valueLine()->text().contains("<b>"));
        QVERIFY(select(0));
    }

    // Show All: the kind's own plots again, over the whole log; every
    // column keeps its colour through plots removed and brought back.
    void showAllBringsBackTheKindsPlotsInTheirColours() {
        QVERIFY(shown(0));
        // Whatever is plotted now is taken as the kind's own set, so the tests before must have
        // removed the columns they added.
        const ride::PlotStack defaults = view()->plots();
        QMap<QString, QColor> colours;
        auto colourOfGraphs = [&] {
            QMap<QString, QColor> c;
            QCustomPlot* plot = view()->plotWidget();
            // Graphs without a name, such as the one for the shading, belong to no column and are
            // passed over.
            for (int i = 0; i < plot->graphCount(); ++i)
                if (!plot->graph(i)->name().isEmpty()) c[plot->graph(i)->name()] = plot->graph(i)->pen().color();
            return c;
        };
        colours = colourOfGraphs();
        const QString first = QString::fromStdString(defaults.front().front());
        QVERIFY(view()->removeColumn(first));
        const QMap<QString, QColor> left = colourOfGraphs();
        QVERIFY(!left.isEmpty() && !left.contains(first));
        // The plots that remain must keep their colours although the first one is gone, so a
        // colour cannot depend on a plot's place.
        for (auto it = left.cbegin(); it != left.cend(); ++it) QCOMPARE(it.value(), colours.value(it.key()));
        // Four halvings leave 1/16 of the log in view, so that Show All has a range to restore as
        // well as a plot.
        for (int i = 0; i < 4; ++i) QTest::keyClick(view()->plotWidget(), Qt::Key_Plus);
        QTest::mouseClick(view()->findChild<QPushButton*>("RIDE_SHOW_ALL"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!view()->reading(), 20000);
        QVERIFY(view()->plots() == defaults);
        QCOMPARE(view()->ridePlot()->timeRange(), *view()->ridePlot()->fullRange());
        QVERIFY(colourOfGraphs() == colours);
    }

    // Dragging or the arrow keys stop at the data's ends, the span shown
    // kept; zooming out stops at the whole log.
    void panningStopsAtTheDataEnds() {
        QVERIFY(shown(0));
        QCustomPlot* plot = view()->plotWidget();
        const auto full = *view()->ridePlot()->fullRange();
        // Three halvings leave the middle eighth of the log, with 7/16 of it on either side.
        for (int i = 0; i < 3; ++i) QTest::keyClick(plot, Qt::Key_Plus);
        const auto zoomed = view()->ridePlot()->timeRange();
        const double span = zoomed.second - zoomed.first;
        // A press moves a fifth of the span, here 1/40 of the log, so the start is reached at the
        // 18th press. The other twelve must change nothing, neither the start nor the span.
        for (int i = 0; i < 30; ++i) QTest::keyClick(plot, Qt::Key_Left);
        QCOMPARE(view()->ridePlot()->timeRange().first, full.first);
        QVERIFY(std::abs(view()->ridePlot()->timeRange().second - full.first - span) < 1e-6 * span);
        // Dragged towards the end, far beyond it.
        const QPoint centre = plot->rect().center();
        // Each drag covers half the plot's width, about half the span or 1/16 of the log. Some 14
        // would cross the 7/8 that lie ahead, so 40 push well against the end.
        for (int i = 0; i < 40; ++i) {
            QTest::mousePress(plot, Qt::LeftButton, {}, centre);
            QTest::mouseMove(plot, centre + QPoint(-plot->width() / 4, 0));
            QTest::mouseMove(plot, centre + QPoint(-plot->width() / 2, 0));
            QTest::mouseRelease(plot, Qt::LeftButton, {}, centre + QPoint(-plot->width() / 2, 0));
        }
        QCOMPARE(view()->ridePlot()->timeRange().second, full.second);
        QVERIFY(std::abs(full.second - view()->ridePlot()->timeRange().first - span) < 1e-6 * span);
        // Three doublings bring the eighth back to the whole log; the other five must stop there.
        for (int i = 0; i < 8; ++i) QTest::keyClick(plot, Qt::Key_Minus);
        QCOMPARE(view()->ridePlot()->timeRange(), full);
    }

    // Only the episodes selected in the list are shaded: a long charge
    // with a lasting fault is not covered from end to end.
    void onlyTheSelectedEpisodesAreShaded() {
        QVERIFY(shown(0));
        QCustomPlot* plot = view()->plotWidget();
        // Replots before counting, so that the number is that of the shading as drawn.
        auto shaded = [&] {
            plot->replot();
            return plot->graph(0)->data()->size();  // the first plot's shading
        };
        view()->faultList()->clearSelection();
        QCOMPARE(shaded(), 0);
        // Selecting from code shades the episode without jumping to it, as only a click or an
        // activation does that. Home then shows the whole log, so the episode is in view wherever
        // the test before left the range.
        view()->faultList()->item(0)->setSelected(true);
        QTest::keyClick(plot, Qt::Key_Home);
        const int one = shaded();
        QVERIFY(one > 0);
        view()->faultList()->selectAll();
        // The first episode is still among those selected, so there cannot be less shading than
        // for it alone.
        QVERIFY(shaded() >= one);
        view()->faultList()->clearSelection();
    }

    void saveImageProposesTheLogAndItsStartInTheFolderUsedLast() {
        QVERIFY(shown(0));
        QTemporaryDir out;
        QStringList proposed;
        view()->chooseImagePath = [&](QWidget*, const QString& name) {
            proposed << name;
            return out.filePath("picture.png");
        };
        // Saved twice, because the first save is what sets the folder the second one must propose.
        for (int i = 0; i < 2; ++i)
            QTest::mouseClick(view()->findChild<QPushButton*>("RIDE_SAVE_IMAGE"), Qt::LeftButton);
        // Colons cannot stand in a file name on every platform, so a start at 10:20:30 is proposed
        // as 10-20-30.
        const QString name = QStringLiteral("00000001.DRV %1.png")
                                 .arg(QString::fromStdString(view()->ride()->summary.start).replace(':', '-'));
        QCOMPARE(proposed.size(), 2);
        // Only the name is compared the first time, as the folder depends on what was saved
        // before; the second time the whole path must match.
        QCOMPARE(QFileInfo(proposed[0]).fileName(), name);
        QCOMPARE(proposed[1], QDir(out.path()).filePath(name));
    }

    // strovik FOLDER LOG: the folder listed, LOG (any case) selected.
    void aLogNamedAtStartUpIsShown() {
        QSignalSpy shown(view(), &RideView::rideShown);
        // The log is named in lower case while the file ends in ".CHG", so the match has to ignore
        // case.
        panel_->openFolderLater(logs_->path(), QStringLiteral("00000002.chg"));
        QVERIFY(shown.wait(20000));
        QCOMPARE(list()->indexOfTopLevelItem(list()->currentItem()), 1);
        QVERIFY(view()->plots().front() == std::vector<std::string>{"Battery Current (A)"});
    }

    // The panel goes while its dialogs and the folder of logs still exist.
    void cleanupTestCase() { panel_.reset(); }
};

// The caller must have made the QApplication already, since the tests open real widgets. The
// result is 0 when every test passed.
int runRideViewTests(int argc, char** argv) {
    RideViewTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "ride_view_test.moc"
