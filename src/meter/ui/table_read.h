#pragma once
// A page's read of one table: counts its answers, can be stopped, and marks the table when it
// ended before every record came ("Прочитано 99 из 1600 записей: чтение прервано, см.
// Протокол"), so that a partial table never passes for a complete one.

#include "link/batch.h"
#include "link/meter_link.h"
#include "meter/read_mark.h"

#include <functional>

class QLabel;

namespace zr::meter
{

class TableRead
{
public:
    struct Hooks {
        // After each answer: answered so far, and the read's size.
        std::function<void(int done, int total)> progress;
        // However the read ended, after its mark is shown.
        std::function<void(ReadEnd end)> ended;
    };

    // Queues `batch` (whose ends it takes over) on `link`; its mark goes to `mark`, which is
    // emptied now and hidden while empty.
    void queue(link::MeterLink& link, link::Batch batch, QLabel* mark, Hooks hooks);
    // "Стоп": the read ends after the exchange on the line; what was read stays.
    void stop();
    bool running() const { return running_; }

    // A table's mark: red, wrapped, hidden while empty.
    static void SetUpMark(QLabel* mark);
    static void ShowMark(QLabel* mark, const QString& text);

private:
    link::MeterLink* link_ = nullptr;
    link::MeterLink::BatchId id_ = 0;
    bool running_ = false;
    int done_ = 0;
};

} // namespace zr::meter
