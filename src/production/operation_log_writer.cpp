/*
 * Appends a line of the meter's number text, the current time and the event to the log file unless
 * in production mode, then signals success or the failure reason.
 */
#include "production/operation_log_writer.h"

#include "production/operation_log.h"

#include <QDateTime>

namespace zr::production
{

OperationLogWriter::OperationLogWriter(const QString& path, bool productionMode,
                                       NumberText numberText, QObject* parent)
    : QObject(parent), path_(path), productionMode_(productionMode),
      numberText_(std::move(numberText))
{
}

void OperationLogWriter::write(const QString& event)
{
    if (productionMode_)
        return;
    const QString reason = AppendOperationLog(
        path_, OperationLogLine(numberText_(), QDateTime::currentDateTime(), event));
    // AppendOperationLog reports success with an empty reason.
    if (reason.isEmpty())
        emit written();
    else
        emit failed(QStringLiteral("Журнал операций не записан: ") + reason);
}

} // namespace zr::production
