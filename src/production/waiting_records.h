#pragma once
// Records of programmed meters that the database has not taken yet, in memory and in an
// append-only file beside the operation log, so neither a lost server nor a closed program loses
// one. Each line of the file is one event in JSON: a record added, written (gone), set aside
// with the server's reason, or dismissed by the operator. Replaying the lines gives the queue.

#include "production/identification.h"
#include "production/record_input.h"

#include <QList>
#include <QString>

namespace zr::production
{

struct WaitingRecord {
    qint64 id = 0;
    Identity who; // the identity when it was made; a plantId of 0: not known then
    RecordInput input;
    bool full = true;    // after a settings batch; false: ActionFixDb (settings columns NULL)
    bool repair = false; // the operator confirmed a repaired meter getting its number back
    QString refusal;     // set aside: the server's reason, shown until dismissed
    bool setAside() const { return !refusal.isEmpty(); }
};

class WaitingRecords
{
public:
    // Reads `path` (absent: nothing waits). A line that cannot be read is reported by error().
    explicit WaitingRecords(const QString& path);

    const QString& path() const { return path_; }
    QString error() const { return error_; }

    // In order: the oldest first.
    const QList<WaitingRecord>& all() const { return records_; }
    int waiting() const; // not set aside
    int setAsideCount() const;

    // Each appends its line and flushes it to the disk before returning; false (error() set)
    // when the file could not take it, the memory keeping the change all the same.
    bool add(WaitingRecord& record); // gives it its id
    bool written(qint64 id);
    bool setAside(qint64 id, const QString& reason);
    bool dismiss(qint64 id);

private:
    bool Append(const QByteArray& line);
    void Load();

    QString path_;
    QString error_;
    QList<WaitingRecord> records_;
    qint64 nextId_ = 1;
    bool brokenEnd_ = false; // the file's last line has no end
};

// The file of this workstation's waiting records in `directory`.
QString WaitingRecordsPath(const QString& directory, const QString& computerName);

} // namespace zr::production
