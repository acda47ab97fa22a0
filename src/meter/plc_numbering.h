#pragma once
// The power-line group and address that travel with a new factory number: written into the meter
// with the number, and stored with the production record. Header-only, so the production database
// side shares it without the meter library.

namespace zr::meter
{

struct PlcGroupAddress {
    int group = 0;
    int address = 0;
};

// The hundreds and the units of the number's last four digits, 0 given as 100.
inline PlcGroupAddress PlcGroupAddressForNumber(int number)
{
    const int group = (number % 10000) / 100;
    const int address = number % 100;
    return {group ? group : 100, address ? address : 100};
}

} // namespace zr::meter
