/*
 * Starts the program in one of two ways. Help and version requests are answered by a plain core
 * application, with no window system. Any other run builds the GUI application, installs Russian
 * formats and translations, parses the options and builds the main window from the user settings
 * and the guide locations. Hidden options then drive unattended runs: print what was found,
 * connect, open the help, and close after a delay. In production mode, a stop request from the
 * production line ends the process with a failure code.
 */
#include "production/production_line.h"
#include "shell/app_settings.h"
#include "shell/application.h"
#include "shell/help_file.h"
#include "shell/main_window.h"
#include "shell/russian_formats.h"

#include <QAction>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Registers every option with the parser it is given, so it must be built before that parser
// parses. The same struct serves both parser passes in main, so both accept the same options.
struct Options {
    // Takes a value and may be repeated; parser.values returns every occurrence in command-line
    // order.
    QCommandLineOption port{
        QStringLiteral("port"),
        QStringLiteral("Offer a device the system does not list, such as a pseudo-terminal "
                       "(repeatable; the first is preselected)."),
        QStringLiteral("path")};
    QCommandLineOption demo{QStringLiteral("demo"),
                            QStringLiteral("Offer a built-in demonstration meter.")};
    // Unattended runs (CPU measurements, pictures, the package check): connect at once, open
    // the help, tell what was found, end after a while.
    QCommandLineOption connect{QStringLiteral("connect")};
    QCommandLineOption openHelp{QStringLiteral("open-help")};
    QCommandLineOption printResources{QStringLiteral("print-resources")};
    // Takes a number of seconds; the empty description is never seen because the option is hidden.
    QCommandLineOption quitAfter{QStringLiteral("quit-after"), QString(),
                                 QStringLiteral("seconds")};

    explicit Options(QCommandLineParser& parser)
    {
        // The parser stores copies of the options, so the hidden flag has to be set before they
        // are added.
        for (QCommandLineOption* hidden : {&connect, &openHelp, &printResources, &quitAfter})
            hidden->setFlags(QCommandLineOption::HiddenFromHelp);
        parser.setApplicationDescription(
            QStringLiteral("Configures and reads the ZR-347 electricity meter over a serial "
                           "line. The program's own texts are Russian."));
        parser.addHelpOption();
        parser.addVersionOption();
        parser.addOptions({port, demo, connect, openHelp, printResources, quitAfter});
    }
};

// Help and version need no display: they are answered before the window system is touched.
bool AsksForTextOnly(int argc, char** argv)
{
    // Starts at 1 to skip the program name. Only exact matches count, so a help flag buried in
    // combined short options is not caught here.
    for (int i = 1; i < argc; ++i) {
        // This list has to match the options that addHelpOption and addVersionOption register. A
        // help or version request it misses would go on to create the full GUI application.
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Prints three lines to stdout: the translations directory, or "missing"; the standard Yes and
// Cancel captions with their mnemonic ampersands removed, which shows whether the translation took
// effect; and the chosen guide, or "missing". The message box is never shown; it only supplies the
// button texts.
void PrintResources(bool translated, const QString& guide)
{
    QMessageBox box(QMessageBox::Question, QString(), QString(),
                    QMessageBox::Yes | QMessageBox::Cancel);
    const QString buttons = box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')) +
                            QStringLiteral(", ") +
                            box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&'));
    const QString translations = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    std::printf("Translations: %s\nButtons: %s\nGuide: %s\n",
                qPrintable(translated ? translations : QStringLiteral("missing")),
                buttons.toUtf8().constData(),
                qPrintable(guide.isEmpty() ? QStringLiteral("missing") : guide));
    // Flushes so the lines reach a pipe at once, even if the process is later ended by std::exit.
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    // Set before either branch so that --version can print it.
    QCoreApplication::setApplicationVersion(QStringLiteral(ZR347_VERSION));
    if (AsksForTextOnly(argc, argv)) {
        QCoreApplication app(argc, argv);
        QCommandLineParser parser;
        const Options options(parser);
        // Qt's own window-system options (-platform) are no error here.
        parser.parse(QCoreApplication::arguments());
        if (parser.isSet(QStringLiteral("version")))
            parser.showVersion();
        // showVersion and showHelp both end the process, so this branch never falls through to the
        // GUI code.
        parser.showHelp();
    }

    // Must exist before any widget and before parser.process, which reads its arguments.
    zr::shell::Application app(argc, argv);
    zr::shell::UseRussianFormats();
    const bool translated = zr::shell::InstallRussianTranslations(app);
    // Missing translations only cost a warning; start-up goes on.
    if (!translated)
        qWarning("Qt's Russian translations (qtbase_ru.qm) are not in %s: the standard buttons "
                 "and dialogs stay English.",
                 qPrintable(QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QApplication::setWindowIcon(app.style()->standardIcon(QStyle::SP_ComputerIcon));

    QCommandLineParser parser;
    const Options options(parser);
    // Ends the process on an unknown option, printing the error.
    parser.process(app);

    zr::shell::PortOptions ports;
    ports.extraPorts = parser.values(options.port);
    ports.demo = parser.isSet(options.demo);
    // Declared before the window, so it is destroyed after it; the window keeps only a raw pointer
    // and writes through it when it closes.
    const std::unique_ptr<QSettings> settings = zr::shell::UserSettings();
    zr::shell::StartUp startUp;
    startUp.settings = settings.get();
    startUp.guideFiles = zr::shell::GuideLocations(QCoreApplication::applicationDirPath(),
                                                   QStringLiteral(ZR347_SOURCE_GUIDE));
    zr::shell::MainWindow window(startUp, ports);
    // An unknown workstation, operator or installation ends the program at once, unsaved.
    if (zr::production::ProductionLine* production = window.Production())
        QObject::connect(production, &zr::production::ProductionLine::stopRequested,
                         [] { std::exit(EXIT_FAILURE); });
    window.show();
    // Runs after show, so the help path reflects the fully built window.
    if (parser.isSet(options.printResources))
        PrintResources(translated,
                       zr::shell::ChooseHelpFile(window.helpPath(), startUp.guideFiles));
    if (parser.isSet(options.connect))
        window.ActionConnect->trigger();
    if (parser.isSet(options.openHelp))
        window.N20->trigger();
    // A non-numeric value gives toInt() 0, so the window closes at the first turn of the event
    // loop. Closing through QWidget::close runs the window's closeEvent, which saves the settings.
    if (parser.isSet(options.quitAfter))
        QTimer::singleShot(parser.value(options.quitAfter).toInt() * 1000, &window,
                           &QWidget::close);
    return app.exec();
}
