/*
 * Drives the real message boxes of QtDialogLayer from inside their own modal loop. showMessage and
 * ask block until the box is answered, so each test queues a zero-delay timer first and then makes
 * the call. The timer's lambda runs in the box's event loop, finds it as the active modal widget,
 * checks it and answers by key or click, which lets the blocked call return. The _data slots
 * supply the rows that the slots of the same name fetch.
 */
#include "gui/dialog_layer.hpp"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace strovik::gui {

namespace {

// Runs look on the message box once it shows, then answers it with key.
void whenShown(const std::function<void(QMessageBox*)>& look, Qt::Key key = Qt::Key_Return) {
    // look and key are copied, since whenShown has returned before the timer fires. What look
    // itself captures by reference must outlive the box.
    QTimer::singleShot(0, [look, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) QFAIL("no message box came up");
        look(box);
        // Sent even after a failed check: QCOMPARE inside look leaves look alone, and without the
        // key the box would stay up and hang the run.
        QTest::keyClick(box, key);
    });
}

}  // namespace

class DialogLayerTest : public QObject {
    Q_OBJECT

private slots:
    void popUpsShowTheirTitleInFullWithTheIconThatFits_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("failure");
        QTest::newRow("write error") << "Output Folder Error"
                                     << "Output File Write Error" << true;
        QTest::newRow("batch open error") << "Output Folder Error"
                                          << "Output Batch File Open Error" << true;
        QTest::newRow("file limit") << "Max file limit"
                                    << "Max number of files (2048) scanned.  The rest were ignored." << true;
        QTest::newRow("conversion error") << "Conversion Error"
                                          << "out of memory" << true;
        // From here on the titles are not in the list reportsFailure searches, so the box shows
        // the information icon.
        QTest::newRow("no folder") << "Entry Missing"
                                   << "A folder needs to be specified prior to selecting this action." << false;
        QTest::newRow("nothing ticked") << "No file Selected"
                                        << "Please select at least one file from the list." << false;
        QTest::newRow("chooser cancelled") << "No Output Folder Selected"
                                           << "Operation Cancelled" << false;
    }

    void popUpsShowTheirTitleInFullWithTheIconThatFits() {
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(bool, failure);
        QCOMPARE(reportsFailure(title), failure);
        bool looked = false;
        whenShown([&](QMessageBox* box) {
            looked = true;
            QCOMPARE(box->windowTitle(), title);
            QCOMPARE(box->text(), text);
            QCOMPARE(box->icon(), failure ? QMessageBox::Warning : QMessageBox::Information);
            QFont bold = box->font();
            bold.setBold(true);
            const int titleWidth = QFontMetrics(bold).horizontalAdvance(title);
            // makeRoomForTitle asks for more than is checked here: a title of 200 px gets 200 + 40
            // + 160 = 400, and 320 passes.
            QVERIFY2(box->width() >= titleWidth + 120,
                     qPrintable(QStringLiteral("%1 px for a title of %2 px").arg(box->width()).arg(titleWidth)));
        });
        QtDialogLayer().showMessage(nullptr, title, text);
        // The checks sit in a callback; this catches a box that closed without them having run.
        QVERIFY(looked);
    }

    void questionsAnswerNoUnlessYesIsChosen_data() {
        QTest::addColumn<QString>("answer");  // a key, or the yes button clicked
        QTest::addColumn<bool>("yes");
        QTest::newRow("Return on the default") << "Return" << false;
        QTest::newRow("Escape") << "Escape" << false;
        QTest::newRow("the yes button") << "yes" << true;
    }

    void questionsAnswerNoUnlessYesIsChosen() {
        QFETCH(QString, answer);
        QFETCH(bool, yes);
        QTimer::singleShot(0, [answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) QFAIL("no question came up");
            QCOMPARE(box->icon(), QMessageBox::Question);
            if (answer == "yes") {
                // No key in this test reaches the yes button, so it is found by its text, which
                // must match the one given to ask, ampersand included.
                for (QAbstractButton* button : box->buttons())
                    if (button->text() == "Cancel Conversion and &Quit") button->click();
                return;
            }
            QTest::keyClick(box, answer == "Escape" ? Qt::Key_Escape : Qt::Key_Return);
        });
        QCOMPARE(QtDialogLayer().ask(nullptr, "Conversion Running", "Quit?", "Cancel Conversion and &Quit",
                                     "&Keep Converting"),
                 yes);
    }
};

int runDialogLayerTests(int argc, char** argv) {
    DialogLayerTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace strovik::gui

#include "dialog_layer_test.moc"
