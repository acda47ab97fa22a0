// Russian dates and numbers on a system whose locale is not Russian: this test runs under
// LANG=C.UTF-8 and sets up the formats as the program does at start-up.

#include "meter/ui/about_page.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/settings_page.h"
#include "shell/about_window.h"
#include "shell/main_window.h"
#include "shell/russian_formats.h"
#include "sim/demo.h"
#include "support.h"
#include "support/run_until.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>

using zr::shell::MainWindow;
using zr::test::RunUntil;

namespace
{

void Matches(const QString& text, const QString& pattern, const char* what)
{
    QVERIFY2(
        QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(text).hasMatch(),
        qPrintable(QStringLiteral("%1: \"%2\"").arg(QLatin1String(what), text)));
}

} // namespace

class TestRussianFormats : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Otherwise the test proves nothing.
        QCOMPARE(QLocale::system().language(), QLocale::C);
        zr::shell::UseRussianFormats();
    }

    void windowShowsRussianFormats()
    {
        zr::test::MessageCatcher catcher;
        zr::shell::Modes modes;
        zr::shell::PortOptions ports;
        ports.demo = true;
        MainWindow window(modes, ports);
        window.ActionConnect->trigger();
        zr::meter::AboutPage* about = window.About();
        QVERIFY(RunUntil([&] { return !about->EditDate->text().isEmpty(); }, 5000));
        QVERIFY(RunUntil([&] { return !about->EditValue->text().isEmpty(); }, 5000));
        Matches(about->EditDate->text(), R"(\d\d\.\d\d\.\d{4})", "date");
        Matches(about->EditTime->text(), R"(\d\d:\d\d:\d\d)", "time");
        Matches(about->EditValue->text(), R"(\d+,\d{3})", "reading");
        // The last session of each phase, where there is one.
        for (int phase = 1; phase <= 3; ++phase) {
            const QString session = about->GridDdm->item(zr::meter::DdmRowSession, phase)->text();
            if (session.contains(QRegularExpression(R"(\d)")))
                Matches(session, R"(\d\d\.\d\d\.\d{4} \d\d:\d\d:\d\d)", "session");
        }
        // The settings page's date picker names day and month in Russian.
        const QDate today = QDate::currentDate();
        const QString picked = window.Settings()->findChild<QDateEdit*>("DatePicker")->text();
        QVERIFY2(!picked.contains(QRegularExpression("[A-Za-z]")), qPrintable(picked));
        QVERIFY2(picked.contains(QString::number(today.year())), qPrintable(picked));
        // Memory figures grouped the Russian way.
        const QString memory = zr::shell::MemoryText({24683572, 12000000});
        QVERIFY2(memory.contains(QStringLiteral("24\u00a0683\u00a0572 КБ")), qPrintable(memory));

        // The half-hour rows: "11.12.26 00:00–00:30".
        zr::meter::JournalPage* journal = window.Journal();
        journal->BtnReadHalf->click();
        QVERIFY(RunUntil([&] { return journal->ListHalf->topLevelItemCount() == 48; }, 20000));
        for (int row = 0; row < 48; ++row)
            Matches(journal->ListHalf->topLevelItem(row)->text(0),
                    R"(\d\d\.\d\d\.\d\d \d\d:\d\d–\d\d:\d\d)", "half-hour");
        QCOMPARE(journal->ListHalf->topLevelItem(0)->text(0),
                 journal->DTPHalf->date().toString("dd.MM.yy") + " 00:00–00:30");
    }
};

QTEST_MAIN(TestRussianFormats)
#include "test_russian_formats.moc"
