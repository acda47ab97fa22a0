// An edited schedule is not thrown away: "Новое", "Загрузить из файла", "Прочитать из счетчика"
// and closing the window ask "Расписание изменено. Сохранить в файл?" first, and the answer
// decides whether the action goes on.

#include "link/meter_link.h"
#include "schedule/file.h"
#include "schedule/ui/schedule_files.h"
#include "schedule/ui/schedule_page.h"
#include "support/fake_port.h"
#include "ui/file_dialog.h"
#include "ui/message.h"

#include <QTemporaryDir>
#include <QTest>

using namespace zr::schedule;

namespace
{

// The caption and the text joined by "|", the same way Dialogs records each message box, so a
// contains() check on Dialogs::messages matches exactly this question.
const QString kQuestion = QStringLiteral("Внимание|Расписание изменено. Сохранить в файл?");

// Answers every message box and file dialog while it lives, and notes what was asked.
struct Dialogs {
    // The button returned for every message box, the question and any error box alike; it stays
    // Cancel unless the row sets another.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QString savePath; // empty: the save dialog is cancelled
    // The path every open dialog returns; the test points it at other.tsc so that a Load which
    // goes on has a real file to read.
    QString openPath;
    QStringList messages;    // "caption|text"
    QStringList fileDialogs; // object names
    // The handlers are installed in member initialisers, so they take effect as soon as a Dialogs
    // is constructed; the handlers they replace are kept for the destructor.
    zr::ui::MessageHandler previousMessage =
        zr::ui::SetMessageHandler([this](QWidget*, const zr::ui::Message& m) {
            messages << m.caption + QLatin1Char('|') + m.text;
            return answer;
        });
    zr::ui::FileDialogHandler previousFile =
        zr::ui::SetFileDialogHandler([this](QWidget*, const zr::ui::FileRequest& r) {
            fileDialogs << r.objectName;
            return zr::ui::FileChoice{r.save ? savePath : openPath, r.filters.value(0)};
        });
    // Restores both earlier handlers, because the installed lambdas capture this and must not
    // outlive the object.
    ~Dialogs()
    {
        zr::ui::SetMessageHandler(previousMessage);
        zr::ui::SetFileDialogHandler(previousFile);
    }
};

// The four actions the test drives; Close is checked through MayReplace, which reports whether the
// page may be replaced.
enum class Action { New, Load, Read, Close };

} // namespace

// Needed so that the QTest data columns and QFETCH can carry Action and StandardButton values.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(QMessageBox::StandardButton)

class TestReplace : public QObject
{
    Q_OBJECT
private slots:
    // Runs once for all rows; coefficient 42 is how actionsAndAnswers tells whether Load replaced
    // the model.
    void initTestCase()
    {
        // The schedule the load action brings in: recognisable by its coefficient.
        Schedule other;
        other.SetCoefficient(42);
        otherPath_ = dir_.filePath(QStringLiteral("other.tsc"));
        // If this write failed, every Load row would fail for an unrelated reason.
        QVERIFY(WriteFileImage(otherPath_, BuildFileImage(other), nullptr));
    }

    // Builds 24 rows: each of the four actions in six situations. An unedited model always goes
    // on. Да goes on only when the save dialog returns a path and the file is written. Нет goes on
    // without saving. Отмена stops.
    void actionsAndAnswers_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<bool>("edited");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<QString>("saveTo"); // "ok", "cancel" (dialog), "fail" (not writable)
        QTest::addColumn<bool>("goesOn");
        const struct {
            Action action;
            const char* name;
        } actions[] = {{Action::New, "new"},
                       {Action::Load, "load"},
                       {Action::Read, "read"},
                       {Action::Close, "close"}};
        for (const auto& a : actions) {
            // Names each row "<action>, <situation>", for example "load, Нет". addRow returns a
            // reference, so the lambda returns its address and the caller dereferences it to
            // stream the values.
            const auto row = [&](const char* situation) {
                return &QTest::addRow("%s, %s", a.name, situation);
            };
            *row("not edited") << a.action << false << QMessageBox::Cancel << "ok" << true;
            *row("Да, saved") << a.action << true << QMessageBox::Yes << "ok" << true;
            *row("Да, dialog cancelled")
                << a.action << true << QMessageBox::Yes << "cancel" << false;
            *row("Да, file not written") << a.action << true << QMessageBox::Yes << "fail" << false;
            *row("Нет") << a.action << true << QMessageBox::No << "ok" << true;
            *row("Отмена") << a.action << true << QMessageBox::Cancel << "ok" << false;
        }
    }

    // Each row starts with a fresh page whose model has just been saved to kept.tsc and is
    // therefore unedited. The row may edit it, then runs the action with the dialogs answered as
    // the row says, and checks both the outcome and which dialogs appeared.
    void actionsAndAnswers()
    {
        QFETCH(Action, action);
        QFETCH(bool, edited);
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(QString, saveTo);
        QFETCH(bool, goesOn);

        zr::test::FakePort port;
        zr::link::MeterLink link(port);
        SchedulePage page;
        page.attach({&link});
        Schedule& model = page.Model;
        // Kept as loaded from a file, then a zone added in the current cell.
        model.InsertTZone(Zone{QStringLiteral("07:00"), 2, 0, 2});
        const QString keptPath = dir_.filePath(QStringLiteral("kept.tsc"));
        QVERIFY(SaveTariffFile(&page, model, keptPath));
        QVERIFY(!model.edited());
        if (edited)
            QVERIFY(model.InsertTZone(Zone{QStringLiteral("19:30"), 3, 0, 3}));
        QCOMPARE(model.edited(), edited);
        // This snapshot is used twice: it is compared with the saved file, and it must still match
        // the model after a refused action.
        const ScheduleContent before = model.content();

        Dialogs dialogs;
        dialogs.answer = answer;
        dialogs.openPath = otherPath_;
        // The data tag goes into the file name because dir_ is shared by all rows; this way a file
        // left by an earlier row cannot satisfy the exists check.
        const QString savedPath =
            dir_.filePath(QStringLiteral("saved %1.tsc").arg(QTest::currentDataTag()));
        // "fail" points into a "нет" folder that is never created, so the dialog returns a path
        // but the write fails.
        dialogs.savePath = saveTo == u"ok"       ? savedPath
                           : saveTo == u"cancel" ? QString()
                                                 : dir_.filePath(QStringLiteral("нет/такой.tsc"));

        bool wentOn = false;
        switch (action) {
        case Action::New:
            page.ActionNewSchedExecute();
            // New counts as done when the model has no records left.
            wentOn = model.recordCount() == 0;
            break;
        case Action::Load:
            page.ActionLoadTariffExecute();
            // Load counts as done when the model holds other.tsc, whose coefficient is 42.
            wentOn = model.coefficient() == 42;
            // The open dialog appears only when Load goes on, so a refused Load never reaches it.
            QCOMPARE(dialogs.fileDialogs.contains(QStringLiteral("OpenDialog1")), goesOn);
            break;
        case Action::Read:
            // Read and Close report through their return value whether they went on.
            wentOn = page.ActionReadSchedExecute();
            break;
        case Action::Close:
            wentOn = page.MayReplace();
            break;
        }
        QCOMPARE(wentOn, goesOn);

        // The question is asked only for an edited model, whatever the action.
        QCOMPARE(dialogs.messages.contains(kQuestion), edited);
        // The save dialog follows only a Да given for an edited model.
        const bool saveAsked = edited && answer == QMessageBox::Yes;
        QCOMPARE(dialogs.fileDialogs.contains(QStringLiteral("SaveDialog1")), saveAsked);
        // Да saves what was edited, pending zone included.
        QCOMPARE(QFile::exists(savedPath), saveAsked && saveTo == u"ok");
        if (QFile::exists(savedPath)) {
            Schedule saved;
            QVERIFY(LoadScheduleFile(saved, savedPath, nullptr));
            // The saved file is compared with the records as they were when the question was
            // asked.
            QCOMPARE(saved.committed(), before.records);
        }
        // A failed write shows an "Ошибка" box, which is the last message after the question.
        if (saveTo == u"fail" && saveAsked)
            QVERIFY(dialogs.messages.last().startsWith(QStringLiteral("Ошибка|")));
        // Kept: the edits stay, still marked as edited unless a file took them.
        if (!goesOn) {
            QCOMPARE(model.content(), before);
            QVERIFY(model.edited());
        }
    }

private:
    QTemporaryDir dir_;
    QString otherPath_;
};

QObject* NewReplaceTest()
{
    return new TestReplace;
}

#include "test_replace.moc"
