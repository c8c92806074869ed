#pragma once
// The ride of the log selected in the list: its summary, stacked plots of
// its columns over clock time with the fault episodes shaded, and the list
// of those episodes. The log is read off the window's thread, with
// progress; zooming in reads the finer rows of the span shown.
//
// ride_view_controls.cpp builds its controls, ride_view_navigation.cpp
// moves through the ride; reading and drawing are here.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QTimer>
#include <QWidget>

#include "core/catalogue/app_state.hpp"
#include "core/ride/ride_reader.hpp"
#include "gui/ride/ride_loader.hpp"
#include "gui/save_image.hpp"

class QComboBox;
class QCustomPlot;
class QCPItemStraightLine;
class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QSplitter;
class QTableWidget;

namespace strovik::plot {
class RidePlot;
}

namespace strovik::gui {

class RideView final : public QWidget {
    Q_OBJECT

public:
    explicit RideView(QWidget* parent = nullptr);
    ~RideView() override;

    // Reads and shows catalogue entry `index` of `state` (the model it
    // inherits worked out from the logs before it).
    void showLog(const AppState& state, std::size_t index);
    // Nothing selected.
    void clear();

    // Adds a plot of one numeric column, by its CSV title; false when the
    // log's CSV has no such numeric column.
    bool addColumn(const QString& title);
    // Takes a column off its plot (the plot goes with its last column).
    bool removeColumn(const QString& title);
    // Shows one fault episode (index into the list) with time around it.
    void jumpToFault(int episode);
    // Writes the picture of the plots; an empty string, or what went wrong.
    QString saveImageTo(const QString& path);

    // Asked for the picture's name by "Save Image", with the name proposed
    // ("<log name> <start time>.png" in the folder used last); empty:
    // cancelled.
    ImagePathChooser chooseImagePath;

    // The kind's own plots over the whole log ("Show All").
    void showAll();

    // The view's controls in the order Tab goes through them.
    QList<QWidget*> tabChain() const;

    // For the tests and the timing of the view.
    const ride::RideData* ride() const { return data_ ? &*data_ : nullptr; }
    const ride::PlotStack& plots() const { return plots_; }
    QCustomPlot* plotWidget() const { return plot_; }
    plot::RidePlot* ridePlot() const { return ridePlot_.get(); }
    QListWidget* faultList() const { return faults_; }
    QLineEdit* columnFilter() const { return filter_; }
    QLabel* valueLine() const { return values_; }
    QSplitter* splitter() const { return split_; }
    QComboBox* columnChoice() const { return choice_; }
    bool reading() const { return reading_; }
    bool windowShown() const { return windowShown_; }

signals:
    // The plots of a newly selected log are drawn; ms since the selection.
    void rideShown(qint64 milliseconds);
    // A zoomed window's finer rows are drawn.
    void windowRead();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A plot's data area keeps at least this height; below it the plots scroll.
    static constexpr int kLeastDataHeight = 120;
    // Narrower, the heading and the time ticks no longer read.
    static constexpr int kLeastPlotWidth = 120;

    void buildControls();
    void buildSidePane(QWidget& side);
    void buildPlotPane(QWidget& pane);
    void enableControls(bool on);
    static QString plotKeys();
    void readRide(bool newLog);
    void rideRead(ride::RideLog log, std::vector<columns::Column> columns, ride::RideData data, bool newLog);
    void fillSummary();
    void fillFaultList();
    void fillColumnChoice();
    void redraw();
    void fitPlotHeight();
    void shadeSelectedFaults();
    QString proposedImageName() const;
    void timeRangeChanged();
    void readWindowIfZoomed();
    void zoomBy(double factor);
    void panBy(double fraction);
    // The cursor line and the values at a time (axis units) in the readout.
    void showValuesAt(double axisTime);
    void showFaultsAt(double axisTime, const QPoint& at);
    void showAddedPlot(const std::string& title);
    void setProgress(int permille);
    void saveImage();

    RideLoader loader_;
    std::optional<ride::RideLog> log_;
    std::vector<columns::Column> columns_;
    ride::PlotStack plots_;
    std::optional<ride::RideData> data_;
    bool reading_ = false;
    bool windowShown_ = false;
    std::optional<std::pair<double, double>> windowRange_;  // log clock seconds
    QElapsedTimer selected_;
    std::pair<double, double> lastRange_{0.0, 0.0};
    QTimer windowTimer_;
    // The column just added, shown once its series is read.
    std::string addedTitle_;

    SaveImage saveImage_;

    QLabel* heading_ = nullptr;
    QSplitter* split_ = nullptr;
    QScrollArea* plotArea_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QTableWidget* summary_ = nullptr;
    QListWidget* faults_ = nullptr;
    QLabel* faultsLabel_ = nullptr;
    QLineEdit* filter_ = nullptr;
    QComboBox* choice_ = nullptr;
    QComboBox* plotted_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* remove_ = nullptr;
    QPushButton* showAll_ = nullptr;
    QPushButton* save_ = nullptr;
    QCustomPlot* plot_ = nullptr;
    QLabel* values_ = nullptr;
    std::unique_ptr<plot::RidePlot> ridePlot_;
    std::vector<QCPItemStraightLine*> cursor_;
};

}  // namespace strovik::gui
