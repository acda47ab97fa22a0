#pragma once
// The test classes of zr347-cli, run one after the other by main.cpp.

namespace zr::cli::test
{

int RunCliTests(int argc, char** argv);
int RunCliWindowTests(int argc, char** argv);

} // namespace zr::cli::test
