#include "production/production_line.h"

#include "meter/device_state.h"
#include "meter/settings_write.h"
#include "platform/system_names.h"
#include "production/meter_record.h"
#include "production/record.h"
#include "production/scanner.h"

namespace zr::production
{

ProductionLine::ProductionLine(meter::DeviceState& device, std::unique_ptr<NumberField> number,
                               const DbOptions& options, QObject* parent)
    : QObject(parent), device_(device), number_(std::move(number)), db_(options)
{
    setObjectName(QStringLiteral("ProductionLine"));
    // The pages have shown the answer by now: these handlers run after theirs.
    connect(&device, &meter::DeviceState::factoryNumberRead, this,
            &ProductionLine::FactoryNumberRead);
    connect(&device, &meter::DeviceState::clockRead, this, &ProductionLine::ClockRead);
    scanner_ = new Scanner(this);
    connect(scanner_, &Scanner::numberScanned, this, [this](int n) { number_->setNumber(n); });
    connect(scanner_, &Scanner::codeRejected, this, [this] { number_->setNumber(0); });
}

ProductionLine::~ProductionLine() = default;

void ProductionLine::SelectScannerPort(const QString& entry)
{
    const QString error = scanner_->SelectPort(entry);
    if (!error.isEmpty())
        Show({QString(), error});
}

void ProductionLine::Show(const Notice& shown)
{
    if (!shown.isEmpty())
        emit notice(shown);
}

void ProductionLine::Identify()
{
    // Our own message box takes the activation away and gives it back when it closes.
    if (identifying_)
        return;
    identifying_ = true;
    const Identification result =
        production::Identify(db_, platform::ComputerName(), platform::LoginName());
    identity_ = result.identity;
    if (result.notice.stop) {
        Show(result.notice);
        identifying_ = false;
        emit stopRequested();
        return;
    }
    // A server out of reach is reported once, not at every activation after the box closes.
    if (result.notice.text != identifyError_)
        Show(result.notice);
    identifyError_ = result.notice.text;
    identifying_ = false;
}

bool ProductionLine::SetClockFromServer()
{
    const Notice notice = production::SetClockFromServer(db_);
    Show(notice);
    return notice.isEmpty();
}

void ProductionLine::BitBtn1Click()
{
    const Proposal proposal = ProposeNumber(db_);
    Show(proposal.notice);
    if (proposal.number)
        number_->setNumber(*proposal.number);
}

void ProductionLine::FactoryNumberRead(const meter::FactoryNumberInfo& info)
{
    if (!info.ok() || info.text == numberText_)
        return;
    numberText_ = info.text;
    if (!info.assignable)
        number_->setNumber(int(info.number));
    const LastProgrammed last = LookupLastProgrammed(db_, int(info.number));
    lastProgrammed_ = last.date;
    Show(last.notice);
}

void ProductionLine::ClockRead(const meter::ClockInfo& info)
{
    // Each clock answer empties the snapshot's drift; it holds the average again after each
    // measurement.
    if (!info.ok() || !info.clockShown)
        return;
    if (drift_.Measure(info.clock, QDateTime::currentDateTime(), lastProgrammed_))
        device_.setDrift(drift_.average());
}

void ProductionLine::RecordAfterSettings(const meter::SettingsWriteInput& written)
{
    Show(AutomaticRecord(db_, identity_,
                         RecordInputOf(device_.values(), number_->number(), &written)));
}

void ProductionLine::ActionFixDbExecute()
{
    const Notice notice =
        ManualRecord(db_, identity_, RecordInputOf(device_.values(), number_->number()));
    Show(notice);
    // The indicator follows a record made or attempted, not a number missing from the register
    // or a failed look-up.
    if (notice.isEmpty() || notice.recordFailed)
        emit recorded();
}

void ProductionLine::clearData()
{
    numberText_.clear();
    lastProgrammed_ = QDateTime();
    drift_.reset();
}

} // namespace zr::production
