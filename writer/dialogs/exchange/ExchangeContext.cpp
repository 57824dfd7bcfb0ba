/*
 * Builds the default folder under home; the empty last part adds the closing slash.
 */
#include "writer/dialogs/exchange/ExchangeContext.h"

#include <QDir>

namespace kq {

std::filesystem::path DefaultExchangeFolder()
{
    return std::filesystem::path(QDir::homePath().toStdString()) / "temp" / "";
}

} // namespace kq
