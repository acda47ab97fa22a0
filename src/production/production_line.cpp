/*
 * Connects the meter link to the production database: it identifies the workstation, checks and
 * reserves a new factory number before settings are written, and records each programmed meter.
 * Every database step goes through worker_.call, and an empty result there is read as a server
 * that did not answer. A record is first added to the waiting store and then written, in order
 * with the others, by Flush. A lost server stops the flush, and the single-shot retry_ timer tries
 * again. A refused record is set aside and offered for dismissal through confirm_. Messages reach
 * the UI through the notice signal.
 */
#include "production/production_line.h"

#include "meter/device_state.h"
#include "meter/settings_write.h"
#include "platform/system_names.h"
#include "production/meter_record.h"
#include "production/record.h"
#include "production/scanner.h"

#include <QEventLoop>

namespace zr::production
{

namespace
{

// Also used as a marker: Retry, NothingSent and Identify compare notice texts with it to tell a
// time-out from other failures.
const QString kNoAnswer = QStringLiteral("Сервер базы данных не отвечает");
const QString kNotProgrammed = QStringLiteral("счетчик не запрограммирован");

Notice NoAnswer()
{
    return Notice{QString(), kNoAnswer};
}

// Nothing was sent to the meter: the server cannot be reached or did not answer.
Notice NothingSent(const Notice& why)
{
    // A time-out gets one short line. Any other reason becomes the "unavailable" heading and the
    // not-programmed note, then a blank line and the reason's own text.
    if (why.text == kNoAnswer)
        return Notice{QString(), kNoAnswer + QStringLiteral(": ") + kNotProgrammed};
    return Notice{QString(), QStringLiteral("Сервер базы данных недоступен: ") + kNotProgrammed +
                                 QStringLiteral("\n\n") + why.text};
}

} // namespace

ProductionLine::ProductionLine(meter::DeviceState& device, std::unique_ptr<NumberField> number,
                               const DbOptions& options, const QString& recordsDirectory,
                               QObject* parent)
    : QObject(parent), device_(device), number_(std::move(number)),
      computer_(platform::ComputerName()), worker_(options),
      waiting_(WaitingRecordsPath(recordsDirectory, computer_))
{
    setObjectName(QStringLiteral("ProductionLine"));
    // The pages have shown the answer by now: these handlers run after theirs.
    // The lookup asks the server: queued, so the link's own handler has returned first and the
    // link polls on meanwhile.
    connect(&device, &meter::DeviceState::factoryNumberRead, this,
            &ProductionLine::FactoryNumberRead, Qt::QueuedConnection);
    // Unlike the number lookup, the clock handler runs directly, inside the emitter's call.
    connect(&device, &meter::DeviceState::clockRead, this, &ProductionLine::ClockRead);
    // Single-shot: Retry and Changed restart it themselves, so its interval can change between
    // tries.
    retry_.setSingleShot(true);
    retry_.setInterval(kFirstRetryMs);
    connect(&retry_, &QTimer::timeout, this, &ProductionLine::Retry);
    // If no settings write follows PrepareSettings within kReservationMs, SettingsFailed releases
    // the reserved number.
    reservation_.setSingleShot(true);
    reservation_.setInterval(kReservationMs);
    connect(&reservation_, &QTimer::timeout, this, &ProductionLine::SettingsFailed);
    scanner_ = new Scanner(this);
    connect(scanner_, &Scanner::numberScanned, this, [this](int n) { number_->setNumber(n); });
    // A rejected code clears the number field to 0.
    connect(scanner_, &Scanner::codeRejected, this, [this] { number_->setNumber(0); });
    // Records kept by an earlier run.
    if (waiting_.waiting() != 0)
        retry_.start();
}

ProductionLine::~ProductionLine() = default;

void ProductionLine::SelectScannerPort(const QString& entry)
{
    // An empty error text means the port was taken.
    const QString error = scanner_->SelectPort(entry);
    if (!error.isEmpty())
        Show({QString(), error});
}

void ProductionLine::Show(const Notice& shown)
{
    // Empty notices are dropped, so callers can pass results without checking them.
    if (!shown.isEmpty())
        emit notice(shown);
}

void ProductionLine::Changed()
{
    // Called after each change to the store. With nothing waiting, the timer stops and its
    // back-off resets to kFirstRetryMs; otherwise it is started unless it is already counting.
    emit waitingChanged(waiting_.waiting(), waiting_.setAsideCount());
    if (waiting_.waiting() == 0) {
        retry_.stop();
        retry_.setInterval(kFirstRetryMs);
    } else if (!retry_.isActive()) {
        retry_.start();
    }
}

void ProductionLine::Retry()
{
    Notice why;
    // Only why is read from this flush; its returned outcome is not needed.
    Flush(0, &why);
    // A server that refuses connections is asked again each second, so what waits is written
    // as soon as it is back; one that hangs, twice as long after each time-out.
    if (why.text == kNoAnswer)
        retry_.setInterval(std::min(retry_.interval() * 2, kLastRetryMs));
    // start() restarts the timer even if Changed started it during the flush, so the next try uses
    // the doubled interval.
    if (waiting_.waiting() != 0)
        retry_.start();
}

QDateTime ProductionLine::serverNow() const
{
    // For example, an offset of 1500 ms gives local time plus 1.5 s; after the computer's clock
    // was set, the offset is 0.
    return QDateTime::currentDateTime().addMSecs(clockOffsetMs_);
}

void ProductionLine::TookClock(const ServerClock& clock)
{
    if (!clock.read)
        return;
    // A clock that was set leaves nothing to correct; only an unset clock keeps the measured
    // difference.
    clockOffsetMs_ = clock.set ? 0 : clock.offsetMs;
    if (clock.set || clockRefusalShown_)
        return;
    // Nothing in this class clears the flag, so the refusal is shown once; later reads only update
    // the offset.
    clockRefusalShown_ = true;
    // The offset is printed in seconds with one decimal, so 2345 ms shows as 2.3.
    Show({QString(),
          QStringLiteral("Часы компьютера не удалось установить по серверу базы данных (нет "
                         "права на изменение времени). Расхождение с сервером: %1 с; время для "
                         "записи в счетчик берется по серверу.")
              .arg(double(clock.offsetMs) / 1000.0, 0, 'f', 1)});
}

void ProductionLine::Identify()
{
    // Our own message box takes the activation away and gives it back when it closes.
    if (identifying_)
        return;
    identifying_ = true;
    const QString computer = computer_;
    const QString login = platform::LoginName();
    const std::optional<Identification> result = worker_.call<Identification>(
        [computer, login](ProductionDb& db) { return production::Identify(db, computer, login); });
    // No answer from the worker becomes an unidentified result that carries the no-answer notice.
    const Identification found = result.value_or(Identification{{}, NoAnswer(), {}});
    // A lookup that failed keeps the identity found before; a refusal ends the program.
    if (found.identified() || found.notice.stop)
        identity_ = found.identity;
    if (found.notice.stop) {
        Show(found.notice);
        identifying_ = false;
        emit stopRequested();
        return;
    }
    // A server out of reach is reported once, not at every activation after the box closes.
    if (found.notice.text != identifyError_)
        Show(found.notice);
    // The text is remembered even when it is empty, so after a success the next failure is shown
    // again.
    identifyError_ = found.notice.text;
    TookClock(found.clock);
    identifying_ = false;
    if (!found.identified())
        return;
    // Once identified, set-aside records are offered for dismissal (once per run) and waiting
    // records are written.
    OfferSetAside();
    Notice ignored;
    Flush(0, &ignored);
}

bool ProductionLine::PrepareSettings()
{
    // Cleared first, so a batch not confirmed as a repair never inherits an earlier repair number.
    repairNumber_ = 0;
    if (!IdentityKnown())
        Identify();
    // The batch gives the meter its number when the meter reported none.
    const bool newNumber =
        device_.factoryNumberText().trimmed() == QLatin1String("0") && number_->number() > 0;
    // For example, a meter reporting "0" with 1234 in the field gets 1234. A meter that reported
    // any other number gives 0, and the method then ends after the clock check and the flush.
    const int number = newNumber ? number_->number() : 0;
    const std::optional<ServerClock> clock =
        worker_.call<ServerClock>([](ProductionDb& db) { return SetClockFromServer(db); });
    // The server clock is read, and the local clock set from it, before anything else; no answer
    // or any notice here stops the batch.
    if (!clock) {
        Show(NothingSent(NoAnswer()));
        return false;
    }
    if (!clock->notice.isEmpty()) {
        Show(NothingSent(clock->notice));
        return false;
    }
    TookClock(*clock);
    // Just back after an outage: the other workstations write what waited for it (they try each
    // second) before a number is given, so the numbers of those meters count as taken.
    const qint64 sinceLost = QDateTime::currentMSecsSinceEpoch() - worker_.lostAtMs();
    // The wait covers only the part of kGraceMs left since the last loss. A lostAtMs of 0 (never
    // lost) makes sinceLost far larger than the grace, so no wait happens.
    if (number != 0 && sinceLost < kGraceMs) {
        QEventLoop grace;
        QTimer::singleShot(int(kGraceMs - sinceLost), &grace, &QEventLoop::quit);
        // User input is held back during the wait, while timers and the link go on.
        grace.exec(QEventLoop::ExcludeUserInputEvents);
    }
    // What waits here goes first.
    Notice ignored;
    Flush(0, &ignored);
    if (number == 0)
        return true;
    const std::optional<NumberCheck> checked = worker_.call<NumberCheck>(
        [number](ProductionDb& db) { return CheckNewNumber(db, number); });
    if (!checked) {
        Show(NothingSent(NoAnswer()));
        return false;
    }
    const NumberCheck& check = *checked;
    // An unreachable server gets the nothing-sent wording; an unregistered or busy number shows
    // the check's own notice.
    if (!check.reachable) {
        Show(NothingSent(check.notice));
        return false;
    }
    if (!check.registered || check.busy) {
        Show(check.notice);
        return false;
    }
    if (!check.programmed.found) {
        // The number stays reserved for this batch; a batch that never comes frees it.
        reservation_.start();
        return true;
    }
    // A number that was already programmed is reused only as a confirmed repair; without a
    // confirm_ callback the batch is refused.
    const Notice question{QStringLiteral("Номер уже выдан"),
                          RepairQuestion(number, check.programmed)};
    if (!confirm_ || !confirm_(question))
        return false;
    // RecordAfterSettings marks the record as a repair only if the number field still holds this
    // number.
    repairNumber_ = number;
    return true;
}

void ProductionLine::BitBtn1Click()
{
    // The notice is shown whether or not a number came back.
    const std::optional<Proposal> proposal =
        worker_.call<Proposal>([](ProductionDb& db) { return ProposeNumber(db); });
    if (!proposal) {
        Show(NoAnswer());
        return;
    }
    Show(proposal->notice);
    if (proposal->number)
        number_->setNumber(*proposal->number);
}

void ProductionLine::FactoryNumberRead(const meter::FactoryNumberInfo& info)
{
    // A read with the same text is skipped, so the lookup runs once per meter until clearData
    // empties numberText_.
    if (!info.ok() || info.text == numberText_)
        return;
    numberText_ = info.text;
    // The number is copied into the field only when it is not marked assignable.
    if (!info.assignable)
        number_->setNumber(int(info.number));
    const int number = int(info.number);
    const std::optional<LastProgrammed> last = worker_.call<LastProgrammed>(
        [number](ProductionDb& db) { return LookupLastProgrammed(db, number); });
    // ClockRead uses this date for the drift; no answer leaves it invalid.
    lastProgrammed_ = last ? last->date : QDateTime();
    Show(last ? last->notice : NoAnswer());
}

void ProductionLine::ClockRead(const meter::ClockInfo& info)
{
    // Each clock answer empties the snapshot's drift; it holds the average again after each
    // measurement.
    if (!info.ok() || !info.clockShown)
        return;
    // The device gets a new average only when Measure reports a measurement.
    if (drift_.Measure(info.clock, QDateTime::currentDateTime(), lastProgrammed_))
        device_.setDrift(drift_.average());
}

WaitingRecord ProductionLine::Add(const RecordInput& given, bool full, bool repair)
{
    WaitingRecord record;
    // The identity is taken when the record is added; Flush fills it in later if the plant was not
    // yet known.
    record.who = identity_;
    record.input = given;
    // The meter's clock holds whole seconds; so does every server's date-time column.
    if (record.input.dateTime) {
        const QTime t = record.input.dateTime->time();
        // Milliseconds are dropped, so 12:30:45.678 becomes 12:30:45.
        record.input.dateTime->setTime(QTime(t.hour(), t.minute(), t.second()));
    }
    record.full = full;
    record.repair = repair;
    // The record is added to the waiting store before any write is attempted.
    waiting_.add(record);
    Changed();
    return record;
}

ProductionLine::Written ProductionLine::Write(const WaitingRecord& record, Notice* why)
{
    // Flush writes everything waiting and reports this record's outcome. A refusal of this record
    // is offered for dismissal here; refusals of others are offered inside Flush.
    const Written result = Flush(record.id, why);
    if (result == Written::Refused)
        SetAside(record, *why);
    return result;
}

ProductionLine::Written ProductionLine::Flush(qint64 focus, Notice* why)
{
    // A call made while a flush is running returns Waiting and leaves the records to the running
    // flush.
    if (flushing_)
        return Written::Waiting;
    flushing_ = true;
    Written outcome = Written::Waiting;
    if (!IdentityKnown() && waiting_.waiting() != 0)
        Identify();
    // Loops over a copy, because setAside, written and dismiss change the store during the loop.
    for (const WaitingRecord& queued : QList<WaitingRecord>(waiting_.all())) {
        if (queued.setAside())
            continue;
        // Without an identity nothing can be written; the loop stops and reports why.
        if (!IdentityKnown()) {
            *why =
                Notice{QStringLiteral("Ошибка БД"),
                       identifyError_.isEmpty() ? QStringLiteral("Рабочее место не опознано в БД.")
                                                : identifyError_};
            break;
        }
        WaitingRecord record = queued;
        // A record added before identification takes the current identity.
        if (record.who.plantId == 0)
            record.who = identity_;
        const std::optional<RecordOutcome> result = worker_.call<RecordOutcome>(
            [record](ProductionDb& db) { return WriteRecord(db, record); });
        // No answer from the worker counts as lost. That stops the whole flush, and the remaining
        // records wait for the next try.
        const RecordOutcome out = result.value_or(
            RecordOutcome{RecordOutcome::Lost, {QStringLiteral("Ошибка БД"), kNoAnswer}});
        if (out.kind == RecordOutcome::Lost) {
            *why = out.notice;
            break;
        }
        // A refused record is set aside and the loop moves on. Only the focused record's refusal
        // is handed to the caller; any other is offered for dismissal at once.
        if (out.kind == RecordOutcome::Refused) {
            waiting_.setAside(record.id, out.notice.text);
            Changed();
            if (record.id == focus) {
                outcome = Written::Refused;
                *why = out.notice;
            } else {
                SetAside(record, out.notice);
            }
            continue;
        }
        waiting_.written(record.id);
        Changed();
        if (record.id == focus)
            outcome = Written::Yes;
    }
    flushing_ = false;
    return outcome;
}

void ProductionLine::SetAside(const WaitingRecord& record, const Notice& why)
{
    // The number read from the meter comes first; when it is 0, the field's number is used.
    const int number = record.input.numberRead ? record.input.numberRead : record.input.numberField;
    Notice question{why.caption.isEmpty() ? QStringLiteral("Ошибка записи в БД") : why.caption,
                    why.text +
                        QStringLiteral("\n\nЗапись счетчика %1 отложена: сервер ее не принимает. "
                                       "Она хранится, пока вы ее не уберете. Убрать ее?")
                            .arg(number)};
    // Without a confirm_ callback, or when the answer is no, the record stays set aside.
    if (confirm_ && confirm_(question)) {
        waiting_.dismiss(record.id);
        Changed();
    }
}

void ProductionLine::OfferSetAside()
{
    // The offer is made once per run, even if more records are set aside later.
    if (setAsideOffered_)
        return;
    setAsideOffered_ = true;
    for (const WaitingRecord& record : QList<WaitingRecord>(waiting_.all()))
        if (record.setAside())
            SetAside(record, Notice{QString(), record.refusal});
}

void ProductionLine::RecordAfterSettings(const meter::SettingsWriteInput& written)
{
    // The settings arrived, so the number reservation no longer needs its time-out.
    reservation_.stop();
    const RecordInput input = RecordInputOf(device_.values(), number_->number(), &written);
    // For example, a repairNumber_ of 1234 with 1234 in the field marks a repair; a field changed
    // since the question does not.
    const bool repair = repairNumber_ != 0 && repairNumber_ == input.numberField;
    repairNumber_ = 0;
    // Kept at once; written once the link's own handler has returned, so the link goes on
    // while the server is asked and while a message is up.
    const WaitingRecord record = Add(input, true, repair);
    // The record is captured by value, since the lambda runs later from the event queue.
    QMetaObject::invokeMethod(
        this,
        [this, record] {
            Notice why;
            const Written result = Write(record, &why);
            // A refusal was already offered for dismissal in Write; only a record left waiting is
            // reported here.
            if (result == Written::Waiting) {
                const RecordInput& in = record.input;
                Notice told{QStringLiteral("Ошибка БД"),
                            QStringLiteral("Счетчик %1 запрограммирован, но записать его в БД не "
                                           "удалось: %2\n\nЗапись сохранена и будет сделана, как "
                                           "только сервер ответит. Записей ждут: %3.")
                                .arg(in.numberRead ? in.numberRead : in.numberField)
                                .arg(why.text)
                                .arg(waiting_.waiting())};
                told.recordFailed = true;
                Show(told);
            }
            // Emitted for every outcome, including a refusal.
            emit recordFinished(result);
        },
        Qt::QueuedConnection);
}

void ProductionLine::ActionFixDbExecute()
{
    Notice why;
    // A manual record: not a full one and not a repair.
    const Written result =
        Write(Add(RecordInputOf(device_.values(), number_->number()), false, false), &why);
    // A refusal was already offered for dismissal, and recorded is not emitted for it.
    if (result == Written::Refused)
        return;
    if (result == Written::Waiting) {
        Notice told{QStringLiteral("Ошибка БД"),
                    why.text + QStringLiteral("\n\nЗапись сохранена и будет сделана, как только "
                                              "сервер ответит. Записей ждут: %1.")
                                   .arg(waiting_.waiting())};
        told.recordFailed = true;
        Show(told);
    }
    // The indicator follows a record made or attempted.
    emit recorded();
}

void ProductionLine::SettingsFailed()
{
    reservation_.stop();
    // The reservation expired or the write failed; the result is discarded, and the release goes
    // through the worker like every other statement.
    worker_.call<bool>([](ProductionDb& db) {
        ReleaseNumber(db);
        return true;
    });
}

void ProductionLine::clearData()
{
    // Clearing numberText_ lets the next factory-number read run its lookup again, even for the
    // same meter.
    numberText_.clear();
    lastProgrammed_ = QDateTime();
    drift_.reset();
}

} // namespace zr::production
