#pragma once
// The owner of the status bar's notice panel (StatusPanelNotice). Several notices can be up at
// once, each under a key of its own: the newest one is shown, and clearing one brings back the
// one before it instead of blanking the panel.

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QLabel;

namespace zr::shell
{

class NoticeBoard : public QObject
{
    Q_OBJECT
public:
    explicit NoticeBoard(QLabel* panel, QObject* parent = nullptr);

    // Puts up (or replaces) the notice under `key`; it becomes the newest. An empty text clears.
    void set(const QString& key, const QString& text);
    void clear(const QString& key);
    // The text under `key`, empty when none is up.
    QString text(const QString& key) const;

private:
    void Show();

    QLabel* panel_;
    QList<QPair<QString, QString>> notices_; // oldest first
};

} // namespace zr::shell
