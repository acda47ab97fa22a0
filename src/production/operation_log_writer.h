#pragma once
// Writes each acknowledged write into the operation log, outside production mode (there the
// database keeps the record), and says whether the file took the line.

#include <QObject>
#include <QString>
#include <functional>

namespace zr::production
{

class OperationLogWriter : public QObject
{
    Q_OBJECT
public:
    using NumberText = std::function<QString()>;

    // `numberText`: the meter's factory number as the "О счетчике" tab shows it.
    OperationLogWriter(const QString& path, bool productionMode, NumberText numberText,
                       QObject* parent = nullptr);
    void write(const QString& event);

signals:
    void written();
    // The line is lost: "Журнал операций не записан: " and the reason.
    void failed(const QString& text);

private:
    QString path_;
    bool productionMode_;
    NumberText numberText_;
};

} // namespace zr::production
