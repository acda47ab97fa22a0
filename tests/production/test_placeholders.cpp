// Named placeholders turned into the positional ones the ODBC API takes.

#include "production/odbc_statement.h"

#include <QTest>

using namespace zr::production;

// Data-driven checks of PositionalPlaceholders: each :name becomes ? and its name is collected in
// order, with repeats kept.
class TestPlaceholders : public QObject
{
    Q_OBJECT
private slots:
    void positional_data()
    {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("positional");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("none") << "SELECT getdate()"
                              << "SELECT getdate()" << QStringList{};
        QTest::newRow("two lines") << "SELECT * FROM electrometer\nWHERE number = :number \n"
                                      "AND type_id = :type_id"
                                   << "SELECT * FROM electrometer\nWHERE number = ? \n"
                                      "AND type_id = ?"
                                   << QStringList{"number", "type_id"};
        QTest::newRow("list") << "VALUES(:operation_id,:version,:plm_group)"
                              << "VALUES(?,?,?)"
                              << QStringList{"operation_id", "version", "plm_group"};
        QTest::newRow("repeated") << "WHERE a = :n OR b = :n"
                                  << "WHERE a = ? OR b = ?" << QStringList{"n", "n"};
        // A colon inside single- or double-quoted text is not a placeholder.
        QTest::newRow("quoted texts stay") << "WHERE a = ':x' AND \"b:y\" = :z"
                                           << "WHERE a = ':x' AND \"b:y\" = ?" << QStringList{"z"};
        // A double colon and the colon inside '12:30' stay as written; only :v is replaced.
        QTest::newRow("cast stays") << "SELECT :v::text, '12:30'"
                                    << "SELECT ?::text, '12:30'" << QStringList{"v"};
        // A colon with no name after it is left as is, and no name is reported.
        QTest::newRow("colon alone") << "SELECT 1 :"
                                     << "SELECT 1 :" << QStringList{};
    }
    void positional()
    {
        QFETCH(QString, statement);
        QFETCH(QString, positional);
        QFETCH(QStringList, names);
        QStringList got;
        // The names come out through the pointer, which is compared separately from the rewritten
        // statement.
        QCOMPARE(PositionalPlaceholders(statement, &got), positional);
        QCOMPARE(got, names);
    }
};

// This file has no test main; the object is handed out here with no parent, so the caller must
// delete it.
QObject* NewPlaceholdersTest()
{
    return new TestPlaceholders;
}

#include "test_placeholders.moc"
