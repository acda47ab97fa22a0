// Opens a port through the meter link as the program does and prints the message it would show
// ("caption|text"); exits 0 if the port opened. The port tests run it as another account.

#include "link/meter_link.h"
#include "platform/serial_port.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: port_open_helper PORT\n", stderr);
        return 2;
    }
    zr::platform::SerialPort port;
    zr::link::MeterLink link(port);
    QObject::connect(&link, &zr::link::MeterLink::failureMessage,
                     [](const QString& caption, const QString& text) {
                         std::fputs(qPrintable((caption + QLatin1Char('|') + text).toUtf8()),
                                    stdout);
                     });
    return link.ActionConnectExecute(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
