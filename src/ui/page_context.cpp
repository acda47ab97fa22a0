#include "ui/page_context.h"

#include "link/function_code.h"
#include "link/meter_link.h"
#include "link/password.h"

#include <algorithm>

namespace zr::ui
{

QString DroppedWriteText(const QString& result)
{
    return result + QStringLiteral(": команда ждала в очереди, а обмен со счетчиком перед ней "
                                   "завершился ошибкой, и она не отправлена. Описание смотрите на "
                                   "закладке Протокол.");
}

QString AccessPasswordRefusal(const QString& password)
{
    const link::PasswordFault fault = link::CheckPassword(password);
    if (!fault.character.isEmpty())
        return QStringLiteral("Символ «%1» нельзя передать счетчику в пароле для доступа.")
            .arg(fault.character);
    if (fault.tooLong)
        return QStringLiteral("Пароль для доступа длиннее 6 символов.");
    return {};
}

bool PageContext::enqueueWrite(QWidget* page, link::Batch batch, const QString& caption) const
{
    QString refusal = batch.refusal;
    const bool entersPassword =
        std::any_of(batch.requests.cbegin(), batch.requests.cend(), [](const link::Request& r) {
            return !r.frame.isEmpty() && uint8_t(r.frame[0]) == link::EnterPassword;
        });
    if (refusal.isEmpty() && entersPassword && link)
        refusal = AccessPasswordRefusal(link->accessPassword());
    if (!refusal.isEmpty()) {
        refuse(page, refusal, caption);
        return false;
    }
    if (!link)
        return false;
    link->Enqueue(std::move(batch));
    return true;
}

} // namespace zr::ui
