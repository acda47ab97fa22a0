/*
 * Lays out a version-3 compound file in one fixed order: the header, the stream sectors, one
 * directory sector, the FAT sectors, then the DIFAT sectors. The FAT and DIFAT counts are found
 * first because each depends on the other. Every chain and table then refers to sectors by their
 * place in that order, counting from the sector after the header.
 */
#include "report/compound_file.h"

#include <QtEndian>

namespace zr::report
{

namespace
{

constexpr int kSector = 512;
constexpr int kMiniStreamCutoff = 4096;
constexpr int kHeaderFatSlots = 109;
constexpr int kDifatSlots = kSector / 4 - 1; // the last entry chains to the next DIFAT sector
// Sector numbers stay below the special values, and a QByteArray holds under 2 GB.
constexpr qint64 kLargestFile = qint64(1) << 30;
constexpr quint32 kFreeSect = 0xFFFFFFFF;
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFatSect = 0xFFFFFFFD;
constexpr quint32 kDifSect = 0xFFFFFFFC;
constexpr quint32 kNoStream = 0xFFFFFFFF;

void Put16(QByteArray& bytes, int at, quint16 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

void Put32(QByteArray& bytes, int at, quint32 value)
{
    qToLittleEndian(value, bytes.data() + at);
}

// One 128-byte directory entry.
QByteArray DirectoryEntry(const QString& name, quint8 type, quint32 child, quint32 start,
                          quint32 size)
{
    QByteArray entry(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        Put16(entry, 2 * i, name.at(i).unicode());
    Put16(entry, 64, quint16(2 * (name.size() + 1)));
    entry[66] = char(type);
    entry[67] = 1; // black
    Put32(entry, 68, kNoStream);
    Put32(entry, 72, kNoStream);
    Put32(entry, 76, child);
    Put32(entry, 116, start);
    Put32(entry, 120, size);
    return entry;
}

} // namespace

std::optional<QByteArray> BuildCompoundFile(const QString& name, const QByteArray& stream)
{
    QByteArray data = stream;
    // For example, a 1000-byte stream grows to 4096 bytes, 8 sectors, so its size reaches the
    // cutoff and it lives in regular sectors.
    if (data.size() < kMiniStreamCutoff)
        data.append(QByteArray(kMiniStreamCutoff - data.size(), '\0'));
    const quint32 streamSectors = quint32((data.size() + kSector - 1) / kSector);
    const quint32 directorySector = streamSectors;
    // The FAT covers the stream, the directory, itself and the DIFAT sectors, which list the FAT
    // sectors the header has no room for.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    // Grows the FAT until its 128 entries per sector cover every sector. For example, 8 stream
    // sectors need 8 + 1 + 1 = 10 entries, so one FAT sector is enough. Past 109 FAT sectors, each
    // DIFAT sector needs an entry too.
    for (;;) {
        difatSectors = fatSectors > kHeaderFatSlots
                           ? (fatSectors - kHeaderFatSlots + kDifatSlots - 1) / kDifatSlots
                           : 0;
        if (fatSectors * (kSector / 4) >= streamSectors + 1 + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }
    const quint32 totalSectors = streamSectors + 1 + fatSectors + difatSectors;
    // The +1 is the header sector, which has no sector number.
    if (qint64(totalSectors + 1) * kSector > kLargestFile)
        return std::nullopt;
    const quint32 firstFatSector = directorySector + 1;
    const quint32 firstDifatSector = firstFatSector + fatSectors;

    QByteArray header(kSector, '\0');
    const char signature[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    header.replace(0, 8, QByteArray(signature, 8));
    Put16(header, 24, 0x003E); // minor version
    Put16(header, 26, 0x0003); // major version 3
    Put16(header, 28, 0xFFFE); // little-endian
    Put16(header, 30, 9);      // 512-byte sectors
    Put16(header, 32, 6);      // 64-byte mini sectors
    Put32(header, 44, fatSectors);
    Put32(header, 48, directorySector);
    Put32(header, 56, kMiniStreamCutoff);
    Put32(header, 60, kEndOfChain); // no mini FAT
    Put32(header, 68, difatSectors ? firstDifatSector : kEndOfChain);
    Put32(header, 72, difatSectors);
    // The header lists the first 109 FAT sectors, and the slots beyond fatSectors stay free.
    for (quint32 i = 0; i < kHeaderFatSlots; ++i)
        Put32(header, 76 + 4 * int(i), i < fatSectors ? firstFatSector + i : kFreeSect);

    QByteArray file = header;
    file.append(data);
    file.append(QByteArray(int(streamSectors) * kSector - data.size(), '\0'));

    // The root's child 1 is the stream's entry at index 1. The root has no mini stream, so its
    // start ends the chain and its size is 0. Two empty entries fill out the 512-byte directory
    // sector.
    QByteArray directory = DirectoryEntry("Root Entry", 5, 1, kEndOfChain, 0);
    directory.append(DirectoryEntry(name, 2, kNoStream, 0, quint32(data.size())));
    QByteArray unused(128, '\0');
    Put32(unused, 68, kNoStream);
    Put32(unused, 72, kNoStream);
    Put32(unused, 76, kNoStream);
    directory.append(unused);
    directory.append(unused);
    file.append(directory);

    // Filling with 0xFF bytes makes every entry not set below kFreeSect, including those past the
    // last sector.
    QByteArray fat(int(fatSectors) * kSector, '\xFF');
    for (quint32 s = 0; s < streamSectors; ++s)
        Put32(fat, 4 * int(s), s + 1 < streamSectors ? s + 1 : kEndOfChain);
    Put32(fat, 4 * int(directorySector), kEndOfChain);
    for (quint32 i = 0; i < fatSectors; ++i)
        Put32(fat, 4 * int(firstFatSector + i), kFatSect);
    for (quint32 i = 0; i < difatSectors; ++i)
        Put32(fat, 4 * int(firstDifatSector + i), kDifSect);
    file.append(fat);

    QByteArray difat(int(difatSectors) * kSector, '\xFF');
    for (quint32 i = kHeaderFatSlots; i < fatSectors; ++i) {
        const quint32 slot = i - kHeaderFatSlots;
        // For example, FAT sector 239 takes DIFAT slot 130, which is entry 3 of DIFAT sector 1.
        Put32(difat, int(slot / kDifatSlots) * kSector + 4 * int(slot % kDifatSlots),
              firstFatSector + i);
    }
    // Entry 127 of each DIFAT sector points to the next one, and the last one ends the chain.
    for (quint32 d = 0; d < difatSectors; ++d)
        Put32(difat, int(d) * kSector + 4 * kDifatSlots,
              d + 1 < difatSectors ? firstDifatSector + d + 1 : kEndOfChain);
    file.append(difat);
    return file;
}

} // namespace zr::report
