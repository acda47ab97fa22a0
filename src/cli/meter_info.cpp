#include "meter_info.h"

#include "text_output.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zr::cli
{

namespace
{

template <typename Info>
void Keep(meter::DeviceState& device, void (meter::DeviceState::*signal)(const Info&),
          MeterInfo* owner, std::optional<Info>& slot)
{
    QObject::connect(&device, signal, owner, [&slot](const Info& info) { slot = info; });
}

} // namespace

MeterInfo::MeterInfo(meter::DeviceState& device, QObject* parent) : QObject(parent)
{
    using meter::DeviceState;
    Keep(device, &DeviceState::versionRead, this, version_);
    Keep(device, &DeviceState::factoryNumberRead, this, number_);
    Keep(device, &DeviceState::clockRead, this, clock_);
    Keep(device, &DeviceState::powerRead, this, power_);
    Keep(device, &DeviceState::indicationRead, this, indication_);
    Keep(device, &DeviceState::idleReadingRead, this, reading_);
    Keep(device, &DeviceState::ddmStatusRead, this, ddmStatus_);
    Keep(device, &DeviceState::runningTimeRead, this, running_);
    Keep(device, &DeviceState::integrationRead, this, integration_);
    Keep(device, &DeviceState::billingRead, this, billing_);
    Keep(device, &DeviceState::ddmNumbersRead, this, ddmNumbers_);
    Keep(device, &DeviceState::scheduleChecksumRead, this, checksum_);
}

QList<InfoField> MeterInfo::fields() const
{
    QList<InfoField> f;
    const auto add = [&f](const char* key, const QString& caption, const QString& text,
                          const QJsonValue& json) {
        f.append({QLatin1String(key), caption, text, json});
    };
    if (version_) {
        add("type", QStringLiteral("Тип"), version_->type, version_->type);
        add("version", QStringLiteral("Версия ПО"), version_->version, version_->version);
    }
    if (number_)
        add("factoryNumber", QStringLiteral("Заводской номер"), number_->text,
            double(number_->number));
    if (clock_) {
        add("clock", QStringLiteral("Дата и время"),
            (clock_->date + QLatin1Char(' ') + clock_->time).trimmed(), JsonTime(clock_->clock));
        add("clockTest", QStringLiteral("Тест часов"), clock_->test, clock_->test);
        add("summerTime", QStringLiteral("Автопереход на летнее время"), clock_->summer,
            clock_->summer == QStringLiteral("да"));
        add("tariff", QStringLiteral("Текущий тариф"), clock_->tariffText, clock_->tariff);
    }
    if (billing_) {
        add("billingDay", QStringLiteral("Расчетный день"), billing_->dayText, billing_->day);
        add("billingHour", QStringLiteral("Расчетный час"), billing_->hourText, billing_->hour);
    }
    if (running_) {
        add("runningSeconds", QStringLiteral("Время работы"), running_->work,
            double(running_->runningSeconds));
        add("corrections", QStringLiteral("Счетчик коррекций"), running_->correctionText,
            int(running_->corrections));
    }
    if (integration_)
        add("integrationMinutes", QStringLiteral("Время интегрирования пиковой мощности (мин)"),
            integration_->text, integration_->minutes);
    if (checksum_ && checksum_->present)
        add("scheduleChecksum", QStringLiteral("Контрольная сумма тарифного расписания"),
            checksum_->text, int(checksum_->checksum));
    if (power_)
        add("powerWatts", QStringLiteral("Текущая мощность, Вт"), power_->text,
            double(power_->watts));
    if (reading_ && reading_->shown)
        add("currentTariffReading", QStringLiteral("Показания (тек. тариф)"), reading_->text,
            JsonReading(reading_->value));
    if (indication_) {
        const QStringList items = meter::IndicationItems();
        QStringList shown;
        QJsonArray json;
        for (int i = 0; i < items.size(); ++i) {
            if (indication_->checked[size_t(i)]) {
                shown << items[i];
                json.append(items[i]);
            }
        }
        add("indication", QStringLiteral("Индикатор"), shown.join(QStringLiteral(", ")), json);
    }
    if (ddmNumbers_ || ddmStatus_) {
        const QStringList phases = meter::DdmPhaseCaptions();
        const QStringList rows = meter::DdmRowCaptions();
        QJsonArray json;
        for (int p = 0; p < 3; ++p) {
            QJsonObject phase{{QStringLiteral("phase"), phases[p]}};
            QStringList texts;
            if (ddmNumbers_) {
                phase[QStringLiteral("number")] = double(ddmNumbers_->numbers[size_t(p)]);
                phase[QStringLiteral("tariffing")] = ddmNumbers_->modeText;
                texts << rows[meter::DdmRowNumber - 1] + QLatin1Char(' ') +
                             ddmNumbers_->numberTexts[size_t(p)]
                      << rows[meter::DdmRowMode - 1] + QLatin1Char(' ') + ddmNumbers_->modeText;
            }
            if (ddmStatus_) {
                const meter::DdmPhaseStatus& s = ddmStatus_->phases[size_t(p)];
                phase[QStringLiteral("status")] = s.status;
                phase[QStringLiteral("lastSession")] = JsonTime(s.lastSessionTime);
                if (!s.status.isEmpty())
                    texts << rows[meter::DdmRowStatus - 1] + QLatin1Char(' ') + s.status;
                if (!s.lastSession.isEmpty())
                    texts << rows[meter::DdmRowSession - 1] + QLatin1Char(' ') + s.lastSession;
            }
            json.append(phase);
            add(p == 0   ? "ddmA"
                : p == 1 ? "ddmB"
                         : "ddmC",
                QStringLiteral("ДДМ ") + phases[p], texts.join(QStringLiteral("; ")),
                QJsonValue(QJsonValue::Undefined));
        }
        f.append({QStringLiteral("ddm"), QString(), QString(), json});
    }
    return f;
}

} // namespace zr::cli
