#pragma once
// Tab "Протокол": the traffic log of the meter line. It keeps the newest lines only (20000 by
// default): a log left on for hours would otherwise take hundreds of megabytes. Once lines were
// dropped, the first line says so.

#include "ui/page.h"

#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

namespace zr::shell
{

class ProtocolPage : public QWidget, public ui::Page
{
    Q_OBJECT
public:
    explicit ProtocolPage(QWidget* parent = nullptr);

    // The log is on by default except in master mode.
    void applyModes(const ui::Modes& modes) override;
    // The check box switches the link's log; the link's lines land in the memo.
    void attach(const ui::PageContext& context) override;

    static constexpr int kKeptLines = 20000;
    // The first line of a log whose older lines were dropped.
    static QString droppedNotice(int keptLines);
    void setLineLimit(int lines) { lineLimit_ = lines; }
    // Adds a line at the end, dropping the oldest beyond the limit.
    void appendLine(const QString& line);

    QCheckBox* CheckBox_Terminal;
    QPlainTextEdit* Memo_Terminal;

private:
    int lineLimit_ = kKeptLines;
};

} // namespace zr::shell
