/*
 * Keeps the queue of waiting records as an append-only file of JSON lines, and rebuilds it in
 * memory by replaying those lines when constructed. An "add" line carries a whole record through
 * ToJson and FromJson, and each later line carries only an id and what happened to it. Each public
 * change first updates records_, then Append writes one compact line, syncs it to the disk, and
 * deletes the file once no record is left. nextId_ continues past the highest id read back, so a
 * new record never reuses an id still in the file.
 */
#include "production/waiting_records.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace zr::production
{

namespace
{

// An empty optional writes no key at all, so on replay Get finds the key undefined and leaves the
// field empty.
template <typename T> void Put(QJsonObject& o, const char* key, const std::optional<T>& v)
{
    if (v)
        o.insert(QLatin1String(key), QJsonValue::fromVariant(QVariant::fromValue(*v)));
}

// As a plain function, this overload wins over the template for dates and stores ISO text with
// milliseconds, the form Get parses back.
void Put(QJsonObject& o, const char* key, const std::optional<QDateTime>& v)
{
    if (v)
        o.insert(QLatin1String(key), v->toString(Qt::ISODateWithMs));
}

template <typename T> void Get(const QJsonObject& o, const char* key, std::optional<T>& v)
{
    const QJsonValue value = o.value(QLatin1String(key));
    // A missing or null key leaves v untouched, which is empty for a freshly made record.
    if (value.isUndefined() || value.isNull())
        return;
    // Picks the conversion by T at compile time; every T not named below is read with toInt.
    if constexpr (std::is_same_v<T, QString>)
        v = value.toString();
    else if constexpr (std::is_same_v<T, bool>)
        v = value.toBool();
    else if constexpr (std::is_same_v<T, double>)
        v = value.toDouble();
    else if constexpr (std::is_same_v<T, QDateTime>)
        v = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    else
        v = value.toInt();
}

QJsonObject ToJson(const WaitingRecord& r)
{
    const RecordInput& in = r.input;
    // Load tells a record line from an event line by this "add" key; event lines hold "id"
    // instead.
    QJsonObject o{{"add", r.id},
                  {"computer", r.who.computerId},
                  {"person", r.who.personId},
                  {"plant", r.who.plantId},
                  {"full", r.full},
                  {"repair", r.repair},
                  {"numberRead", in.numberRead},
                  {"numberField", in.numberField},
                  {"version", in.version},
                  {"elType", in.elType},
                  {"turnOn", in.turnOn},
                  {"status", in.status},
                  {"ncorrect", in.ncorrect},
                  {"checkSum", in.checkSum},
                  {"t", in.t}};
    Put(o, "secPerDay", in.secPerDay);
    Put(o, "address", in.address);
    Put(o, "baud", in.baud);
    Put(o, "indicator", in.indicator);
    Put(o, "dateTime", in.dateTime);
    Put(o, "summer", in.summer);
    Put(o, "pass", in.pass);
    Put(o, "countDay", in.countDay);
    Put(o, "countHour", in.countHour);
    Put(o, "timeInteg", in.timeInteg);
    Put(o, "ddmA", in.ddmA);
    Put(o, "ddmB", in.ddmB);
    Put(o, "ddmC", in.ddmC);
    Put(o, "modeTarif", in.modeTarif);
    return o;
}

WaitingRecord FromJson(const QJsonObject& o)
{
    WaitingRecord r;
    r.id = o.value("add").toInteger();
    r.who = {o.value("computer").toInt(), o.value("person").toInt(), o.value("plant").toInt()};
    r.full = o.value("full").toBool();
    r.repair = o.value("repair").toBool();
    RecordInput& in = r.input;
    in.numberRead = o.value("numberRead").toInt();
    in.numberField = o.value("numberField").toInt();
    in.version = o.value("version").toString();
    in.elType = o.value("elType").toString();
    in.turnOn = o.value("turnOn").toString();
    in.status = o.value("status").toInt();
    in.ncorrect = o.value("ncorrect").toInt();
    in.checkSum = o.value("checkSum").toInt();
    in.t = o.value("t").toDouble();
    Get(o, "secPerDay", in.secPerDay);
    Get(o, "address", in.address);
    Get(o, "baud", in.baud);
    Get(o, "indicator", in.indicator);
    Get(o, "dateTime", in.dateTime);
    Get(o, "summer", in.summer);
    Get(o, "pass", in.pass);
    Get(o, "countDay", in.countDay);
    Get(o, "countHour", in.countHour);
    Get(o, "timeInteg", in.timeInteg);
    Get(o, "ddmA", in.ddmA);
    Get(o, "ddmB", in.ddmB);
    Get(o, "ddmC", in.ddmC);
    Get(o, "modeTarif", in.modeTarif);
    return r;
}

// Compact output has no line breaks, so each event is exactly one line, as Load's readLine
// expects.
QByteArray Line(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

QString WaitingRecordsPath(const QString& directory, const QString& computerName)
{
    // Every character other than a letter, digit, '-' or '_' becomes '_', so "PC 7/A" gives
    // "PC_7_A.records" and the name stays a single file name in the directory.
    QString name = computerName;
    for (QChar& c : name)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    return QDir(directory).filePath(name + QStringLiteral(".records"));
}

WaitingRecords::WaitingRecords(const QString& path) : path_(path)
{
    Load();
}

void WaitingRecords::Load()
{
    QFile file(path_);
    // No file means nothing waits, and that is not an error.
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = file.errorString();
        return;
    }
    int line = 0;
    const QByteArray all = file.readAll();
    // The whole file is read once only to see whether its last byte is a newline, then read again
    // line by line from the start.
    brokenEnd_ = !all.isEmpty() && !all.endsWith('\n');
    file.seek(0);
    while (!file.atEnd()) {
        const QByteArray text = file.readLine().trimmed();
        ++line;
        if (text.isEmpty())
            continue;
        // Text that is not a JSON object, like a line cut short, gives an empty object here, as
        // does {}, so it lands in the check below.
        const QJsonObject o = QJsonDocument::fromJson(text).object();
        // A line cut short by a crash while it was written is the last one; it never added a
        // record whose meter was told anything.
        if (o.isEmpty()) {
            // error_ keeps only the last unreadable line, and loading goes on with the next one.
            error_ = QStringLiteral("%1: строка %2 не прочитана").arg(path_).arg(line);
            continue;
        }
        if (o.contains("add")) {
            WaitingRecord r = FromJson(o);
            // For example, records 3 and 7 read back leave nextId_ at 8, whatever events follow
            // them.
            nextId_ = std::max(nextId_, r.id + 1);
            records_ << r;
            continue;
        }
        // Any other line is an event for an earlier id: "aside" stores the reason, and every other
        // event removes the record. An id with no record left is ignored, and only the first match
        // changes.
        const qint64 id = o.value("id").toInteger();
        for (qsizetype i = 0; i < records_.size(); ++i) {
            if (records_[i].id != id)
                continue;
            if (o.contains("aside"))
                records_[i].refusal = o.value("aside").toString();
            else
                records_.removeAt(i);
            break;
        }
    }
}

// Opens the file anew in append mode for each line. Callers change records_ before calling, so the
// event that empties the queue is written and then the whole file is removed; the next add starts
// a new file.
bool WaitingRecords::Append(const QByteArray& line)
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        error_ = file.errorString();
        return false;
    }
    // After a line cut short by a crash, the next one starts on a line of its own.
    const QByteArray text = brokenEnd_ ? '\n' + line : line;
    // A short write counts as failure; flush hands Qt's buffer to the system before the sync below
    // pushes it to the disk.
    const bool ok = file.write(text) == text.size() && file.flush();
    // brokenEnd_ clears only after a successful write, so after a failure the next line gets the
    // newline prefix again.
    brokenEnd_ = brokenEnd_ && !ok;
#ifdef Q_OS_WIN
    ::_commit(file.handle());
#else
    ::fsync(file.handle());
#endif
    if (!ok)
        error_ = file.errorString();
    file.close();
    // Nothing left to keep: the file starts over, so it does not grow for ever.
    if (ok && records_.isEmpty())
        QFile::remove(path_);
    return ok;
}

int WaitingRecords::waiting() const
{
    return int(std::count_if(records_.begin(), records_.end(),
                             [](const WaitingRecord& r) { return !r.setAside(); }));
}

int WaitingRecords::setAsideCount() const
{
    return int(records_.size()) - waiting();
}

bool WaitingRecords::add(WaitingRecord& record)
{
    // The id is written back into the caller's record, and the refusal is cleared so a new record
    // always starts waiting. Memory keeps the record even when the write fails.
    record.id = nextId_++;
    record.refusal.clear();
    records_ << record;
    return Append(Line(ToJson(record)));
}

bool WaitingRecords::written(qint64 id)
{
    // The record leaves memory before the write, so Append sees an empty queue when this was the
    // last one.
    records_.removeIf([id](const WaitingRecord& r) { return r.id == id; });
    return Append(Line({{"id", id}, {"done", true}}));
}

bool WaitingRecords::setAside(qint64 id, const QString& reason)
{
    // An empty reason leaves the record waiting, and replay gives the same, since Load stores the
    // text as it is.
    for (WaitingRecord& r : records_)
        if (r.id == id)
            r.refusal = reason;
    return Append(Line({{"id", id}, {"aside", reason}}));
}

bool WaitingRecords::dismiss(qint64 id)
{
    // Replay treats "dismissed" like "done": any event without "aside" removes the record.
    records_.removeIf([id](const WaitingRecord& r) { return r.id == id; });
    return Append(Line({{"id", id}, {"dismissed", true}}));
}

} // namespace zr::production
