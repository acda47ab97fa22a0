/*
 * Keeps the eight tariff colours in memory and in the machine's settings, one value "ColorN" per
 * tariff. The constructor loads them once, choose writes all eight back, and setColor changes only
 * the shown colour. Both setColor and choose emit changed with the tariff number, so whoever shows
 * the colours can repaint.
 */
#include "schedule/ui/tariff_colors.h"

#include "platform/machine_settings.h"

namespace zr::schedule
{

namespace
{

QString ValueName(int tariff)
{
    return QStringLiteral("Color%1").arg(tariff);
}

// Stored colours are 0x00BBGGRR integers, red in the low byte; 0 reads as "not remembered".
uint32_t StoredColor(const QColor& c)
{
    // Example: QColor(255, 140, 26) is stored as 0x001A8CFF.
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16;
}

QColor FromStored(uint32_t value)
{
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

} // namespace

const std::array<QColor, 8>& DefaultTariffColors()
{
    static const std::array<QColor, 8> colors = {
        QColor(255, 251, 240), QColor(166, 202, 240), QColor(255, 140, 26), QColor(160, 160, 164),
        QColor(255, 255, 0),   QColor(134, 255, 134), QColor(0, 128, 128),  QColor(255, 128, 255),
    };
    return colors;
}

TariffColors::TariffColors(QObject* parent) : QObject(parent), colors_(DefaultTariffColors())
{
    const auto settings = platform::MachineSettings(QString::fromLatin1(kColorSettingsKey));
    std::array<QColor, 8> remembered = colors_;
    // any turns true only for a non-zero stored value. A set of stored zeros therefore reads as
    // nothing remembered, and the defaults stay.
    bool any = false;
    for (int tariff = 1; tariff <= 8; ++tariff) {
        if (!settings->contains(ValueName(tariff)))
            continue;
        const uint32_t value = settings->value(ValueName(tariff)).toUInt();
        remembered[tariff - 1] = FromStored(value);
        any = any || value != 0;
    }
    if (any)
        colors_ = remembered;
}

void TariffColors::setColor(int tariff, const QColor& color)
{
    // tariff is 1 … 8 and indexes the array at tariff − 1.
    colors_[tariff - 1] = color;
    emit changed(tariff);
}

void TariffColors::choose(int tariff, const QColor& color)
{
    setColor(tariff, color);
    // Without the rights to the machine's settings the colours last until the program ends.
    const auto settings = platform::MachineSettings(QString::fromLatin1(kColorSettingsKey));
    if (!settings->isWritable())
        return;
    // All eight are written, not only the chosen one, so the stored set is always complete; sync
    // then writes them out at once.
    for (int i = 1; i <= 8; ++i)
        settings->setValue(ValueName(i), int(StoredColor(this->color(i))));
    settings->sync();
}

} // namespace zr::schedule
