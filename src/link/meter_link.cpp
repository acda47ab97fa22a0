#include "link/meter_link.h"

#include "link/frame.h"
#include "link/idle_poll.h"
#include "link/password.h"
#include "link/port_name.h"
#include "link/traffic_log.h"

#include <algorithm>

namespace zr::link
{

using frame::AppendCrc;
using frame::ClassifyResponse;
using frame::FunctionName;
using frame::Judgement;
using frame::ResponseComplete;

namespace
{

const QString kErrorCaption = QStringLiteral("Ошибка");

QTimer* MakeTimer(QObject* parent, const char* name, int msec)
{
    auto* timer = new QTimer(parent);
    timer->setObjectName(QLatin1String(name));
    timer->setInterval(msec);
    return timer;
}

} // namespace

MeterLink::MeterLink(Port& port, QObject* parent)
    : QObject(parent), port_(&port), timer1_(MakeTimer(this, "Timer1", 50)),
      timerOut_(MakeTimer(this, "TimerOut", 500)), timerStart_(MakeTimer(this, "TimerStart", 100)),
      clock_([] { return QTime::currentTime(); })
{
    timerOut_->setSingleShot(true);
    connect(timer1_, &QTimer::timeout, this, &MeterLink::Timer1Timer);
    connect(timerOut_, &QTimer::timeout, this, &MeterLink::TimerOutTimer);
    connect(timerStart_, &QTimer::timeout, this, &MeterLink::TimerStartTimer);
    connect(port_, &Port::received, this, &MeterLink::VaComm1RxChar);
    ConnectLoss();
}

bool MeterLink::setPort(Port& port)
{
    if (connected_)
        return false;
    disconnect(port_, &Port::received, this, &MeterLink::VaComm1RxChar);
    disconnect(port_, &Port::lost, this, &MeterLink::PortLost);
    port_ = &port;
    connect(port_, &Port::received, this, &MeterLink::VaComm1RxChar);
    ConnectLoss();
    return true;
}

// Queued: the port reports from inside its own notification, where it must not be closed.
void MeterLink::ConnectLoss()
{
    connect(port_, &Port::lost, this, &MeterLink::PortLost, Qt::QueuedConnection);
}

void MeterLink::setAddress(int address)
{
    address = qBound(0, address, 255);
    if (address == address_)
        return;
    address_ = address;
    // Silence at another address says nothing about this one.
    quietTimeouts_ = 0;
    SetSilent(false);
}

void MeterLink::setTimeout(int msec)
{
    timerOut_->setInterval(msec);
}

void MeterLink::setSendPause(int msec)
{
    sendPause_ = msec;
    timer1_->setInterval(msec);
}

bool MeterLink::RegisterDecoder(FunctionCode code, Decoder decoder)
{
    const bool added = decoders_.emplace(code, std::move(decoder)).second;
    Q_ASSERT_X(added, "MeterLink::RegisterDecoder", "a second decoder for one function code");
    return added;
}

// --- Queue ---

MeterLink::BatchId MeterLink::Enqueue(Batch batch)
{
    Q_ASSERT_X(batch.ok(), "MeterLink::Enqueue", "a refused batch");
    if (!batch.ok())
        return 0;
    auto running = std::make_shared<Running>();
    running->id = ++lastBatchId_;
    running->total = int(batch.requests.size());
    QList<Request> requests = std::exchange(batch.requests, {});
    running->batch = std::move(batch);
    if (requests.isEmpty()) {
        if (running->batch.drained)
            running->batch.drained();
        return 0;
    }
    for (Request& request : requests) {
        const QByteArray frame = request.compose ? QByteArray() : AppendCrc(request.frame);
        queue_.append({std::move(request), frame, running});
    }
    CommandsChange();
    return running->id;
}

bool MeterLink::Stop(BatchId id)
{
    const auto ofBatch = [id](const Entry& entry) {
        return entry.running && entry.running->id == id;
    };
    const auto first = std::find_if(queue_.cbegin(), queue_.cend(), ofBatch);
    if (first == queue_.cend())
        return false;
    const std::shared_ptr<Running> running = first->running;
    // The request on the line stays at the head until its exchange ends: its answer must meet
    // the request it answers.
    const bool onLine = BatchOnLine() == running;
    const bool headLeaves = !onLine && queue_.first().running == running;
    const Entry head = queue_.first();
    queue_.removeIf(ofBatch);
    if (onLine) {
        queue_.prepend(head);
        running->stopping = true;
        return true;
    }
    EndStopped(*running);
    if (headLeaves)
        CommandsChange();
    return true;
}

void MeterLink::EndStopped(const Running& running)
{
    if (running.batch.stopped)
        running.batch.stopped();
    else if (running.batch.cancelled)
        running.batch.cancelled();
}

std::shared_ptr<MeterLink::Running> MeterLink::BatchOnLine() const
{
    return timerOut_->isActive() && !queue_.isEmpty() ? queue_.first().running : nullptr;
}

QList<QByteArray> MeterLink::queue() const
{
    QList<QByteArray> frames;
    frames.reserve(queue_.size());
    for (const Entry& entry : queue_)
        frames.append(entry.frame.isEmpty() ? AppendCrc(entry.request.compose()) : entry.frame);
    return frames;
}

bool MeterLink::batchQueued() const
{
    return std::any_of(queue_.begin(), queue_.end(),
                       [](const Entry& entry) { return entry.running != nullptr; });
}

// The head was answered: it leaves, and its batch advances (and drains after its last answer)
// before the queue moves on, so a drained batch is reported before the idle cycle resumes.
void MeterLink::DropAnswered()
{
    if (queue_.isEmpty())
        return;
    const std::shared_ptr<Running> running = queue_.takeFirst().running;
    if (running) {
        ++running->done;
        if (running->batch.progress)
            running->batch.progress(running->done, running->total);
        if (running->done == running->total) {
            if (running->batch.drained)
                running->batch.drained();
        } else if (running->stopping) {
            EndStopped(*running);
        }
    }
    CommandsChange();
}

QList<std::shared_ptr<MeterLink::Running>> MeterLink::TakeQueue()
{
    QList<std::shared_ptr<Running>> batches;
    for (const Entry& entry : std::exchange(queue_, {})) {
        if (entry.running && !batches.contains(entry.running))
            batches.append(entry.running);
    }
    return batches;
}

void MeterLink::FailQueue(const QString& reason)
{
    if (queue_.isEmpty())
        return;
    const std::shared_ptr<Running> head = queue_.first().running;
    // The last exchange of a stopped batch ends that batch alone: the user ended it already.
    if (head && head->stopping) {
        queue_.removeFirst();
        EndStopped(*head);
        CommandsChange();
        return;
    }
    for (const std::shared_ptr<Running>& running : TakeQueue()) {
        const Batch& batch = running->batch;
        if (running != head && batch.dropped)
            batch.dropped(reason);
        else if (batch.failed)
            batch.failed(reason);
    }
    CommandsChange();
}

void MeterLink::CancelQueue()
{
    if (queue_.isEmpty())
        return;
    for (const std::shared_ptr<Running>& running : TakeQueue()) {
        if (running->stopping)
            EndStopped(*running);
        else if (running->batch.cancelled)
            running->batch.cancelled();
    }
    CommandsChange();
}

// Runs after every change of the queue, re-entrantly: a drained queue enqueues the next idle step,
// which comes straight back here to be sent.
void MeterLink::CommandsChange()
{
    if (!queue_.isEmpty()) {
        if (!connected_) {
            CancelQueue();
            return;
        }
        // A late frame is made once, when its request first reaches the head: what goes on the
        // line is what its batch was told it made.
        Entry& head = queue_.first();
        if (head.request.compose && head.frame.isEmpty())
            head.frame = AppendCrc(head.request.compose());
        current_ = OnLine(head);
        // Restarting a running send timer would only delay the exchange.
        if (!timer1_->isActive()) {
            timer1_->setInterval(PauseBefore(queue_.first()));
            timer1_->start();
        }
        return;
    }
    if (!connected_)
        return;
    emit meterControlsEnabled(true);
    if (!idlePoll_)
        return;
    const QByteArray request = IdleRequest(idleStep_, Tariff());
    idleStep_ = (idleStep_ + 1) % kIdleSteps;
    EnqueueIdle(request);
}

void MeterLink::EnqueueIdle(const QByteArray& frameWithoutCrc)
{
    queue_.append({{frameWithoutCrc, {}, {}, true}, AppendCrc(frameWithoutCrc), nullptr});
    CommandsChange();
}

QString MeterLink::Tariff() const
{
    return values_ ? values_->currentTariffText() : QString();
}

// The frame as it goes on the line: the password filled in.
QByteArray MeterLink::OnLine(const Entry& entry) const
{
    const QByteArray& frame = entry.frame;
    const uint8_t code = uint8_t(frame[0]);
    return (code == EnterPassword || code == WritePassword) ? InsertPassword(frame) : frame;
}

int MeterLink::PauseBefore(const Entry& entry) const
{
    return entry.running ? batchPause() : sendPause_;
}

QByteArray MeterLink::InsertPassword(const QByteArray& head) const
{
    const QString& text = uint8_t(head[0]) == EnterPassword ? accessPassword_ : newPassword_;
    const uint32_t number = values_ ? values_->factoryNumber() & 0xFFFFFF : 0;
    const uint32_t running = values_ ? values_->runningSeconds() : 0;
    return AppendCrc(head.left(2) + ScramblePassword(PasswordBytes(text), number, running));
}

void MeterLink::HandleResponse(const QByteArray& buffer)
{
    timeouts_ = 0;
    answered_ = true;
    quietTimeouts_ = 0;
    SetSilent(false);
    const Judgement judgement = ClassifyResponse(current_, buffer);
    if (judgement.kind == Judgement::Valid) {
        timerOut_->stop();
        // The head is still the request answered: decoders never enqueue and nothing else runs
        // in between.
        if (queue_.isEmpty())
            return;
        const Request& request = queue_.first().request;
        QString shortAnswer;
        if (request.decoder) {
            shortAnswer = request.decoder(buffer);
        } else if (request.refreshesSnapshot) {
            if (const auto decoder = decoders_.find(uint8_t(current_[0]));
                decoder != decoders_.end())
                shortAnswer = decoder->second(buffer);
        }
        if (!shortAnswer.isEmpty())
            LogMessage(shortAnswer);
        DropAnswered();
        return;
    }
    if (judgement.kind == Judgement::Error) {
        timerOut_->stop();
        emit actionSettingEnabled(true);
        emit actionFixDbEnabled(true);
        emit actionFindAddressEnabled(false);
    }
    LogMessage(judgement.message);
    if (!queue_.isEmpty())
        FailBatch(judgement.message);
}

void MeterLink::FailBatch(const QString& reason)
{
    timerOut_->stop();
    // A batch's failure may show a message box, which runs its own event loop: no exchange may
    // start meanwhile. Emptying the queue starts the send timer again.
    timer1_->stop();
    FailQueue(reason);
}

// --- Exchange ---

void MeterLink::Timer1Timer()
{
    emit sendTick();
    if (!port_->isOpen() || timerOut_->isActive())
        return;
    timer1_->stop();
    received_.clear();
    // A failed address byte is not reported: the time-out ends the exchange.
    port_->setParity(Parity::Mark);
    port_->assertRts();
    port_->write(QByteArray(1, char(address_)));
    lineAddress_ = address_;
    searchExchange_ = addressSearch_;
    if (hexLog())
        Log(SendAddressLine(clock_(), uint8_t(address_)));
    if (addressSearch_) {
        ++searchTried_;
        emit addressSearchTrying(address_);
    }
    emit statusText(0, QString::number(exchangeCount_));
    timerOut_->start();
}

void MeterLink::VaComm1RxChar()
{
    if (!port_->isOpen())
        return;
    const QByteArray bytes = port_->readAvailable();
    if (bytes.isEmpty())
        return;
    if (hexLog())
        Log(ReceivedLine(clock_(), bytes));
    if (port_->parity() == Parity::Mark) {
        // Handshake: only the echo's first byte counts; the rest of the chunk is dropped.
        if (uint8_t(bytes[0]) != lineAddress_)
            return;
        // The echo ends a search at the address that answered; the exchange goes on as any other.
        if (searchExchange_ && addressSearch_)
            EndAddressSearch(SearchEnd::Found);
        searchExchange_ = false;
        port_->setParity(Parity::Space);
        port_->assertRts();
        port_->write(current_);
        if (!current_.isEmpty())
            emit statusText(1, FunctionName(uint8_t(current_[0])));
        if (hexLog())
            Log(SendFrameLine(clock_(), current_));
        ++exchangeCount_;
        return;
    }
    timeouts_ = 0;
    received_ += bytes;
    if (ResponseComplete(received_))
        HandleResponse(received_);
}

void MeterLink::TimerOutTimer()
{
    timerOut_->stop();
    // A search's silent addresses are neither logged nor counted; an exchange that was on the line
    // when the search began steps nothing.
    if (addressSearch_ || searchExchange_) {
        if (addressSearch_ && searchExchange_) {
            if (searchTried_ >= 256)
                EndAddressSearch(SearchEnd::NotFound);
            else
                ChangeAddress(address_ == 255 ? 0 : address_ + 1);
        }
        searchExchange_ = false;
        if (!queue_.isEmpty())
            FailBatch(QString());
        return;
    }
    const QString line = TimeoutLine(clock_());
    LogMessage(line);
    if (!queue_.isEmpty())
        FailBatch(line);
    emit actionFindAddressEnabled(true);
    if (!answered_ && ++quietTimeouts_ >= 3)
        SetSilent(true);
    if (++timeouts_ > 5) {
        emit actionSettingEnabled(false);
        emit actionFixDbEnabled(false);
        emit meterControlsEnabled(false);
        if (addressResetOnSilence_ && address_ != 0) {
            setAddress(0); // silence at the old address is no news about this one
            emit addressChanged(0);
        }
        ResetDisplay();
    }
}

// --- Connection ---

bool MeterLink::ActionConnectExecute(const QString& portText)
{
    if (connected_)
        return true;
    emit statusText(0, QString());
    emit statusText(1, QString());
    if (!port_->open(portText)) {
        QString text = QStringLiteral("Ошибка открытия порта ") + portText;
        const QString reason = port_->openFailure();
        if (!reason.isEmpty())
            text += QLatin1Char('\n') + reason;
        emit failureMessage(kErrorCaption, text);
        return false;
    }
    connected_ = true;
    portText_ = portText;
    emit connectionChanged(true);
    ResetDisplay();
    // Silence on an earlier connection says nothing about this one: without this, the first
    // time-out after reconnecting would already count as the sixth.
    timeouts_ = 0;
    answered_ = false;
    quietTimeouts_ = 0;
    timerStart_->start();
    return true;
}

void MeterLink::TimerStartTimer()
{
    timerStart_->stop();
    exchangeCount_ = 0;
    emit trafficCleared();
    idleStep_ = 0;
    CancelQueue();
    emit sessionStarted();
    // The session opens with the version read; the cycle then starts over at its first step.
    if (idlePoll_)
        EnqueueIdle(IdleRequest(0, Tariff()));
}

bool MeterLink::ActionDisconnectExecute(const QString& portText)
{
    if (!connected_)
        return true;
    emit statusText(0, QString());
    emit statusText(1, QString());
    if (!port_->close()) {
        emit failureMessage(kErrorCaption, QStringLiteral("Ошибка закрытия порта ") + portText);
        return false;
    }
    EndConnection();
    return true;
}

void MeterLink::PortLost(const QString& reason)
{
    if (!connected_ || !port_->isOpen())
        return;
    QString text = QStringLiteral("Связь через порт %1 прервана: %2").arg(portText_, reason);
    // A batch that had begun (a write, for one) says what its cut means.
    const std::shared_ptr<Running> head = queue_.isEmpty() ? nullptr : queue_.first().running;
    if (head && (head->done > 0 || timerOut_->isActive()) && !head->batch.cutOffText.isEmpty())
        text += QLatin1Char('\n') + head->batch.cutOffText;
    port_->close();
    emit statusText(0, QString());
    emit statusText(1, QString());
    EndConnection();
    emit failureMessage(kErrorCaption, text);
}

void MeterLink::EndConnection()
{
    timer1_->stop();
    timerOut_->stop();
    timerStart_->stop();
    // A batch cut short here neither succeeded nor failed on the meter's word: it is cancelled,
    // after the connected state is left, so no idle request is left behind.
    if (addressSearch_)
        EndAddressSearch(SearchEnd::Stopped);
    searchExchange_ = false;
    SetSilent(false);
    connected_ = false;
    CancelQueue();
    emit meterControlsEnabled(false);
    emit actionSettingEnabled(false);
    emit actionFixDbEnabled(false);
    emit connectionChanged(false);
    emit actionFindAddressEnabled(false);
}

void MeterLink::ActionFindAddressExecute()
{
    if (!connected_)
        return;
    if (!addressSearch_)
        searchFrom_ = address_;
    addressSearch_ = true;
    searchTried_ = 0;
    // The exchange on the line, if any, went to another address: its time-out must not step this
    // search's first one.
    searchExchange_ = false;
    ChangeAddress(0);
}

void MeterLink::StopAddressSearch()
{
    if (!addressSearch_)
        return;
    EndAddressSearch(SearchEnd::Stopped);
    // The search's exchange waits for an echo that would end nothing now: the next exchange goes
    // to the address restored, without waiting for its time-out.
    if (searchExchange_ && timerOut_->isActive()) {
        timerOut_->stop();
        searchExchange_ = false;
        timer1_->start();
    }
}

void MeterLink::EndAddressSearch(SearchEnd end)
{
    addressSearch_ = false;
    searchTried_ = 0;
    if (end != SearchEnd::Found)
        ChangeAddress(searchFrom_);
    emit addressSearchEnded(end);
}

void MeterLink::SetSilent(bool silent)
{
    if (silent == silent_)
        return;
    silent_ = silent;
    emit meterSilent(silent);
}

// --- Helpers ---

void MeterLink::ResetDisplay()
{
    emit displayResetRequested();
}

void MeterLink::ChangeAddress(int address)
{
    address_ = address;
    emit addressChanged(address);
}

void MeterLink::LogMessage(const QString& line)
{
    if (trafficLog_)
        Log(line);
}

void MeterLink::Log(const QString& line)
{
    emit trafficLine(line);
}

} // namespace zr::link
