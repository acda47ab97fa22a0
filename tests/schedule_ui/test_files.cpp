/*
 * Tests how tariff schedule files are saved and loaded, both through the direct file functions and
 * through the dialog-driven actions. Messages and the file-dialog handler are replaced for the
 * length of a test, so errors and warnings are captured as "caption|text" and dialogs are answered
 * without a user. realDialog instead lets the real QFileDialog open and accepts it from a
 * zero-delay timer. Filled gives every test the same edited schedule: one zone at 07:00, one
 * transfer and coefficient 9. The Cyrillic file names check non-ASCII paths.
 */
#include "schedule/file.h"
#include "schedule/ui/schedule_files.h"
#include "ui/file_dialog.h"
#include "ui/message.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace zr::schedule;

namespace
{

// Messages shown while it lives, as "caption|text".
struct Messages {
    // The handler is installed by this member initialiser when a Messages object is built, and
    // restored by its destructor. Every message is answered Ok.
    QStringList shown;
    zr::ui::MessageHandler previous =
        zr::ui::SetMessageHandler([this](QWidget*, const zr::ui::Message& m) {
            shown << m.caption + QLatin1Char('|') + m.text;
            return QMessageBox::Ok;
        });
    ~Messages() { zr::ui::SetMessageHandler(previous); }
};

// The schedule is returned edited and not yet committed, which saveAndLoad checks before saving.
Schedule Filled()
{
    Schedule s;
    s.InsertTZone(Zone{QStringLiteral("07:00"), 2, 0, 2});
    s.SetTransferList({{QDate(2031, 3, 9), 1}});
    s.SetCoefficient(9);
    return s;
}

} // namespace

class TestFiles : public QObject
{
    Q_OBJECT
private slots:
    void saveAndLoad()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("расписание.tsc"));
        Messages messages;
        Schedule saved = Filled();
        QVERIFY(saved.edited());
        // A successful save clears both the pending and the edited state.
        QVERIFY(SaveTariffFile(nullptr, saved, path));
        QVERIFY(!saved.pending());
        QVERIFY(!saved.edited());
        Schedule loaded;
        // The coefficient is set to 3 first, so reading 9 afterwards proves the value came from
        // the file.
        loaded.SetCoefficient(3);
        QVERIFY(LoadTariffFile(nullptr, loaded, path));
        QVERIFY(!loaded.edited());
        QCOMPARE(loaded.committed(), saved.committed());
        QCOMPARE(loaded.transfers(), saved.transfers());
        QCOMPARE(loaded.coefficient(), 9);
        QVERIFY(messages.shown.isEmpty());
    }

    // The schedule's dialogs start in the folder last used for schedule files (the documents
    // folder the first time, never the working directory); a folder gone is forgotten.
    void dialogsStartInTheLastFolder()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("тарифы")));
        const QString folder = dir.filePath(QStringLiteral("тарифы"));
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // The expected first folder is the documents folder if it exists, otherwise the home
        // folder.
        const QString first = QFileInfo(documents).isDir() ? documents : QDir::homePath();
        const QString workingDirectory = QDir::currentPath();
        // The export folder is remembered separately. The test checks that it is never used for
        // schedule dialogs and never overwritten.
        zr::ui::SetRememberedFolders({{zr::ui::kExportFiles, dir.path()}});
        QStringList asked;
        const zr::ui::FileDialogHandler previous =
            zr::ui::SetFileDialogHandler([&](QWidget*, const zr::ui::FileRequest& request) {
                asked << request.objectName + QLatin1Char('|') + request.folder;
                QDir::setCurrent(dir.path()); // as a dialog may
                return zr::ui::FileChoice{request.save ? folder + "/год.tsc" : QString(), {}};
            });
        Schedule s = Filled();
        QVERIFY(SaveTariffAction(nullptr, s));
        // The open is cancelled, so the action reports failure. It still starts in the folder of
        // the file just saved.
        QVERIFY(!LoadTariffAction(nullptr, s));
        // Once the remembered folder is gone, the next open falls back to the first folder.
        QVERIFY(QDir(folder).removeRecursively());
        QVERIFY(!LoadTariffAction(nullptr, s));
        zr::ui::SetFileDialogHandler(previous);
        QCOMPARE(asked, (QStringList{"SaveDialog1|" + first, "OpenDialog1|" + folder,
                                     "OpenDialog1|" + first}));
        QVERIFY(first != workingDirectory);
        QCOMPARE(zr::ui::RememberedFolders().value(zr::ui::kScheduleFiles), folder);
        QCOMPARE(zr::ui::RememberedFolders().value(zr::ui::kExportFiles), dir.path());
        // The working directory is restored after each action, even though the handler changes it.
        QCOMPARE(QDir::currentPath(), workingDirectory);
    }

    // The real dialog: its name, filter and starting folder, and the file it returns.
    void realDialog()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("зима.tsc"));
        Schedule saved = Filled();
        QVERIFY(SaveTariffFile(nullptr, saved, path));
        zr::ui::SetRememberedFolders({{zr::ui::kScheduleFiles, dir.path()}});
        QString name, folder;
        QStringList filters;
        // LoadTariffAction blocks inside the modal dialog, so this zero-delay timer runs once the
        // dialog's event loop is spinning. A failed QVERIFY returns only from the lambda.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            name = dialog->objectName();
            folder = dialog->directory().absolutePath();
            filters = dialog->nameFilters();
            dialog->selectFile(path);
            // The cast calls QDialog's accept rather than QFileDialog's override.
            static_cast<QDialog*>(dialog)->accept();
        });
        Schedule loaded;
        QVERIFY(LoadTariffAction(nullptr, loaded));
        QCOMPARE(name, QStringLiteral("OpenDialog1"));
        QCOMPARE(folder, dir.path());
        QCOMPARE(filters, QStringList{"Файлы тарифного расписания (*.tsc)"});
        QCOMPARE(loaded.coefficient(), 9);
    }

    // A refused file says why and leaves the schedule as it was.
    void refusedFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("плохой.tsc"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Fifty zero bytes make the file, which the load refuses.
        file.write(QByteArray(50, '\0'));
        file.close();
        Messages messages;
        Schedule s = Filled();
        // The schedule is committed first so that committed() can be compared with Filled's
        // working state after the refused load.
        s.Commit();
        QVERIFY(!LoadTariffFile(nullptr, s, path));
        QCOMPARE(messages.shown.size(), 1);
        QVERIFY(
            messages.shown[0].startsWith(QStringLiteral("Ошибка|Файл «плохой.tsc» не загружен.")));
        QCOMPARE(s.committed(), Filled().working());
        QCOMPARE(s.coefficient(), 9);
    }

    // A transfer after 2099 is left out; the rest loads and the user is told which entry.
    void transferAfter2099()
    {
        Schedule source = Filled();
        QByteArray image = BuildFileImage(source);
        // Overwrites the four bytes at offset 34 + 4 = 38. The expected message names that spot as
        // transfer 2, with a date of 01.01.2100. The source has one transfer, so the loaded list
        // still equals it.
        image.replace(34 + 4, 4, QByteArray::fromHex("0101A001"));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("поздний.tsc"));
        QVERIFY(WriteFileImage(path, image, nullptr));
        Messages messages;
        Schedule s;
        QVERIFY(LoadTariffFile(nullptr, s, path));
        QCOMPARE(s.transfers(), source.transfers());
        QCOMPARE(s.committed(), source.committed());
        QCOMPARE(messages.shown,
                 QStringList{"Внимание|Файл «поздний.tsc» загружен без переносов, даты которых "
                             "позже 31.12.2099 и не могут храниться в счетчике:\nПеренос № 2 "
                             "(смещение 38): дата 01.01.2100 позже 31.12.2099."});
    }
};

// Called from main, which takes ownership of the returned object.
QObject* NewFilesTest()
{
    return new TestFiles;
}

#include "test_files.moc"
