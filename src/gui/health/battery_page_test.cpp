// The Battery page in the window, offscreen, over a generated stick: the
// health of every listed log is read behind the list, the verdict and one
// point per log are drawn, and a click on a point shows that log's ride.

#include "gui/health/battery_page.hpp"

#include <memory>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <qcustomplot.h>

#include "gui/book/book_filler.hpp"
#include "gui/gui_test_support.hpp"
#include "gui/main_panel.hpp"
#include "gui/ride/ride_view.hpp"
#include "plot/health_plot.hpp"
#include "stick.hpp"

namespace strovik::gui {

using namespace testing;

class BatteryPageTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> stick_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<MainPanel> panel_;

private slots:
    void initTestCase() {
        stick_ = std::make_unique<QTemporaryDir>();
        loggen::StickOptions o;
        o.dir = stick_->path().toStdString();
        o.months = 2;
        o.chargesPerMonth = 2;
        o.seed = 4;
        QCOMPARE(QString::fromStdString(loggen::writeStick(o)), QString());
    }

    void init() {
        dialogs_ = std::make_unique<FakeDialogs>();
        panel_ = MainPanel::load(realPanelFile(), *dialogs_);
        QVERIFY(panel_);
        panel_->window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(panel_->window()));
    }

    void cleanup() {
        panel_.reset();
        dialogs_.reset();
    }

    void pointsAreDrawnAndAClickShowsTheirRide() {
        BatteryPage* page = panel_->batteryPage();
        QVERIFY(page != nullptr);
        auto* pages = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        QVERIFY(pages != nullptr);
        QCOMPARE(pages->tabText(1), QStringLiteral("Batter&y"));
        QVERIFY(pages->widget(0)->isAncestorOf(panel_->rideView()));

        QSignalSpy shown(page, &BatteryPage::shown);
        QSignalSpy health(panel_->bookFiller(), &BookFiller::healthRead);
        dialogs_->answers << stick_->path();
        QTest::mouseClick(panel_->window()->findChild<QPushButton*>("PANEL_BROWSE"), Qt::LeftButton);
        QVERIFY(shown.wait(120000));
        // Filled from the ride book's reading, once, with every listed log.
        QCOMPARE(health.count(), 1);
        QCOMPARE(shown.count(), 1);
        const std::size_t listed = panel_->state().fileNameList.size();
        QCOMPARE(page->logs().size(), listed);
        for (std::size_t i = 0; i < listed; ++i)
            QCOMPARE(page->logs()[i].fileName, panel_->state().fileNameList[i].fileName);
        QVERIFY2(page->verdict()->text().contains(QStringLiteral("From 4 charges")),
                 qPrintable(page->verdict()->text()));

        pages->setCurrentWidget(page);
        // Room for five plots whatever the offscreen screen gives the window.
        page->setMinimumHeight(900);
        QCustomPlot* plot = page->plotWidget();
        QTRY_VERIFY_WITH_TIMEOUT(plot->isVisible() && plot->width() > 200 && plot->height() > 200, 30000);
        QCoreApplication::processEvents();
        plot->replot(QCustomPlot::rpImmediateRefresh);
        const auto graphNamed = [plot](const QString& name) -> QCPGraph* {
            for (int g = 0; g < plot->graphCount(); ++g)
                if (plot->graph(g)->name() == name) return plot->graph(g);
            return nullptr;
        };
        // The verdict once, in the page's text, not again over the plots.
        for (int e = 0; e < plot->plotLayout()->elementCount(); ++e)
            QVERIFY(qobject_cast<QCPTextElement*>(plot->plotLayout()->elementAt(e)) == nullptr);
        // No legend hides a point: none lies over a plot's area.
        const QList<QCPAxisRect*> rects = plot->axisRects();
        QCOMPARE(rects.size(), plot::kHealthPlots);
        int legends = 0;
        for (QCPLayoutElement* element : plot->plotLayout()->elements(true)) {
            auto* legend = qobject_cast<QCPLegend*>(element);
            if (legend == nullptr) continue;
            ++legends;
            QVERIFY(legend->itemCount() > 0);
            for (const QCPAxisRect* rect : rects) QVERIFY(!legend->outerRect().intersects(rect->rect()));
        }
        QCOMPARE(legends, plot::kHealthPlots);

        // The capacity plot: one point per charge, and its trend.
        QCPGraph* capacity = graphNamed(QStringLiteral("Capacity Estimate (Ah)"));
        QVERIFY(capacity != nullptr);
        QCOMPARE(capacity->dataCount(), 4);
        QVERIFY(graphNamed(QStringLiteral("Trend")) != nullptr);
        // Every log has its odometer point.
        QCPGraph* odometer = graphNamed(QStringLiteral("Odometer (mi)"));
        QVERIFY(odometer != nullptr);
        QCOMPARE(static_cast<std::size_t>(odometer->dataCount()), listed);

        // Clicking the last charge's point (away from the legend at the
        // plot's top left) shows its log's ride.
        const int last = capacity->dataCount() - 1;
        const auto point = capacity->data()->at(last);
        const QPoint at(static_cast<int>(capacity->keyAxis()->coordToPixel(point->key)),
                        static_cast<int>(capacity->valueAxis()->coordToPixel(point->value)));
        const std::optional<std::size_t> log = page->healthPlot()->logAt(capacity, last);
        QVERIFY(log);
        QSignalSpy chosen(page, &BatteryPage::logChosen);
        QTest::mouseClick(plot, Qt::LeftButton, {}, at);
        QCOMPARE(chosen.count(), 1);
        QCOMPARE(chosen.at(0).at(0).toInt(), static_cast<int>(*log));
        QVERIFY(page->logs()[*log].fileName.ends_with(".CHG"));
        auto* list = panel_->window()->findChild<QTreeWidget*>("PANEL_LOGLIST");
        QCOMPARE(list->indexOfTopLevelItem(list->currentItem()), static_cast<int>(*log));
        QVERIFY(pages->currentWidget()->isAncestorOf(panel_->rideView()));

        // Save Image writes the page's picture, asked as every view asks:
        // a name without .png or .svg gets .png, and the next time the
        // folder used last is proposed.
        QTemporaryDir out;
        QStringList proposed;
        page->chooseImagePath = [&](QWidget*, const QString& name) {
            proposed << name;
            return out.filePath(QStringLiteral("battery"));
        };
        auto* save = page->findChild<QPushButton*>();
        QVERIFY(save != nullptr && save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        QTest::mouseClick(save, Qt::LeftButton);
        QCOMPARE(proposed.size(), 2);
        QCOMPARE(proposed[1], QDir(out.path()).filePath(QStringLiteral("battery.png")));
        QVERIFY(QFileInfo(out.filePath(QStringLiteral("battery.png"))).size() > 1000);
    }
};

int runBatteryPageTests(int argc, char** argv) {
    BatteryPageTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "battery_page_test.moc"
