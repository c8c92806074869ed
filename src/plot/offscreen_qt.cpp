/*
 * Settles Qt's platform and message filter before the QApplication is made, since both must stand
 * while it starts up.
 */
#include "plot/offscreen_qt.hpp"

#include <clocale>
#include <cstdio>

namespace strovik::plot {

OffscreenQt::OffscreenQt(QtMessages messages) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (messages == QtMessages::CriticalOnly) {
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& message) {
            if (type == QtCriticalMsg || type == QtFatalMsg) std::fprintf(stderr, "%s\n", qPrintable(message));
        });
    }
    if (QApplication::instance() == nullptr) app_.emplace(argc_, argv_);
    // Comes after the QApplication, which would otherwise leave a locale that may write 1.5 as
    // 1,5.
    std::setlocale(LC_NUMERIC, "C");
}

}  // namespace strovik::plot
