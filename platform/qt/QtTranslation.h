#pragma once
// Qt's own texts (the buttons of message boxes, the file dialogs) in
// Italian, from the translations the system's Qt installs.

class QCoreApplication;

namespace kq {

// Installs Qt's Italian translation in the application once; false when the
// system has none (Qt then speaks English).
bool InstallQtTranslation(QCoreApplication& app);

} // namespace kq
