#pragma once
// What every plot of the window does the same way inside its scrolling
// page: the wheel scrolls the page over the plot and its legends, unless
// the plot has the keyboard focus or a modifier key is held (then the
// plot has the wheel, to zoom); and a plot with the keyboard focus shows
// a frame around the page's visible part, so that its keys are known to
// reach it.

class QAbstractScrollArea;
class QWidget;

namespace strovik::gui {

// For as long as both live.
void framePlot(QWidget& plot, QAbstractScrollArea& page);

}  // namespace strovik::gui
