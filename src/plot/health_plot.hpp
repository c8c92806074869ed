#pragma once
// The picture of a stick's health: stacked plots over the logs' dates
// (capacity, resistance, imbalance, efficiency, odometer), one point per
// log, the trend lines through capacity and resistance, the verdict as
// heading. Drawn with QCustomPlot; the window and the command line both
// use it.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <QString>

#include "core/health/stick_health.hpp"

class QCustomPlot;
class QCPAbstractPlottable;

namespace strovik::plot {

class HealthPlot {
public:
    explicit HealthPlot(QCustomPlot& plot) : plot_(plot) {}

    // The verdict heads the plots only in a picture: a window shows it
    // once, whole, in its own text beside them.
    enum class Heading { Verdict, None };
    void show(std::span<const health::NamedHealth> logs, const health::StickHealth& stick, Heading heading);

    // The log a point of a drawn graph stands for; nothing for a trend
    // line or an unknown graph.
    std::optional<std::size_t> logAt(const QCPAbstractPlottable* graph, int dataIndex) const;
    // Graphs with points, for tests and clicks.
    std::size_t pointGraphs() const { return graphs_.size(); }

private:
    struct Drawn {
        const QCPAbstractPlottable* graph = nullptr;
        std::vector<std::size_t> logs;  // by data index
    };
    QCustomPlot& plot_;
    std::vector<Drawn> graphs_;
};

// Plots in the picture.
inline constexpr int kHealthPlots = 5;

// Draws the stick's picture, the verdict its heading, `width` x `height`
// pixels, and writes it as PNG or SVG; empty, or what went wrong. Needs a
// QApplication.
QString saveHealthPicture(std::span<const health::NamedHealth> logs, const health::StickHealth& stick,
                          const QString& path, int width, int height);

// The same, 1400 x 1300, for a program without a QApplication of its own
// (the command line): drawn offscreen.
std::string writeHealthPictureOffscreen(std::span<const health::NamedHealth> logs, const health::StickHealth& stick,
                                        const std::filesystem::path& path);

}  // namespace strovik::plot
