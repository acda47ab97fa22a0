/*
 * Supplies the program title, an Application whose notify catches exceptions escaping event
 * delivery and shows them in a critical message box, and the loading of Qt's Russian base
 * translations.
 */
#include "shell/application.h"

#include "ui/message.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <exception>

namespace zr::shell
{

namespace
{

void ReportError(const QString& text)
{
    ui::ShowMessage(QApplication::activeWindow(), {QMessageBox::Critical, ProgramTitle(), text});
}

} // namespace

QString ProgramTitle()
{
    return QStringLiteral("Программирование ЗуР347");
}

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        ReportError(QString::fromUtf8(error.what()));
    } catch (...) {
        ReportError(QStringLiteral("Неизвестная ошибка"));
    }
    // Reached only after an exception was reported: the event counts as unhandled, and the program
    // keeps running.
    return false;
}

bool InstallRussianTranslations(QApplication& app)
{
    // Parented to the application so that it lives as long as the application; it is deleted at
    // once if loading fails, since it is never installed.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QApplication::installTranslator(translator);
    return true;
}

} // namespace zr::shell
