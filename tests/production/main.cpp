/*
 * Runs the four production test objects in turn with the same command line and returns the sum of
 * their failure counts, so any failure gives a nonzero exit.
 */
#include <QCoreApplication>
#include <QTest>

QObject* NewDriftTest();
QObject* NewScannerTest();
QObject* NewPlaceholdersTest();
QObject* NewWaitingRecordsTest();

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (QObject* (*make)() :
         {NewDriftTest, NewScannerTest, NewPlaceholdersTest, NewWaitingRecordsTest}) {
        QScopedPointer<QObject> test(make());
        failed += QTest::qExec(test.data(), argc, argv);
    }
    return failed;
}
