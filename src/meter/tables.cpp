/*
 * Builds the report tables from decoded answers. Free functions give the captions and titles, and
 * each table class takes one kind of answer through add() and renders it through table(title). The
 * tariff grid stores cells by 1-based tariff and column, and the year journal pre-fills one row
 * per month. The event journal keeps its records sorted as they arrive, and the half-hour list
 * keeps arrival order.
 */
#include "meter/tables.h"

namespace zr::meter
{

// For example, a field of 0 with the meter reporting 1234 gives 1234; a field of 57 gives 57
// whatever the meter reported.
int TitleNumber(int numberField, uint32_t reportedNumber)
{
    return numberField > 0 ? numberField : int(reportedNumber);
}

// A number below 1 gives no prefix. YearJournalTitle(0) is "Годовой журнал" and
// YearJournalTitle(12) is "Счетчик № 12, Годовой журнал".
QString NumberTitle(int number, const QString& separator)
{
    return number >= 1 ? QStringLiteral("Счетчик № %1").arg(number) + separator : QString();
}

QString ReadingsTitle(int number)
{
    return NumberTitle(number, QString());
}

QString YearJournalTitle(int number)
{
    return NumberTitle(number, QStringLiteral(", ")) + QStringLiteral("Годовой журнал");
}

QString EventJournalTitle(int number)
{
    return NumberTitle(number, QStringLiteral(", ")) + QStringLiteral("Журнал потребления");
}

QString HalfHourTitle(int number, const QString& dayTitle)
{
    // The half-hour title ends with a CR LF line break.
    return NumberTitle(number, QStringLiteral(", ")) + QStringLiteral("Получасовки ") + dayTitle +
           QStringLiteral("\r\n");
}

QStringList TariffRowCaptions()
{
    QStringList tariffs;
    for (int tariff = 1; tariff <= 8; ++tariff)
        tariffs << QStringLiteral("%1 тариф").arg(tariff);
    return tariffs;
}

QStringList TariffReadingCaptions()
{
    return {QStringLiteral("текущие"), QStringLiteral("на РЧД")};
}

QStringList PhaseCaptions()
{
    return {QStringLiteral("Фаза А"),     QStringLiteral("Фаза В"),
            QStringLiteral("Фаза С"),     QStringLiteral("Фаза А РДЧ"),
            QStringLiteral("Фаза В РДЧ"), QStringLiteral("Фаза С РДЧ")};
}

QStringList YearJournalCaptions()
{
    return {QStringLiteral("месяц"),      QStringLiteral("пик.мощн."), QStringLiteral("дата пик."),
            QStringLiteral("время пик."), QStringLiteral("1 тариф"),   QStringLiteral("2 тариф"),
            QStringLiteral("3 тариф"),    QStringLiteral("4 тариф"),   QStringLiteral("5 тариф"),
            QStringLiteral("6 тариф"),    QStringLiteral("7 тариф"),   QStringLiteral("8 тариф"),
            QStringLiteral("наработка")};
}

QStringList EventJournalCaptions()
{
    return {QStringLiteral("Запись №"), QStringLiteral("Время"),     QStringLiteral("Статус"),
            QStringLiteral("Тариф"),    QStringLiteral("Показания"), QStringLiteral("Наработка")};
}

QStringList HalfHourCaptions()
{
    return {QStringLiteral("Время"), QStringLiteral("Мощность, кВт")};
}

void TariffReadingsTable::add(const GridReading& reading)
{
    // Readings for other targets are ignored. Rows 1..8 and columns 1..2 map to indices 0..7 and
    // 0..1.
    if (reading.target != ReadingTarget::Tariff)
        return;
    texts_[size_t(reading.row - 1)][size_t(reading.column - 1)] = reading.text;
    values_[size_t(reading.row - 1)][size_t(reading.column - 1)] = reading.value;
}

QString TariffReadingsTable::text(int tariff, int column) const
{
    return texts_[size_t(tariff - 1)][size_t(column - 1)];
}

double TariffReadingsTable::value(int tariff, int column) const
{
    return values_[size_t(tariff - 1)][size_t(column - 1)];
}

bool TariffReadingsTable::received(int tariff, int column) const
{
    // Judged by the text alone: a cell whose text arrived empty counts as not received.
    return !text(tariff, column).isEmpty();
}

// The grid's corner cell holds nothing.
report::ReportTable TariffReadingsTable::table(const QString& title) const
{
    report::ReportTable table;
    table.title = title;
    table.captions = QStringList{QString()} + TariffReadingCaptions();
    const QStringList tariffs = TariffRowCaptions();
    for (int tariff = 1; tariff <= 8; ++tariff)
        table.rows << QStringList{tariffs[tariff - 1], text(tariff, 1), text(tariff, 2)};
    return table;
}

YearJournalTable::YearJournalTable()
{
    // Each month row starts with its name and is padded with empty cells up to the thirteen
    // captions.
    const int columns = int(YearJournalCaptions().size());
    for (const QString& name : JournalMonthNames()) {
        QStringList row{name};
        while (row.size() < columns)
            row << QString();
        rows_ << row;
    }
}

void YearJournalTable::add(const YearJournalMonth& month)
{
    // Rows outside 1..rows_.size() are ignored and cells past the row's width are dropped. Only
    // recorded months join months().
    if (month.row < 1 || month.row > rows_.size())
        return;
    QStringList& row = rows_[month.row - 1];
    for (int column = 0; column < month.cells.size() && column < row.size(); ++column)
        row[column] = month.cells[column];
    if (month.recorded)
        months_ << month;
}

report::ReportTable YearJournalTable::table(const QString& title) const
{
    return {title, YearJournalCaptions(), rows_};
}

void EventJournalTable::add(const EventRecord& record)
{
    // Absent records are dropped. The rest are inserted where the key of their first column keeps
    // the list ordered.
    if (!record.present)
        return;
    const int position =
        SortedInsertPosition(int(records_.size()), EventSortKey(record.columns[0]),
                             [this](int i) { return EventSortKey(records_[i].columns[0]); });
    records_.insert(position, record);
}

report::ReportTable EventJournalTable::table(const QString& title) const
{
    report::ReportTable table{title, EventJournalCaptions(), {}};
    for (const EventRecord& record : records_)
        table.rows << record.columns;
    return table;
}

void HalfHourTable::add(const HalfHourItem& item)
{
    items_ << item;
}

report::ReportTable HalfHourTable::table(const QString& title) const
{
    report::ReportTable table{title, HalfHourCaptions(), {}};
    for (const HalfHourItem& item : items_)
        table.rows << QStringList{item.caption, item.power};
    return table;
}

} // namespace zr::meter
