/*
 * Renders results as aligned text or indented JSON and sends the bytes to a file or stdout. Column
 * widths are measured over captions and rows together before any line is written.
 */
#include "text_output.h"

#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace zr::cli
{

QByteArray TextOfTable(const report::ReportTable& table)
{
    const int columns = table.ColumnCount();
    QList<QStringList> lines{table.captions};
    lines += table.rows;
    // value(c) yields an empty string past a short row's end, so ragged rows still pad out.
    QList<int> widths(columns, 0);
    for (const QStringList& line : lines)
        for (int c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], int(line.value(c).size()));
    QString text;
    if (!table.title.trimmed().isEmpty())
        text += table.title.trimmed() + QLatin1Char('\n');
    for (const QStringList& line : lines) {
        QString row;
        for (int c = 0; c < columns; ++c)
            row += line.value(c).leftJustified(c + 1 < columns ? widths[c] + 2 : 0);
        // A row of blank cells becomes an empty line, not a run of spaces.
        text += row.trimmed().isEmpty() ? QString() : row;
        text += QLatin1Char('\n');
    }
    return text.toUtf8();
}

QByteArray JsonText(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}

QJsonValue JsonTime(const QDateTime& time)
{
    return time.isValid() ? QJsonValue(time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")))
                          : QJsonValue();
}

double JsonReading(double value)
{
    // For example, 12.34567 becomes 12345.67, rounds to 12346, and ends as 12.346.
    return std::round(value * 1000.0) / 1000.0;
}

QByteArray JsonText(const QJsonArray& array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString WriteResult(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty()) {
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fflush(stdout);
        return {};
    }
    QSaveFile file(path);
    // QSaveFile replaces the file only on commit, so a failed open or short write leaves any old
    // file in place.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return QStringLiteral("Ошибка записи файла %1: %2").arg(path, file.errorString());
    return {};
}

} // namespace zr::cli
