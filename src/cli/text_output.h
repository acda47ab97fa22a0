#pragma once
// The result's forms: a table as aligned text, a JSON document, and the destination (a file or
// standard output).

#include "report/report_table.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

namespace zr::cli
{

// The title (when there is one), then the captions and the rows in columns padded to the widest
// cell, two spaces apart; LF line ends, UTF-8.
QByteArray TextOfTable(const report::ReportTable& table);
QByteArray JsonText(const QJsonObject& object);
// A meter's time in ISO 8601 as the meter keeps it (local, no zone); null when there is none.
QJsonValue JsonTime(const QDateTime& time);
// A reading as the tables show it: rounded to 3 decimals.
double JsonReading(double value);
QByteArray JsonText(const QJsonArray& array);

// Writes `bytes` to `path` (replacing it), or to standard output when `path` is empty; the reason
// when it failed.
QString WriteResult(const QString& path, const QByteArray& bytes);

} // namespace zr::cli
