// The kept settings' loader on any settings file (the INI form the program keeps on Linux).
// Properties: nothing crashes; every value loaded is in its range; each problem is reported in
// a sentence; what is saved loads back to the same values.

#include "fuzz_target.h"
#include "shell/app_settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace zr::shell;

namespace
{

QString NewPath()
{
    // In memory where the system offers it: the files are written and read for every input.
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/zr-fuzz-settings-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/zr-fuzz-settings-XXXXXX"));
    static int count = 0;
    // A new name each time: QSettings keeps what it read of a file by its name.
    return dir.filePath(QStringLiteral("settings%1.ini").arg(++count));
}

bool Same(const AppSettings& a, const AppSettings& b)
{
    return a.meterPort == b.meterPort && a.scannerPort == b.scannerPort &&
           a.baudIndex == b.baudIndex && a.timeoutMs == b.timeoutMs &&
           a.requestPauseMs == b.requestPauseMs && a.ddmNumbers == b.ddmNumbers &&
           a.scanner == b.scanner && a.database.driver == b.database.driver &&
           a.database.database == b.database.database && a.database.host == b.database.host &&
           a.database.user == b.database.user && a.database.password == b.database.password &&
           a.database.connectOptions == b.database.connectOptions &&
           a.database.port == b.database.port;
}

// A port is kept when there is one; the next load reads it in the form it was kept in.
QString KeptPort(const QString& port, const QString& defaultPort, bool windowsRules)
{
    if (windowsRules)
        return port.toInt() ? QString::number(port.toInt()) : defaultPort;
    return port.isEmpty() ? defaultPort : port;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "fuzz_settings";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    // Qt's word on a value it cannot read is what the loader reports in its own way.
    static const auto quiet =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    Q_UNUSED(quiet);
    const bool windowsRules = size > 0 && (data[0] & 1);
    const QString path = NewPath();
    {
        QFile file(path);
        ZR_FUZZ_CHECK(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    LoadedSettings loaded;
    {
        QSettings settings(path, QSettings::IniFormat);
        loaded = LoadAppSettings(settings, windowsRules);
    }
    QFile::remove(path);
    const AppSettings& v = loaded.values;
    ZR_FUZZ_CHECK(v.baudIndex >= -1 && v.baudIndex <= 3);
    ZR_FUZZ_CHECK(v.timeoutMs >= 200 && v.timeoutMs <= 10000);
    ZR_FUZZ_CHECK(v.requestPauseMs >= kMinRequestPause && v.requestPauseMs <= kMaxRequestPause);
    for (const int n : v.ddmNumbers)
        ZR_FUZZ_CHECK(n >= 0 && n <= 16777215);
    ZR_FUZZ_CHECK(v.database.port >= 0 && v.database.port <= 65535);
    for (const QString& problem : loaded.problems)
        ZR_FUZZ_CHECK(problem.endsWith(QLatin1Char('.')));

    const QString savedPath = NewPath();
    {
        QSettings settings(savedPath, QSettings::IniFormat);
        SaveAppSettings(settings, v, true, windowsRules);
    }
    QSettings saved(savedPath, QSettings::IniFormat);
    const LoadedSettings again = LoadAppSettings(saved, windowsRules);
    QFile::remove(savedPath);
    AppSettings expected = v;
    const AppSettings defaults;
    expected.meterPort = KeptPort(v.meterPort, defaults.meterPort, windowsRules);
    expected.scannerPort = KeptPort(v.scannerPort, defaults.scannerPort, windowsRules);
    ZR_FUZZ_CHECK(again.problems.isEmpty());
    ZR_FUZZ_CHECK(Same(again.values, expected));
    return 0;
}
