/*
 * Sets the process-wide default QLocale to Russian as used in Russia.
 */
#include "shell/russian_formats.h"

#include <QLocale>

namespace zr::shell
{

void UseRussianFormats()
{
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

} // namespace zr::shell
