/*
 * Reads and writes schedule files as byte images: BuildFileImage lays out holidays, transfers,
 * coefficient and packed zone records, each followed by the separator. LoadFileImage cuts an image
 * back into those fields by fixed offsets and applies them to a copy of the schedule.
 * LoadScheduleFile and WriteFileImage wrap the two with file access and with messages that name
 * the file. On loading, the transfer table passes through WithoutLateTransfers first, because
 * UnpackTransfer gives a late entry a reason, and SetTransfers would otherwise refuse the whole
 * table.
 */
#include "schedule/file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace zr::schedule
{

namespace
{

// Each table is followed by two separator bytes, so with the 32- and 64-byte tables the transfer
// table starts at 34 and the coefficient at 100. The assertion checks that the coefficient, its
// separator and the tables add up to kFileHeaderSize.
constexpr int kTransferOffset = kHolidayTableSize + 2;
constexpr int kCoefficientOffset = kTransferOffset + kTransferTableSize + 2;
static_assert(kCoefficientOffset + 3 == kFileHeaderSize);

const QByteArray kSeparator("\r\n");

QString FileName(const QString& path)
{
    return QFileInfo(path).fileName();
}

// The transfer table with its entries dated after 2099 zeroed (a zero entry is skipped).
QByteArray WithoutLateTransfers(QByteArray table, QStringList* dropped)
{
    for (int i = 0; i < kMaxTransfers; ++i) {
        const TransferEntry e = UnpackTransfer(table.mid(4 * i, 4));
        // A late entry also carries a reason, so left in place it would make SetTransfers refuse
        // the whole load; zeroing it turns it into an entry that is skipped.
        if (!e.late)
            continue;
        table.replace(4 * i, 4, QByteArray(4, '\0'));
        dropped->append(TransferRefusalText({i, e.reason}, kTransferOffset + 4 * i));
    }
    return table;
}

} // namespace

QByteArray BuildFileImage(Schedule& schedule)
{
    // SaveRecords commits pending edits first, so the image holds the working list.
    const QVector<QByteArray> records = schedule.SaveRecords();
    QByteArray image;
    image.reserve(kFileHeaderSize + kFileRecordSize * records.size());
    image += schedule.GetHolidays() + kSeparator;
    image += schedule.GetTransfers() + kSeparator;
    image += char(schedule.coefficient()) + kSeparator;
    for (const QByteArray& r : records)
        image += r + kSeparator;
    return image;
}

bool LoadFileImage(Schedule& schedule, const QByteArray& image, QString* error,
                   QStringList* dropped)
{
    if (image.size() < kFileHeaderSize) {
        *error = QStringLiteral("Файл слишком короткий: %1 байт, а таблицы праздников и переносов "
                                "с коэффициентом лимита занимают %2 байта.")
                     .arg(image.size())
                     .arg(kFileHeaderSize);
        return false;
    }
    QVector<QByteArray> records;
    // Records are stepped by kFileRecordSize, but only kPackedZoneSize bytes are taken. With 7 and
    // 9, a 119-byte image gives records at 103 and 112, the last lacking its separator; a 115-byte
    // image leaves 3 bytes at 112 and is refused.
    for (int pos = kFileHeaderSize; pos < image.size(); pos += kFileRecordSize) {
        if (image.size() - pos < kPackedZoneSize) {
            *error = QStringLiteral("Неполная запись зоны № %1 в конце файла (смещение %2): "
                                    "%3 байт вместо %4.")
                         .arg(records.size() + 1)
                         .arg(pos)
                         .arg(image.size() - pos)
                         .arg(kPackedZoneSize);
            return false;
        }
        records.append(image.mid(pos, kPackedZoneSize));
    }

    // Applied to a copy, so that a refusal anywhere leaves every part of the schedule as it was.
    Schedule next = schedule;
    next.SetHolidays(image.left(kHolidayTableSize));
    QStringList late;
    const Refusal transfer = next.SetTransfers(
        WithoutLateTransfers(image.mid(kTransferOffset, kTransferTableSize), &late));
    if (transfer.refused()) {
        *error = TransferRefusalText(transfer, kTransferOffset + 4 * transfer.index);
        return false;
    }
    next.SetCoefficient(uint8_t(image[kCoefficientOffset]));
    const Refusal zone = next.LoadRecords(records);
    if (zone.refused()) {
        *error = ZoneRefusalText(zone, kFileHeaderSize + kFileRecordSize * zone.index);
        return false;
    }
    // This is the only point where the caller's schedule changes; *dropped is filled only on
    // success.
    schedule = std::move(next);
    if (dropped)
        *dropped = late;
    return true;
}

bool LoadScheduleFile(Schedule& schedule, const QString& path, QString* error, QStringList* dropped)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не удалось открыть файл «%1»: %2")
                     .arg(FileName(path), file.errorString());
        return false;
    }
    // The size of the open file is checked before readAll, so an oversized file is never read into
    // memory.
    if (file.size() > kMaxFileSize) {
        *error = QStringLiteral("Файл «%1» не загружен.\nФайл слишком велик для тарифного "
                                "расписания: %2 байт.")
                     .arg(FileName(path))
                     .arg(file.size());
        return false;
    }
    const QByteArray image = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Не удалось прочитать файл «%1»: %2")
                     .arg(FileName(path), file.errorString());
        return false;
    }
    QString reason;
    if (!LoadFileImage(schedule, image, &reason, dropped)) {
        *error = QStringLiteral("Файл «%1» не загружен.\n%2").arg(FileName(path), reason);
        return false;
    }
    // LoadFileImage leaves the kept content alone; marking it here makes edited() false for what
    // was just loaded.
    schedule.MarkKept();
    return true;
}

bool WriteFileImage(const QString& path, const QByteArray& image, QString* error)
{
    QSaveFile file(path);
    // The checks short-circuit, so commit runs only after a full write; a QSaveFile that is not
    // committed discards its temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit()) {
        *error = QStringLiteral("Не удалось сохранить файл «%1»: %2")
                     .arg(FileName(path), file.errorString());
        return false;
    }
    return true;
}

} // namespace zr::schedule
