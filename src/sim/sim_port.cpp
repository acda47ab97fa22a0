/*
 * Puts the simulated meter bus behind the port interface, with delayed answers. write hands the
 * bytes to the bus with the parity and speed current at that moment and queues the chunks it
 * returns. A single-shot timer then moves those chunks one at a time into the receive buffer,
 * emitting received() for each. readAvailable takes the whole buffer. close stops the timer and
 * drops both queued and buffered bytes.
 */
#include "sim/sim_port.h"

namespace zr::sim
{

namespace
{

// Raw pointers for the bus while the unique_ptrs stay in owned_. owned_ is declared before bus_,
// so it is already filled when bus_ is built from this list.
std::vector<Meter*> Pointers(const std::vector<std::unique_ptr<Meter>>& meters)
{
    std::vector<Meter*> pointers;
    for (const auto& meter : meters)
        pointers.push_back(meter.get());
    return pointers;
}

} // namespace

SimPort::SimPort(Meter& meter, QObject* parent) : link::Port(parent), bus_(meter)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SimPort::deliver);
}

SimPort::SimPort(std::unique_ptr<Meter> meter, QObject* parent) : SimPort(*meter, parent)
{
    // The delegated constructor has already built bus_ from *meter; moving the unique_ptr
    // afterwards keeps that same Meter object, now owned by the port.
    owned_.push_back(std::move(meter));
}

SimPort::SimPort(std::vector<std::unique_ptr<Meter>> meters, QObject* parent)
    : link::Port(parent), owned_(std::move(meters)), bus_(Pointers(owned_))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &SimPort::deliver);
}

SimPort::~SimPort() = default;

bool SimPort::open(const QString&)
{
    // A second open without close fails; the port name is ignored.
    if (open_)
        return false;
    open_ = true;
    return true;
}

// Answers still on their way are lost with the line.
bool SimPort::close()
{
    open_ = false;
    timer_.stop();
    pending_.clear();
    received_.clear();
    return true;
}

bool SimPort::setBaudRate(int baud)
{
    baud_ = baud;
    return true;
}

bool SimPort::setParity(link::Parity parity)
{
    parity_ = parity;
    return true;
}

bool SimPort::write(const QByteArray& bytes)
{
    if (!open_)
        return false;
    for (Chunk& chunk : bus_.receive(bytes, parity_, baud_))
        pending_.push_back(std::move(chunk));
    scheduleNext();
    return true;
}

QByteArray SimPort::readAvailable()
{
    QByteArray bytes;
    bytes.swap(received_);
    return bytes;
}

void SimPort::deliver()
{
    if (pending_.empty())
        return;
    // Appends, so bytes not yet taken by readAvailable pile up across deliveries.
    received_ += pending_.front().bytes;
    pending_.pop_front();
    emit received();
    scheduleNext();
}

// One chunk per timer event, so that every piece gets a notification of its own.
void SimPort::scheduleNext()
{
    // If the timer is already running, the deliver it triggers reschedules, so only the front
    // chunk's delay counts. Chunks with delays 10 and 30 arrive 10 ms after the write and 30 ms
    // after the first.
    if (!pending_.empty() && !timer_.isActive())
        timer_.start(pending_.front().delayMs);
}

} // namespace zr::sim
