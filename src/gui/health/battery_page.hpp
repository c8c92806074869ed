#pragma once
// The "Battery" page beside the ride view: how the pack of the listed
// stick ages. It reads nothing itself: the ride book's reading of every
// log hands it their health once all are read; then the verdict and the
// trend plots (one point per log) show. A point under the mouse, or chosen
// with the arrow keys, tells its value and log; a click or Enter on it
// asks for that log's ride.

#include <memory>
#include <optional>
#include <vector>

#include <QWidget>

#include "core/health/stick_health.hpp"
#include "gui/save_image.hpp"

class QCPAbstractPlottable;
class QCustomPlot;
class QPointF;
class QScrollArea;
class QLabel;
class QPushButton;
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

    // The health of every listed log, in list order; `beyondLimit`, the
    // logs the folder listed no more of, which the verdict names.
    void show(const std::vector<health::NamedHealth>& logs, const std::vector<std::string>& beyondLimit = {});
    // A folder is being read: nothing to show yet.
    void clear();

    // Writes the picture (the verdict as its heading); an empty text, or
    // what went wrong.
    QString saveImageTo(const QString& path);
    // Asked for the picture's name by "Save Image"; empty: cancelled.
    ImagePathChooser chooseImagePath;

    // For the tests.
    QCustomPlot* plotWidget() const { return plot_; }
    plot::HealthPlot* healthPlot() const { return healthPlot_.get(); }
    const QLabel* verdict() const { return verdict_; }
    const std::vector<health::NamedHealth>& logs() const { return logs_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // A point was clicked: the list row of its log.
    void logChosen(int row);
    // The health of every listed log was drawn.
    void shown();
    // "Battery Report…" was clicked (only in a build with the report).
    void reportAsked();

private:
    struct Point {
        QCPAbstractPlottable* graph = nullptr;
        int index = 0;  // into the graph's data
    };
    void saveImage();
    std::vector<QCPAbstractPlottable*> pointGraphs() const;
    std::optional<Point> nearestPoint(const QPointF& at) const;
    void pointAt(std::optional<Point> point, const QPoint& globalAt);
    // To the next point along its plot, or to the plot above or below.
    void stepPoint(int alongPlot, int acrossPlots);

    std::optional<Point> pointed_;
    QScrollArea* scroll_ = nullptr;

    std::vector<health::NamedHealth> logs_;
    health::StickHealth stick_;
    QLabel* verdict_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* report_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    std::unique_ptr<plot::HealthPlot> healthPlot_;
    SaveImage saveImage_;
};

// Puts `page` beside `rideView` (the ride's widget as it stands in the
// panel) in pages "Ride" and "Battery", where it stood. Returns the pages.
QTabWidget* placeBesideRideView(QWidget& rideView, BatteryPage& page);

}  // namespace strovik::gui
