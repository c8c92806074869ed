#include "plot/health_plot.hpp"

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include <qcustomplot.h>

#include "core/platform/path_text.hpp"
#include "core/text/messages.hpp"
#include "plot/offscreen_qt.hpp"
#include "plot/picture_file.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::plot {

namespace {

constexpr double kSecondsPerYear = 365.25 * 86400.0;

struct Figure {
    const char* title;
    std::function<std::optional<double>(const health::LogHealth&)> value;
    QColor colour;
};

}  // namespace

void HealthPlot::show(std::span<const health::NamedHealth> logs, const health::StickHealth& stick, Heading heading) {
    plot_.clearPlottables();
    plot_.plotLayout()->clear();
    graphs_.clear();
    plot_.plotLayout()->setRowSpacing(0);
    plot_.setAutoAddPlottableToLegend(false);
    if (heading == Heading::Verdict) {
        // One sentence of the verdict a line: a heading as wide as the
        // picture would be cut at its edge.
        QString verdict = QString::fromStdString(stick.verdict);
        verdict.replace(QStringLiteral(". "), QStringLiteral(".\n"));
        auto* title = new QCPTextElement(&plot_, verdict, QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
        title->setTextFlags(Qt::AlignLeft);
        plot_.plotLayout()->addElement(0, 0, title);
    }
    auto* margins = new QCPMarginGroup(&plot_);
    QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
    ticker->setDateTimeFormat(QStringLiteral("yyyy-MM-dd"));
    ticker->setDateTimeSpec(Qt::UTC);
    const QFont small(QStringLiteral("DejaVu Sans"), 8);

    // The first log's start, where the trend lines' years begin.
    std::optional<double> origin;
    if (stick.firstSeconds) origin = static_cast<double>(*stick.firstSeconds);

    using H = health::LogHealth;
    const std::array<std::vector<Figure>, kHealthPlots> plots = {{
        {{"Capacity Estimate (Ah)", [](const H& h) { return h.capacityAh; }, QColor(31, 119, 180)}},
        {{"Internal Resistance (mOhm)", [](const H& h) { return h.resistanceMohm; }, QColor(214, 39, 40)}},
        {{"End Imbalance (mV)", [](const H& h) { return h.endImbalanceMv; }, QColor(44, 160, 44)},
         {"Max Imbalance (mV)", [](const H& h) { return h.maxImbalanceMv; }, QColor(148, 103, 189)}},
        {{"Efficiency (Wh/mi)", [](const H& h) { return h.efficiencyWhPerMile; }, QColor(255, 127, 14)}},
        {{"Odometer (mi)", [](const H& h) { return h.odometerMiles; }, QColor(23, 190, 207)}},
    }};
    const std::array<const std::optional<health::Line>*, kHealthPlots> trends = {&stick.capacity, &stick.resistance,
                                                                                 nullptr, nullptr, nullptr};
    int row = heading == Heading::Verdict ? 1 : 0;
    std::vector<QCPAxisRect*> empty;  // plots none of whose logs holds their figures
    std::optional<QCPRange> dates;    // of the plots with points
    for (std::size_t p = 0; p < plots.size(); ++p) {
        auto* rect = new QCPAxisRect(&plot_);
        plot_.plotLayout()->addElement(row++, 0, rect);
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
        QCPAxis* time = rect->axis(QCPAxis::atBottom);
        time->setTicker(ticker);
        time->setTickLabelFont(small);
        rect->axis(QCPAxis::atLeft)->setTickLabelFont(small);
        rect->axis(QCPAxis::atLeft)->ticker()->setTickCount(4);
        // The legend beside its plot, never over a point: at the top of a
        // column to the right of the plots (the column takes the widest
        // legend, so the plots keep one width and their dates line up).
        auto* beside = new QCPLayoutGrid;
        plot_.plotLayout()->addElement(row - 1, 1, beside);
        auto* legend = new QCPLegend;
        beside->addElement(0, 0, legend);
        beside->addElement(1, 0, new QCPLayoutElement(&plot_));
        beside->setRowStretchFactors({0.001, 1.0});
        legend->setLayer(QStringLiteral("legend"));
        legend->setFont(small);
        legend->setBorderPen(Qt::NoPen);
        legend->setFillOrder(QCPLayoutGrid::foRowsFirst);
        legend->setWrap(0);
        // The trend first, so that it lies beneath the points: a click on a
        // point near it finds the point.
        if (trends[p] != nullptr && trends[p]->has_value() && origin) {
            const health::Line& line = **trends[p];
            QCPGraph* trend = plot_.addGraph(time, rect->axis(QCPAxis::atLeft));
            trend->setName(QStringLiteral("Trend"));
            trend->setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
            trend->setSelectable(QCP::stNone);
            const double first = *origin + kAxisEpochOffset;
            const double last = first + stick.lastYears * kSecondsPerYear;
            trend->addData(first, line.at(0.0));
            trend->addData(last, line.at(stick.lastYears));
            trend->addToLegend(legend);
        }
        bool anyPoint = false;
        for (const Figure& figure : plots[p]) {
            QCPGraph* graph = plot_.addGraph(time, rect->axis(QCPAxis::atLeft));
            graph->setName(QString::fromUtf8(figure.title));
            graph->setLineStyle(QCPGraph::lsNone);
            graph->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssDisc, figure.colour, figure.colour, 6));
            graph->addToLegend(legend);
            // In time order, as the plot takes its points: the list's order
            // is not the logs' dates, and points out of order fell outside
            // the plot's range and were not drawn.
            struct Point {
                std::int64_t start;
                double value;
                std::size_t log;
            };
            std::vector<Point> found;
            for (std::size_t i = 0; i < logs.size(); ++i) {
                const health::LogHealth& h = logs[i].health;
                // A log the stick sets apart (a reset clock would stretch
                // the dates over decades) is not drawn.
                if (i < stick.setApart.size() && !stick.setApart[i].empty()) continue;
                if (const std::optional<double> v = figure.value(h); v && h.startSeconds)
                    found.push_back({*h.startSeconds, *v, i});
            }
            std::stable_sort(found.begin(), found.end(),
                             [](const Point& a, const Point& b) { return a.start < b.start; });
            Drawn drawn{graph, {}};
            QVector<QCPGraphData> points;
            for (const Point& point : found) {
                points.append(QCPGraphData(static_cast<double>(point.start) + kAxisEpochOffset, point.value));
                drawn.logs.push_back(point.log);
            }
            anyPoint = anyPoint || !points.isEmpty();
            graph->data()->set(points, true);
            graphs_.push_back(std::move(drawn));
        }
        rect->axis(QCPAxis::atBottom)->rescale();
        rect->axis(QCPAxis::atLeft)->rescale();
        for (QCPAxis* axis : {rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft)}) {
            const QCPRange r = axis->range();
            const double pad = r.size() > 0 ? r.size() * 0.06 : 1.0;
            axis->setRange(r.lower - pad, r.upper + pad);
        }
        if (!anyPoint) {
            empty.push_back(rect);
            continue;
        }
        const QCPRange r = time->range();
        dates = dates ? QCPRange(std::min(dates->lower, r.lower), std::max(dates->upper, r.upper)) : r;
    }
    // A plot without a point would otherwise count its dates from 1970 and
    // its values from 0 to 5: it takes the others' dates and shows no values.
    for (QCPAxisRect* rect : empty) {
        if (dates) rect->axis(QCPAxis::atBottom)->setRange(*dates);
        rect->axis(QCPAxis::atLeft)->setTickLabels(false);
    }
    // The plots take the width; the legends' column only what they need.
    plot_.plotLayout()->setColumnStretchFactors({1.0, 0.001});
    plot_.replot();
}

std::optional<std::size_t> HealthPlot::logAt(const QCPAbstractPlottable* graph, int dataIndex) const {
    for (const Drawn& d : graphs_)
        if (d.graph == graph && dataIndex >= 0 && static_cast<std::size_t>(dataIndex) < d.logs.size())
            return d.logs[static_cast<std::size_t>(dataIndex)];
    return std::nullopt;
}

namespace {

QString writeHealth(std::span<const health::NamedHealth> logs, const health::StickHealth& stick,
                    const std::filesystem::path& path, int width, int height) {
    QCustomPlot widget;
    widget.resize(width, height);
    widget.setViewport(QRect(0, 0, width, height));
    HealthPlot picture(widget);
    picture.show(logs, stick, HealthPlot::Heading::Verdict);
    return writePictureFile(widget, path, width, height);
}

}  // namespace

QString saveHealthPicture(std::span<const health::NamedHealth> logs, const health::StickHealth& stick,
                          const QString& path, int width, int height) {
    return writeHealth(logs, stick, pathFromText(path.toStdString()), width, height);
}

std::string writeHealthPictureOffscreen(std::span<const health::NamedHealth> logs, const health::StickHealth& stick,
                                        const std::filesystem::path& path) {
    const QString name = QString::fromStdString(pathText(path));
    if (!isImagePath(name)) return std::string(plotTexts::kNotAPictureName);
    const OffscreenQt qt;
    return writeHealth(logs, stick, path, 1400, 1300).toStdString();
}

}  // namespace strovik::plot
