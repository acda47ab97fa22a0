#include "schedule/ui/time_field.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace zr::schedule
{

TimeField::TimeField(QWidget* parent) : QTimeEdit(parent)
{
    setDisplayFormat(QStringLiteral("HH:mm"));
    lineEdit()->installEventFilter(this);
}

void TimeField::SelectSection(Section section)
{
    typedMinutes_.clear();
    setSelectedSection(section);
}

bool TimeField::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit has placed the caret by then: its section is the one clicked.
    if (watched == lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        !lineEdit()->hasSelectedText())
        SelectSection(currentSection());
    return QTimeEdit::eventFilter(watched, event);
}

void TimeField::focusInEvent(QFocusEvent* event)
{
    QTimeEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason)
        SelectSection(HourSection);
}

void TimeField::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (currentSection() == MinuteSection && text == QLatin1String(":") &&
        !typedMinutes_.isEmpty()) {
        // A time typed from its start after a click in the minutes: the digits were the hour.
        const int hour = typedMinutes_.toInt();
        if (hour < 24)
            setTime(QTime(hour, minuteBefore_));
        SelectSection(MinuteSection);
        return;
    }
    const bool digit = text.size() == 1 && text[0].isDigit();
    if (currentSection() == MinuteSection && digit && typedMinutes_.size() < 2) {
        if (typedMinutes_.isEmpty())
            minuteBefore_ = time().minute();
        typedMinutes_ += text;
    } else {
        typedMinutes_.clear();
    }
    QTimeEdit::keyPressEvent(event);
}

} // namespace zr::schedule
