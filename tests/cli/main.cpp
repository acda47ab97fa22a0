/*
 * Runs both CLI test suites under one QApplication, returning nonzero if either fails.
 */
#include "suites.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    using namespace zr::cli::test;
    int failed = RunCliTests(argc, argv);
    failed |= RunCliWindowTests(argc, argv);
    return failed;
}
