// The core set with Qt Test, for the tests of the core libraries.
#include "core.h"

#include <QSignalSpy>
#include <QTest>
