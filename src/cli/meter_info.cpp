/*
 * Turns the snapshot's latest answers into the ordered fields that `info` prints, each with a key,
 * a caption, the tab's text and a JSON value. A group of fields is added only when its answer is
 * in the snapshot, so a partial read gives fewer fields rather than empty ones. The DDM part adds
 * one text-only field per phase, then a single JSON-only field holding all three phases.
 */
#include "meter_info.h"

#include "text_output.h"

#include <QJsonArray>
#include <QJsonObject>

namespace zr::cli
{

QList<InfoField> InfoFields(const meter::MeterState& state)
{
    QList<InfoField> f;
    // Appends in call order, so the list keeps the order of the add calls below.
    const auto add = [&f](const char* key, const QString& caption, const QString& text,
                          const QJsonValue& json) {
        f.append({QLatin1String(key), caption, text, json});
    };
    if (state.version) {
        add("type", QStringLiteral("Тип"), state.version->type, state.version->type);
        add("version", QStringLiteral("Версия ПО"), state.version->version, state.version->version);
    }
    if (state.number)
        add("factoryNumber", QStringLiteral("Заводской номер"), state.number->text,
            double(state.number->number));
    if (state.clock) {
        // The date and time are joined and trimmed, so an empty part leaves no stray space; the
        // JSON value comes from the parsed clock and is null when that time is invalid.
        add("clock", QStringLiteral("Дата и время"),
            (state.clock->date + QLatin1Char(' ') + state.clock->time).trimmed(),
            JsonTime(state.clock->clock));
        add("clockTest", QStringLiteral("Тест часов"), state.clock->test, state.clock->test);
        // The JSON value is true only for the exact text "да"; any other text, including an empty
        // one, gives false.
        add("summerTime", QStringLiteral("Автопереход на летнее время"), state.clock->summer,
            state.clock->summer == QStringLiteral("да"));
        add("tariff", QStringLiteral("Текущий тариф"), state.clock->tariffText,
            state.clock->tariff);
    }
    if (state.billing) {
        add("billingDay", QStringLiteral("Расчетный день"), state.billing->dayText,
            state.billing->day);
        add("billingHour", QStringLiteral("Расчетный час"), state.billing->hourText,
            state.billing->hour);
    }
    if (state.runningTime) {
        add("runningSeconds", QStringLiteral("Время работы"), state.runningTime->work,
            double(state.runningTime->runningSeconds));
        add("corrections", QStringLiteral("Счетчик коррекций"), state.runningTime->correctionText,
            int(state.runningTime->corrections));
    }
    if (state.integration)
        add("integrationMinutes", QStringLiteral("Время интегрирования пиковой мощности (мин)"),
            state.integration->text, state.integration->minutes);
    // Requires the answer to report a checksum as present, not merely to have arrived.
    if (state.checksum && state.checksum->present)
        add("scheduleChecksum", QStringLiteral("Контрольная сумма тарифного расписания"),
            state.checksum->text, int(state.checksum->checksum));
    if (state.power)
        add("powerWatts", QStringLiteral("Текущая мощность, Вт"), state.power->text,
            double(state.power->watts));
    // JSON gets the reading rounded to 3 decimals, e.g. 1234.56789 becomes 1234.568.
    if (state.reading && state.reading->shown)
        add("currentTariffReading", QStringLiteral("Показания (тек. тариф)"), state.reading->text,
            JsonReading(state.reading->value));
    if (state.indication) {
        const QStringList items = meter::IndicationItems();
        QStringList shown;
        QJsonArray json;
        // Items and checked flags share indexes, so the text and the JSON list the same checked
        // items in the same order.
        for (int i = 0; i < items.size(); ++i) {
            if (state.indication->checked[size_t(i)]) {
                shown << items[i];
                json.append(items[i]);
            }
        }
        add("indication", QStringLiteral("Индикатор"), shown.join(QStringLiteral(", ")), json);
    }
    // Either answer alone is enough: a missing part leaves its keys out of each phase object and
    // its lines out of the text.
    if (state.ddmNumbers || state.ddm) {
        const QStringList phases = meter::DdmPhaseCaptions();
        const QStringList rows = meter::DdmRowCaptions();
        QJsonArray json;
        // The three phases index both caption lists and the per-phase arrays from 0 to 2.
        for (int p = 0; p < 3; ++p) {
            QJsonObject phase{{QStringLiteral("phase"), phases[p]}};
            QStringList texts;
            if (state.ddmNumbers) {
                phase[QStringLiteral("number")] = double(state.ddmNumbers->numbers[size_t(p)]);
                phase[QStringLiteral("tariffing")] = state.ddmNumbers->modeText;
                // The row constants count from 1, hence the -1 when looking up captions.
                texts << rows[meter::DdmRowNumber - 1] + QLatin1Char(' ') +
                             state.ddmNumbers->numberTexts[size_t(p)]
                      << rows[meter::DdmRowMode - 1] + QLatin1Char(' ') +
                             state.ddmNumbers->modeText;
            }
            if (state.ddm) {
                const meter::DdmPhaseStatus& s = state.ddm->phases[size_t(p)];
                phase[QStringLiteral("status")] = s.status;
                phase[QStringLiteral("lastSession")] = JsonTime(s.lastSessionTime);
                // An empty status or session adds no text line, but the JSON keeps the status key
                // and a null lastSession for an invalid time.
                if (!s.status.isEmpty())
                    texts << rows[meter::DdmRowStatus - 1] + QLatin1Char(' ') + s.status;
                if (!s.lastSession.isEmpty())
                    texts << rows[meter::DdmRowSession - 1] + QLatin1Char(' ') + s.lastSession;
            }
            json.append(phase);
            // Undefined JSON keeps these per-phase fields text-only; phase index 1, for example,
            // gives key ddmB and caption "ДДМ " followed by the second phase caption.
            add(p == 0   ? "ddmA"
                : p == 1 ? "ddmB"
                         : "ddmC",
                QStringLiteral("ДДМ ") + phases[p], texts.join(QStringLiteral("; ")),
                QJsonValue(QJsonValue::Undefined));
        }
        // An empty caption marks a JSON-only field: the three phase objects under one "ddm" key,
        // after the three text fields.
        f.append({QStringLiteral("ddm"), QString(), QString(), json});
    }
    return f;
}

} // namespace zr::cli
