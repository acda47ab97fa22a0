/*
 * Builds the meter, menu and scanner port lists from the system's names, from a probe fallback and
 * from extra paths, and picks the preselected entries. Every entry goes through AddPort, which
 * always appends to the meter list but adds to the menu and scanner lists only when Windows rules
 * can give the entry a number; the saved meter and scanner ports are matched there.
 * RebuildPortLists adds chosen entries the system no longer lists as extra paths, then overrides
 * the selections.
 */
#include "platform/port_list.h"

#include "link/port_name.h"

#include <QSerialPortInfo>

namespace zr::platform
{

namespace
{

// Adds one port to all three lists. Under Windows rules an entry without a number stays in the
// meter list only, and ports are matched with the saved ones by number.
void AddPort(PortLists& lists, const PortListInput& input, const QString& text)
{
    lists.meterPorts.append(text);
    // The index into meterPorts, used as the menu tag outside Windows rules. Under Windows rules
    // meterPorts can be longer than menu, so this is not a menu position.
    const int index = int(lists.meterPorts.size()) - 1;
    const int number = link::PortNumber(text);
    if (input.windowsRules && number <= 0)
        return;
    const auto isSaved = [&](const QString& saved) {
        return input.windowsRules ? number == saved.toInt() : text == saved;
    };
    const bool meter = isSaved(input.savedMeter);
    lists.menu.append({text, input.windowsRules ? number : index, meter});
    if (meter)
        lists.meterIndex = index;
    lists.scannerPorts.append(text);
    if (isSaved(input.savedScanner))
        lists.scannerIndex = int(lists.scannerPorts.size()) - 1;
}

} // namespace

QString PortOpenName(const QString& entry, bool windowsRules)
{
    if (!windowsRules)
        return entry;
    const int number = link::PortNumber(entry);
    // "Com3" opens as COM3, and an entry with no number opens as COM1.
    return QStringLiteral("COM%1").arg(number > 0 ? number : 1);
}

PortLists BuildPortLists(const PortListInput& input)
{
    PortLists lists;
    for (const QString& name : input.systemNames)
        AddPort(lists, input, name);
    if (input.windowsRules && input.systemNames.isEmpty() && input.probe) {
        for (int number = 1; number <= 8; ++number) {
            if (input.probe(QStringLiteral("COM%1").arg(number)))
                AddPort(lists, input, QStringLiteral("Com%1").arg(number));
        }
    }
    for (const QString& path : input.extraPaths) {
        if (!lists.meterPorts.contains(path))
            AddPort(lists, input, path);
    }
    if (!input.extraPaths.isEmpty()) {
        // The first extra path overrides the saved meter choice in both the list and the menu.
        // This holds even when the system already listed that path, in which case it was not added
        // twice.
        lists.meterIndex = int(lists.meterPorts.indexOf(input.extraPaths.first()));
        for (PortMenuItem& item : lists.menu)
            item.checked = item.caption == input.extraPaths.first();
    }
    return lists;
}

PortLists RebuildPortLists(PortListInput input, const QString& meterChosen,
                           const QString& scannerChosen)
{
    for (const QString& chosen : {meterChosen, scannerChosen}) {
        if (!chosen.isEmpty() && !input.systemNames.contains(chosen) &&
            !input.extraPaths.contains(chosen))
            input.extraPaths.append(chosen);
    }
    PortLists lists = BuildPortLists(input);
    lists.meterIndex = int(lists.meterPorts.indexOf(meterChosen));
    for (PortMenuItem& item : lists.menu)
        item.checked = !meterChosen.isEmpty() && item.caption == meterChosen;
    lists.scannerIndex = int(lists.scannerPorts.indexOf(scannerChosen));
    return lists;
}

QStringList SystemPortNames()
{
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.portName());
    return names;
}

} // namespace zr::platform
