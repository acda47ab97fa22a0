#pragma once
// The colours of tariffs 1 … 8, which the tariff buttons, the limit buttons and the day bar all
// show, and the user's choices kept in the machine's settings for the next run.

#include <QColor>
#include <QObject>
#include <array>

namespace zr::schedule
{

// Colours of tariffs 1 … 8 until the user picks others.
const std::array<QColor, 8>& DefaultTariffColors();

// Where the user's tariff colours are kept between runs.
constexpr const char* kColorSettingsKey = "SOFTWARE\\Quenvoll\\Schedule";

class TariffColors : public QObject
{
    Q_OBJECT
public:
    // The defaults, or the remembered colours when any of them is set (a colour not remembered
    // keeps its default).
    explicit TariffColors(QObject* parent = nullptr);

    QColor color(int tariff) const { return colors_[tariff - 1]; }
    // Shown until the program ends, not remembered.
    void setColor(int tariff, const QColor& color);
    // A colour the user chose: shown, and all eight remembered for the next run when the
    // machine's settings may be written.
    void choose(int tariff, const QColor& color);

signals:
    void changed(int tariff);

private:
    std::array<QColor, 8> colors_;
};

} // namespace zr::schedule
