/*
 * Checks the meter programming main window, built afresh in each test with a chosen set of modes,
 * against a fixed description of its components, properties, actions, menus, timers and size. The
 * helpers in the anonymous namespace find one component by object name under a scope and read back
 * its caption, items, value, range and enabled state for widgets and actions alike, so each data
 * row in components_data is checked the same way by components. Other tests call the window's own
 * methods (the reset action, SetMeterControlsEnabled, ShowResult) and check the state they leave.
 * A few tests cover the program-wide error handler and the memory-info parsing and text.
 * RunWindowTests runs the whole suite through QTest::qExec.
 */
#include "meter/ui/about_page.h"
#include "meter/ui/bar_chart.h"
#include "meter/ui/journal_page.h"
#include "meter/ui/plc_page.h"
#include "meter/ui/readings_page.h"
#include "meter/ui/settings_page.h"
#include "platform/port_list.h"
#include "schedule/ui/holidays_page.h"
#include "schedule/ui/schedule_page.h"
#include "shell/about_window.h"
#include "shell/application.h"
#include "shell/db_page.h"
#include "shell/indicator_shape.h"
#include "shell/main_window.h"
#include "shell/protocol_page.h"
#include "support.h"
#include "support/child.h"
#include "ui/message.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>
#include <stdexcept>

using zr::shell::MainWindow;
using zr::shell::Modes;
using zr::test::Child;
using zr::test::MessageCatcher;

namespace
{

// The one object of that name under scope; "." means the window's own direct children.
QObject* Find(QObject* window, const QString& scope, const QString& name)
{
    // Every match is collected, so a name that occurs twice can be rejected instead of silently
    // taking the first one.
    QObjectList found;
    // The "." scope looks only at the window's direct children, because some names repeat deeper
    // down: StatusBar1 exists both on the window frame and inside FrameShedule.
    if (scope == QLatin1String(".")) {
        for (QObject* child : window->children())
            if (child->objectName() == name)
                found << child;
    } else {
        // An empty scope searches the whole window. Any other scope is first resolved by a
        // recursive call with an empty scope, so the scope name itself must be unique in the
        // window, as "FrameShedule" and "TabHolidays" are.
        QObject* root = scope.isEmpty() ? window : Find(window, QString(), scope);
        // An unknown or ambiguous scope makes the whole lookup fail instead of falling back to the
        // window.
        if (!root)
            return nullptr;
        // findChildren searches recursively by default, so every descendant of root with this name
        // counts toward uniqueness.
        for (QObject* child : root->findChildren<QObject*>(name))
            found << child;
    }
    // Both no match and several matches give nullptr, and callers report either as "missing or not
    // unique". For example, SpinLimit exists under both FrameShedule and TabHolidays, so every row
    // for it must name a scope.
    return found.size() == 1 ? found.first() : nullptr;
}

// The caption the user reads for a component: its own text, its tab's text or its label's.
QString Caption(QObject* object, QObject* window)
{
    // Actions and menus are tested first because they have their own caption properties.
    // QAbstractButton then covers check boxes, radio buttons, push buttons and tool buttons, whose
    // own text is the caption.
    if (auto* action = qobject_cast<QAction*>(object))
        return action->text();
    if (auto* menu = qobject_cast<QMenu*>(object))
        return menu->title();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* group = qobject_cast<QGroupBox*>(object))
        return group->title();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    // Anything else is treated as a widget, and the cast result is used without a check.
    auto* widget = qobject_cast<QWidget*>(object);
    // A tab page's caption is its tab text. QTabWidget keeps its pages inside a QStackedWidget, so
    // the parent chain from the page is stack, then tab widget.
    if (auto* stack = qobject_cast<QStackedWidget*>(widget->parentWidget()))
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            return tabs->tabText(tabs->indexOf(widget));
    // Otherwise the caption comes from a label anywhere in the window whose buddy is this widget.
    // If several labels qualify, the first one findChildren returns wins.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (label->buddy() == widget)
            return label->text();
    // This sentinel text is what the data rows expect for components that have no caption of any
    // kind.
    return QStringLiteral("<no caption>");
}

// Lists a component's entries in display order: combo and list items, tree header captions, or
// menu entries. The casts are not chained with else, and any other kind gives an empty list, which
// matches the rows' `none`.
QStringList Items(QObject* object)
{
    QStringList items;
    if (auto* combo = qobject_cast<QComboBox*>(object))
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
    if (auto* list = qobject_cast<QListWidget*>(object))
        for (int i = 0; i < list->count(); ++i)
            items << list->item(i)->text();
    // For trees the entries are the column captions from the header item, not the rows, so a
    // freshly built list can be compared.
    if (auto* tree = qobject_cast<QTreeWidget*>(object))
        for (int i = 0; i < tree->columnCount(); ++i)
            items << tree->headerItem()->text(i);
    // A separator is written as "-". A sub-menu shows up as the text of its menu action, for
    // example "&Скорость" inside NLink.
    if (auto* menu = qobject_cast<QMenu*>(object))
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return items;
}

// Reads the current value as a QVariant. components compares through toString, so a check box's
// bool reads as "true" or "false", and a combo box gives its current text, not its index.
QVariant Value(QObject* object)
{
    if (auto* spin = qobject_cast<QSpinBox*>(object))
        return spin->value();
    if (auto* slider = qobject_cast<QSlider*>(object))
        return slider->value();
    if (auto* combo = qobject_cast<QComboBox*>(object))
        return combo->currentText();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->isChecked();
    if (auto* edit = qobject_cast<QLineEdit*>(object))
        return edit->text();
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isChecked();
    return {};
}

// Gives minimum and maximum for spin boxes and sliders and {0, 0} for everything else. components
// treats {0, 0} in a row as "no range to check".
QPair<int, int> Range(QObject* object)
{
    if (auto* spin = qobject_cast<QSpinBox*>(object))
        return {spin->minimum(), spin->maximum()};
    if (auto* slider = qobject_cast<QSlider*>(object))
        return {slider->minimum(), slider->maximum()};
    return {0, 0};
}

// QAction is not a QWidget, so it is handled on its own. Every other object is assumed to be a
// widget.
bool Enabled(QObject* object)
{
    if (auto* action = qobject_cast<QAction*>(object))
        return action->isEnabled();
    return qobject_cast<QWidget*>(object)->isEnabled();
}

// The baud rates, in the order of both the combo boxes and the speed menu. menus expects action i
// to carry data i, so 4800 is index 0.
const QStringList kSpeeds = {"4800", "9600", "19200", "38400"};
// The indication modes, shared by the read-only list on the About tab and the editable list in the
// settings.
const QStringList kIndication = {"Суммарное потребление", "Потребление на РДЧ", "Дата", "Мощность",
                                 "Автопереключение индикации"};

// The four grids with fixed caption cells. displayReset calls this before and after the reset and
// pairs the results by index, so the order must stay the same between calls.
QList<QTableWidget*> Grids(MainWindow& window)
{
    return {window.About()->GridDdm, Child<QTableWidget>(window.Readings(), "GridValueTarif"),
            Child<QTableWidget>(window.Readings(), "GridActive"), window.Journal()->GridJournal};
}

// Throws from event() on a QEvent::User. generalErrorHandler uses it to check that an exception
// leaving event delivery becomes a message instead of ending the program. Every other event goes
// to QObject unchanged.
class Thrower : public QObject
{
public:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            throw std::runtime_error("Отказ устройства");
        return QObject::event(event);
    }
};

} // namespace

// Each slot with a _data partner is data-driven. QtTest runs it once per row, and the row name
// becomes the data tag.
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void components_data();
    void components();
    void properties_data();
    void properties();
    void plainLabels_data();
    void plainLabels();
    void actions_data();
    void actions();
    void menus_data();
    void menus();
    void modes_data();
    void modes();
    void productionTabsAndMenus();
    void fixedCaptions_data();
    void fixedCaptions();
    void displayReset();
    void meterControls();
    void resultIndicator_data();
    void resultIndicator();
    void timers_data();
    void timers();
    void listCaptionsFit_data();
    void listCaptionsFit();
    void shortcutNeedsEnabledAction();
    void generalErrorHandler();
    void memInfo_data();
    void memInfo();
    void windowSize();
};

// One row per component: scope, object name, the class it must inherit, caption, items, range,
// value and enabled state.
void TestWindow::components_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("enabled");

    // An empty list for components whose Items gives nothing.
    const QStringList none;
    // A default QVariant is invalid, so rows passing `any` skip the value check in components.
    const QVariant any;
    // Row names read as "scope/name", e.g. "FrameShedule/Tariff3"; an empty scope gives
    // "/ComboPort".
    auto row = [](const char* scope, const char* name, const char* kind, const QString& caption,
                  const QStringList& items, int min, int max, const QVariant& value, bool enabled) {
        // Values are pushed in the same order as the addColumn calls above, which QFETCH relies
        // on.
        QTest::addRow("%s/%s", scope, name) << QString(scope) << QString(name) << QByteArray(kind)
                                            << caption << items << min << max << value << enabled;
    };
    // Connection panel.
    // Both port lists hold the ports the system lists (no probe without Windows rules).
    const QStringList ports = zr::platform::SystemPortNames();
    // The current port depends on the host's list, so only the items are checked, not the value.
    row("", "ComboPort", "QComboBox", "Порт:", ports, 0, 0, any, true);
    // The value is compared with currentText, so "4800" means the first speed is selected.
    row("", "ComboBaud", "QComboBox", "Скорость :", kSpeeds, 0, 0, "4800", true);
    row("", "SpinAddr", "QSpinBox", "Адрес :", none, 0, 255, 0, true);
    // The time-out runs from 200 to 10000 and starts at 500; properties_data adds its step of 100.
    row("", "SpinTimer", "QSpinBox", "Таймаут :", none, 200, 10000, 500, true);
    // The expected caption, trailing space included, is the text of the buddy label.
    row("", "LabeledPass2", "QLineEdit", "Пароль для доступа : ", none, 0, 0, "", true);
    row("", "ComboScaner", "QComboBox", "Сканер:", ports, 0, 0, any, true);
    row("", "CheckScaner", "QCheckBox", "Включен", none, 0, 0, false, true);
    // Tabs in order of the tab row.
    row("", "TabAbout", "QWidget", "О счетчике", none, 0, 0, any, true);
    row("", "TabSheet1", "QWidget", "Установка", none, 0, 0, any, true);
    row("", "TabSched", "QWidget", "Тарифное расписание", none, 0, 0, any, true);
    row("", "TabSheet3", "QWidget", "Показания", none, 0, 0, any, true);
    row("", "TabJournal", "QWidget", "Журналы", none, 0, 0, any, true);
    row("", "TabPlc", "QWidget", "Параметры PLC", none, 0, 0, any, true);
    row("", "TabDb", "QWidget", "База данных", none, 0, 0, any, true);
    row("", "TabProtocol", "QWidget", "Протокол", none, 0, 0, any, true);
    // "О счетчике".
    row("", "LabelType", "QLabel", "", none, 0, 0, any, true);
    // Object name and buddy-label caption of each About field. The loop below gives each one an
    // empty, enabled QLineEdit row.
    const char* about[][2] = {{"EditVersion", "Версия ПО : "},
                              {"EditNumber", "Заводской номер : "},
                              {"EditDate", "Дата : "},
                              {"EditTime", "Время : "},
                              {"EditTest", "Тест часов : "},
                              {"EditSummer", "Автопереход на летнее время : "},
                              {"EditDay", "Расчетный день : "},
                              {"EditHour", "Расчетный час : "},
                              {"EditWork", "Время работы : "},
                              {"EditNCorrect", "Счетчик коррекций : "},
                              {"EditIntegra", "Время интегрирования пиковой мощности (мин) : "},
                              {"EditCheckSum", "Контрольная сумма тарифного расписания : "},
                              {"EditDelta", "Уход за сутки (сек.) : "},
                              {"EditPower", "Текущая мощность, Вт :"},
                              {"EditTariff", "Текущий тариф : "},
                              {"EditValue", "Показания (тек. тариф) : "}};
    for (const auto& field : about)
        row("", field[0], "QLineEdit", field[1], none, 0, 0, "", true);
    // This list is disabled and shows the meter's indication. The editable list is CheckSetIndi
    // under "Установка", whose enabled state depends on the mode.
    row("", "CheckListIndi", "QListWidget", "Индикатор :", kIndication, 0, 0, any, false);
    // GridDdm has no label; its caption cells are checked in fixedCaptions instead.
    row("", "GridDdm", "QTableWidget", "<no caption>", none, 0, 0, any, true);
    // "Установка".
    row("", "GroupTask", "QGroupBox", " Установки для записи ", none, 0, 0, any, true);
    row("", "CheckAddr", "QCheckBox", "Записать параметры связи", none, 0, 0, false, true);
    // In the default mode CheckTime is the only write option that starts ticked. modes shows that
    // CheckAddr and CheckDDM are also ticked in production.
    row("", "CheckTime", "QCheckBox", "Установить время", none, 0, 0, true, true);
    row("", "CheckShedule", "QCheckBox", "Установить расч. день и час", none, 0, 0, false, true);
    row("", "CheckIndi", "QCheckBox", "Установить индикацию", none, 0, 0, false, true);
    row("", "CheckIntegra", "QCheckBox", "Установить интегр. пик. мощности", none, 0, 0, false,
        true);
    row("", "CheckPassword", "QCheckBox", "Записать новый пароль", none, 0, 0, false, true);
    row("", "CheckDDM", "QCheckBox", "Записать № и режим ДДМ", none, 0, 0, false, true);
    row("", "CheckResetTariff", "QCheckBox", "Сброс тарифного расписания", none, 0, 0, false, true);
    // For push buttons, false is the checked state. BtnFromMeter starts disabled.
    row("", "BtnFromMeter", "QPushButton", "Взять из счетчика", none, 0, 0, false, false);
    row("", "GroupConnect", "QGroupBox", " Параметры связи ", none, 0, 0, any, true);
    row("", "SpinNewAddr", "QSpinBox", "Новые адрес:", none, 0, 255, 1, true);
    row("", "ComboNewBaud", "QComboBox", "Скорость :", kSpeeds, 0, 0, "4800", true);
    row("", "GroupCalendar", "QGroupBox", " Время  ", none, 0, 0, any, true);
    row("", "TimePicker", "QTimeEdit", "<no caption>", none, 0, 0, any, true);
    row("", "DatePicker", "QDateEdit", "<no caption>", none, 0, 0, any, true);
    row("", "CheckBoxClock", "QCheckBox", "Автопереход на летнее время", none, 0, 0, false, true);
    row("", "GroupBox13", "QGroupBox", " Пиковая мощность ", none, 0, 0, any, true);
    row("", "SpinIntegra", "QSpinBox", "Время интегрирования (мин): ", none, 1, 60, 1, true);
    row("", "GroupBox3", "QGroupBox", " Новый пароль ", none, 0, 0, any, true);
    row("", "LabeledPass1", "QLineEdit", "Пароль для доступа : ", none, 0, 0, "", true);
    row("", "GroupBox15", "QGroupBox", " РДЧ ", none, 0, 0, any, true);
    row("", "SpinDay", "QSpinBox", "Расчетный день:", none, 1, 31, 1, true);
    row("", "SpinHour", "QSpinBox", "Расчетный час:", none, 0, 23, 0, true);
    row("", "GroupBox1", "QGroupBox", " Номер ", none, 0, 0, any, true);
    // The factory-number spin box spans 0 to 999999. modes shows it is read-only unless master
    // mode is set.
    row("", "SpinEdit_Number", "QSpinBox", "№ :", none, 0, 999999, 0, true);
    row("", "BitBtn1", "QPushButton", "+", none, 0, 0, false, true);
    row("", "GroupBox4", "QGroupBox", " Индикация ", none, 0, 0, any, true);
    row("", "CheckSetIndi", "QListWidget", "<no caption>", kIndication, 0, 0, any, true);
    row("", "GroupBox2", "QGroupBox", " ДДМ ", none, 0, 0, any, true);
    row("", "SpinDDM_A", "QSpinBox", "А", none, 0, 16777215, 0, true);
    row("", "SpinDDM_B", "QSpinBox", "B", none, 0, 16777215, 0, true);
    row("", "SpinDDM_C", "QSpinBox", "C", none, 0, 16777215, 0, true);
    // The numbered tariff modes carry two leading spaces, and Items compares them exactly.
    row("", "ComboTarifDDM", "QComboBox",
        "Режим тарификации:", {"авто", "  1", "  2", "  3", "  4", "  5", "  6", "  7", "  8"}, 0,
        0, "авто", true);
    // "Тарифное расписание".
    row("", "GaugeSched", "QProgressBar", "<no caption>", none, 0, 0, any, true);
    // PageControl3 holds the TabShedule and TabHolidays pages, whose captions come from their tab
    // texts.
    row("", "PageControl3", "QTabWidget", "<no caption>", none, 0, 0, any, true);
    row("", "TabShedule", "QWidget", "Расписание", none, 0, 0, any, true);
    row("", "TabHolidays", "QWidget", "Праздники и коэффициент лимита", none, 0, 0, any, true);
    row("", "FrameShedule", "QWidget", "<no caption>", none, 0, 0, any, true);
    // These rows are scoped to FrameShedule because names such as StatusBar1 and SpinLimit also
    // exist elsewhere in the window.
    row("FrameShedule", "StringGrid1", "QTableWidget", "<no caption>", none, 0, 0, any, true);
    // The slider spans 0 to 1439, one step per minute from 0:00 to 23:59 (24 × 60 − 1 = 1439), the
    // labels that plainLabels looks for in the same frame.
    row("FrameShedule", "TrackBar1", "QSlider", "<no caption>", none, 0, 1439, 0, true);
    row("FrameShedule", "GroupTariff", "QGroupBox", " Действующий тариф по расписанию : ", none, 0,
        0, any, true);
    row("FrameShedule", "GroupLimit", "QGroupBox",
        " Действующий тариф при превышении лимита : ", none, 0, 0, any, true);
    row("FrameShedule", "SpinLimit", "QSpinBox", "<no caption>", none, 0, 255, 0, true);
    // Eight tariff and eight limit radio buttons, captioned "1" to "8". Only number 1 of each
    // group starts checked: Tariff1 is true, Tariff2 false.
    for (int i = 1; i <= 8; ++i) {
        // The names built here are, for i = 3, "Tariff3" and "TariffLimit3".
        const QByteArray tariff = "Tariff" + QByteArray::number(i);
        const QByteArray limit = "TariffLimit" + QByteArray::number(i);
        row("FrameShedule", tariff, "QRadioButton", QString::number(i), none, 0, 0, i == 1, true);
        row("FrameShedule", limit, "QRadioButton", QString::number(i), none, 0, 0, i == 1, true);
    }
    // Redo and undo start disabled with empty text; properties_data checks their tool tips
    // instead.
    row("FrameShedule", "BitBtnRedo", "QToolButton", "", none, 0, 0, false, false);
    row("FrameShedule", "BitBtnUndo", "QToolButton", "", none, 0, 0, false, false);
    // The schedule frame's own actions: adding starts enabled, deleting starts disabled.
    row("FrameShedule", "ActionEdit", "QAction", "Добавить", none, 0, 0, false, true);
    row("FrameShedule", "ActionDelete", "QAction", "Удалить", none, 0, 0, false, false);
    row("FrameShedule", "ListViewDays", "QTreeWidget", "<no caption>",
        {"время", "тариф", "лимит мощности", "тариф (превышение лимита)"}, 0, 0, any, true);
    // This StatusBar1 belongs to the schedule frame; the window's own status bar is checked with
    // the "." scope further down.
    row("FrameShedule", "StatusBar1", "QStatusBar", "<no caption>", none, 0, 0, any, true);
    row("", "GroupBox6", "QGroupBox", " Праздники ", none, 0, 0, any, true);
    row("", "ComboM", "QComboBox", "месяц:",
        {"январь", "февраль", "март", "апрель", "май", "июнь", "июль", "август", "сентябрь",
         "октябрь", "ноябрь", "декабрь"},
        0, 0, "январь", true);
    row("", "SpinD", "QSpinBox", "день:", none, 1, 31, 1, true);
    // On the holiday page each add button starts enabled and each delete button disabled.
    row("", "BtnInsCel", "QPushButton", "Добавить", none, 0, 0, false, true);
    row("", "BtnDelCel", "QPushButton", "Удалить", none, 0, 0, false, false);
    row("", "BtnTemplet", "QPushButton", "Праздники по умолчанию", none, 0, 0, false, true);
    row("", "ListCel", "QTreeWidget", "<no caption>", {"Месяц", "День"}, 0, 0, any, true);
    row("", "GroupBox7", "QGroupBox", " Переносы ", none, 0, 0, any, true);
    row("", "DTPTrans", "QDateEdit", "<no caption>", none, 0, 0, any, true);
    row("", "ComboTrans", "QComboBox", "по графику:",
        {"понедельник", "вторник", "среда", "четверг", "пятница", "суббота", "воскресенье",
         "праздник"},
        0, 0, "понедельник", true);
    row("", "BtnInsTrans", "QPushButton", "Добавить", none, 0, 0, false, true);
    row("", "BtnDelTrans", "QPushButton", "Удалить", none, 0, 0, false, false);
    row("", "ListTransfer", "QTreeWidget", "<no caption>", {"День", "По графику"}, 0, 0, any, true);
    row("", "GroupBox12", "QGroupBox", " Коэффициент лимита тарифного расписания ", none, 0, 0, any,
        true);
    // This SpinLimit is the limit coefficient, 1 to 255, and differs from FrameShedule's SpinLimit
    // (0 to 255). Its caption is the long buddy label that explains how the coefficient is used.
    row("TabHolidays", "SpinLimit", "QSpinBox",
        "Лимит мощности определяется как значение поля лимита тарифного расписания, умноженное "
        "на тысячу и деленное на коэффициент (Вт)",
        none, 1, 255, 1, true);
    // "Показания".
    row("", "GridValueTarif", "QTableWidget", "<no caption>", none, 0, 0, any, true);
    row("", "GridActive", "QTableWidget", "<no caption>", none, 0, 0, any, true);
    row("", "GroupPower", "QGroupBox", " Мощность ", none, 0, 0, any, true);
    row("", "EditPeak", "QLineEdit", "Пиковая, Вт:", none, 0, 0, "", true);
    row("", "EditTimePeak", "QLineEdit", "<no caption>", none, 0, 0, "", true);
    row("", "EditPeak_1", "QLineEdit", "Пиковая РДЧ,Вт:", none, 0, 0, "", true);
    row("", "EditTimePeak_1", "QLineEdit", "<no caption>", none, 0, 0, "", true);
    // The meter-reading buttons start disabled, and meterControls switches them. Export works
    // without a meter and starts enabled.
    row("", "BtnReadCounter", "QPushButton", "Прочитать", none, 0, 0, false, false);
    row("", "BtnResetDayHour", "QPushButton", "Сброс показаний на РДЧ", none, 0, 0, false, false);
    row("", "BtnExport", "QPushButton", "Экспорт", none, 0, 0, false, true);
    // "Журналы".
    row("", "PageJournal", "QTabWidget", "<no caption>", none, 0, 0, any, true);
    row("", "GaugeJournal", "QProgressBar", "<no caption>", none, 0, 0, any, true);
    row("", "TabYear", "QWidget", "Годовой журнал", none, 0, 0, any, true);
    row("", "BtnReadJournalYear", "QPushButton", "Прочитать", none, 0, 0, false, false);
    row("", "BtnExportJournalYear", "QPushButton", "Экспорт", none, 0, 0, false, true);
    row("", "BtnPrintJournalYear", "QPushButton", "Печать", none, 0, 0, false, true);
    row("", "PanelYearTitle", "QLabel", "Годовой журнал", none, 0, 0, any, true);
    row("", "GridJournal", "QTableWidget", "<no caption>", none, 0, 0, any, true);
    row("", "TabDiary", "QWidget", "Журнал событий", none, 0, 0, any, true);
    row("", "BtnReadDiary", "QPushButton", "Прочитать", none, 0, 0, false, false);
    row("", "BtnExportDiary", "QPushButton", "Экспорт", none, 0, 0, false, true);
    row("", "BtnPrintDiary", "QPushButton", "Печать", none, 0, 0, false, true);
    row("", "ListDiary", "QTreeWidget", "<no caption>",
        {"Запись №", "Время", "Статус", "Тариф", "Показания", "Наработка"}, 0, 0, any, true);
    row("", "TabSheet2", "QWidget", "Получасовки", none, 0, 0, any, true);
    row("", "BtnReadHalf", "QPushButton", "Прочитать", none, 0, 0, false, false);
    row("", "BtnExportHalf", "QPushButton", "Экспорт", none, 0, 0, false, true);
    row("", "BtnPrintHalf", "QPushButton", "Печать", none, 0, 0, false, true);
    row("", "DTPHalf", "QDateEdit", "За", none, 0, 0, any, true);
    row("", "ListHalf", "QTreeWidget", "<no caption>", {"Время", "Мощность, кВт"}, 0, 0, any, true);
    // inherits() matches the meta-object class name, so the custom class must be given with its
    // full namespace.
    row("", "ChartHalf", "zr::meter::BarChart", "<no caption>", none, 0, 0, any, true);
    // "Параметры PLC".
    row("", "GroupAddress", "QGroupBox", " Группа и адрес ", none, 0, 0, any, true);
    row("", "EditGroup", "QLineEdit", "Группа : ", none, 0, 0, "", true);
    row("", "EditAddress", "QLineEdit", "Адрес : ", none, 0, 0, "", true);
    row("", "BtnWriteAddress", "QPushButton", "Записать", none, 0, 0, false, false);
    row("", "SpinGroup", "QSpinBox", "Новая группа:", none, 0, 255, 0, true);
    row("", "SpinAddress", "QSpinBox", "Новый адрес:", none, 0, 255, 0, true);
    row("", "GroupRoute", "QGroupBox", " Маршруты ретрансляции ", none, 0, 0, any, true);
    row("", "ListRoute", "QTreeWidget", "<no caption>", {"№", "Адрес", "Номер"}, 0, 0, any, true);
    row("", "SpinRoute", "QSpinBox", "Маршрут:", none, 0, 3, 0, true);
    row("", "SpinAddrRep", "QSpinBox", "Адрес ретранслятора:", none, 0, 255, 0, true);
    row("", "EditNumb", "QLineEdit", "Номер для записи:", none, 0, 0, "", true);
    row("", "ButtonDelRoute", "QPushButton", "Удалить", none, 0, 0, false, false);
    row("", "BtnWriteRoute", "QPushButton", "Записать", none, 0, 0, false, false);
    // "База данных" and "Протокол".
    row("", "SpinFilter", "QSpinBox", "Номер:", none, std::numeric_limits<int>::min(),
        std::numeric_limits<int>::max(), 0, true);
    row("", "MemoDb", "QPlainTextEdit", "<no caption>", none, 0, 0, any, true);
    row("", "CheckBox_Terminal", "QCheckBox", "Включен", none, 0, 0, true, true);
    row("", "Memo_Terminal", "QPlainTextEdit", "<no caption>", none, 0, 0, any, true);
    // Frame of the window.
    row(".", "ToolBar1", "QToolBar", "<no caption>", none, 0, 0, any, true);
    // The "." rows must be direct children of the main window itself.
    row(".", "MainMenu1", "QMenuBar", "<no caption>", none, 0, 0, any, true);
    row(".", "StatusBar1", "QStatusBar", "<no caption>", none, 0, 0, any, true);
    row("", "PageControl1", "QTabWidget", "<no caption>", none, 0, 0, any, true);
    row("", "PanelConnect", "QFrame", "<no caption>", none, 0, 0, any, true);
    row("", "PanelScaner", "QFrame", "<no caption>", none, 0, 0, any, true);
    // Hidden tool bar items are disabled with their item until a result is shown.
    row("", "Shape1", "zr::shell::IndicatorShape", "<no caption>", none, 0, 0, any, false);
}

// Runs one row: builds a window with default modes, finds the component, and checks each column of
// the row.
void TestWindow::components()
{
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QByteArray, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, items);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    QFETCH(QVariant, value);
    QFETCH(bool, enabled);

    // Default modes, which all rows of components_data describe.
    MainWindow window{Modes{}};
    QObject* object = Find(&window, scope, name);
    QVERIFY2(object, "missing or not unique");
    // inherits takes the class name as text. On failure the message shows the actual class name.
    QVERIFY2(object->inherits(kind), object->metaObject()->className());
    QCOMPARE(Caption(object, &window), caption);
    QCOMPARE(Items(object), items);
    // The range is checked only when a bound is nonzero, so a spin box expected to span exactly
    // 0..0 could not be checked here.
    if (minimum != 0 || maximum != 0)
        QCOMPARE(Range(object), qMakePair(minimum, maximum));
    // Values are compared as text: the int 255 becomes "255" and the bool true becomes "true",
    // whatever the QVariant type on either side.
    if (value.isValid())
        QCOMPARE(Value(object).toString(), value.toString());
    QCOMPARE(Enabled(object), enabled);
}

// One row per Qt property that must hold right after construction: scope, object name, property
// name and expected value.
void TestWindow::properties_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QVariant>("value");

    auto row = [](const char* scope, const char* name, const char* property,
                  const QVariant& value) {
        QTest::addRow("%s/%s.%s", scope, name, property)
            << QString(scope) << QString(name) << QByteArray(property) << value;
    };
    // Enum values are stored as plain ints, because properties converts enumeration-typed property
    // values to int before comparing.
    const int single = QAbstractItemView::SingleSelection;
    const int extended = QAbstractItemView::ExtendedSelection;
    const int rows = QAbstractItemView::SelectRows;
    const int alwaysOn = Qt::ScrollBarAlwaysOn;
    // Connection panel.
    row("", "SpinTimer", "singleStep", 100);
    row("", "LabeledPass2", "maxLength", 6);
    row("", "LabeledPass2", "toolTip", "00 00 00 00 00 00");
    // "hidden" is read with isHidden, special-cased in properties, so the result does not depend
    // on which tab is current.
    row("", "PanelScaner", "hidden", true);
    // "Установка".
    row("", "LabeledPass1", "maxLength", 6);
    row("", "LabeledPass1", "toolTip", "00 00 00 00 00 00");
    row("", "LabeledPass1", "readOnly", false);
    row("", "SpinEdit_Number", "readOnly", true);
    row("", "BitBtn1", "hidden", true);
    row("", "DatePicker", "displayFormat", "ddd d MMMM yyyy");
    row("", "TimePicker", "readOnly", false);
    // "Тарифное расписание".
    row("", "GaugeSched", "hidden", true);
    row("", "PageControl3", "currentIndex", 0);
    row("FrameShedule", "StringGrid1", "columnCount", 13);
    row("FrameShedule", "StringGrid1", "rowCount", 9);
    row("FrameShedule", "StringGrid1", "showGrid", false);
    row("FrameShedule", "TrackBar1", "pageStep", 5);
    row("FrameShedule", "TrackBar1", "tickInterval", 60);
    row("FrameShedule", "TrackBar1", "tickPosition", int(QSlider::TicksAbove));
    row("FrameShedule", "PaintBoxDay", "minimumHeight", 24);
    row("FrameShedule", "PaintBoxDay", "maximumHeight", 24);
    row("FrameShedule", "DateTimeZone", "displayFormat", "HH:mm");
    row("FrameShedule", "DateTimeZone", "time", QTime(0, 0));
    row("FrameShedule", "BitBtnRedo", "toolTip", "Сохранить");
    row("FrameShedule", "BitBtnUndo", "toolTip", "Отменить");
    row("FrameShedule", "BitBtnEdit", "toolTip", "Добавить");
    row("FrameShedule", "BitBtnDelete", "toolTip", "Удалить");
    row("FrameShedule", "ActionEdit", "shortcut", QKeySequence(Qt::Key_Insert));
    row("FrameShedule", "ActionDelete", "shortcut", QKeySequence(Qt::Key_Delete));
    row("FrameShedule", "ListViewDays", "selectionMode", single);
    row("FrameShedule", "ListViewDays", "selectionBehavior", rows);
    // Zero is QAbstractItemView::NoEditTriggers: the user cannot edit the items in place.
    row("FrameShedule", "ListViewDays", "editTriggers", 0);
    row("", "GroupBox6", "minimumWidth", 241);
    row("", "GroupBox6", "maximumWidth", 241);
    row("", "GroupBox7", "minimumWidth", 288);
    row("", "GroupBox7", "maximumWidth", 288);
    for (const char* list : {"ListCel", "ListTransfer"}) {
        row("", list, "selectionMode", extended);
        row("", list, "selectionBehavior", rows);
        row("", list, "editTriggers", 0);
    }
    // "Показания".
    for (const char* field : {"EditPeak", "EditTimePeak", "EditPeak_1", "EditTimePeak_1"})
        row("", field, "readOnly", true);
    // "Журналы".
    row("", "PageJournal", "currentIndex", 0);
    row("", "GaugeJournal", "hidden", true);
    row("", "GridJournal", "horizontalScrollBarPolicy", alwaysOn);
    // "Параметры PLC".
    row("", "EditGroup", "readOnly", true);
    row("", "EditAddress", "readOnly", true);
    // "База данных" and "Протокол".
    row("", "MemoDb", "readOnly", true);
    row("", "MemoDb", "verticalScrollBarPolicy", alwaysOn);
    row("", "Memo_Terminal", "readOnly", true);
    row("", "Memo_Terminal", "verticalScrollBarPolicy", alwaysOn);
    // Main tab set.
    row("", "PageControl1", "currentIndex", 0);
}

// Reads one property from a default-mode window and compares it with the row's value.
void TestWindow::properties()
{
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QByteArray, property);
    QFETCH(QVariant, value);

    MainWindow window{Modes{}};
    QObject* object = Find(&window, scope, name);
    QVERIFY2(object, "missing or not unique");
    // Hidden on its own account, whichever tab happens to be shown.
    QVariant actual = property == "hidden" ? QVariant(qobject_cast<QWidget*>(object)->isHidden())
                                           : object->property(property);
    // An invalid value means the property name is unknown to the object. Failing here gives a
    // clearer message than a mismatched comparison.
    QVERIFY2(actual.isValid(), "no such property");
    // Enumeration properties, and the EditTriggers flags type, which does not carry the
    // enumeration flag, are turned into ints to match the rows. For example, selectionMode
    // SingleSelection compares as 1.
    if (actual.metaType().flags() & QMetaType::IsEnumeration ||
        actual.metaType().id() == QMetaType::fromType<QAbstractItemView::EditTriggers>().id())
        actual = actual.toInt();
    QCOMPARE(actual, value);
}

// Texts of plain labels that have no buddy and no object name to check them by. Each must appear
// exactly once under its scope.
void TestWindow::plainLabels_data()
{
    QTest::addColumn<QString>("scope");
    QTest::addColumn<QString>("text");
    // The unit label beside the time-out spin box on the connection panel.
    QTest::newRow("time-out unit") << "PanelConnect"
                                   << "мсек";
    QTest::newRow("day start") << "FrameShedule"
                               << "0:00";
    QTest::newRow("noon") << "FrameShedule"
                          << "12:00";
    QTest::newRow("day end") << "FrameShedule"
                             << "23:59";
}

// Collects the text of every label under the scope. Counting exactly one occurrence catches both a
// missing label and a duplicate.
void TestWindow::plainLabels()
{
    QFETCH(QString, scope);
    QFETCH(QString, text);

    MainWindow window{Modes{}};
    QObject* root = Find(&window, QString(), scope);
    QVERIFY(root);
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>())
        texts << label->text();
    QCOMPARE(texts.count(text), 1);
}

// Per action: caption, tool tip, shortcut, enabled state at construction, and the name of its tool
// bar button, or empty if the action is not on the tool bar.
void TestWindow::actions_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("hint");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("button");

    auto row = [](const char* name, const char* caption, const char* hint, QKeySequence key,
                  bool enabled, const char* button) {
        QTest::newRow(name) << QString(name) << QString(caption) << QString(hint) << key << enabled
                            << QString(button);
    };
    // "&" marks the mnemonic letter in a caption and is compared literally.
    row("ActionConnect", "&Установить", "Установить связь", {}, true, "ToolButton1");
    row("ActionDisconnect", "&Разорвать", "Разорвать связь", {}, false, "ToolButton3");
    row("ActionSetting", "&Записать", "Записать установки", QKeySequence(Qt::Key_F12), false,
        "ToolButton5");
    // An empty button name means the action must be absent from the tool bar.
    row("ActionReset", "&Сброс", "Сброс", {}, true, "");
    row("ActionFindAddress", "Поиск &адреса", "Поиск адреса", QKeySequence(Qt::Key_F3), false,
        "ToolButton6");
    row("ActionStopSearch", "&Остановить поиск", "Остановить поиск адреса",
        QKeySequence(Qt::Key_Escape), false, "");
    row("ActionNewSched", "&Новое", "Новое тарифное расписание", {}, true, "ToolButton12");
    row("ActionLoadTariff", "&Загрузить из файла", "Загрузить тарифное расписание из файла", {},
        true, "ToolButton14");
    row("ActionSaveTariff", "&Сохранить как файл", "Сохранить тарифное расписание как файл", {},
        true, "ToolButton15");
    row("ActionWriteSched", "З&аписать в счетчик", "Записать расписание в счетчик", {}, false,
        "ToolButton18");
    row("ActionReadSched", "&Прочитать из счетчика", "Прочитать расписание из счетчика", {}, false,
        "ToolButton19");
    row("ActionFixDb", "Зафиксировать в Б&Д", "Зафиксировать в БД", {}, false, "ToolButton2");
}

void TestWindow::actions()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QString, hint);
    QFETCH(QKeySequence, shortcut);
    QFETCH(bool, enabled);
    QFETCH(QString, button);

    MainWindow window{Modes{}};
    auto* action = window.findChild<QAction*>(name);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->toolTip(), hint);
    QCOMPARE(action->shortcut(), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
    // An action shown on the tool bar must have an icon. Actions that are only in menus may have
    // none.
    QVERIFY(!action->icon().isNull() || button.isEmpty());
    if (button.isEmpty()) {
        // For menu-only actions the button checks below do not apply, so the row ends here.
        QVERIFY(!window.ToolBar1->actions().contains(action));
        return;
    }
    // The tool bar button is looked up by its own object name and must use this action as its
    // default, so clicking it triggers the same action and shares its enabled state.
    auto* tool = window.ToolBar1->findChild<QToolButton*>(button);
    QVERIFY(tool);
    QCOMPARE(tool->defaultAction(), action);
}

// Per menu: object name, title, and its entries as Items reports them, with "-" for each
// separator.
void TestWindow::menus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("items");

    // The link menu shows its port and speed sub-menus by their titles, followed by the delay
    // entry and separated groups of entries.
    QTest::newRow("link") << "NLink"
                          << "&Связь"
                          << QStringList{"&Порт", "&Скорость",     "Пауза между запросами, мс",
                                         "-",     "&Установить",   "&Разорвать",
                                         "-",     "Поиск &адреса", "&Остановить поиск",
                                         "-",     "В&ыход"};
    QTest::newRow("speed") << "NBaud"
                           << "&Скорость" << kSpeeds;
    QTest::newRow("settings") << "NSetting"
                              << "&Установки" << QStringList{"&Записать", "Зафиксировать в Б&Д"};
    QTest::newRow("schedule") << "NSched"
                              << "&Расписание"
                              << QStringList{
                                     "&Новое", "&Загрузить из файла", "&Сохранить как файл",
                                     "-",      "З&аписать в счетчик", "&Прочитать из счетчика"};
    QTest::newRow("help") << "NHelp"
                          << "&?"
                          << QStringList{"&Расшифровка статуса", "-", "&Справка", "-",
                                         "&О программе"};
}

void TestWindow::menus()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QStringList, items);

    MainWindow window{Modes{}};
    auto* menu = window.findChild<QMenu*>(name);
    QVERIFY(menu);
    QCOMPARE(menu->title(), title);
    QCOMPARE(Items(menu), items);

    // Checked on every row: only visible top-level menus count, and in the default mode the menu
    // bar shows these four.
    QStringList bar;
    for (QAction* action : window.menuBar()->actions())
        if (action->isVisible())
            bar << action->text();
    QCOMPARE(bar, (QStringList{"&Связь", "&Установки", "&Расписание", "&?"}));
    // The speed items carry their list index and start at 4800.
    const QList<QAction*> speeds = window.NBaud->actions();
    for (int i = 0; i < speeds.size(); ++i) {
        // Each speed action carries its own index in the list as data.
        QCOMPARE(speeds[i]->data().toInt(), i);
        // Exactly one speed, the first, starts checked.
        QCOMPARE(speeds[i]->isChecked(), i == 0);
    }
}

// Mode combinations: production, master and newPassword. Every production row also sets master.
void TestWindow::modes_data()
{
    QTest::addColumn<bool>("production");
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("newPassword");

    // The office mode with new password entry allowed.
    QTest::newRow("office") << false << false << true;
    QTest::newRow("office master") << false << true << true;
    QTest::newRow("office locked password") << false << false << false;
    QTest::newRow("production") << true << true << true;
    QTest::newRow("production locked password") << true << true << false;
}

// Builds a window in the row's modes and checks every control whose state depends on them.
void TestWindow::modes()
{
    QFETCH(bool, production);
    QFETCH(bool, master);
    QFETCH(bool, newPassword);

    MainWindow window{Modes{production, master, newPassword}};
    const auto* settings = window.Settings();
    QCOMPARE(Child<QSpinBox>(settings, "SpinEdit_Number")->isReadOnly(), !master);
    // isVisibleTo is measured against the page, so the result does not depend on whether the page
    // or the window is actually shown.
    QCOMPARE(Child<QPushButton>(settings, "BitBtn1")->isVisibleTo(window.Settings()), master);
    QCOMPARE(Child<QLineEdit>(settings, "LabeledPass1")->isReadOnly(), !newPassword);
    QCOMPARE(window.About()->EditDelta->isVisibleTo(window.About()), production);
    // The scanner panel is visible only in production.
    QCOMPARE(window.Connection()->PanelScaner->isVisibleTo(&window), production);
    // Fixing to the database belongs to production. The schedule actions and the schedule menu are
    // visible only outside it.
    QCOMPARE(window.ActionFixDb->isVisible(), production);
    for (QAction* action : {window.ActionNewSched, window.ActionLoadTariff, window.ActionSaveTariff,
                            window.ActionWriteSched, window.ActionReadSched})
        QCOMPARE(action->isVisible(), !production);
    QCOMPARE(window.NSched->menuAction()->isVisible(), !production);
    // CheckTime is ticked in every mode.
    QVERIFY(Child<QCheckBox>(settings, "CheckTime")->isChecked());
    QCOMPARE(Child<QCheckBox>(settings, "CheckAddr")->isChecked(), production);
    QCOMPARE(Child<QCheckBox>(settings, "CheckDDM")->isChecked(), production);
    // The terminal log starts switched on unless master mode is set.
    QCOMPARE(window.Protocol()->CheckBox_Terminal->isChecked(), !master);
    QCOMPARE(Child<QListWidget>(settings, "CheckSetIndi")->isEnabled(), !production);
    // Collects the ticked indication items in list order. Production ticks exactly the three modes
    // below; other modes tick none.
    QStringList ticked;
    for (int i = 0; i < Child<QListWidget>(settings, "CheckSetIndi")->count(); ++i)
        if (Child<QListWidget>(settings, "CheckSetIndi")->item(i)->checkState() == Qt::Checked)
            ticked << Child<QListWidget>(settings, "CheckSetIndi")->item(i)->text();
    const QStringList productionSet = {"Суммарное потребление", "Мощность",
                                       "Автопереключение индикации"};
    QCOMPARE(ticked, production ? productionSet : QStringList());
}

// In production the schedule, PLC and database tabs are not visible in the tab row, the schedule
// menu is hidden, and the first tab stays current.
void TestWindow::productionTabsAndMenus()
{
    MainWindow window{Modes{true, true, true}};
    QStringList tabs;
    // Only tabs that isTabVisible reports are counted.
    for (int i = 0; i < window.PageControl1->count(); ++i)
        if (window.PageControl1->isTabVisible(i))
            tabs << window.PageControl1->tabText(i);
    QCOMPARE(tabs, (QStringList{"О счетчике", "Установка", "Показания", "Журналы", "Протокол"}));
    QStringList bar;
    for (QAction* action : window.menuBar()->actions())
        if (action->isVisible())
            bar << action->text();
    QVERIFY(!bar.contains("&Расписание"));
    QCOMPARE(window.PageControl1->currentIndex(), 0);
}

// Per grid: column and row counts, and the texts of row 0 and column 0, which hold the captions.
void TestWindow::fixedCaptions_data()
{
    QTest::addColumn<QString>("grid");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("row0");
    QTest::addColumn<QStringList>("column0");

    // A 3 × 9 grid whose corner cell is empty; its other caption cells name the readings columns
    // and the eight tariffs.
    QTest::newRow("GridValueTarif")
        << "GridValueTarif" << 3 << 9 << QStringList{"", "текущие", "на РЧД"}
        << QStringList{"",        "1 тариф", "2 тариф", "3 тариф", "4 тариф",
                       "5 тариф", "6 тариф", "7 тариф", "8 тариф"};
    QTest::newRow("GridJournal") << "GridJournal" << 13 << 13
                                 << QStringList{"месяц",    "пик.мощн.", "дата пик.", "время пик.",
                                                "1 тариф",  "2 тариф",   "3 тариф",   "4 тариф",
                                                "5 тариф",  "6 тариф",   "7 тариф",   "8 тариф",
                                                "наработка"}
                                 << QStringList{"месяц", "янв.",  "фев.", "март", "апр.",
                                                "май",   "июнь",  "июль", "авг.", "сент.",
                                                "окт.",  "нояб.", "дек."};
    // Cyrillic А, В, С in the readings grid; Latin A, B, C in the
    // ДДМ grid.
    QTest::newRow("GridActive") << "GridActive" << 7 << 2
                                << QStringList{"",           "Фаза А",     "Фаза В",    "Фаза С",
                                               "Фаза А РДЧ", "Фаза В РДЧ", "Фаза С РДЧ"}
                                << QStringList{"", ""};
    QTest::newRow("GridDdm") << "GridDdm" << 4 << 5 << QStringList{"", "Фаза A", "Фаза B", "Фаза C"}
                             << QStringList{"", "№ ДДМ", "Тарификация", "Статус",
                                            "Последний сеанс"};
}

// item(row, column) is used without a null check, so every caption cell must already exist as an
// item.
void TestWindow::fixedCaptions()
{
    QFETCH(QString, grid);
    QFETCH(int, columns);
    QFETCH(int, rows);
    QFETCH(QStringList, row0);
    QFETCH(QStringList, column0);

    MainWindow window{Modes{}};
    auto* table = window.findChild<QTableWidget*>(grid);
    QVERIFY(table);
    QCOMPARE(table->columnCount(), columns);
    QCOMPARE(table->rowCount(), rows);
    QStringList top, left;
    // Reads row 0 from left to right, then column 0 from top to bottom; the corner cell appears in
    // both lists.
    for (int column = 0; column < columns; ++column)
        top << table->item(0, column)->text();
    for (int row = 0; row < rows; ++row)
        left << table->item(row, 0)->text();
    QCOMPARE(top, row0);
    QCOMPARE(left, column0);
}

// Fills every data area, triggers ActionReset, and checks that meter data is cleared while the
// fixed captions and the preset route rows stay.
void TestWindow::displayReset()
{
    MainWindow window{Modes{true, true, true}};
    // Captions as built, to compare after the reset.
    QList<QStringList> captions;
    // For each grid, records the caption texts in row 0 and column 0 and an empty string for every
    // other cell. After the reset the whole grid must equal this list.
    for (QTableWidget* grid : Grids(window)) {
        QStringList texts;
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                texts << (row == 0 || column == 0 ? grid->item(row, column)->text() : QString());
        captions << texts;
        // Data cells from (1, 1) onward get "x", so a reset that left any data would fail the
        // comparison.
        for (int row = 1; row < grid->rowCount(); ++row)
            for (int column = 1; column < grid->columnCount(); ++column)
                grid->item(row, column)->setText(QStringLiteral("x"));
    }
    window.About()->LabelType->setText(QStringLiteral("ZR"));
    // Every line edit on the About page is filled, so the check after the reset covers them all,
    // not just the listed fields.
    for (QLineEdit* edit : window.About()->findChildren<QLineEdit*>())
        edit->setText(QStringLiteral("1"));
    const auto* readings = window.Readings();
    for (QLineEdit* edit :
         {Child<QLineEdit>(readings, "EditPeak"), Child<QLineEdit>(readings, "EditPeak_1"),
          Child<QLineEdit>(readings, "EditTimePeak"), Child<QLineEdit>(readings, "EditTimePeak_1")})
        edit->setText(QStringLiteral("1"));
    // One row in each journal list and one bar in the chart, so clearing can be seen.
    new QTreeWidgetItem(window.Journal()->ListDiary, {"1"});
    new QTreeWidgetItem(window.Journal()->ListHalf, {"1"});
    window.Journal()->ChartHalf->AddBar(QDateTime::currentDateTime(), 1.5);
    // BitBtn1 is disabled beforehand; the reset must enable it again.
    Child<QPushButton>(window.Settings(), "BitBtn1")->setEnabled(false);
    Child<QDateEdit>(window.Settings(), "DatePicker")->setDate(QDate(2020, 1, 1));
    Child<QTimeEdit>(window.Settings(), "TimePicker")->setTime(QTime(1, 2, 3));
    // Setting the date and time by code already marks them as edited, and the reset must clear
    // these flags.
    QVERIFY(window.Settings()->DateEdited());
    QVERIFY(window.Settings()->TimeEdited());
    // Text of the fourth preset route row, kept for the comparison after the reset. The list must
    // already hold at least four rows after construction.
    const QString routes = Child<QTreeWidget>(window.Plc(), "ListRoute")->topLevelItem(3)->text(0);

    // The checks below run right after trigger, so the reset must finish while triggered is being
    // emitted.
    window.ActionReset->trigger();

    // Grids is called again and returns the same order, so index i pairs with captions[i].
    const QList<QTableWidget*> grids = Grids(window);
    for (int i = 0; i < grids.size(); ++i) {
        QStringList texts;
        for (int row = 0; row < grids[i]->rowCount(); ++row)
            for (int column = 0; column < grids[i]->columnCount(); ++column)
                texts << grids[i]->item(row, column)->text();
        QCOMPARE(texts, captions[i]);
    }
    QVERIFY(window.About()->LabelType->text().isEmpty());
    for (QLineEdit* edit : window.About()->findChildren<QLineEdit*>())
        QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
    for (QLineEdit* edit :
         {Child<QLineEdit>(readings, "EditPeak"), Child<QLineEdit>(readings, "EditPeak_1"),
          Child<QLineEdit>(readings, "EditTimePeak"), Child<QLineEdit>(readings, "EditTimePeak_1")})
        QVERIFY(edit->text().isEmpty());
    // Both journal lists must be emptied and the chart left without bars.
    QCOMPARE(window.Journal()->ListDiary->topLevelItemCount(), 0);
    QCOMPARE(window.Journal()->ListHalf->topLevelItemCount(), 0);
    QVERIFY(window.Journal()->ChartHalf->Bars().isEmpty());
    QVERIFY(Child<QPushButton>(window.Settings(), "BitBtn1")->isEnabled());
    QVERIFY(!window.Settings()->DateEdited());
    QVERIFY(!window.Settings()->TimeEdited());
    // The preset route rows are not meter data.
    QCOMPARE(Child<QTreeWidget>(window.Plc(), "ListRoute")->topLevelItemCount(), 4);
    // The preset row text must be unchanged, not just the row count.
    QCOMPARE(Child<QTreeWidget>(window.Plc(), "ListRoute")->topLevelItem(3)->text(0), routes);
}

// SetMeterControlsEnabled must switch exactly the controls that need a meter, leave the others
// enabled, and not touch fixing or address search.
void TestWindow::meterControls()
{
    MainWindow window{Modes{}};
    const QList<QObject*> dependent = {Child<QPushButton>(window.Readings(), "BtnReadCounter"),
                                       Child<QPushButton>(window.Readings(), "BtnResetDayHour"),
                                       window.Journal()->BtnReadJournalYear,
                                       window.Journal()->BtnReadDiary,
                                       window.Journal()->BtnReadHalf,
                                       Child<QPushButton>(window.Plc(), "BtnWriteAddress"),
                                       Child<QPushButton>(window.Plc(), "BtnWriteRoute"),
                                       Child<QPushButton>(window.Plc(), "ButtonDelRoute"),
                                       window.ActionSetting,
                                       window.ActionWriteSched,
                                       window.ActionReadSched};
    const QList<QObject*> independent = {Child<QPushButton>(window.Readings(), "BtnExport"),
                                         window.ActionConnect, window.ActionNewSched};
    // The sequence true, false, true checks both directions, and that enabling again after
    // disabling works.
    for (bool enabled : {true, false, true}) {
        window.SetMeterControlsEnabled(enabled);
        for (QObject* object : dependent)
            QCOMPARE(Enabled(object), enabled);
        for (QObject* object : independent)
            QVERIFY(Enabled(object));
        // These two stay disabled through every call, so SetMeterControlsEnabled does not switch
        // them.
        QVERIFY(!window.ActionFixDb->isEnabled());
        QVERIFY(!window.ActionFindAddress->isEnabled());
    }
}

// Success shows pure green and failure pure red as full-intensity RGB colours.
void TestWindow::resultIndicator_data()
{
    QTest::addColumn<bool>("success");
    QTest::addColumn<QColor>("colour");
    // A successful result.
    QTest::newRow("green") << true << QColor(0, 255, 0);
    QTest::newRow("red") << false << QColor(255, 0, 0);
}

// The indicator appears after a result, hides again on its own, and its hiding triggers exactly
// one reset.
void TestWindow::resultIndicator()
{
    QFETCH(bool, success);
    QFETCH(QColor, colour);

    MainWindow window{Modes{}};
    // The window is shown and exposed, so isVisible reflects real showing and not only the
    // widget's own flag.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The indicator starts hidden before any result.
    QVERIFY(!window.Shape1->isVisible());
    QSignalSpy resets(window.ActionReset, &QAction::triggered);
    // A version text that the reset caused by hiding the indicator must clear.
    window.About()->EditVersion->setText(QStringLiteral("1.0"));
    // The colour is set at once, but the shape may become visible only later, so QTRY polls for
    // it.
    window.ShowResult(success);
    QCOMPARE(window.Shape1->Color(), colour);
    QTRY_VERIFY(window.Shape1->isVisible());
    // TimerShape must be running while the shape is shown; timers shows its interval of 2000 ms.
    QVERIFY(window.TimerShape->isActive());
    QCOMPARE(resets.count(), 0);
    // Within 10 s the shape hides, the timer stops, and the reset action is triggered exactly
    // once, which clears the version field.
    QTRY_VERIFY_WITH_TIMEOUT(!window.Shape1->isVisible(), 10000);
    QVERIFY(!window.TimerShape->isActive());
    QCOMPARE(resets.count(), 1);
    QVERIFY(window.About()->EditVersion->text().isEmpty());
}

// The data tag is also the timer's object name. Only Timer3 is running right after construction.
void TestWindow::timers_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("running");
    // Timer1 fires every 50 ms and is stopped after construction.
    QTest::newRow("Timer1") << 50 << false;
    QTest::newRow("TimerOut") << 500 << false;
    QTest::newRow("Timer3") << 500 << true;
    QTest::newRow("TimerStart") << 100 << false;
    QTest::newRow("TimerShape") << 2000 << false;
}

void TestWindow::timers()
{
    QFETCH(int, interval);
    QFETCH(bool, running);

    MainWindow window{Modes{}};
    // The row's data tag serves as the object name, and exactly one timer in the window must carry
    // it.
    const QList<QTimer*> timers = window.findChildren<QTimer*>(QTest::currentDataTag());
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers[0]->interval(), interval);
    QCOMPARE(timers[0]->isActive(), running);
}

void TestWindow::listCaptionsFit_data()
{
    QTest::addColumn<QString>("scope");
    // ListViewDays is the only list scoped to FrameShedule. The other lists are searched in the
    // whole window, so their names must be unique there.
    QTest::newRow("ListViewDays") << "FrameShedule";
    for (const char* name : {"ListCel", "ListTransfer", "ListDiary", "ListHalf", "ListRoute"})
        QTest::newRow(name) << "";
}

void TestWindow::listCaptionsFit()
{
    QFETCH(QString, scope);

    MainWindow window{Modes{}};
    // The row's data tag is the list's object name. A component that is not a tree widget fails
    // the cast and then the check below.
    auto* list = qobject_cast<QTreeWidget*>(Find(&window, scope, QTest::currentDataTag()));
    QVERIFY(list);
    // The last column stretches to the list's edge; every other one shows its whole caption.
    for (int column = 0; column + 1 < list->columnCount(); ++column)
        QVERIFY2(list->columnWidth(column) >= list->header()->sectionSizeHint(column),
                 qPrintable(list->headerItem()->text(column)));
}

void TestWindow::shortcutNeedsEnabledAction()
{
    MainWindow window{Modes{}};
    window.show();
    // The window is shown and activated so that key clicks reach its shortcuts.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QSignalSpy writes(window.ActionSetting, &QAction::triggered);
    // F12 is the shortcut of ActionSetting, which starts disabled, so this press must not trigger
    // it.
    QTest::keyClick(&window, Qt::Key_F12);
    QCOMPARE(writes.count(), 0);
    // Enabling the meter controls enables ActionSetting, so the next press triggers it exactly
    // once.
    window.SetMeterControlsEnabled(true);
    QTest::keyClick(&window, Qt::Key_F12);
    QCOMPARE(writes.count(), 1);
}

void TestWindow::generalErrorHandler()
{
    // MessageCatcher records each message instead of showing a box, so text, icon and caption can
    // be checked.
    MessageCatcher catcher;
    Thrower thrower;
    QEvent event(QEvent::User);
    // sendEvent returns false because event() never returns true. The thrown exception is turned
    // into exactly one critical message with the exception text and the program title.
    QVERIFY(!QCoreApplication::sendEvent(&thrower, &event));
    QCOMPARE(catcher.messages.size(), 1);
    QCOMPARE(catcher.messages[0].text, QStringLiteral("Отказ устройства"));
    QCOMPARE(catcher.messages[0].icon, QMessageBox::Critical);
    QCOMPARE(catcher.messages[0].caption, zr::shell::ProgramTitle());

    // A failing timer handler is reported the same way, and the
    // event loop goes on.
    bool later = false;
    // The 0 ms timer throws. The 1 ms timer then sets later, which shows the event loop kept
    // running after the failure.
    QTimer::singleShot(0, [] { throw std::logic_error("Нет данных"); });
    QTimer::singleShot(1, [&] { later = true; });
    QTRY_VERIFY(later);
    QCOMPARE(catcher.messages.size(), 2);
    QCOMPARE(catcher.messages[1].text, QStringLiteral("Нет данных"));
}

// Per input: raw meminfo-style text, the parsed totals in kB (-1 when missing), and the text shown
// to the user.
void TestWindow::memInfo_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("available");
    QTest::addColumn<QString>("shown");

    // The MemFree line is ignored; only MemTotal and MemAvailable feed the figures.
    QTest::newRow("both") << QByteArray("MemTotal:       16303532 kB\nMemFree:  1000 kB\n"
                                        "MemAvailable:   12000000 kB\n")
                          << qint64(16303532) << qint64(12000000)
                          << QString("Всего физической памяти: %1 КБ\nДоступно "
                                     "физической "
                                     "памяти: %2 КБ")
                                 .arg(QLocale().toString(16303532))
                                 .arg(QLocale().toString(12000000));
    // Without a MemAvailable line the available figure is -1 and shows as "н/д".
    QTest::newRow("no available") << QByteArray("MemTotal: 2048 kB\n") << qint64(2048) << qint64(-1)
                                  << QString("Всего физической памяти: %1 КБ\nДоступно "
                                             "физической памяти: н/д")
                                         .arg(QLocale().toString(2048));
    // A non-numeric value, an empty line and a bare colon give -1 for both figures instead of a
    // failure.
    QTest::newRow("garbage") << QByteArray("MemTotal: lots\n\n:") << qint64(-1) << qint64(-1)
                             << QString("Всего физической памяти: н/д\nДоступно физической "
                                        "памяти: н/д");
}

void TestWindow::memInfo()
{
    QFETCH(QByteArray, text);
    QFETCH(qint64, total);
    QFETCH(qint64, available);
    QFETCH(QString, shown);

    // Parsing and formatting are checked separately: the raw figures first, then the text built
    // from them, whose numbers use the default locale's grouping.
    const zr::platform::MemoryFigures figures = zr::platform::ParseMemInfo(text);
    QCOMPARE(figures.totalKb, total);
    QCOMPARE(figures.availableKb, available);
    QCOMPARE(zr::shell::MemoryText(figures), shown);
}

void TestWindow::windowSize()
{
    // The size rules must hold both in the office and in the production layout.
    for (bool production : {false, true}) {
        MainWindow window{Modes{production, production, true}};
        QCOMPARE(window.windowTitle(), QStringLiteral("Программирование ЗуР347"));
        // Equal minimum and maximum sizes fix the window's size.
        QVERIFY(window.minimumSize() == window.maximumSize());
        QVERIFY(window.width() >= 724);
        // The area below the menu bar must be at least 598 px high.
        QVERIFY(window.height() - window.menuBar()->sizeHint().height() >= 598);
        QVERIFY(window.size().width() >= window.minimumSizeHint().width());
        QVERIFY(window.size().height() >= window.minimumSizeHint().height());
        // Maximizing is disabled while minimizing stays available.
        QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
        // The two link panels hold their widest texts and leave room for the longest notice.
        const QFontMetrics metrics = window.StatusPanel[1]->fontMetrics();
        // Panel 0 must fit eight zero digits and panel 1 the longest step text; both are measured
        // with panel 1's font.
        QVERIFY(window.StatusPanel[0]->contentsRect().width() >=
                metrics.horizontalAdvance(QStringLiteral("00000000")));
        QVERIFY(window.StatusPanel[1]->contentsRect().width() >=
                metrics.horizontalAdvance(
                    QStringLiteral("чтение коэффициента лимита тарифного расписания")));
        // Width of the longest notice, shown in the space beside the two panels.
        const int notice = metrics.horizontalAdvance(
            QStringLiteral("Счетчик не отвечает (адрес 255, 38400 бит/с). Поиск адреса: F3"));
        // Both panels, the notice and a 40 px margin must fit in the window's width together.
        QVERIFY(window.StatusPanel[0]->width() + window.StatusPanel[1]->width() + notice + 40 <=
                window.width());
    }
}

// Entry point that runs every test slot of this class with the given command-line arguments.
int zr::test::RunWindowTests(int argc, char** argv)
{
    // qExec returns 0 when every test passes and nonzero otherwise, and this function passes that
    // on.
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_window.moc"
