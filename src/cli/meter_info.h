#pragma once
// What `info` prints: the values of the "О счетчике" tab, gathered from the snapshot's answers,
// as named fields with their text and their JSON value.

#include "meter/device_info.h"

#include <QJsonValue>
#include <QList>
#include <QString>

namespace zr::cli
{

struct InfoField {
    QString key;     // JSON name
    QString caption; // the tab's label; empty: JSON only
    QString text;    // as the tab shows it
    QJsonValue json; // numbers as numbers, times in ISO 8601; undefined: text only
};

// The fields of the snapshot's latest answers, in the tab's order.
QList<InfoField> InfoFields(const meter::MeterState& state);

} // namespace zr::cli
