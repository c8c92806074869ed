#pragma once
// A series as the points a graph draws: a log's rows exactly where they
// are few, else each bucket's range as an upright stroke; and the value a
// series shows at a time.

#include <string>

#include <QVector>
#include <qcustomplot.h>

#include "core/ride/ride_series.hpp"

namespace strovik::plot {

// The points of `s` between the log-clock times `from` and `to`, on the
// axis's clock; rows without a value break the line.
void appendSeries(QVector<QCPGraphData>& out, const ride::Series& s, double from, double to);

// The value text of a series at a log-clock time: the nearest row's, or
// the bucket's "min – max" (or its one value).
std::string valueText(const ride::Series& s, double t);

}  // namespace strovik::plot
