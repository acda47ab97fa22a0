#pragma once
// The zone's start time ("HH:mm") as a field that takes a typed time: a click selects the whole
// hour or minute section it lands in, so typed digits replace it instead of being refused, and
// "08:00" typed after a click in the minutes still means eight o'clock.

#include <QTimeEdit>

namespace zr::schedule
{

class TimeField : public QTimeEdit
{
    Q_OBJECT
public:
    explicit TimeField(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void SelectSection(Section section);

    // Digits typed into the minutes since they were selected, and the minute they replace.
    QString typedMinutes_;
    int minuteBefore_ = 0;
};

} // namespace zr::schedule
