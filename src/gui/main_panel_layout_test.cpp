// The window as a person meets it on a laptop: laid out at common screen
// sizes nothing overlaps and nothing is cut, the plots have most of the
// height and scroll rather than being squeezed, the splitters move and
// stay; Tab reaches every control once and leaves every table and list;
// every command has its own Alt key.

#include <memory>

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <qcustomplot.h>

#include <QScrollBar>
#include <QTabWidget>
#include <QWheelEvent>

#include "gui/gui_test_support.hpp"
#include "gui/health/battery_page.hpp"
#include "gui/main_panel.hpp"
#include "gui/ride/ride_view.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

using namespace testing;

namespace {

QString where(const QWidget* w) {
    return QStringLiteral("%1 (%2) in %3")
        .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()),
             w->parentWidget() != nullptr ? w->parentWidget()->objectName() : QString());
}

// Inside a scroll area's viewport the content may lie beyond the edge:
// that is what the scroll bars are for.
bool scrolls(const QWidget* parent) {
    return parent != nullptr && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget()) != nullptr &&
           static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent;
}

// The focus mark lies over a plot on purpose; the mouse goes through it.
bool overlays(const QWidget* w) { return w->testAttribute(Qt::WA_TransparentForMouseEvents); }

// Controls whose text or field must show whole.
bool showsText(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) return !label->wordWrap() && !label->text().isEmpty();
    return qobject_cast<const QAbstractButton*>(w) != nullptr || qobject_cast<const QLineEdit*>(w) != nullptr ||
           qobject_cast<const QComboBox*>(w) != nullptr;
}

// Every visible widget under `parent`: inside it, not narrower or lower
// than the least size its content needs, and clear of its visible siblings.
void collectLayoutFaults(const QWidget* parent, QStringList& faults) {
    QList<const QWidget*> shown;
    for (const QObject* child : parent->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w == nullptr || w->isWindow() || !w->isVisible()) continue;
        shown << w;
        if (!scrolls(parent) && !parent->rect().contains(w->geometry()))
            faults << QStringLiteral("cut: %1 at %2,%3 %4x%5 in %6x%7")
                          .arg(where(w))
                          .arg(w->x())
                          .arg(w->y())
                          .arg(w->width())
                          .arg(w->height())
                          .arg(parent->width())
                          .arg(parent->height());
        const QSize least = w->minimumSizeHint();
        if (showsText(w) && (w->width() < least.width() || w->height() < least.height()))
            faults << QStringLiteral("squeezed: %1 %2x%3, needs %4x%5")
                          .arg(where(w))
                          .arg(w->width())
                          .arg(w->height())
                          .arg(least.width())
                          .arg(least.height());
        collectLayoutFaults(w, faults);
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        for (qsizetype j = i + 1; j < shown.size(); ++j)
            if (!overlays(shown[i]) && !overlays(shown[j]) && shown[i]->geometry().intersects(shown[j]->geometry()))
                faults << QStringLiteral("overlap: %1 and %2").arg(where(shown[i]), where(shown[j]));
}

// The underlined letter of a text, upper-cased; none when it has no '&'.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&')) continue;
        if (text[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text[i + 1].toUpper();
    }
    return {};
}

}  // namespace

class MainPanelLayoutTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> logs_;
    std::unique_ptr<FakeDialogs> dialogs_;
    std::unique_ptr<MainPanel> panel_;

    QWidget* window() const { return panel_->window(); }
    template <class T>
    T* widget(const char* name) const {
        T* w = window()->findChild<T*>(name);
        if (w == nullptr) qFatal("no control %s in the panel", name);
        return w;
    }
    QTreeWidget* list() const { return widget<QTreeWidget>("PANEL_LOGLIST"); }
    QScrollArea* plotArea() const { return widget<QScrollArea>("RIDE_PLOT_AREA"); }

    // A window manager's title bar and frame, about.
    static constexpr int kTitleBar = 30;

    bool select(int row) {
        QSignalSpy shown(panel_->rideView(), &RideView::rideShown);
        list()->setCurrentItem(list()->topLevelItem(row));
        return shown.wait(20000);
    }

    void layOut(const QSize& size) {
        window()->resize(size);
        QApplication::processEvents();
        window()->layout()->activate();
        QApplication::processEvents();
    }

private slots:
    void init() {
        logs_ = std::make_unique<QTemporaryDir>();
        writeFixture(logs_->path());
        dialogs_ = std::make_unique<FakeDialogs>();
        panel_ = MainPanel::load(realPanelFile(), *dialogs_);
        QVERIFY(panel_);
        panel_->setJobs(1);
        window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window()));
        panel_->openFolderLater(logs_->path());
        QTRY_COMPARE_WITH_TIMEOUT(list()->topLevelItemCount(), 3, 30000);
        QVERIFY(select(1));
    }

    void cleanup() {
        panel_.reset();
        dialogs_.reset();
        logs_.reset();
    }

    void opensWithinNineTenthsOfTheScreenInItsMiddle() {
        const QRect free = window()->screen()->availableGeometry();
        const QRect frame = window()->geometry();
        QVERIFY2(frame.width() <= free.width() * 9 / 10 + 1 && frame.height() <= free.height() * 9 / 10 + 1,
                 qPrintable(QStringLiteral("%1x%2 on %3x%4")
                                .arg(frame.width())
                                .arg(frame.height())
                                .arg(free.width())
                                .arg(free.height())));
        QVERIFY(std::abs(frame.center().x() - free.center().x()) <= 2);
        QVERIFY(std::abs(frame.center().y() - free.center().y()) <= 2);
    }

    // Screens, as the window and its frame get them: the free area less a
    // title bar. A scale factor of 2 on 2732x1536 lays the window out as
    // 1366x768; nine tenths of the least is what the window opens at there.
    void nothingOverlapsOrIsCutAtLaptopSizes_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<double>("plotShare");  // of the window's height, at least
        QTest::newRow("1920x1080") << QSize(1920, 1080 - kTitleBar) << 0.60;
        QTest::newRow("1366x768, and 2732x1536 at scale 2") << QSize(1366, 768 - kTitleBar) << 0.60;
        QTest::newRow("1280x800") << QSize(1280, 800 - kTitleBar) << 0.60;
        QTest::newRow("1024x640") << QSize(1024, 640 - kTitleBar) << 0.45;
        QTest::newRow("nine tenths of 1024x640") << QSize(921, 576 - kTitleBar) << 0.45;
    }

    void nothingOverlapsOrIsCutAtLaptopSizes() {
        QFETCH(QSize, size);
        QFETCH(double, plotShare);
        layOut(size);
        QCOMPARE(window()->size(), size);  // it does not need more
        QStringList faults;
        collectLayoutFaults(window(), faults);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));

        // The messages are a line, and the run status stays in view.
        QVERIFY(widget<QLineEdit>("PANEL_MESSAGES_LINE")->isVisible());
        QVERIFY(widget<QLabel>("PANEL_PROGRESS_TEXT")->isVisible());
        QVERIFY(widget<QPushButton>("PANEL_QUIT")->isVisible());
        // The plots have most of the height, and the list all of its own.
        const QWidget* viewport = plotArea()->viewport();
        QVERIFY2(viewport->height() >= plotShare * size.height(),
                 qPrintable(QStringLiteral("plots %1 of %2").arg(viewport->height()).arg(size.height())));
        QVERIFY(widget<QWidget>("logPane")->height() >= panel_->pages()->height());
        // Each plot keeps a readable data area, and its own times.
        QCustomPlot* plot = panel_->rideView()->plotWidget();
        plot->replot();
        QApplication::processEvents();
        // Nothing of the plots (their heading, their right ends) beyond the
        // page's right edge, with or without its scroll bar.
        QVERIFY2(plot->width() <= viewport->width(),
                 qPrintable(QStringLiteral("plots %1 wide in %2").arg(plot->width()).arg(viewport->width())));
        QVERIFY(!panel_->rideView()->ridePlot()->rects().empty());
        for (QCPAxisRect* rect : panel_->rideView()->ridePlot()->rects()) {
            QVERIFY2(rect->height() >= 110, qPrintable(QString::number(rect->height())));
            QVERIFY(rect->axis(QCPAxis::atBottom)->tickLabels());
        }
    }

    // The Battery page shows three plots whole on a 1366x768 screen.
    void theBatteryPageShowsThreePlotsAt1366x768() {
        layOut(QSize(1366, 768 - kTitleBar));
        BatteryPage* page = panel_->batteryPage();
        QTRY_VERIFY_WITH_TIMEOUT(!page->logs().empty(), 30000);
        // As long as a year-old stick's verdict, with its ranges and projections.
        auto* verdict = page->findChild<QLabel*>("BATTERY_VERDICT");
        QVERIFY(verdict != nullptr);
        verdict->setText(QString(
            "Capacity now 92.0 % of the first months' (37.5 Ah then, 34.5 Ah now; the reference is the pack as this "
            "stick's first logs found it, not a new pack), fading 8.1 % a year (95 % range 7.8 to 8.4 %): worth a "
            "dealer's look (above 8 % a year). On this trend the capacity reaches 80 % about 2026-06-25 (95 % range "
            "2026-05-16 to 2026-07-31) near 4871 miles; reaches 70 % about 2027-09-21 (95 % range 2027-07-23 to "
            "2027-11-14) near 7143 miles. Internal resistance 28.0 mOhm now, rising 30.1 % a year (95 % range 30.0 to "
            "30.2 %). Module 2 is the weakest most often (lowest at the end of 247 of 247 logs). From 96 charges and "
            "227 rides over 11.9 months and 1815 miles: 323 of 323 logs listed gave a trend point."));
        panel_->pages()->setCurrentWidget(page);
        QApplication::processEvents();
        window()->layout()->activate();
        QApplication::processEvents();
        QCustomPlot* plot = page->plotWidget();
        plot->replot();
        const QWidget* viewport = plot->parentWidget();
        int whole = 0;
        for (QCPAxisRect* rect : plot->axisRects()) {
            const QRect shown(plot->mapTo(viewport, rect->outerRect().topLeft()), rect->outerRect().size());
            if (viewport->rect().contains(shown)) ++whole;
        }
        QVERIFY2(whole >= 3, qPrintable(QString::number(whole)));
    }

    // The wheel scrolls the plots' page unless the plots have the keyboard
    // or a modifier is held: then it zooms.
    void theWheelScrollsThePageUnlessThePlotsHaveTheKeyboard() {
        layOut(QSize(1024, 640 - kTitleBar));
        QCustomPlot* plot = panel_->rideView()->plotWidget();
        QScrollBar* bar = plotArea()->verticalScrollBar();
        QVERIFY2(bar->maximum() > 0, "the plots fit: nothing to scroll");
        const auto range = panel_->rideView()->ridePlot()->timeRange();
        // Down the page, or into the ride (the whole ride cannot be zoomed out of).
        const auto wheel = [&](Qt::KeyboardModifiers modifiers) {
            const int delta = modifiers == Qt::NoModifier ? -120 : 120;
            // Over the first plot's data, wherever the heading's lines put it.
            const QPointF at = panel_->rideView()->ridePlot()->rects().front()->rect().center();
            QWheelEvent event(at, plot->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(plot, &event);
        };
        wheel(Qt::NoModifier);
        QVERIFY(bar->value() > 0);
        QCOMPARE(panel_->rideView()->ridePlot()->timeRange(), range);
        const int scrolled = bar->value();
        wheel(Qt::ControlModifier);
        QCOMPARE(bar->value(), scrolled);
        QVERIFY(panel_->rideView()->ridePlot()->timeRange() != range);
        // The focus shows as a frame over the page.
        QWidget* mark = plotArea()->viewport()->findChild<QWidget*>("PLOT_FOCUS_MARK");
        QVERIFY(mark != nullptr && !mark->isVisible());
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        plot->setFocus(Qt::TabFocusReason);
        QVERIFY(mark->isVisible());
    }

    void bothSplittersMoveAndKeepTheirPlaceWhenAnotherLogIsShown() {
        layOut(QSize(1280, 800));
        for (QSplitter* splitter :
             {widget<QSplitter>("workSplitter"), panel_->rideView()->findChild<QSplitter*>("RIDE_SPLITTER")}) {
            const QList<int> before = splitter->sizes();
            QSplitterHandle* handle = splitter->handle(1);
            const QPoint from = handle->rect().center();
            const QPoint by = splitter->orientation() == Qt::Vertical ? QPoint(0, 40) : QPoint(60, 0);
            QTest::mousePress(handle, Qt::LeftButton, {}, from);
            QTest::mouseMove(handle, from + by / 2);
            QTest::mouseMove(handle, from + by);
            QTest::mouseRelease(handle, Qt::LeftButton, {}, from + by);
            const QList<int> moved = splitter->sizes();
            QVERIFY2(moved != before, qPrintable(splitter->objectName()));
            QVERIFY(select(0));
            QCOMPARE(splitter->sizes(), moved);
            QVERIFY(select(1));
        }
    }

    // Forward and back, Tab goes through every control that can be used
    // now, each once, and comes round to where it began.
    void tabVisitsEveryEnabledControlOnce() {
        layOut(QSize(1280, 800));
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QSet<QWidget*> expected;
        for (QWidget* w : window()->findChildren<QWidget*>())
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus &&
                w->focusProxy() == nullptr)
                expected << w;
        QVERIFY(expected.contains(panel_->rideView()->plotWidget()));
        QVERIFY(expected.contains(panel_->rideView()->faultList()));

        for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab}) {
            QWidget* first = widget<QWidget>("PANEL_BROWSE");
            first->setFocus(Qt::TabFocusReason);
            QCOMPARE(QApplication::focusWidget(), first);
            QList<QWidget*> visited;
            for (int step = 0; step < 2 * expected.size() + 2; ++step) {
                visited << QApplication::focusWidget();
                QTest::keyClick(QApplication::focusWidget(), key);
                if (QApplication::focusWidget() == first) break;
            }
            QCOMPARE(QApplication::focusWidget(), first);
            QStringList names;
            for (QWidget* w : visited) names << where(w);
            const QSet<QWidget*> unique(visited.begin(), visited.end());
            QVERIFY2(unique.size() == visited.size(), qPrintable(names.join('\n')));
            QStringList missed;
            for (QWidget* w : expected - unique) missed << where(w);
            QVERIFY2(missed.isEmpty(), qPrintable("not reached: " + missed.join(", ")));
            QCOMPARE(unique, expected);
        }
    }

    // (That no two share a letter is the main panel's test.)
    void everyCommandHasAnAltLetter() {
        QStringList without;
        QStringList lettered;
        for (QAbstractButton* button : window()->findChildren<QAbstractButton*>())
            // "Battery Report…" is a fixed text whose every letter has its
            // command already; Tab reaches it.
            if (!button->text().isEmpty() && button->objectName() != QLatin1String("BATTERY_REPORT"))
                (mnemonic(button->text()).isNull() ? without : lettered) << button->objectName();
        // A label that only names a button (the folder's) needs no letter of its own.
        for (QLabel* label : window()->findChildren<QLabel*>())
            if (label->buddy() != nullptr && qobject_cast<QAbstractButton*>(label->buddy()) == nullptr)
                (mnemonic(label->text()).isNull() ? without : lettered) << label->buddy()->objectName();
        QVERIFY2(without.isEmpty(), qPrintable("no Alt letter: " + without.join(", ")));
        for (const char* name : {"RIDE_ADD", "RIDE_REMOVE", "RIDE_SHOW_ALL", "RIDE_SAVE_IMAGE", "RIDE_COLUMN_FILTER",
                                 "RIDE_FAULTS", "PANEL_CANCEL", "PANEL_FOLDER", "PANEL_MESSAGES_TOGGLE"})
            QVERIFY2(lettered.contains(QLatin1String(name)), name);

        // The letter takes the keyboard there.
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_T, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), panel_->rideView()->columnFilter());
        QTest::keyClick(window(), Qt::Key_U, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), panel_->rideView()->faultList());
        QTest::keyClick(window(), Qt::Key_K, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), widget<QLineEdit>("PANEL_FOLDER"));
        auto* messages = widget<QPlainTextEdit>("PANEL_MESSAGES");
        const bool open = messages->isVisible();
        QTest::keyClick(window(), Qt::Key_X, Qt::AltModifier);
        QTRY_COMPARE(messages->isVisible(), !open);
    }

    // The plots take the keyboard, and their keys work there.
    void thePlotsTakeTheKeyboardForTheirKeys() {
        window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QCustomPlot* plot = panel_->rideView()->plotWidget();
        QTest::mouseClick(plot, Qt::LeftButton, {}, plot->rect().center());
        QCOMPARE(QApplication::focusWidget(), plot);
        const auto whole = panel_->rideView()->ridePlot()->timeRange();
        QTest::keyClick(plot, Qt::Key_Plus);
        const auto zoomed = panel_->rideView()->ridePlot()->timeRange();
        QVERIFY(zoomed.second - zoomed.first < whole.second - whole.first);
    }
};

int runMainPanelLayoutTests(int argc, char** argv) {
    MainPanelLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "main_panel_layout_test.moc"
