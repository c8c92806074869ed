#include "gui/plot_frame.hpp"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

namespace strovik::gui {

namespace {

constexpr int kMarkWidth = 2;

// The frame itself, over the page's viewport; the mouse goes through it.
class FocusMark final : public QWidget {
public:
    explicit FocusMark(QWidget* viewport) : QWidget(viewport) {
        setObjectName(QStringLiteral("PLOT_FOCUS_MARK"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QPen pen(palette().color(QPalette::Highlight), kMarkWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        painter.setPen(pen);
        painter.drawRect(rect().adjusted(1, 1, -1, -1));
    }
};

class PlotFrame final : public QObject {
public:
    PlotFrame(QWidget& plot, QAbstractScrollArea& page)
        : QObject(&plot), plot_(&plot), page_(&page), mark_(new FocusMark(page.viewport())) {
        plot.installEventFilter(this);
        page.viewport()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only these events touch the page. The others come too while the
        // page is being destroyed around the plot, when even asking whether
        // the page is still there would take a half-destroyed widget for a
        // whole scroll area.
        // A plot that loses its focus (as it does when it goes) only hides
        // the mark.
        const QEvent::Type type = event->type();
        if (type == QEvent::FocusOut) {
            if (watched == plot_ && mark_ != nullptr) mark_->hide();
            return false;
        }
        if (type != QEvent::Wheel && type != QEvent::FocusIn && type != QEvent::Resize) return false;
        if (plot_ == nullptr || page_ == nullptr || mark_ == nullptr) return false;
        switch (type) {
            case QEvent::Wheel:
                if (watched != plot_) return false;
                if (plot_->hasFocus() || static_cast<QWheelEvent*>(event)->modifiers() != Qt::NoModifier) return false;
                QApplication::sendEvent(page_->verticalScrollBar(), event);
                return true;
            case QEvent::FocusIn:
                if (watched == plot_) showMark();
                return false;
            case QEvent::Resize:
                if (watched == page_->viewport()) mark_->setGeometry(page_->viewport()->rect());
                return false;
            default:
                return false;
        }
    }

private:
    void showMark() {
        mark_->setGeometry(page_->viewport()->rect());
        mark_->raise();
        mark_->show();
    }

    QPointer<QWidget> plot_;
    QPointer<QAbstractScrollArea> page_;
    QPointer<FocusMark> mark_;  // owned by the viewport, which may go first
};

}  // namespace

void framePlot(QWidget& plot, QAbstractScrollArea& page) { new PlotFrame(plot, page); }

}  // namespace strovik::gui
