#pragma once
// The "Battery" page beside the ride view: how the pack of the listed
// stick ages. The health of every log is read off the window's thread once
// the folder is listed; then the verdict and the trend plots (one point per
// log) show, and a click on a point asks for that log's ride.

#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include <QWidget>

#include "core/app/app_state.hpp"
#include "core/health/stick_health.hpp"
#include "core/ride/ride_book.hpp"

class QCustomPlot;
class QLabel;
class QPushButton;
class QSplitter;
class QTabWidget;

namespace strovik::plot {
class HealthPlot;
}

namespace strovik::gui {

class BatteryPage final : public QWidget {
    Q_OBJECT

public:
    explicit BatteryPage(QWidget* parent = nullptr);
    ~BatteryPage() override;

    // Stops a reading under way, then reads the health of the catalogue's
    // logs (a copy of it), `jobs` logs at once.
    void start(const AppState& state, unsigned jobs);
    void stop();
    // Holds the reading (a conversion wants the cores) or lets it go on.
    void hold(bool on);

    // Writes the picture; an empty text, or what went wrong.
    QString saveImageTo(const QString& path);
    // Asked for the picture's name by "Save Image"; empty: cancelled.
    std::function<QString(QWidget* parent)> chooseImagePath;

    // For the tests.
    QCustomPlot* plotWidget() const { return plot_; }
    plot::HealthPlot* healthPlot() const { return healthPlot_.get(); }
    const QLabel* verdict() const { return verdict_; }
    const std::vector<health::NamedHealth>& logs() const { return logs_; }

signals:
    // A point was clicked: the list row of its log.
    void logChosen(int row);
    // The health of every listed log was read and drawn.
    void shown();

private:
    void showRead(std::uint64_t generation, std::vector<health::NamedHealth> logs);
    void saveImage();

    std::jthread worker_;
    std::shared_ptr<ride::BookControl> control_;
    std::uint64_t generation_ = 0;
    bool held_ = false;
    std::vector<health::NamedHealth> logs_;
    QLabel* verdict_ = nullptr;
    QPushButton* save_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    std::unique_ptr<plot::HealthPlot> healthPlot_;
};

// Puts `page` beside `rideView` (the ride's widget as it stands in the
// panel) in pages "Ride" and "Battery", where it stood. Returns the pages.
QTabWidget* placeBesideRideView(QWidget& rideView, BatteryPage& page);

}  // namespace strovik::gui
