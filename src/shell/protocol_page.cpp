/*
 * Builds the protocol tab: an on/off check box and a read-only memo. attach ties both to the meter
 * link: the box switches the link's traffic log, and the link's lines and clears land in the memo.
 * appendLine keeps at most lineLimit_ log lines, plus one notice line at the top once older lines
 * have been dropped.
 */
#include "shell/protocol_page.h"

#include "link/meter_link.h"
#include <QBoxLayout>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace zr::shell
{

ProtocolPage::ProtocolPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabProtocol"));
    auto* layout = new QVBoxLayout(this);
    CheckBox_Terminal = new QCheckBox(QStringLiteral("Включен"), this);
    CheckBox_Terminal->setObjectName(QStringLiteral("CheckBox_Terminal"));
    layout->addWidget(CheckBox_Terminal);
    Memo_Terminal = new QPlainTextEdit(this);
    Memo_Terminal->setObjectName(QStringLiteral("Memo_Terminal"));
    Memo_Terminal->setReadOnly(true);
    // The log only grows while connected; keeping an undo history of it would double that.
    Memo_Terminal->setUndoRedoEnabled(false);
    Memo_Terminal->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Memo_Terminal);
}

void ProtocolPage::applyModes(const ui::Modes& modes)
{
    // Master mode switches the log off; every other mode switches it on.
    CheckBox_Terminal->setChecked(!modes.master);
}

void ProtocolPage::attach(const ui::PageContext& context)
{
    link::MeterLink& link = *context.link;
    using link::MeterLink;
    // The link is set from the box now, because toggled fires only on a later change.
    link.setTrafficLog(CheckBox_Terminal->isChecked());
    connect(CheckBox_Terminal, &QCheckBox::toggled, &link, &MeterLink::setTrafficLog);
    // The log only grows at its end: appending never lays out the earlier lines again.
    connect(&link, &MeterLink::trafficLine, this, &ProtocolPage::appendLine);
    connect(&link, &MeterLink::trafficCleared, Memo_Terminal, &QPlainTextEdit::clear);
}

QString ProtocolPage::droppedNotice(int keptLines)
{
    return QStringLiteral("… более ранние строки удалены: протокол хранит последние %1 строк …")
        .arg(keptLines);
}

void ProtocolPage::appendLine(const QString& line)
{
    Memo_Terminal->appendPlainText(line);
    QTextDocument* document = Memo_Terminal->document();
    const QString notice = droppedNotice(lineLimit_);
    // The notice line is recognised by its exact text for the current limit.
    const bool marked = document->firstBlock().text() == notice;
    // Example with a limit of 3: an unmarked memo holding 3 lines gets a fourth, so excess is 1.
    // The first line is removed and the notice is inserted, leaving the notice plus 3 lines. On
    // the next append, 5 blocks − 1 − 3 gives 1 again, and the notice is stepped over.
    const int excess = document->blockCount() - (marked ? 1 : 0) - lineLimit_;
    if (excess <= 0)
        return;
    QTextCursor cursor(document);
    if (marked)
        cursor.movePosition(QTextCursor::NextBlock);
    // Extends the selection over the excess blocks together with their line breaks, so no empty
    // line is left behind.
    cursor.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, excess);
    cursor.removeSelectedText();
    if (!marked) {
        // insertBlock puts the notice in its own first block, ahead of the kept lines.
        cursor.insertText(notice);
        cursor.insertBlock();
    }
}

} // namespace zr::shell
