// Runs the window's test classes in one QApplication.

#include <clocale>

#include <QApplication>

namespace strovik::gui {
// These runners are declared by hand, so a name or parameter list that differs from the definition
// shows only when linking.
int runAppShellTests(int argc, char** argv);
int runDialogLayerTests(int argc, char** argv);
int runListTickingTests(int argc, char** argv);
int runMainPanelTests(int argc, char** argv);
int runMainPanelLayoutTests(int argc, char** argv);
int runPanelPortTests(int argc, char** argv);
int runRunStatusTests(int argc, char** argv);
int runRideViewTests(int argc, char** argv);
int runRideLoaderTests(int argc, char** argv);
int runBookFillerTests(int argc, char** argv);
int runBatteryPageTests(int argc, char** argv);
}  // namespace strovik::gui
namespace strovik::plot {
int runRidePlotTests(int argc, char** argv);
int runHealthPlotTests(int argc, char** argv);
int runPngEncoderTests(int argc, char** argv);
}  // namespace strovik::plot

int main(int argc, char* argv[]) {
    // Labels show the local time; the fixtures' times are given in UTC.
    qputenv("TZ", "UTC");
    // Has to come before the QApplication, which loads its platform plugin on construction. A
    // platform already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // On Unix the QApplication constructor takes the locale from the environment, so this must
    // follow it. It keeps the decimal point a point in C number functions.
    std::setlocale(LC_NUMERIC, "C");
    // Otherwise a test closing its last window would ask the shared application to quit.
    QApplication::setQuitOnLastWindowClosed(false);

    // Adding up the results lets every class run even after one fails. The sum itself is no exit
    // status: Unix keeps eight bits, and 256 failures would read as 0.
    int failures = 0;
    failures += strovik::gui::runAppShellTests(argc, argv);
    failures += strovik::gui::runMainPanelTests(argc, argv);
    failures += strovik::gui::runMainPanelLayoutTests(argc, argv);
    failures += strovik::gui::runDialogLayerTests(argc, argv);
    failures += strovik::gui::runListTickingTests(argc, argv);
    failures += strovik::gui::runPanelPortTests(argc, argv);
    failures += strovik::gui::runRunStatusTests(argc, argv);
    failures += strovik::gui::runRideViewTests(argc, argv);
    failures += strovik::gui::runRideLoaderTests(argc, argv);
    failures += strovik::gui::runBookFillerTests(argc, argv);
    failures += strovik::plot::runRidePlotTests(argc, argv);
    failures += strovik::plot::runHealthPlotTests(argc, argv);
    failures += strovik::plot::runPngEncoderTests(argc, argv);
    failures += strovik::gui::runBatteryPageTests(argc, argv);
    return failures == 0 ? 0 : 1;
}
