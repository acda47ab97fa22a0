// The production line on its own, in a program without widgets (QCoreApplication): it reads and
// fills the number field only through its interface, and what it has to say leaves as notices.
// The database is out of reach here; the window's test runs it against a real server.
#include "meter/device_state.h"
#include "production/production_line.h"
#include "production/scanner.h"

#include <QSignalSpy>
#include <QtTest>

using namespace zr;

namespace
{

struct FakeNumberField : production::NumberField {
    int value = 0;
    QList<int>* set = nullptr;
    int number() const override { return value; }
    void setNumber(int number) override
    {
        value = number;
        set->append(number);
    }
};

production::DbOptions Unreachable()
{
    production::DbOptions options;
    options.database = QStringLiteral("zr347-no-such-source");
    return options;
}

} // namespace

class TestProductionLineCore : public QObject
{
    Q_OBJECT

    struct Rig {
        meter::DeviceState device;
        QList<int> set;
        production::ProductionLine line;
        QSignalSpy notices{&line, &production::ProductionLine::notice};
        Rig() : line(device, Field(&set), Unreachable()) {}
        static std::unique_ptr<production::NumberField> Field(QList<int>* set)
        {
            auto field = std::make_unique<FakeNumberField>();
            field->set = set;
            return field;
        }
        production::Notice notice(int i) const
        {
            return notices.at(i).at(0).value<production::Notice>();
        }
    };

private slots:
    // A meter that has its number puts it in the field before the lookup, which fails here:
    // the failure is one notice without a caption (a database error outside a record). The same
    // number read again is not looked up again; a meter without a number leaves the field alone.
    void numberReadFillsTheFieldAndLooksItUp()
    {
        Rig r;
        meter::FactoryNumberInfo info;
        info.number = 123456;
        info.text = QStringLiteral("123456");
        emit r.device.factoryNumberRead(info);
        QCOMPARE(r.set, QList<int>{123456});
        QCOMPARE(r.notices.size(), 1);
        QVERIFY(r.notice(0).caption.isEmpty());
        QVERIFY(!r.notice(0).text.isEmpty());
        emit r.device.factoryNumberRead(info);
        QCOMPARE(r.notices.size(), 1);

        r.line.clearData();
        meter::FactoryNumberInfo fresh;
        fresh.text = QStringLiteral("0");
        fresh.assignable = true;
        emit r.device.factoryNumberRead(fresh);
        QCOMPARE(r.set, QList<int>{123456});
        QCOMPARE(r.notices.size(), 2);
    }

    // Without the server nothing is proposed, recorded or shown as recorded; each says why.
    void unreachableServerIsANotice()
    {
        Rig r;
        QSignalSpy recorded(&r.line, &production::ProductionLine::recorded);
        r.line.BitBtn1Click();
        QVERIFY(r.set.isEmpty());
        QCOMPARE(r.notices.size(), 1);
        QVERIFY(!r.line.SetClockFromServer());
        QCOMPARE(r.notices.size(), 2);
        r.line.ActionFixDbExecute();
        QCOMPARE(recorded.size(), 0);
        QCOMPARE(r.notices.size(), 3);
    }

    // A port that cannot be taken for the scanner is a notice, and the scanner stays closed.
    void scannerPortThatCannotOpen()
    {
        Rig r;
        r.line.SelectScannerPort(QStringLiteral("/dev/zr347-no-such-port"));
        QVERIFY(!r.line.scanner()->isOpen());
        QCOMPARE(r.notices.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestProductionLineCore)
#include "test_production_line.moc"
