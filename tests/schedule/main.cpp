/*
 * Runs the five schedule test objects one after another in one process, deleting each after its
 * run. The exit code is the sum of their failure counts.
 */
#include <QCoreApplication>
#include <QTest>

QObject* NewPackedTest();
QObject* NewModelTest();
QObject* NewFileTest();
QObject* NewRandomEditTest();
QObject* NewTransferTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (QObject* (*make)() :
         {NewPackedTest, NewModelTest, NewFileTest, NewRandomEditTest, NewTransferTest}) {
        QScopedPointer<QObject> test(make());
        failed += QTest::qExec(test.data(), argc, argv);
    }
    return failed;
}
