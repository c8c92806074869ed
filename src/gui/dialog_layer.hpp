#pragma once
// The modal pop-ups and the folder chooser, behind an interface so that the
// tests can answer them without a person in front of the screen.

#include <QString>

class QWidget;

namespace strovik::gui {

class DialogLayer {
public:
    virtual ~DialogLayer() = default;

    // Modal; returns when dismissed.
    virtual void showMessage(QWidget* parent, const QString& title, const QString& text) = 0;

    // Modal folder chooser, cancel always allowed. An empty result means
    // nothing was chosen. allowCreate offers making a new folder in it;
    // it opens in startIn (empty: wherever the platform likes).
    virtual QString chooseDirectory(QWidget* parent, const QString& title, bool allowCreate,
                                    const QString& startIn) = 0;

    // Modal question with two answers; true for `yes`. Escape and the
    // close box answer `no`, which is also the default.
    virtual bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
                     const QString& no) = 0;

    // Modal chooser of a file to write, `proposed` (a path) first; empty:
    // cancelled.
    virtual QString chooseFileToWrite(QWidget* parent, const QString& title, const QString& proposed,
                                      const QString& filter) = 0;

    // Opens a written document with the program the desktop has for it;
    // false when nothing could.
    virtual bool openDocument(const QString& path) = 0;
};

// The real thing: QMessageBox, QFileDialog and QDesktopServices.
class QtDialogLayer final : public DialogLayer {
public:
    void showMessage(QWidget* parent, const QString& title, const QString& text) override;
    QString chooseDirectory(QWidget* parent, const QString& title, bool allowCreate, const QString& startIn) override;
    bool ask(QWidget* parent, const QString& title, const QString& text, const QString& yes,
             const QString& no) override;
    QString chooseFileToWrite(QWidget* parent, const QString& title, const QString& proposed,
                              const QString& filter) override;
    bool openDocument(const QString& path) override;
};

// Whether a pop-up of this title tells of a failure (it then shows the
// warning icon) rather than of a command refused or cancelled.
bool reportsFailure(const QString& title);

}  // namespace strovik::gui
