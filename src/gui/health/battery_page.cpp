#include "gui/health/battery_page.hpp"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include "core/health/health_book.hpp"
#include "gui/save_image.hpp"
#include "plot/health_plot.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

BatteryPage::BatteryPage(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    verdict_ = new QLabel(tr("The health of the listed logs shows here once they are read."), this);
    verdict_->setWordWrap(true);
    verdict_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    save_ = new QPushButton(tr("Save Ima&ge"), this);
    top->addWidget(verdict_, 1);
    top->addWidget(save_, 0, Qt::AlignTop);
    layout->addLayout(top);
    plot_ = new QCustomPlot(this);
    plot_->setInteractions(QCP::iSelectPlottables);
    layout->addWidget(plot_, 1);
    healthPlot_ = std::make_unique<plot::HealthPlot>(*plot_);
    chooseImagePath = [](QWidget* parent) {
        return QFileDialog::getSaveFileName(parent, tr("Save Image"), QString(), tr("Pictures (*.png *.svg)"));
    };
    connect(save_, &QPushButton::clicked, this, &BatteryPage::saveImage);
    connect(plot_, &QCustomPlot::plottableClick, this, [this](QCPAbstractPlottable* graph, int index, QMouseEvent*) {
        const std::optional<std::size_t> log = healthPlot_->logAt(graph, index);
        if (log) emit logChosen(static_cast<int>(*log));
    });
}

BatteryPage::~BatteryPage() { stop(); }

void BatteryPage::stop() {
    if (control_) control_->stop();
    if (worker_.joinable()) worker_.join();
    control_.reset();
    ++generation_;
}

void BatteryPage::hold(bool on) {
    held_ = on;
    if (control_) control_->hold(on);
}

void BatteryPage::start(const AppState& state, unsigned jobs) {
    stop();
    control_ = std::make_shared<ride::BookControl>();
    control_->hold(held_);
    const std::uint64_t generation = generation_;
    // On a copy of the catalogue: the window's state changes meanwhile.
    worker_ = std::jthread([this, generation, control = control_, state = state, jobs] {
        const std::vector<ride::BookLog> book = ride::planBook(state, control.get());
        std::vector<health::NamedHealth> logs(book.size());
        for (std::size_t i = 0; i < book.size(); ++i) logs[i].fileName = book[i].fileName;
        health::readHealth(book, jobs, control.get(),
                           [&](std::size_t i, health::LogHealth&& h) { logs[i].health = std::move(h); });
        if (control->stopped()) return;
        // Queued to this object: dropped by Qt once it is gone, and by the
        // generation check once a newer reading has started.
        QMetaObject::invokeMethod(
            this, [this, generation, logs = std::move(logs)]() mutable { showRead(generation, std::move(logs)); },
            Qt::QueuedConnection);
    });
}

void BatteryPage::showRead(std::uint64_t generation, std::vector<health::NamedHealth> logs) {
    if (generation != generation_) return;
    logs_ = std::move(logs);
    const health::StickHealth stick = health::stickHealth(logs_);
    verdict_->setText(QString::fromStdString(stick.verdict));
    healthPlot_->show(logs_, stick);
    emit shown();
}

QString BatteryPage::saveImageTo(const QString& path) {
    return plot::saveImage(*plot_, path, std::max(plot_->width(), 400), std::max(plot_->height(), 300));
}

void BatteryPage::saveImage() {
    saveImageAsked(this, chooseImagePath, [this](const QString& path) { return saveImageTo(path); });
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
    pages->addTab(&rideView, QObject::tr("Rid&e"));
    pages->addTab(&page, QObject::tr("Batter&y"));
    return pages;
}

}  // namespace strovik::gui
