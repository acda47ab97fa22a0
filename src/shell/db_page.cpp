/*
 * Shows the operation-log lines for the meter number held in SpinFilter, reading
 * production::ReadOperationLog afresh on every change of the number. applyModes records whether
 * production mode is on and empties the memo. In production mode, or before setLogPath has given a
 * path, a change of number only leaves the memo empty.
 */
#include "shell/db_page.h"

#include "production/operation_log.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <limits>

namespace zr::shell
{

DbPage::DbPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabDb"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Номер:"), this);
    SpinFilter = new QSpinBox(this);
    SpinFilter->setObjectName(QStringLiteral("SpinFilter"));
    // The range is the full int range, so any number, negative ones included, can be filtered; it
    // starts at 0.
    SpinFilter->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    SpinFilter->setValue(0);
    SpinFilter->setMinimumWidth(100);
    label->setBuddy(SpinFilter);
    row->addWidget(label);
    row->addWidget(SpinFilter);
    row->addStretch();
    layout->addLayout(row);
    MemoDb = new QPlainTextEdit(this);
    MemoDb->setObjectName(QStringLiteral("MemoDb"));
    MemoDb->setReadOnly(true);
    MemoDb->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(MemoDb);
    connect(SpinFilter, &QSpinBox::valueChanged, this, &DbPage::SpinFilterChange);
}

void DbPage::applyModes(const ui::Modes& modes)
{
    production_ = modes.production;
    MemoDb->clear();
}

void DbPage::SpinFilterChange()
{
    // Clearing first means the previous meter's lines never remain under a new number.
    MemoDb->clear();
    // In production mode the database keeps the record and the log file is never read.
    if (production_ || logPath_.isEmpty())
        return;
    QString error;
    const QStringList lines = production::ReadOperationLog(logPath_, SpinFilter->value(), &error);
    for (const QString& line : lines)
        MemoDb->appendPlainText(line);
    // A read error is shown after whatever lines were read before it.
    if (!error.isEmpty())
        MemoDb->appendPlainText(error);
}

} // namespace zr::shell
