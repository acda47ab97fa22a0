// The traffic log keeps its newest lines and says when older ones were dropped.

#include "shell/protocol_page.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>

using zr::shell::ProtocolPage;

namespace
{

// Splits the terminal's plain text at newlines, so each appended line is one list entry and a drop
// notice, when shown, is the first entry.
QStringList Lines(const ProtocolPage& page)
{
    return page.Memo_Terminal->toPlainText().split(QLatin1Char('\n'));
}

// Builds "> 01 0F from" through "> 01 0F to", inclusive at both ends; Numbered(101, 101) gives a
// single line.
QStringList Numbered(int from, int to)
{
    QStringList lines;
    for (int i = from; i <= to; ++i)
        lines << QStringLiteral("> 01 0F %1").arg(i);
    return lines;
}

} // namespace

class TestProtocolPage : public QObject
{
    Q_OBJECT
private slots:
    void keepsTheNewestLines()
    {
        ProtocolPage page;
        page.setLineLimit(100);
        for (const QString& line : Numbered(1, 100))
            page.appendLine(line);
        QCOMPARE(Lines(page), Numbered(1, 100)); // up to the limit nothing is dropped
        // The notice is derived from the limit, not from the number of lines dropped, so the same
        // text still heads the log after 250 lines have gone.
        const QString notice = ProtocolPage::droppedNotice(100);
        for (const QString& line : Numbered(101, 101))
            page.appendLine(line);
        QCOMPARE(Lines(page), QStringList{notice} + Numbered(2, 101));
        for (const QString& line : Numbered(102, 350))
            page.appendLine(line);
        QCOMPARE(Lines(page), QStringList{notice} + Numbered(251, 350));

        // A cleared log starts afresh, without the notice.
        page.Memo_Terminal->clear();
        page.appendLine("< 01 0F");
        QCOMPARE(Lines(page), QStringList{"< 01 0F"});
    }

    void boundedByDefault()
    {
        ProtocolPage page;
        const int total = ProtocolPage::kKeptLines + 500;
        for (const QString& line : Numbered(1, total))
            page.appendLine(line);
        const QStringList lines = Lines(page);
        // Of kKeptLines + 500 lines the first 500 are dropped, so the log holds kKeptLines lines
        // plus the notice row, and the line after the notice is number 501.
        QCOMPARE(lines.size(), ProtocolPage::kKeptLines + 1);
        QCOMPARE(lines.first(), ProtocolPage::droppedNotice(ProtocolPage::kKeptLines));
        QCOMPARE(lines[1], Numbered(501, 501).first());
        QCOMPARE(lines.last(), Numbered(total, total).first());
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestProtocolPage test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_protocol_page.moc"
