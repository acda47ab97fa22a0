#pragma once
// The tables of the readings and journal tabs as texts: the captions, the titles of their exports
// and the rows built from the decoded answers. The pages' grids and lists show the same captions,
// and the command-line program exports these tables, so both give the same CSV for one meter.

#include "meter/event_journal.h"
#include "meter/half_hours.h"
#include "meter/readings.h"
#include "meter/year_journal.h"
#include "report/report_table.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace zr::meter
{

// The number the titles name: the factory number field's, or the meter's own while the field is
// 0 (outside production and master mode it stays 0).
int TitleNumber(int numberField, uint32_t reportedNumber);
// The titles' prefix: "Счетчик № " + number + separator when the number is at least 1.
QString NumberTitle(int number, const QString& separator);
QString ReadingsTitle(int number);
QString YearJournalTitle(int number);
QString EventJournalTitle(int number);
// dayTitle: the half-hour read's title (the day in the short date format).
QString HalfHourTitle(int number, const QString& dayTitle);

// GridValueTarif: rows 1..8 of column 0, columns 1..2 of row 0.
QStringList TariffRowCaptions();
QStringList TariffReadingCaptions();
// GridActive: columns 1..6 of row 0.
QStringList PhaseCaptions();
// GridJournal's row 0, ListDiary's and ListHalf's headers.
QStringList YearJournalCaptions();
QStringList EventJournalCaptions();
QStringList HalfHourCaptions();

// The tariff readings grid as the readings batch fills it.
class TariffReadingsTable
{
public:
    void add(const GridReading& reading);
    // Current (column 1) or billing-date (column 2) reading of a tariff 1..8; empty before it
    // arrived.
    QString text(int tariff, int column) const;
    double value(int tariff, int column) const;
    bool received(int tariff, int column) const;
    report::ReportTable table(const QString& title) const;

private:
    std::array<std::array<QString, 2>, 8> texts_;
    std::array<std::array<double, 2>, 8> values_{};
};

// GridJournal: one row per month, the month's name first.
class YearJournalTable
{
public:
    YearJournalTable();
    void add(const YearJournalMonth& month);
    // The recorded months, in the order they arrived.
    const QList<YearJournalMonth>& months() const { return months_; }
    report::ReportTable table(const QString& title) const;

private:
    QList<QStringList> rows_;
    QList<YearJournalMonth> months_;
};

// ListDiary: the present records, kept in record-number order as they arrive.
class EventJournalTable
{
public:
    void add(const EventRecord& record);
    const QList<EventRecord>& records() const { return records_; }
    report::ReportTable table(const QString& title) const;

private:
    QList<EventRecord> records_;
};

// ListHalf: one row per answer, in arrival order.
class HalfHourTable
{
public:
    void add(const HalfHourItem& item);
    const QList<HalfHourItem>& items() const { return items_; }
    report::ReportTable table(const QString& title) const;

private:
    QList<HalfHourItem> items_;
};

} // namespace zr::meter
