#include "gui/health/battery_page.hpp"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "gui/save_image.hpp"
#include "plot/health_plot.hpp"

namespace strovik::gui {

namespace {

constexpr int kLeastPlotHeight = 110;  // pixels: five ticks of values and the dates

QString waitingText() { return BatteryPage::tr("The health of the listed logs shows here once they are read."); }

}  // namespace

BatteryPage::BatteryPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    // The verdict once, whole: wrapped to the page's width.
    verdict_ = new QLabel(waitingText(), this);
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    save_ = new QPushButton(tr("Save Ima&ge"), this);
    save_->setEnabled(false);
    top->addWidget(verdict_, 1);
    top->addWidget(save_, 0, Qt::AlignTop);
    layout->addLayout(top);
    // Every plot keeps room for its points and dates however little of the
    // window the page has: below that, the plots scroll.
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The plots' height asks nothing of the window: the page takes what
    // the panel gives it.
    scroll->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Ignored);
    plot_ = new QCustomPlot;
    plot_->setMinimumHeight(plot::kHealthPlots * kLeastPlotHeight);
    plot_->setInteractions(QCP::iSelectPlottables);
    scroll->setWidget(plot_);
    layout->addWidget(scroll, 1);
    healthPlot_ = std::make_unique<plot::HealthPlot>(*plot_);
    chooseImagePath = imagePathDialog();
    connect(save_, &QPushButton::clicked, this, &BatteryPage::saveImage);
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* graph, int index, QMouseEvent*) {
        const std::optional<std::size_t> log = healthPlot_->logAt(graph, index);
        if (log) emit logChosen(static_cast<int>(*log));
    });
}

BatteryPage::~BatteryPage() = default;

void BatteryPage::show(const std::vector<health::NamedHealth>& logs) {
    logs_ = logs;
    stick_ = health::stickHealth(logs_);
    verdict_->setText(QString::fromStdString(stick_.verdict));
    healthPlot_->show(logs_, stick_, plot::HealthPlot::Heading::None);
    save_->setEnabled(true);
    emit shown();
}

void BatteryPage::clear() {
    logs_.clear();
    stick_ = {};
    verdict_->setText(waitingText());
    healthPlot_->show({}, stick_, plot::HealthPlot::Heading::None);
    save_->setEnabled(false);
}

QString BatteryPage::saveImageTo(const QString& path) {
    return plot::saveHealthPicture(logs_, stick_, path, std::max(plot_->width(), 800),
                                   std::max(plot_->height(), 600) + verdict_->height());
}

void BatteryPage::saveImage() {
    saveImage_.ask(this, chooseImagePath, QStringLiteral("battery.png"),
                   [this](const QString& path) { return saveImageTo(path); });
}

QTabWidget* placeBesideRideView(QWidget& rideView, BatteryPage& page) {
    auto* pages = new QTabWidget;
    auto* splitter = qobject_cast<QSplitter*>(rideView.parentWidget());
    const int at = splitter != nullptr ? splitter->indexOf(&rideView) : -1;
    if (splitter != nullptr && at >= 0) {
        splitter->replaceWidget(at, pages);
    } else if (rideView.parentWidget() != nullptr && rideView.parentWidget()->layout() != nullptr) {
        rideView.parentWidget()->layout()->replaceWidget(&rideView, pages);
    }
    // No Alt letter for the ride: each of its letters already takes the
    // keyboard to a command (Alt+E is Convert Each, which a shared letter
    // only focused). Alt+Y, then the arrow keys, reach it.
    pages->addTab(&rideView, QObject::tr("Ride"));
    pages->addTab(&page, QObject::tr("Batter&y"));
    return pages;
}

}  // namespace strovik::gui
