#pragma once
// A picture of a window as a test looks at it, into the folder that
// KQ_DIALOG_SHOTS names (nothing without it): what a person would see.
#include <QString>
#include <QWidget>

namespace kq::test {

inline void SaveDialogShot(QWidget& window, const QString& name)
{
    const QString folder = qEnvironmentVariable("KQ_DIALOG_SHOTS");
    if (!folder.isEmpty())
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace kq::test
