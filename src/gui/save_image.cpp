#include "gui/save_image.hpp"

#include <QMessageBox>
#include <QWidget>

#include "core/app/messages.hpp"
#include "plot/ride_plot.hpp"

namespace strovik::gui {

void saveImageAsked(QWidget* parent, const std::function<QString(QWidget*)>& choosePath,
                    const std::function<QString(const QString&)>& write) {
    QString path = choosePath ? choosePath(parent) : QString();
    if (path.isEmpty()) return;
    if (!plot::isImagePath(path)) path += QStringLiteral(".png");
    const QString error = write(path);
    if (!error.isEmpty())
        QMessageBox::warning(
            parent, QObject::tr("Save Image"),
            QString::fromStdString(plotTexts::cannotWrite(path.toStdString(), error.toStdString())).trimmed());
}

}  // namespace strovik::gui
