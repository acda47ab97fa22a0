// The production line on its own, in a program without widgets (QCoreApplication): it reads and
// fills the number field only through its interface, and what it has to say leaves as notices.
// The database is out of reach here; the window's test runs it against a real server.
#include "meter/device_state.h"
#include "production/production_line.h"
#include "production/scanner.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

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
        QTemporaryDir dir;
        production::ProductionLine line;
        QSignalSpy notices{&line, &production::ProductionLine::notice};
        Rig() : line(device, Field(&set), Unreachable(), dir.path()) {}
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
        // Handled once the link's handler has returned, so the link goes on meanwhile.
        emit r.device.factoryNumberRead(info);
        QVERIFY(r.set.isEmpty());
        QTRY_COMPARE(r.set, QList<int>{123456});
        QTRY_COMPARE(r.notices.size(), 1);
        QVERIFY(r.notice(0).caption.isEmpty());
        QVERIFY(!r.notice(0).text.isEmpty());
        emit r.device.factoryNumberRead(info);
        QTest::qWait(50);
        QCOMPARE(r.notices.size(), 1);

        r.line.clearData();
        meter::FactoryNumberInfo fresh;
        fresh.text = QStringLiteral("0");
        fresh.assignable = true;
        emit r.device.factoryNumberRead(fresh);
        QTRY_COMPARE(r.notices.size(), 2);
        QCOMPARE(r.set, QList<int>{123456});
    }

    // Without the server nothing is proposed or programmed; each says why.
    void unreachableServerIsANotice()
    {
        Rig r;
        QSignalSpy recorded(&r.line, &production::ProductionLine::recorded);
        r.line.BitBtn1Click();
        QVERIFY(r.set.isEmpty());
        QCOMPARE(r.notices.size(), 1);
        // A missing data source is named.
        QVERIFY2(r.notice(0).text.startsWith("Нет связи с базой данных (источник данных "
                                             "zr347-no-such-source): "),
                 qPrintable(r.notice(0).text));
        QVERIFY(!r.line.PrepareSettings());
        QVERIFY2(r.notice(r.notices.size() - 1)
                     .text.startsWith("Сервер базы данных недоступен: счетчик не запрограммирован"),
                 qPrintable(r.notice(r.notices.size() - 1).text));
        // ActionFixDb keeps the record: it waits in the file, and the indicator shows it tried.
        const int before = int(r.notices.size());
        QSignalSpy waiting(&r.line, &production::ProductionLine::waitingChanged);
        r.line.ActionFixDbExecute();
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(r.notices.size(), before + 1);
        QVERIFY(r.notice(before).recordFailed);
        QCOMPARE(r.line.waiting().waiting(), 1);
        QCOMPARE(waiting.last(), (QList<QVariant>{1, 0}));
        QVERIFY(QFile::exists(r.line.waiting().path()));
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
