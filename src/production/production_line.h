#pragma once
// The production line: identification at each activation of the window, the number proposal,
// the last-programmed lookup and the clock drift, the records of programmed meters in the
// production database, and the barcode scanner. It works on the meter's snapshot and the
// settings page's number field; its notices leave as values for the window to show. Created in
// production mode only; outside it nothing opens the database or the scanner port.
#include "production/drift.h"
#include "production/identification.h"
#include "production/notice.h"
#include "production/production_db.h"

#include <QDateTime>
#include <QObject>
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
    ProductionLine(meter::DeviceState& device, std::unique_ptr<NumberField> number,
                   const DbOptions& options, QObject* parent = nullptr);
    ~ProductionLine() override;

    // Each activation of the window: workstation, operator and installation, then the clock.
    void Identify();
    // Before a settings write: the computer's clock from the server; false (the error shown) when
    // the server's time could not be read, and then nothing may be queued.
    bool SetClockFromServer();
    // "+" (BitBtn1): the smallest registered number that has not been programmed yet.
    void BitBtn1Click();
    // After a settings batch that completed without error; `written` is what it wrote.
    void RecordAfterSettings(const meter::SettingsWriteInput& written);
    // ActionFixDb.
    void ActionFixDbExecute();
    // Display reset: the next meter starts without a number read, lookup or drift.
    void clearData();
    // ComboScaner's choice; a port that cannot be taken is a notice.
    void SelectScannerPort(const QString& entry);

    const Identity& identity() const { return identity_; }
    Scanner* scanner() const { return scanner_; }

signals:
    // Something to show the user, at once (a message box).
    void notice(const zr::production::Notice& notice);
    // ActionFixDb made or attempted a record: the result indicator shows success.
    void recorded();
    // Identification refused this workstation, operator or installation: the program must end
    // at once, without saving its settings.
    void stopRequested();

private:
    void FactoryNumberRead(const meter::FactoryNumberInfo& info);
    void ClockRead(const meter::ClockInfo& info);
    void Show(const Notice& notice);

    meter::DeviceState& device_;
    std::unique_ptr<NumberField> number_;
    ProductionDb db_;
    Identity identity_;
    Drift drift_;
    QDateTime lastProgrammed_; // invalid: never programmed, or not looked up
    QString numberText_;       // the factory number text last looked up
    QString identifyError_;    // shown once until the identification succeeds again
    bool identifying_ = false;
    Scanner* scanner_ = nullptr;
};

} // namespace zr::production
