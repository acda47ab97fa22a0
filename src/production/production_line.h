#pragma once
// The production line: identification at each activation of the window, the number proposal,
// the check of a new number before it is written, the last-programmed lookup and the clock
// drift, the records of programmed meters in the production database, and the barcode scanner.
// It works on the meter's snapshot and the settings page's number field; its notices leave as
// values for the window to show. Every statement runs on a worker (`DbWorker`), so the window
// and the meter link go on while the server is slow or hung. A record the server does not take
// waits in `WaitingRecords` and is written, in order, as soon as the server answers again.
// Created in production mode only; outside it nothing opens the database or the scanner port.
#include "production/db_worker.h"
#include "production/drift.h"
#include "production/identification.h"
#include "production/notice.h"
#include "production/production_db.h"
#include "production/waiting_records.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

namespace zr::meter
{
class DeviceState;
struct ClockInfo;
struct FactoryNumberInfo;
struct SettingsWriteInput;
} // namespace zr::meter

namespace zr::production
{

class Scanner;

// The factory number field of the settings page (SpinEdit_Number), as the line reads and fills it.
class NumberField
{
public:
    virtual ~NumberField() = default;
    virtual int number() const = 0;
    // Set even while the field is read-only or disabled.
    virtual void setNumber(int number) = 0;
};

class ProductionLine : public QObject
{
    Q_OBJECT
public:
    // Records that wait are kept in `recordsDirectory` (beside the operation log), in a file
    // named after the computer (its name taken once, here).
    ProductionLine(meter::DeviceState& device, std::unique_ptr<NumberField> number,
                   const DbOptions& options, const QString& recordsDirectory,
                   QObject* parent = nullptr);
    ~ProductionLine() override;

    // A question for the operator (yes: true). Without one every answer is no.
    using Confirm = std::function<bool(const Notice& question)>;
    void setConfirm(Confirm confirm) { confirm_ = std::move(confirm); }
    // The time-out of each call to the database (10 s).
    void setTimeout(int ms) { worker_.setTimeout(ms); }

    // Each activation of the window: workstation, operator and installation, then the clock;
    // then the records that wait. A failed lookup keeps the identity found before.
    void Identify();
    // Before a settings write: the computer's clock from the server and, when the batch gives
    // the meter its number, the check that the number is free. False (and said) when nothing
    // may be sent: the server cannot be reached, or the number is taken and the operator did
    // not confirm a repair.
    bool PrepareSettings();
    // "+" (BitBtn1): the smallest registered number that has not been programmed yet.
    void BitBtn1Click();
    // What became of a record: written (or found there already), waiting for the server, or
    // refused by it and set aside.
    enum class Written { Yes, Waiting, Refused };
    Q_ENUM(Written)
    // After a settings batch that completed without error; `written` is what it wrote. The
    // record is kept at once and written from the event loop (then recordFinished).
    void RecordAfterSettings(const meter::SettingsWriteInput& written);
    // A settings batch failed: the number reserved by PrepareSettings is free again.
    void SettingsFailed();
    // ActionFixDb: the waiting records, then a record of the meter connected.
    void ActionFixDbExecute();
    // Display reset: the next meter starts without a number read, lookup or drift.
    void clearData();
    // ComboScaner's choice; a port that cannot be taken is a notice.
    void SelectScannerPort(const QString& entry);

    const Identity& identity() const { return identity_; }
    Scanner* scanner() const { return scanner_; }
    const WaitingRecords& waiting() const { return waiting_; }
    // How many workers the line gave up on (a statement past its time-out).
    int workerAbandoned() const { return worker_.abandoned(); }
    // The server's time: the computer's clock plus the offset measured at the last reading of
    // the server's clock (0 once the computer's clock took it).
    QDateTime serverNow() const;

signals:
    // Something to show the user, at once (a message box).
    void notice(const zr::production::Notice& notice);
    // ActionFixDb made or attempted a record: the result indicator shows success.
    void recorded();
    // Identification refused this workstation, operator or installation: the program must end
    // at once, without saving its settings.
    void stopRequested();
    // The records waiting for the server and those set aside changed.
    void waitingChanged(int waiting, int setAside);
    // What became of the record RecordAfterSettings kept.
    void recordFinished(zr::production::ProductionLine::Written result);

private:
    void FactoryNumberRead(const meter::FactoryNumberInfo& info);
    void ClockRead(const meter::ClockInfo& info);
    void Show(const Notice& notice);
    void TookClock(const ServerClock& clock);
    bool IdentityKnown() const { return identity_.plantId != 0; }
    // Adds a record to the queue (and its file).
    WaitingRecord Add(const RecordInput& input, bool full, bool repair);
    // Writes what waits up to and including `record`; a refused one is set aside and asked about.
    Written Write(const WaitingRecord& record, Notice* why);
    // Writes the waiting records in order until one cannot be written; `focus`'s outcome.
    Written Flush(qint64 focus, Notice* why);
    void SetAside(const WaitingRecord& record, const Notice& why);
    void OfferSetAside();
    void Changed();
    void Retry();

    meter::DeviceState& device_;
    std::unique_ptr<NumberField> number_;
    QString computer_;
    DbWorker worker_;
    WaitingRecords waiting_;
    Identity identity_;
    Drift drift_;
    Confirm confirm_;
    QDateTime lastProgrammed_; // invalid: never programmed, or not looked up
    QString numberText_;       // the factory number text last looked up
    QString identifyError_;    // shown once until the identification succeeds again
    qint64 clockOffsetMs_ = 0;
    int repairNumber_ = 0; // the operator confirmed this number's meter is a repaired one
    bool clockRefusalShown_ = false;
    bool setAsideOffered_ = false;
    bool identifying_ = false;
    bool flushing_ = false;
    // What waits is tried again each second, after time-outs at twice the interval, up to a minute.
    static constexpr int kFirstRetryMs = 1000;
    static constexpr int kLastRetryMs = 60000;
    QTimer retry_;
    // A new number waits this long after the server was last found lost.
    static constexpr qint64 kGraceMs = 3000;
    // How long a number checked before a batch stays reserved without its record.
    static constexpr int kReservationMs = 60000;
    QTimer reservation_;
    Scanner* scanner_ = nullptr;
};

} // namespace zr::production
