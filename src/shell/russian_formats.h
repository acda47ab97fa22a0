#pragma once
// The program's texts are Russian, and so are its dates and numbers, whatever the system's
// locale: "11.12.2026", "пт 11 декабря 2026", "13482,137", "24 683 572 КБ".

namespace zr::shell
{

// Makes Russian the default locale of every QLocale() and every widget created afterwards. Run
// once at start-up, before the first widget (the window) or the first formatted value (the CLI).
void UseRussianFormats();

} // namespace zr::shell
