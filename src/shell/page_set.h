#pragma once
// The window's eight tabs in PageControl1, and what the window does to all of them at once.

#include "ui/page.h"

#include <QList>

class QTabWidget;

namespace zr::meter
{
class AboutPage;
class JournalPage;
class PlcPage;
class ReadingsPage;
class SettingsPage;
} // namespace zr::meter

namespace zr::schedule
{
class SchedulePage;
}

namespace zr::shell
{

class DbPage;
class ProtocolPage;

class PageSet
{
public:
    // Creates the pages as the tabs of `tabs`, in their order.
    explicit PageSet(QTabWidget& tabs);

    // Each page's modes; the database, schedule and power-line tabs only outside production.
    void applyModes(const ui::Modes& modes);
    void attach(const ui::PageContext& context);
    void clearData();
    void hideGridSelections();
    // Before the window closes: false when the user keeps an edited schedule.
    bool mayClose();
    const QList<ui::Page*>& pages() const { return pages_; }

    meter::AboutPage* about = nullptr;
    meter::SettingsPage* settings = nullptr;
    schedule::SchedulePage* schedule = nullptr;
    meter::ReadingsPage* readings = nullptr;
    meter::JournalPage* journal = nullptr;
    meter::PlcPage* plc = nullptr;
    DbPage* db = nullptr;
    ProtocolPage* protocol = nullptr;

private:
    template <typename T> T* add(T* page, const QString& caption);

    QTabWidget& tabs_;
    QList<ui::Page*> pages_;
};

} // namespace zr::shell
