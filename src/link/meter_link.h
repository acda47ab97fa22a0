#pragma once
// The meter link: command queue and its pump, the exchange with its address handshake and single
// time-out, the idle poll cycle, the password insertion and the connection's life. Everything runs
// on the UI thread, driven by the port's notifications and the timers Timer1, TimerOut and
// TimerStart; nothing here waits. The window owns the port and the widgets; the link talks to it
// through setters and signals only. It runs batches without knowing what they are for: their
// decoders and their drain, failure and progress callbacks carry the meaning.

#include "link/batch.h"
#include "link/function_code.h"
#include "link/meter_values.h"
#include "link/port.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QTime>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace zr::link
{

class MeterLink : public QObject
{
    Q_OBJECT
public:
    using Clock = std::function<QTime()>;
    // How an address search ended: the meter echoed, the user stopped it (or the connection
    // ended), or no address answered in a whole pass.
    enum class SearchEnd { Found, Stopped, NotFound };
    Q_ENUM(SearchEnd)

    explicit MeterLink(Port& port, QObject* parent = nullptr);

    // The line used from the next connect on (the window offers real ports and the demo meter
    // side by side). Refused while connected: the exchange in progress belongs to the old line.
    bool setPort(Port& port);
    Port& port() const { return *port_; }

    // --- Inputs from the window ---
    void setAddress(int address); // SpinAddr, 0-255
    int address() const { return address_; }
    void setTimeout(int msec); // SpinTimer
    // The pause before each request goes on the line: Timer1's period (50 ms by default).
    void setSendPause(int msec);
    int sendPause() const { return sendPause_; }
    // The pause before each request of a batch, when it differs from the send pause (the idle
    // cycle keeps its pace while a long read goes as fast as the line allows). Negative: the
    // send pause.
    void setBatchPause(int msec) { batchPause_ = msec; }
    int batchPause() const { return batchPause_ < 0 ? sendPause_ : batchPause_; }
    // Whether the idle poll cycle runs while no batch is queued (the window's default). Off, the
    // link sends only what batches ask for: a script's run between commands.
    void setIdlePoll(bool on) { idlePoll_ = on; }
    void setTrafficLog(bool on) { trafficLog_ = on; } // CheckBox_Terminal
    void setMasterMode(bool on) { masterMode_ = on; }
    // After the sixth time-out in a row the address goes back to 0 (the production line, where a
    // new meter answers at 0).
    void setAddressResetOnSilence(bool on) { addressResetOnSilence_ = on; }
    void setAccessPassword(const QString& text) { accessPassword_ = text; } // LabeledPass2
    void setNewPassword(const QString& text) { newPassword_ = text; }       // LabeledPass1

    // The access password the write batches will enter (pages refuse one the meter cannot take).
    const QString& accessPassword() const { return accessPassword_; }
    // The meter's snapshot: password keys and current tariff, read when a request reaches the
    // line. Null: all zero and empty.
    void setMeterValues(const MeterValues* values) { values_ = values; }
    // A line of its own in the traffic log, when the log is on: failure messages, and the
    // decoders' word on responses too short for their layout.
    void LogMessage(const QString& line);
    // Tests pin the time written into the traffic log.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // The decoders of the idle cycle's answers (and of a batch's snapshot reads), one per code. A
    // second one for a taken code is refused (an assertion in debug builds), so a collision shows
    // at once.
    bool RegisterDecoder(FunctionCode code, Decoder decoder);

    // --- The queue ---
    // A valid answer goes to its request's decoder (or, for a snapshot read, to the code's table
    // entry); a text it returns goes to the traffic log. Then the link drops the head itself and
    // reports the batch's progress, and its drain after its last answer. Decoders never enqueue.
    // A refused batch must not be queued. Returns the batch's id for Stop (0: nothing queued).
    using BatchId = quint64;
    BatchId Enqueue(Batch batch);
    // Ends a queued batch early, as the user's "Стоп": its requests not yet on the line leave the
    // queue; a request already on the line finishes its exchange first (its answer is taken, its
    // failure fails nothing else). Then the batch hears `stopped` and the queue behind it goes
    // on. False when the batch is no longer queued.
    bool Stop(BatchId id);
    // The queued frames, head first, with their CRC.
    QList<QByteArray> queue() const;
    QByteArray currentRequest() const { return current_; }
    // A batch's request is in the queue: a batch queued now waits for it.
    bool batchQueued() const;
    bool connected() const { return connected_; }
    bool addressSearch() const { return addressSearch_; }
    // Addresses the running search has sent (0 outside a search).
    int addressesTried() const { return searchTried_; }
    int exchangeCount() const { return exchangeCount_; }
    int consecutiveTimeouts() const { return timeouts_; }
    unsigned idleStep() const { return idleStep_; }

    // --- Commands ---
    // portText: the ComboPort text. Failures show their message box and leave the state as it was.
    bool ActionConnectExecute(const QString& portText);
    bool ActionDisconnectExecute(const QString& portText);
    // Tries every address once, from 0 on; the meter's echo ends the search at its address. An
    // exchange already on the line when the search starts ends first and steps nothing. Stopped,
    // or after a whole pass without an echo, the address goes back to what it was before.
    void ActionFindAddressExecute();
    void StopAddressSearch(); // Esc

    // --- Handlers, public so tests can drive them without waiting ---
    void Timer1Timer();
    void VaComm1RxChar();
    void TimerOutTimer();
    void TimerStartTimer();
    // The port reported its line unusable: the connection ends as on ActionDisconnect, then the
    // user learns which port failed and why.
    void PortLost(const QString& reason);

signals:
    void trafficLine(const QString& line);
    void trafficCleared();
    void statusText(int panel, const QString& text);
    void meterControlsEnabled(bool on);
    void actionSettingEnabled(bool on);
    void actionFixDbEnabled(bool on);
    void actionFindAddressEnabled(bool on);
    // The window switches ActionConnect/ActionDisconnect, ComboPort, ComboBaud and their menus.
    void connectionChanged(bool connected);
    // Run ResetMeterData: a new session, or the sixth time-out in a row.
    void displayResetRequested();
    // The port could not be opened or closed, or was lost: task-modal message box with the error
    // icon.
    void failureMessage(const QString& caption, const QString& text);
    // The search stepped the address, or the sixth time-out reset it (setAddressResetOnSilence).
    void addressChanged(int address);
    // The search sends its next address byte.
    void addressSearchTrying(int address);
    // The search has ended (see SearchEnd).
    void addressSearchEnded(zr::link::MeterLink::SearchEnd end);
    // On: three time-outs in a row at this address with no answer since connecting. Off: the
    // meter answered, the address changed, or the connection ended.
    void meterSilent(bool silent);
    // The session has begun after a connect: batches queued from here on are sent (those queued
    // before are cancelled when it begins).
    void sessionStarted();
    // Each tick of the send timer: the window moves the grid selections out of sight.
    void sendTick();

private:
    // A batch in the queue: its callbacks and how far it has come.
    struct Running {
        Batch batch; // its requests are in the queue, not here
        BatchId id = 0;
        int total = 0;
        int done = 0;
        bool stopping = false; // stopped while its request was on the line
    };
    struct Entry {
        Request request;
        QByteArray frame;                 // with CRC; a composed one from when it reaches the head
        std::shared_ptr<Running> running; // null: the idle cycle's request
    };
    // Empties the queue; each batch in it learns why (failed with the reason, or cancelled).
    void FailQueue(const QString& reason);
    void CancelQueue();
    // The batch's end after Stop.
    static void EndStopped(const Running& running);
    // The batch of the request on the line, or null.
    std::shared_ptr<Running> BatchOnLine() const;
    QList<std::shared_ptr<Running>> TakeQueue();
    QByteArray OnLine(const Entry& entry) const;
    int PauseBefore(const Entry& entry) const;
    void DropAnswered();
    // The idle cycle's requests answer into the decoder table and belong to no batch.
    void EnqueueIdle(const QByteArray& frameWithoutCrc);
    QString Tariff() const;
    void EndConnection();
    void ConnectLoss();
    void CommandsChange();
    void HandleResponse(const QByteArray& buffer);
    void FailBatch(const QString& reason);
    QByteArray InsertPassword(const QByteArray& head) const;
    void ResetDisplay();
    void ChangeAddress(int address);
    void EndAddressSearch(SearchEnd end);
    void SetSilent(bool silent);
    void Log(const QString& line);
    bool hexLog() const { return trafficLog_ && masterMode_; }

    Port* port_;
    QTimer* timer1_;
    QTimer* timerOut_;
    QTimer* timerStart_;
    Clock clock_;
    std::map<uint8_t, Decoder> decoders_;

    QList<Entry> queue_;
    QByteArray current_;
    QByteArray received_;

    QString portText_; // as given to ActionConnectExecute, for the loss message
    int address_ = 0;
    int sendPause_ = 50;
    int batchPause_ = -1;
    bool trafficLog_ = false;
    bool masterMode_ = false;
    bool addressResetOnSilence_ = false;
    bool idlePoll_ = true;
    QString accessPassword_;
    QString newPassword_;
    const MeterValues* values_ = nullptr;

    bool connected_ = false;
    bool addressSearch_ = false;
    int searchFrom_ = 0;          // the address before the search
    int searchTried_ = 0;         // addresses sent by the search
    bool searchExchange_ = false; // the exchange on the line was started by the search
    int lineAddress_ = 0;         // the address byte of the exchange on the line
    bool answered_ = false;       // a response since connecting
    int quietTimeouts_ = 0;       // time-outs in a row at this address, none answered yet
    bool silent_ = false;
    unsigned idleStep_ = 0;
    int exchangeCount_ = 0;
    int timeouts_ = 0;
    BatchId lastBatchId_ = 0;
};

} // namespace zr::link
