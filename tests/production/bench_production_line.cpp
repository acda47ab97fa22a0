// The production line under load (a benchmark, not run by ctest): four workstations, each a
// process with its own computer name, file of waiting records and simulated meter, program new
// meters through the line's core against one PostgreSQL server, which is stopped and started
// again twice during the run. Afterwards every meter must be recorded exactly once, no factory
// number held by two records or modem rows, and no record left waiting.
//
//   bench_production_line [--stations 4] [--meters 50] [--outage-ms 4000]
//
// A workstation runs as `bench_production_line --station NAME --meters N --dir DIR`; it prints
// "programmed" after each meter and its figures at the end.
#include "db_server.h"
#include "line_rig.h"
#include "platform/system_clock.h"
#include "platform/system_names.h"
#include "production/identification.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <cstdio>

using namespace zr;
using namespace zr::production;
using production::test::DbServer;
using production::test::LineRig;
using Programmed = LineRig::Programmed;

namespace
{

constexpr int kFirstNumber = 300001;

void Pause(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

QString Value(const QStringList& args, const QString& name, const QString& fallback)
{
    const qsizetype at = args.indexOf(name);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

// One workstation: "+", the check, the batch and the record for each new meter. A meter whose
// record the server refused because another workstation gave the same number first is
// numbered again (its record dismissed), as the operator would after the refusal.
int Station(int meters, const QString& dir)
{
    platform::SetClockSetter([](const QDateTime&) { return false; });
    LineRig rig(dir);
    int notSent = 0, refused = 0, waited = 0, questions = 0;
    rig.line().setConfirm([&questions](const Notice& q) {
        ++questions;
        std::fprintf(stderr, "%s: %s\n", qPrintable(platform::ComputerName()),
                     qPrintable(QString(q.text).replace('\n', ' ')));
        // A refused record is dismissed (its meter is numbered again); a number already
        // programmed is no repair here.
        return q.caption != QStringLiteral("Номер уже выдан");
    });
    // The coordinator stops the server while a batch is on the line.
    rig.beforeBatch = [] {
        std::printf("sending\n");
        std::fflush(stdout);
    };
    rig.line().Identify();
    if (!rig.connect()) {
        std::printf("error: no meter\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    for (int meter = 0; meter < meters; ++meter) {
        if (!rig.nextNewMeter()) {
            std::printf("error: the meter did not report\n");
            return 1;
        }
        for (;;) {
            Pause(int(QRandomGenerator::global()->bounded(600))); // the operator's hands
            rig.number().value = 0;
            rig.line().BitBtn1Click();
            if (rig.number().value == 0) {
                Pause(300);
                continue;
            }
            const Programmed result = rig.program();
            if (result == Programmed::Recorded || result == Programmed::Waiting) {
                waited += result == Programmed::Waiting;
                break;
            }
            if (result == Programmed::Refused) {
                ++refused;
                if (!rig.nextNewMeter())
                    return 1;
                continue;
            }
            ++notSent;
            Pause(300);
        }
        std::printf("programmed %d\n", rig.number().value);
        std::fflush(stdout);
    }
    // What still waits goes as soon as the server answers.
    QElapsedTimer drain;
    drain.start();
    while (rig.line().waiting().waiting() > 0 && drain.elapsed() < 120000) {
        rig.line().Identify();
        Pause(300);
    }
    std::printf("done seconds=%.1f waiting=%d setaside=%d waited=%d refused=%d notsent=%d "
                "abandoned=%d\n",
                clock.elapsed() / 1000.0, rig.line().waiting().waiting(),
                rig.line().waiting().setAsideCount(), waited, refused, notSent,
                rig.line().workerAbandoned());
    std::fflush(stdout);
    return 0;
}

int Coordinator(int stations, int meters, int outageMs)
{
    DbServer server;
    if (!server.start()) {
        std::fprintf(stderr, "%s\n", qPrintable(server.error()));
        return 1;
    }
    QStringList setup;
    const QString login = LoginForLookup(platform::LoginName());
    setup << "INSERT INTO operator (person_id, login, operating) VALUES (1, '" + login + "', 1)";
    for (int s = 1; s <= stations; ++s) {
        setup << QStringLiteral(
                     "INSERT INTO computer (computer_id, name) VALUES (%1, 'ws-bench-%1')")
                     .arg(s);
        setup << QStringLiteral(
                     "INSERT INTO plant (plant_id, type_id, computer_id) VALUES (%1, 3, %1)")
                     .arg(s);
    }
    // Numbers enough for every meter and every number given twice.
    setup << QStringLiteral("INSERT INTO electrometer (number, type_id) SELECT n, 37 FROM "
                            "generate_series(%1, %2) n")
                 .arg(kFirstNumber)
                 .arg(kFirstNumber + stations * meters * 2);
    if (!server.exec(setup))
        return 1;

    QTemporaryDir dir;
    QList<QProcess*> workers;
    int programmed = 0;
    int sending = 0; // batches begun
    QStringList finals;
    QElapsedTimer clock;
    clock.start();
    for (int s = 1; s <= stations; ++s) {
        auto* p = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ZR347_COMPUTER", QStringLiteral("ws-bench-%1").arg(s));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(p, &QProcess::readyReadStandardOutput,
                         [p, s, &programmed, &sending, &finals] {
                             while (p->canReadLine()) {
                                 const QString line = QString::fromUtf8(p->readLine()).trimmed();
                                 if (line.startsWith("programmed"))
                                     ++programmed;
                                 else if (line == QLatin1String("sending"))
                                     ++sending;
                                 else
                                     finals << QStringLiteral("ws-bench-%1: %2").arg(s).arg(line);
                             }
                         });
        p->start(QCoreApplication::applicationFilePath(),
                 {"--station", "--meters", QString::number(meters), "--dir", dir.path()});
        workers << p;
    }
    const int total = stations * meters;
    // Two outages: at a quarter and at 60 % of the meters.
    QList<double> outagesAt{0.25, 0.6};
    int outages = 0;
    qint64 outageTotal = 0;
    const auto running = [&] {
        for (QProcess* p : workers)
            if (p->state() != QProcess::NotRunning)
                return true;
        return false;
    };
    while (running()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
        // Past the mark, at the next batch put on a line: its record meets a stopped server.
        if (!outagesAt.isEmpty() && programmed >= outagesAt.first() * total) {
            const int begun = sending;
            while (sending == begun && running()) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                QThread::msleep(1);
            }
            outagesAt.removeFirst();
            QElapsedTimer down;
            down.start();
            server.stop();
            std::printf("server stopped after %d meters\n", programmed);
            std::fflush(stdout);
            while (down.elapsed() < outageMs) {
                QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                QThread::msleep(20);
            }
            server.start();
            outageTotal += down.elapsed();
            ++outages;
        }
    }
    for (QProcess* p : workers)
        p->waitForFinished();
    const double seconds = clock.elapsed() / 1000.0;

    const int operations = server.value("SELECT COUNT(*) FROM operation");
    const int meterRows = server.value("SELECT COUNT(DISTINCT electro_id) FROM operation");
    const int twice =
        server.value("SELECT COUNT(*) FROM (SELECT electro_id FROM operation GROUP BY electro_id "
                     "HAVING COUNT(*) > 1) t");
    const int modemRows = server.value("SELECT COUNT(*) FROM set_pk");
    const int modemNumbers = server.value("SELECT COUNT(DISTINCT plm_number) FROM set_pk");
    for (const QString& f : finals)
        std::printf("%s\n", qPrintable(f));
    std::printf("stations %d, meters %d each, outages %d (%.1f s down in all), %.1f s in all "
                "(%.2f meters/s)\n",
                stations, meters, outages, outageTotal / 1000.0, seconds, total / seconds);
    std::printf("records %d of %d meters, meters recorded twice %d, modem rows %d (distinct "
                "numbers %d)\n",
                operations, total, twice, modemRows, modemNumbers);
    int waiting = 0;
    for (const QString& f : finals) {
        const qsizetype at = f.indexOf("waiting=");
        if (at >= 0)
            waiting += f.mid(at + 8).section(' ', 0, 0).toInt();
    }
    const bool ok = operations == total && meterRows == total && twice == 0 && modemRows == total &&
                    modemNumbers == total && waiting == 0 && finals.size() == stations;
    std::printf("records waiting at the end %d: %s\n", waiting, ok ? "PASS" : "FAIL");
    qDeleteAll(workers);
    server.stop();
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int meters = Value(args, "--meters", "50").toInt();
    if (args.contains("--station"))
        return Station(meters, Value(args, "--dir", "."));
    return Coordinator(Value(args, "--stations", "4").toInt(), meters,
                       Value(args, "--outage-ms", "4000").toInt());
}
