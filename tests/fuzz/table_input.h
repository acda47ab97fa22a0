#pragma once
// A table for the writers' targets from any bytes: UTF-8 text whose U+001E separates rows and
// U+001F cells; the first row's first cell is the title, the second row the captions.

#include "report/report_table.h"

#include <QByteArray>

namespace zr::fuzz
{

inline report::ReportTable TableFrom(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QStringList lines = text.split(QChar(0x1E));
    report::ReportTable table;
    table.title = lines.value(0).split(QChar(0x1F)).value(0);
    if (lines.size() > 1)
        table.captions = lines[1].split(QChar(0x1F));
    for (qsizetype i = 2; i < lines.size(); ++i)
        table.rows.append(lines[i].split(QChar(0x1F)));
    return table;
}

} // namespace zr::fuzz
