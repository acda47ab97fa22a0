// Setting a meter up from the window: the kept settings and the modes at start-up, the settings
// and power-line writes with their operation log, end to end against the simulated meter.

#include "link/cp1251.h"
#include "link/line_speed.h"
#include "link/meter_link.h"
#include "meter/device_info.h"
#include "meter/device_state.h"
#include "meter/encodings.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/settings_page.h"
#include "meter/ui/table_output.h"
#include "platform/serial_port.h"
#include "schedule/ui/schedule_page.h"
#include "shell/application.h"
#include "shell/connection_panel.h"
#include "shell/db_page.h"
#include "shell/help_file.h"
#include "shell/indicator_shape.h"
#include "shell/main_window.h"
#include "shell/notice_board.h"
#include "shell/protocol_page.h"
#include "shell/status_panels.h"
#include "sim/demo.h"
#include "sim/meter.h"
#include "sim/sim_port.h"
#include "support.h"
#include "support/child.h"
#include "ui/file_dialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>
#include <memory>
#include <optional>

using zr::shell::MainWindow;
using zr::shell::StartUp;
using zr::test::Child;
using zr::test::MessageCatcher;

namespace
{

// A settings file and a working directory of the test's own.
struct Place {
    QTemporaryDir dir;
    // Held by pointer so reopen can destroy the old QSettings and build a new one on the same
    // file.
    std::unique_ptr<QSettings> settings;
    Place() { reopen(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    // As a new run of the program finds them.
    QSettings& reopen()
    {
        // Destroying the old object first writes out its pending changes and releases the file
        // before the new one reads it.
        settings.reset();
        settings = std::make_unique<QSettings>(path("ZR-347.conf"), QSettings::IniFormat);
        return *settings;
    }
    // What a new run would find, while a window still holds `settings`.
    QVariant stored(const QString& key) const
    {
        // Sync writes out what the shared object holds, so the separate QSettings built next reads
        // the file as a new run would.
        settings->sync();
        return QSettings(path("ZR-347.conf"), QSettings::IniFormat).value(key);
    }
    // Pairs the test's settings object with the temporary directory as working folder, so the
    // help, log and marker paths all resolve inside it.
    StartUp startUp() const { return {settings.get(), dir.path()}; }
    QString logPath() const { return path("Setting_Zr_347.log"); }
};

// Extra serial port names to offer, and whether the simulated demo port is offered as well.
zr::shell::PortOptions Ports(const QStringList& extra, bool demo)
{
    zr::shell::PortOptions options;
    options.extraPorts = extra;
    options.demo = demo;
    return options;
}

template <typename T> T* Settings(const MainWindow& window, const char* name)
{
    return Child<T>(window.Settings(), name);
}

template <typename T> T* Plc(const MainWindow& window, const char* name)
{
    return Child<T>(window.Plc(), name);
}

// Unticks the eight items of the settings write.
void UntickAll(const MainWindow& window)
{
    // The eight items of a settings write; after UntickAll, ticking one makes a batch of that item
    // alone.
    for (const char* name : {"CheckAddr", "CheckTime", "CheckShedule", "CheckIndi", "CheckIntegra",
                             "CheckPassword", "CheckDDM", "CheckResetTariff"})
        Settings<QCheckBox>(window, name)->setChecked(false);
}

// The log file's lines without their CR LF; a line not ended by CR LF is returned whole.
QList<QByteArray> LogFileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The log is expected to end every line with CR LF; splitting on LF leaves the CR on each
    // line.
    QList<QByteArray> lines = file.readAll().split('\n');
    // A file that ends with a newline splits into a trailing empty entry, dropped here; an empty
    // file gives no lines, as does one that cannot be opened.
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        else
            line.prepend("no CR LF: ");
    }
    return lines;
}

// The event texts of the log file's lines (what follows "] "), in Windows-1251.
QList<QByteArray> Events(const QString& path)
{
    QList<QByteArray> events;
    // When a line has no "] ", indexOf gives -1 and mid(1) keeps all but its first byte.
    for (const QByteArray& line : LogFileLines(path))
        events.append(line.mid(line.indexOf("] ") + 2));
    return events;
}

QList<QByteArray> Cp1251(const QStringList& texts)
{
    QList<QByteArray> bytes;
    for (const QString& text : texts)
        bytes.append(zr::link::Cp1251Bytes(text));
    return bytes;
}

struct Demo {
    // Members are built in declaration order, so the catcher and the settings exist before the
    // window and outlive it.
    MessageCatcher catcher;
    Place place;
    MainWindow window;
    // No extra ports; the demo port is offered.
    explicit Demo() : window(place.startUp(), Ports({}, true))
    {
        window.Protocol()->CheckBox_Terminal->setChecked(true);
        window.Connection()->SpinTimer->setValue(200);
        // Chooses the simulated meter's port by name, so connect opens it.
        window.Connection()->ComboPort->setCurrentText(zr::sim::kDemoPortName);
    }
    // Reaches the state behind the demo port, so tests can read and set what the simulated meter
    // holds without going through the link.
    zr::sim::MeterState& meter() { return window.DemoPort()->meter().state(); }
    void connect()
    {
        window.ActionConnect->trigger();
        // The connection counts as made once the device reports a factory number, within 5
        // seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!window.Device()->factoryNumberText().isEmpty(), 5000);
    }
    // Waits for the settings batch's end; true for a drained batch and the green indicator.
    bool result()
    {
        // Both spies are created before the wait begins; the batch's end is caught only if it
        // arrives after result() is called.
        QSignalSpy drained(window.Settings(), &zr::meter::SettingsPage::written);
        QSignalSpy failed(window.Settings(), &zr::meter::SettingsPage::writeFailed);
        // Ten seconds with neither signal gives false.
        if (!QTest::qWaitFor([&] { return drained.size() + failed.size() > 0; }, 10000))
            return false;
        // True needs exactly one drain and a green Shape1; a batch ending in writeFailed gives
        // false.
        return drained.size() == 1 && window.Shape1->Color() == QColor(0, 255, 0);
    }
};

} // namespace

class TestSetup : public QObject
{
    Q_OBJECT
private slots:
    void modeTable_data();
    void modeTable();
    void settingsSurviveRestart();
    void editedScheduleAskedOnClose();
    void badSettingsStartNormally();
    void helpOpensThroughTheDesktop_data();
    void helpOpensThroughTheDesktop();
    void productionIdentifiesOnActivation();

    void everySettingOnPseudoTerminal();
    void wrongPasswordLogsNothing();
    void refusedValueQueuesNothing();
    void unwritableLogTellsTheUser();
    void powerLineParameters();
    void windowAroundTheSettingsWrite();
    void viewerShowsOneMeter();
    void standardButtonsSpeakRussian();
};

void TestSetup::modeTable_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("noUser");
    QTest::addColumn<bool>("marker");
    QTest::addColumn<bool>("production");
    QTest::addColumn<bool>("masterMode");
    QTest::addColumn<bool>("newPassword");
    // Columns: the inputs Master, NoUser and the marker file, then the expected production, master
    // and new-password modes; the marker alone turns on production and master mode, and NoUser
    // alone turns off new passwords.
    QTest::newRow("nothing") << false << false << false << false << false << true;
    QTest::newRow("Master") << true << false << false << false << true << true;
    QTest::newRow("NoUser") << false << true << false << false << false << false;
    QTest::newRow("Master NoUser") << true << true << false << false << true << false;
    QTest::newRow("marker") << false << false << true << true << true << true;
    QTest::newRow("marker Master") << true << false << true << true << true << true;
    QTest::newRow("marker NoUser") << false << true << true << true << true << false;
}

void TestSetup::modeTable()
{
    QFETCH(bool, master);
    QFETCH(bool, noUser);
    QFETCH(bool, marker);
    QFETCH(bool, production);
    QFETCH(bool, masterMode);
    QFETCH(bool, newPassword);
    MessageCatcher catcher;
    Place place;
    // Presence alone counts: the data are never read.
    if (master)
        place.settings->setValue("Master", "anything");
    if (noUser)
        place.settings->setValue("NoUser", QString());
    place.settings->sync();
    if (marker) {
        QFile file(place.path("SettingSql.zur"));
        // Opening for writing creates the file empty; existing is all that matters.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    MainWindow window(place.startUp());
    QCOMPARE(window.OperatingModes().production, production);
    QCOMPARE(window.OperatingModes().master, masterMode);
    QCOMPARE(window.OperatingModes().newPasswordAllowed, newPassword);
    // Master mode makes the number field editable and shows BitBtn1; production mode starts with
    // CheckAddr and CheckDDM ticked.
    QCOMPARE(Settings<QSpinBox>(window, "SpinEdit_Number")->isReadOnly(), !masterMode);
    QCOMPARE(Settings<QPushButton>(window, "BitBtn1")->isVisibleTo(window.Settings()), masterMode);
    QCOMPARE(Settings<QLineEdit>(window, "LabeledPass1")->isReadOnly(), !newPassword);
    QCOMPARE(Settings<QCheckBox>(window, "CheckAddr")->isChecked(), production);
    QCOMPARE(Settings<QCheckBox>(window, "CheckDDM")->isChecked(), production);
    QTabWidget* tabs = window.PageControl1;
    // Production hides the Db and Plc tabs.
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(window.Db())), !production);
    QCOMPARE(tabs->isTabVisible(tabs->indexOf(window.Plc())), !production);
    QVERIFY(catcher.messages.isEmpty());
    QCOMPARE(window.helpPath(), QDir::toNativeSeparators(place.path("Setting_Zr_347.chm")));
    QCOMPARE(window.logPath(), QDir::toNativeSeparators(place.logPath()));

    // On the production line the new address follows the number's last two digits.
    Settings<QSpinBox>(window, "SpinNewAddr")->setValue(1);
    Settings<QSpinBox>(window, "SpinEdit_Number")->setValue(120034);
    // In production 120034 gives 34, its last two digits; otherwise the field stays at 1.
    QCOMPARE(Settings<QSpinBox>(window, "SpinNewAddr")->value(), production ? 34 : 1);
    // Nothing is logged there; the database keeps the record.
    window.LogOperation(QStringLiteral("Номер=120034"));
    // The log file is created only outside production.
    QCOMPARE(QFile::exists(place.logPath()), !production);
}

void TestSetup::settingsSurviveRestart()
{
    MessageCatcher catcher;
    Place place;
    const QString port = QStringLiteral("/tmp/zr-setup-b");
    {
        MainWindow window(place.startUp(), Ports({"/tmp/zr-setup-a", port}, false));
        zr::shell::ConnectionPanel* panel = window.Connection();
        panel->ComboPort->setCurrentText(port);
        // Index 2 is kept as the number 2 in Baudrate, and the next run shows it as 19200.
        panel->ComboBaud->setCurrentIndex(2);
        panel->SpinTimer->setValue(1300);
        panel->CheckScaner->setChecked(true);
        // Outside production mode the device numbers are not kept.
        Settings<QSpinBox>(window, "SpinDDM_A")->setValue(77);
        // A schedule saved in a folder of its own.
        QVERIFY(QDir(place.dir.path()).mkdir("расписания"));
        // Replaces the file dialog with a fixed answer in the new folder; the previous handler
        // goes back right after the save.
        const zr::ui::FileDialogHandler previous =
            zr::ui::SetFileDialogHandler([&place](QWidget*, const zr::ui::FileRequest&) {
                return zr::ui::FileChoice{place.path("расписания/год.tsc"), {}};
            });
        // Saving there makes that folder the one remembered for schedules.
        window.ActionSaveTariff->trigger();
        zr::ui::SetFileDialogHandler(previous);
        // "Пауза между запросами, мс" of the "Связь" menu: 50 until changed, for batches only.
        QCOMPARE(window.NPause->text(), QStringLiteral("Пауза между запросами, мс"));
        QVERIFY(window.findChild<QMenu*>("NLink")->actions().contains(window.NPause));
        QCOMPARE(window.Link()->batchPause(), 50);
        // The pause dialog runs inside trigger, so its checks run from a zero-delay timer that
        // fires in the dialog's own event loop: they see 50 within 5..1000, set the minimum 5, and
        // accept.
        QTimer::singleShot(0, &window, [&window] {
            auto* dialog = window.findChild<QInputDialog*>("DialogPause");
            QVERIFY(dialog);
            QCOMPARE(dialog->intValue(), 50);
            QCOMPARE(dialog->intMinimum(), 5);
            QCOMPARE(dialog->intMaximum(), 1000);
            dialog->setIntValue(5);
            dialog->accept();
        });
        window.NPause->trigger();
        QCOMPARE(window.Link()->batchPause(), 5);
        // Only the batch pause follows the dialog; the pause between single sends stays 50.
        QCOMPARE(window.Link()->sendPause(), 50);
        window.close();
    }
    QSettings& kept = place.reopen();
    QCOMPARE(kept.value("RequestPause").toInt(), 5);
    QCOMPARE(kept.value("Baudrate").toInt(), 2);
    QCOMPARE(kept.value("Port").toString(), port);
    QVERIFY(!kept.contains("DDMA"));
    QCOMPARE(kept.value("Folders/Schedule").toString(), place.path("расписания"));
    // The next run's dialogs start there, the export's where it was.
    const QMap<QString, QString> none;
    // Forgets the folders remembered in this process, so the next window has to take the schedule
    // folder from the settings file.
    zr::ui::SetRememberedFolders(none);
    MainWindow window(place.startUp(), Ports({"/tmp/zr-setup-a", port}, false));
    QStringList folders;
    const zr::ui::FileDialogHandler previous =
        zr::ui::SetFileDialogHandler([&folders](QWidget*, const zr::ui::FileRequest& request) {
            folders << request.folder;
            return zr::ui::FileChoice{};
        });
    window.ActionLoadTariff->trigger();
    zr::ui::FileRequest exportRequest;
    exportRequest.kind = zr::ui::kExportFiles;
    // An export request made directly, without an action of the window.
    zr::ui::ChooseFile(&window, exportRequest);
    zr::ui::SetFileDialogHandler(previous);
    // The load starts in the saved schedule folder; the export starts neither there nor in the
    // current directory.
    QCOMPARE(folders.value(0), place.path("расписания"));
    QVERIFY(folders.value(1) != place.path("расписания"));
    QVERIFY(folders.value(1) != QDir::currentPath());
    zr::shell::ConnectionPanel* panel = window.Connection();
    QCOMPARE(panel->ComboBaud->currentText(), QStringLiteral("19200"));
    QCOMPARE(panel->SpinTimer->value(), 1300);
    QVERIFY(panel->CheckScaner->isChecked());
    // The DDM number was not kept, so the field starts at 0.
    QCOMPARE(Settings<QSpinBox>(window, "SpinDDM_A")->value(), 0);
    QCOMPARE(window.Link()->batchPause(), 5);
    QVERIFY(catcher.messages.isEmpty());
}

// Closing the window with an edited schedule asks first: Отмена keeps the window and saves
// nothing, Нет closes it and keeps the settings.
void TestSetup::editedScheduleAskedOnClose()
{
    Place place;
    MainWindow window(place.startUp());
    window.show();
    QVERIFY(
        window.Sched()->Model.InsertTZone(zr::schedule::Zone{QStringLiteral("07:00"), 2, 0, 2}));
    QStringList asked;
    // The first question is answered Отмена.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    const zr::ui::MessageHandler previous =
        zr::ui::SetMessageHandler([&](QWidget*, const zr::ui::Message& m) {
            asked << m.text;
            return answer;
        });
    // A cancelled close returns false and leaves the window open.
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QCOMPARE(asked, QStringList{"Расписание изменено. Сохранить в файл?"});
    // stored() syncs the window's settings object first, so a Timeout written on the cancelled
    // close would show here.
    QVERIFY(!place.stored("Timeout").isValid());
    // The second close is answered Нет: it asks once more, closes, and writes the settings,
    // Timeout among them.
    answer = QMessageBox::No;
    QVERIFY(window.close());
    QVERIFY(!window.isVisible());
    QCOMPARE(asked.size(), 2);
    QCOMPARE(place.stored("Timeout").toInt(), 500);
    zr::ui::SetMessageHandler(previous);
}

void TestSetup::badSettingsStartNormally()
{
    MessageCatcher catcher;
    Place place;
    place.settings->setValue("Timeout", 50);
    // A baud rate that is not a number gets the one message, naming the key, and the combo falls
    // back to 4800.
    place.settings->setValue("Baudrate", "fast");
    // 99999999 does not fit 24 bits and is cut to 16777215, the largest 24-bit value.
    place.settings->setValue("DDMB", 99999999);
    place.settings->sync();
    MainWindow window(place.startUp());
    zr::shell::ConnectionPanel* panel = window.Connection();
    // A stored Timeout of 50 is not used; the timer starts at 200.
    QCOMPARE(panel->SpinTimer->value(), 200);
    QCOMPARE(panel->ComboBaud->currentText(), QStringLiteral("4800"));
    QCOMPARE(Settings<QSpinBox>(window, "SpinDDM_B")->value(), 16777215);
    QCOMPARE(catcher.messages.size(), 1);
    QVERIFY2(catcher.messages[0].text.contains("Baudrate"), qPrintable(catcher.messages[0].text));
    // Despite the bad values the window can connect.
    QVERIFY(window.ActionConnect->isEnabled());
}

void TestSetup::helpOpensThroughTheDesktop_data()
{
    QTest::addColumn<bool>("chm");
    QTest::addColumn<bool>("installedGuide");
    QTest::addColumn<bool>("sourceGuide");
    QTest::addColumn<QString>("expected");
    // Each row says which of three files exist and which one should open: the help file in the
    // working folder before both guides, and the installed guide before the source tree's.
    QTest::newRow("site's help file first") << true << true << true << "chm";
    QTest::newRow("installed guide") << false << true << true << "installed";
    QTest::newRow("guide of the source tree") << false << false << true << "source";
    QTest::newRow("none") << false << false << false << "";
}

void TestSetup::helpOpensThroughTheDesktop()
{
    QFETCH(bool, chm);
    QFETCH(bool, installedGuide);
    QFETCH(bool, sourceGuide);
    QFETCH(QString, expected);
    MessageCatcher catcher;
    Place place;
    // A package unpacked into the working folder: bin/ and share/ side by side.
    const QStringList guides =
        zr::shell::GuideLocations(place.path("usr/bin"), place.path("source/index.html"));
    QCOMPARE(guides.first(), place.path("usr/share/zr347/guide/index.html"));
    // Creates the parent folders and an empty file; the QFile closes the file when the lambda
    // returns.
    const auto create = [](const QString& path) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        return file.open(QIODevice::WriteOnly);
    };
    if (chm)
        QVERIFY(create(place.path("Setting_Zr_347.chm")));
    if (installedGuide)
        QVERIFY(create(guides[0]));
    if (sourceGuide)
        QVERIFY(create(guides[1]));
    StartUp startUp = place.startUp();
    // The given guide list replaces the default one, so only files in the temporary folder can be
    // found.
    startUp.guideFiles = guides;
    MainWindow window(startUp);
    QStringList opened;
    // Replaces the desktop opener, so each path is recorded instead of opened.
    window.openFile = [&](const QString& path) { opened.append(path); };
    window.N20->trigger();
    if (expected.isEmpty()) {
        // With no file found nothing is opened, and one message titled Справка names the help path
        // and the missing installed guide.
        QVERIFY(opened.isEmpty());
        QCOMPARE(catcher.messages.size(), 1);
        QCOMPARE(catcher.messages[0].caption, QStringLiteral("Справка"));
        QCOMPARE(catcher.messages[0].text,
                 "Справка не найдена: нет ни файла " + window.helpPath() +
                     ", ни руководства пользователя, установленного с программой.");
        return;
    }
    // The guides are expected with native separators, as helpPath already is.
    const QString file = expected == "chm"         ? window.helpPath()
                         : expected == "installed" ? QDir::toNativeSeparators(guides[0])
                                                   : QDir::toNativeSeparators(guides[1]);
    QCOMPARE(opened, QStringList{file});
    QVERIFY(catcher.messages.isEmpty());
}

void TestSetup::productionIdentifiesOnActivation()
{
    Place place;
    QFile marker(place.path("SettingSql.zur"));
    // An empty marker file is enough for production mode.
    QVERIFY(marker.open(QIODevice::WriteOnly));
    MainWindow window(place.startUp());
    QVERIFY(window.OperatingModes().production);
    int identified = 0;
    // Replaces the identification with a counter.
    window.identify = [&] { ++identified; };
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Activating the window leads to an identify call; the test waits for the count to reach 1.
    QTRY_COMPARE(identified, 1);
}

void TestSetup::everySettingOnPseudoTerminal()
{
    QProcess sim;
    // The simulator serves a pseudo-terminal as a meter with number 0 and password abc, and its
    // first line of output is the device path.
    sim.start(QStringLiteral(ZR_SIM_TOOL), {"--pty", "--number", "0", "--password", "abc"});
    QVERIFY(sim.waitForStarted());
    QVERIFY(sim.waitForReadyRead(10000));
    const QString path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    QVERIFY2(path.startsWith("/dev/"), qPrintable(path));

    MessageCatcher catcher;
    Place place;
    // Master mode, so the number field can be written.
    place.settings->setValue("Master", 1);
    MainWindow window(place.startUp(), Ports({path}, false));
    window.Protocol()->CheckBox_Terminal->setChecked(true);
    // The password the simulator was started with, needed to open the meter for writing.
    window.Connection()->LabeledPass2->setText("abc");
    window.show();
    window.ActionConnect->trigger();
    QVERIFY(window.SerialLine()->isOpen());
    // The connection is made once the meter's number 0 has been read.
    QTRY_COMPARE_WITH_TIMEOUT(window.Device()->factoryNumberText(), QStringLiteral("0"), 10000);
    QTRY_VERIFY_WITH_TIMEOUT(window.ActionSetting->isEnabled(), 10000);

    const QDateTime written(QDate(2026, 3, 1), QTime(12, 0, 0));
    Settings<QDateEdit>(window, "DatePicker")->setDate(written.date());
    Settings<QTimeEdit>(window, "TimePicker")->setTime(written.time());
    // Together with the date and time above, asks for the clock to be written as well.
    Settings<QCheckBox>(window, "CheckBoxClock")->setChecked(true);
    for (const char* name : {"CheckAddr", "CheckTime", "CheckShedule", "CheckIndi", "CheckIntegra",
                             "CheckPassword", "CheckDDM", "CheckResetTariff"})
        Settings<QCheckBox>(window, name)->setChecked(true);
    Settings<QLineEdit>(window, "LabeledPass1")->setText("xyz123");
    Settings<QSpinBox>(window, "SpinEdit_Number")->setValue(120034);
    Settings<QSpinBox>(window, "SpinDay")->setValue(25);
    Settings<QSpinBox>(window, "SpinHour")->setValue(9);
    auto* indication = Settings<QListWidget>(window, "CheckSetIndi");
    // Items 0, 2 and 4 make the mask 1 + 4 + 16 = 0x15 that the meter reports afterwards.
    for (int item : {0, 2, 4})
        indication->item(item)->setCheckState(Qt::Checked);
    Settings<QSpinBox>(window, "SpinIntegra")->setValue(30);
    Settings<QSpinBox>(window, "SpinDDM_A")->setValue(1);
    // 65536 is one beyond 16 bits and 16777215 the largest 24-bit value, so the three numbers
    // cover the widths the DDM field must carry.
    Settings<QSpinBox>(window, "SpinDDM_B")->setValue(65536);
    Settings<QSpinBox>(window, "SpinDDM_C")->setValue(16777215);
    // Index 8 goes out as mode 8 and is logged as "  8".
    Settings<QComboBox>(window, "ComboTarifDDM")->setCurrentIndex(8);
    Settings<QSpinBox>(window, "SpinNewAddr")->setValue(7);
    // Index 1 is 9600, which the connection panel shows afterwards.
    Settings<QComboBox>(window, "ComboNewBaud")->setCurrentIndex(1);

    QSignalSpy drained(window.Settings(), &zr::meter::SettingsPage::written);
    window.ActionSetting->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(drained.count(), 1, 20000);
    QCOMPARE(window.Shape1->Color(), QColor(0, 255, 0));
    QVERIFY2(catcher.messages.isEmpty(), qPrintable(catcher.messages.value(0).text));
    // The written signal's first argument carries the batch that was drained.
    const auto batch = drained[0][0].value<zr::meter::SettingsWriteInput>();
    QCOMPARE(batch.factoryNumber, 120034);
    // The typed time advanced by the moments the clock request waited behind the opening.
    QVERIFY(batch.clockWritten);
    const QDateTime sent(batch.clockWritten->clock.date(), batch.clockWritten->clock.time());
    // Allows up to five seconds between the typed time and the time sent.
    QVERIFY2(sent >= written && sent <= written.addSecs(5), qPrintable(sent.toString()));

    // The PC side followed the new link parameters and the new password.
    zr::shell::ConnectionPanel* panel = window.Connection();
    // After the batch the PC side talks at the new address 7 at 9600, with the new password.
    QCOMPARE(panel->SpinAddr->value(), 7);
    QCOMPARE(window.Link()->address(), 7);
    QCOMPARE(panel->ComboBaud->currentText(), QStringLiteral("9600"));
    QCOMPARE(panel->LabeledPass2->text(), QStringLiteral("xyz123"));

    // One line per acknowledgement, in the order of the answers, bytes in Windows-1251.
    const QStringList expected = {
        "Время=" + zr::meter::FormatDateTime(sent, QLocale()) + " Автопереход на летнее время",
        "Пароль=xyz123",
        "Номер=120034",
        "Plc-группа=100, Plc-адрес=34",
        "Расчетный день=25 Расчетный час=9",
        "Режим индикации=Суммарное потребление Дата Автопереключение индикации ",
        "Время интегрирования детектора пиковой можщности=30",
        "ДДМ=1,65536,16777215 Режим тарификации=  8",
        "Адрес=7 Скорость=9600",
    };
    // The event texts after "] " must be these lines, in this order, as Windows-1251 bytes.
    QCOMPARE(Events(place.logPath()), Cp1251(expected));
    for (const QByteArray& line : LogFileLines(place.logPath()))
        QVERIFY2(line.startsWith("0["), line.constData());
    QFile file(place.logPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Checks the raw bytes of one line, CR LF included, without relying on Cp1251Bytes.
    QVERIFY(file.readAll().contains("] \xCF\xE0\xF0\xEE\xEB\xFC=xyz123\r\n"));

    // The meter took exactly what was written, and answers at the new address and speed with
    // the new password.
    using zr::meter::DeviceState;
    const DeviceState& device = *window.Device();
    std::optional<zr::meter::BillingInfo> b;
    std::optional<zr::meter::IntegrationInfo> integration;
    std::optional<zr::meter::IndicationInfo> shown;
    std::optional<zr::meter::DdmNumbersInfo> d;
    std::optional<zr::meter::ClockInfo> c;
    // These catch the next reads of the idle cycle, which show what the meter now holds rather
    // than what was sent.
    connect(&device, &DeviceState::billingRead, this, [&](const auto& info) { b = info; });
    connect(&device, &DeviceState::integrationRead, this,
            [&](const auto& info) { integration = info; });
    connect(&device, &DeviceState::indicationRead, this, [&](const auto& info) { shown = info; });
    connect(&device, &DeviceState::ddmNumbersRead, this, [&](const auto& info) { d = info; });
    connect(&device, &DeviceState::clockRead, this, [&](const auto& info) { c = info; });
    // Waits up to 20 seconds until all five values have been read.
    QTRY_VERIFY_WITH_TIMEOUT(b && integration && shown && d && c, 20000);
    // The number read from the meter is now 120034.
    QTRY_COMPARE_WITH_TIMEOUT(device.factoryNumberText(), QStringLiteral("120034"), 10000);
    // Disconnects before returning, since the lambdas write to locals captured by reference.
    disconnect(&device, nullptr, this, nullptr);
    QCOMPARE(b->day, 25);
    QCOMPARE(b->hour, 9);
    QCOMPARE(integration->minutes, 30);
    QCOMPARE(int(shown->mask), 0x15);
    QCOMPARE(d->numbers, (std::array<uint32_t, 3>{1, 65536, 16777215}));
    QCOMPARE(int(d->mode), 8);
    QVERIFY(c->clockShown);
    const QDateTime meterClock = zr::meter::DecodeMeterTimestamp(c->clockSeconds);
    // The meter's clock lies between the time sent and two minutes after the typed time.
    QVERIFY2(meterClock >= sent && meterClock <= written.addSecs(120),
             qPrintable(meterClock.toString(Qt::ISODate)));
    QCOMPARE(c->summer, QStringLiteral("да"));
    QTRY_COMPARE_WITH_TIMEOUT(Plc<QLineEdit>(window, "EditGroup")->text(), QStringLiteral("100"),
                              10000);
    QCOMPARE(Plc<QLineEdit>(window, "EditAddress")->text(), QStringLiteral("34"));
    // No timeouts: the meter answered at the new address and speed.
    QCOMPARE(window.Link()->consecutiveTimeouts(), 0);

    // The new password opens the meter for the next write.
    UntickAll(window);
    Settings<QCheckBox>(window, "CheckIntegra")->setChecked(true);
    Settings<QSpinBox>(window, "SpinIntegra")->setValue(5);
    window.ActionSetting->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(drained.count(), 2, 20000);
    QCOMPARE(window.Shape1->Color(), QColor(0, 255, 0));
    QVERIFY(catcher.messages.isEmpty());
    // The new line is appended after the first batch's lines.
    QCOMPARE(Events(place.logPath()).last(),
             zr::link::Cp1251Bytes("Время интегрирования детектора пиковой можщности=5"));

    window.ActionDisconnect->trigger();
    // Stops the simulator and waits up to 5 seconds for it to end.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
}

void TestSetup::wrongPasswordLogsNothing()
{
    Demo d;
    d.connect();
    // The wrong password is typed after connecting, so only the write uses it.
    d.window.Connection()->LabeledPass2->setText("wrong");
    UntickAll(d.window);
    Settings<QCheckBox>(d.window, "CheckShedule")->setChecked(true);
    Settings<QSpinBox>(d.window, "SpinDay")->setValue(17);
    // The billing day before the write, to show the failed write changed nothing.
    const uint8_t day = d.meter().billingDay;
    d.window.ActionSetting->trigger();
    // The batch ends in a failure, reported by one message that points to the Протокол tab.
    QVERIFY(!d.result());
    QCOMPARE(d.catcher.messages.size(), 1);
    QCOMPARE(d.catcher.messages[0].text,
             QStringLiteral("Во время записи установок произошла ошибка. Описание смотрите на "
                            "закладке Протокол."));
    QCOMPARE(d.meter().billingDay, day);
    // A failed write creates no log file.
    QVERIFY(!QFile::exists(d.place.logPath()));
}

void TestSetup::refusedValueQueuesNothing()
{
    Demo d;
    d.connect();
    // A typed DDM mode selects no item and goes out as FF; a route number beyond 24 bits cannot.
    const auto routes = d.meter().routes;
    Plc<QSpinBox>(d.window, "SpinRoute")->setValue(2);
    // 16777216 is 2 to the 24th, one beyond the 24-bit route number, so the write is refused with
    // a message.
    Plc<QLineEdit>(d.window, "EditNumb")->setText("16777216");
    d.window.Plc()->BtnWriteRouteClick();
    QCOMPARE(d.catcher.messages.size(), 1);
    QVERIFY(!d.catcher.messages[0].text.isEmpty());
    // Text that is not a number is refused as well, with a second message.
    Plc<QLineEdit>(d.window, "EditNumb")->setText("12ab");
    d.window.Plc()->BtnWriteRouteClick();
    QCOMPARE(d.catcher.messages.size(), 2);
    // Gives anything that was queued 300 ms to reach the meter; neither a log line nor a changed
    // route may appear.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(d.place.logPath()));
    QCOMPARE(d.meter().routes[2].number, routes[2].number);
}

void TestSetup::unwritableLogTellsTheUser()
{
    Demo d;
    // A directory where the log file should be: no one can write the line.
    QVERIFY(QDir(d.place.dir.path()).mkdir("Setting_Zr_347.log"));
    d.connect();
    UntickAll(d.window);
    Settings<QCheckBox>(d.window, "CheckIntegra")->setChecked(true);
    Settings<QCheckBox>(d.window, "CheckShedule")->setChecked(true);
    // The spin holds one more than the meter stores: 12 here reaches the meter as 11.
    Settings<QSpinBox>(d.window, "SpinIntegra")->setValue(12);
    Settings<QSpinBox>(d.window, "SpinDay")->setValue(3);
    d.window.ActionSetting->trigger();
    // The meter write still succeeds; only the logging fails.
    QVERIFY(d.result());
    QCOMPARE(int(d.meter().integration), 11);
    QCOMPARE(int(d.meter().billingDay), 3);
    const QString status = d.window.StatusLogError->text();
    // The status shows the fixed text followed by a reason, not the text alone.
    QVERIFY2(status.startsWith("Журнал операций не записан: ") &&
                 status.size() > QStringLiteral("Журнал операций не записан: ").size(),
             qPrintable(status));
    // The status text appears twice in the traffic log, once for each of the two items written.
    QCOMPARE(zr::test::LogLines(d.window).filter(status).size(), 2);
    // The failure goes to the status bar and traffic log, not to a message box.
    QVERIFY(d.catcher.messages.isEmpty());
}

void TestSetup::powerLineParameters()
{
    Demo d;
    d.connect();
    // Route 1 is filled beforehand so that deleting it removes something.
    d.meter().routes[1] = {true, 9, 777};
    Plc<QSpinBox>(d.window, "SpinGroup")->setValue(12);
    Plc<QSpinBox>(d.window, "SpinAddress")->setValue(34);
    d.window.Plc()->BtnWriteAddressClick();
    Plc<QSpinBox>(d.window, "SpinRoute")->setValue(2);
    Plc<QSpinBox>(d.window, "SpinAddrRep")->setValue(7);
    Plc<QLineEdit>(d.window, "EditNumb")->setText("123456");
    d.window.Plc()->BtnWriteRouteClick();
    Plc<QSpinBox>(d.window, "SpinRoute")->setValue(1);
    d.window.Plc()->ButtonDelRouteClick();
    const QStringList expected = {"Plc-группа=12, Plc-адрес=34",
                                  "Plc-Маршрут=2, адрес=7, номер=123456", "Plc-Маршрут=1 удален"};
    // The three operations are logged in the order they were made.
    QTRY_COMPARE_WITH_TIMEOUT(Events(d.place.logPath()), Cp1251(expected), 10000);
    QCOMPARE(int(d.meter().plcGroup), 12);
    QCOMPARE(int(d.meter().routes[2].address), 7);
    QCOMPARE(d.meter().routes[2].number, 123456u);
    // The idle cycle shows what the meter now holds.
    auto* routes = Plc<QTreeWidget>(d.window, "ListRoute");
    // The idle cycle fills the route list: number in column 2, address in column 1; the deleted
    // route shows no address.
    QTRY_COMPARE_WITH_TIMEOUT(routes->topLevelItem(2)->text(2), QStringLiteral("123456"), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(routes->topLevelItem(1)->text(1), QString(), 10000);
    QCOMPARE(routes->topLevelItem(2)->text(1), QStringLiteral("7"));
    QTRY_COMPARE_WITH_TIMEOUT(Plc<QLineEdit>(d.window, "EditGroup")->text(), QStringLiteral("12"),
                              10000);
    QCOMPARE(Plc<QLineEdit>(d.window, "EditAddress")->text(), QStringLiteral("34"));
    QVERIFY(d.catcher.messages.isEmpty());
}

// Around F12 in the window: titles name the meter while the number field is 0, "Взять из
// счетчика" takes the line's address and speed, and a write queued behind a read says so in the
// status bar until it starts, without taking down a newer notice.
void TestSetup::windowAroundTheSettingsWrite()
{
    Demo d;
    d.connect();
    QCOMPARE(Settings<QSpinBox>(d.window, "SpinEdit_Number")->value(), 0);
    // The number field is 0, and the output uses the meter's factory number instead.
    QCOMPARE(zr::meter::Output().numberField(), int(d.meter().factoryNumber));

    auto* fromMeter = Settings<QPushButton>(d.window, "BtnFromMeter");
    // Waits until the button is usable and the meter's integration value has been read.
    QTRY_VERIFY_WITH_TIMEOUT(fromMeter->isEnabled() && d.window.Device()->values().integration,
                             10000);
    fromMeter->click();
    zr::shell::ConnectionPanel* panel = d.window.Connection();
    QCOMPARE(Settings<QSpinBox>(d.window, "SpinNewAddr")->value(), panel->SpinAddr->value());
    QCOMPARE(Settings<QComboBox>(d.window, "ComboNewBaud")->currentIndex(),
             panel->ComboBaud->currentIndex());
    // The integration field shows the meter's value plus one.
    QCOMPARE(Settings<QSpinBox>(d.window, "SpinIntegra")->value(), d.meter().integration + 1);

    UntickAll(d.window);
    Settings<QCheckBox>(d.window, "CheckTime")->setChecked(true);
    QLabel* notice = d.window.StatusPanelNotice;
    const QString waiting = QStringLiteral("запись ожидает окончания чтения");
    // A half-hour read is started first, so the settings write has to queue behind it.
    Child<QPushButton>(d.window.Journal(), "BtnReadHalf")->click();
    QVERIFY(d.window.ActionSetting->isEnabled());
    d.window.ActionSetting->trigger();
    // The waiting notice appears as soon as the write is queued.
    QCOMPARE(notice->text(), waiting);
    QVERIFY(notice->isVisibleTo(&d.window));
    QVERIFY(d.result());
    // When the write has run, the notice is hidden again.
    QVERIFY(!notice->isVisibleTo(&d.window));

    d.window.ActionSetting->trigger();
    // The second write is queued behind the first, so it waits and shows the notice.
    d.window.ActionSetting->trigger(); // behind the first
    QCOMPARE(notice->text(), waiting);
    // A newer notice under another key replaces the waiting text.
    d.window.Notices()->set(QStringLiteral("other"), QStringLiteral("newer"));
    QTRY_VERIFY_WITH_TIMEOUT(!d.window.Link()->batchQueued(), 10000);
    // When the queued writes end, the newer notice stays.
    QCOMPARE(notice->text(), QStringLiteral("newer"));
    QVERIFY(d.catcher.messages.isEmpty());
}

void TestSetup::viewerShowsOneMeter()
{
    Place place;
    QFile file(place.logPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four lines under three prefixes: 004512 twice, 0 and 000000, the first event text in
    // Windows-1251.
    file.write("004512[01.02.2026 10:00:00] \xCD\xEE\xEC\xE5\xF0=4512\r\n"
               "0[01.02.2026 10:01:00] A\r\n"
               "000000[01.02.2026 10:02:00] B\r\n"
               "004512[01.02.2026 10:03:00] C\r\n");
    file.close();
    MainWindow window(place.startUp());
    zr::shell::DbPage* db = window.Db();
    db->SpinFilter->setValue(4512);
    // Filter 4512 shows both 004512 lines without their prefix, joined by one newline, the text
    // converted from Windows-1251.
    QCOMPARE(db->MemoDb->toPlainText(),
             QStringLiteral("[01.02.2026 10:00:00] Номер=4512\n[01.02.2026 10:03:00] C"));
    db->SpinFilter->setValue(0);
    // Filter 0 matches the 000000 line but not the line whose prefix is 0 alone.
    QCOMPARE(db->MemoDb->toPlainText(), QStringLiteral("[01.02.2026 10:02:00] B"));
    db->SpinFilter->setValue(1234567);
    // A number no line carries shows nothing.
    QCOMPARE(db->MemoDb->toPlainText(), QString());
}

void TestSetup::standardButtonsSpeakRussian()
{
    // Installing the translations must report success before the buttons are read.
    QVERIFY(zr::shell::InstallRussianTranslations(*qApp));
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QStringList captions;
    for (auto button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
        captions.append(box.button(button)->text().remove(QLatin1Char('&')));
    QCOMPARE(captions, (QStringList{"Да", "Нет", "Отмена"}));
}

int main(int argc, char** argv)
{
    zr::shell::Application app(argc, argv);
    TestSetup test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_setup.moc"
