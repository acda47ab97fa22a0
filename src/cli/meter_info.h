#pragma once
// What `info` prints: the values of the "О счетчике" tab, gathered from the snapshot's answers,
// as named fields with their text and their JSON value.

#include "meter/device_info.h"
#include "meter/device_state.h"

#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

namespace zr::cli
{

struct InfoField {
    QString key;     // JSON name
    QString caption; // the tab's label; empty: JSON only
    QString text;    // as the tab shows it
    QJsonValue json; // numbers as numbers, times in ISO 8601; undefined: text only
};

// Collects the snapshot's answers while it lives.
class MeterInfo : public QObject
{
    Q_OBJECT
public:
    explicit MeterInfo(meter::DeviceState& device, QObject* parent = nullptr);
    QList<InfoField> fields() const;

private:
    std::optional<meter::VersionInfo> version_;
    std::optional<meter::FactoryNumberInfo> number_;
    std::optional<meter::ClockInfo> clock_;
    std::optional<meter::PowerInfo> power_;
    std::optional<meter::IndicationInfo> indication_;
    std::optional<meter::TariffReadingInfo> reading_;
    std::optional<meter::DdmStatusInfo> ddmStatus_;
    std::optional<meter::RunningTimeInfo> running_;
    std::optional<meter::IntegrationInfo> integration_;
    std::optional<meter::BillingInfo> billing_;
    std::optional<meter::DdmNumbersInfo> ddmNumbers_;
    std::optional<meter::ScheduleChecksumInfo> checksum_;
};

} // namespace zr::cli
