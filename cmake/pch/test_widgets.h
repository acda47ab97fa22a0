// The widget set with Qt Test (and its widget helpers), for the tests of the pages and the window.
#include "widgets.h"

#include <QSignalSpy>
#include <QTest>
