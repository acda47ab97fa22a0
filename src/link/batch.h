#pragma once
// What the link runs: a batch of requests, each with the decoder of its answer, and what to do
// when the batch drains, fails or advances. The link runs any batch the same way; what a batch is
// for lives only in the builder that made it and the page that queued it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

namespace zr::link
{

// Takes a valid answer; returns the traffic-log text of an answer too short for its layout
// (empty: taken). The link writes that text, so no decoder logs on its own.
using Decoder = std::function<QString(const QByteArray& response)>;

struct Request {
    QByteArray frame; // without CRC
    // When set, makes the frame (without CRC) at the moment the request reaches the head of the
    // queue, in place of `frame`: a value that must be current on the line (the clock).
    std::function<QByteArray()> compose;
    // Empty: the answer is only checked.
    Decoder decoder;
    // The answer refreshes the meter's snapshot through the decoder registered for its code
    // (the write opening's number and running-time reads, which the password scrambling uses).
    bool refreshesSnapshot = false;
};

struct Batch {
    QList<Request> requests;
    // Every request answered.
    std::function<void()> drained;
    // One of this batch's requests failed on the line (error answer, bad response, time-out,
    // address search): the rest of every queued batch is dropped. `reason` is the traffic-log
    // text of the failure.
    std::function<void(const QString& reason)> failed;
    // An exchange before this batch failed, so none of its requests went on the line: the batch
    // is dropped with the failed one. Unset: `failed` is told instead.
    std::function<void(const QString& reason)> dropped;
    // The connection ended (or was not there) before the batch drained; nothing is reported.
    std::function<void()> cancelled;
    // MeterLink::Stop ended the batch: what was answered before has been taken. Unset:
    // `cancelled` is told instead.
    std::function<void()> stopped;
    // After each answered request: answered so far, and the batch's size.
    std::function<void(int done, int total)> progress;
    // Said to the user after the line's loss when the batch had begun (a write cut off part way).
    QString cutOffText;
    // Non-empty: the builder refused its input and the batch holds no request; the text is the
    // user's.
    QString refusal;

    bool ok() const { return refusal.isEmpty(); }
    static Batch Refused(const QString& reason);

    Batch& add(const QByteArray& frame, Decoder decoder = {});
    Batch& addComposed(std::function<QByteArray()> compose, Decoder decoder = {});
    Batch& addSnapshotRead(const QByteArray& frame);
    // A request enters the access password (a write batch's opening).
    bool entersPassword() const;
    // The requests' frames without CRC (composed ones made now).
    QList<QByteArray> frames() const;
};

} // namespace zr::link
