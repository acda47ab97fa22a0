#pragma once
// Waits as the program waits: the event loop runs undisturbed and the condition is looked at
// between events. QTest::qWaitFor sleeps 10 ms between rounds of events, which delays every
// answer of a serial exchange and makes long reads look far slower than the program is.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace zr::test
{

template <typename Condition> bool RunUntil(Condition condition, int timeoutMs)
{
    if (condition())
        return true;
    QEventLoop loop;
    QTimer check;
    QElapsedTimer elapsed;
    elapsed.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || elapsed.elapsed() >= timeoutMs)
            loop.quit();
    });
    check.start(20);
    loop.exec();
    return condition();
}

} // namespace zr::test
