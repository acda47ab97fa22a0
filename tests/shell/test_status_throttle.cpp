// The status panels show the newest text at most ten times a second.

#include "shell/status_throttle.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using zr::shell::StatusThrottle;

class TestStatusThrottle : public QObject
{
    Q_OBJECT
private slots:
    void firstChangeAtOnceThenTheNewestPerPeriod()
    {
        StatusThrottle throttle(2);
        QSignalSpy shown(&throttle, &StatusThrottle::textShown);
        throttle.setText(0, "1");
        QCOMPARE(shown.count(), 1);
        for (int i = 2; i <= 30; ++i)
            throttle.setText(0, QString::number(i));
        throttle.setText(1, "other panel");
        QCOMPARE(shown.count(), 1); // held until the period ends
        QTRY_COMPARE_WITH_TIMEOUT(shown.count(), 3, 1000);
        QCOMPARE(shown.at(1), (QVariantList{0, QStringLiteral("30")}));
        QCOMPARE(shown.at(2), (QVariantList{1, QStringLiteral("other panel")}));
    }

    void aTextSetBackWithinThePeriodIsNotShownAgain()
    {
        StatusThrottle throttle(1);
        QSignalSpy shown(&throttle, &StatusThrottle::textShown);
        throttle.setText(0, "a");
        throttle.setText(0, "b");
        throttle.setText(0, "a");
        QTest::qWait(3 * StatusThrottle::kPeriodMs);
        QCOMPARE(shown.count(), 1);
        // Quiet for a period: the next change shows at once again.
        throttle.setText(0, "");
        QCOMPARE(shown.count(), 2);
    }

    // A change every 50 ms, as the idle poll makes them: never two shown within a period, and
    // the last one shown in the end.
    void aSteadyStreamIsShownAtMostOncePerPeriod()
    {
        StatusThrottle throttle(1);
        QElapsedTimer clock;
        clock.start();
        QList<qint64> shownAt;
        QString last;
        QObject::connect(&throttle, &StatusThrottle::textShown, &throttle,
                         [&](int, const QString& text) {
                             shownAt.append(clock.elapsed());
                             last = text;
                         });
        for (int i = 1; i <= 20; ++i) {
            throttle.setText(0, QString::number(i));
            QTest::qWait(50);
        }
        QTRY_COMPARE_WITH_TIMEOUT(last, QStringLiteral("20"), 1000);
        for (int i = 1; i < shownAt.size(); ++i)
            QVERIFY2(shownAt[i] - shownAt[i - 1] >= StatusThrottle::kPeriodMs,
                     qPrintable(QStringLiteral("%1 ms apart").arg(shownAt[i] - shownAt[i - 1])));
    }
};

QTEST_GUILESS_MAIN(TestStatusThrottle)
#include "test_status_throttle.moc"
