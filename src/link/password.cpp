/*
 * Judges, encodes and scrambles the password bytes. CheckPassword and AccessPasswordRefusal decide
 * whether a typed text can be sent, PasswordBytes turns it into six Windows-1251 bytes, and
 * ScramblePassword XORs the meter's factory number and running time into those bytes.
 */
#include "link/password.h"

#include "link/cp1251.h"
#include "link/traffic_log.h"

namespace zr::link
{

PasswordFault CheckPassword(const QString& text)
{
    PasswordFault fault;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A typed '?' passes, but any other character the code page lacks comes back as '?' and is
        // the fault; it is reported before the length check, so tooLong stays false then.
        if (c != u'?' && Cp1251Code(c) == '?') {
            // A character outside the BMP is reported whole, as both of its UTF-16 units.
            const bool pair = c.isHighSurrogate() && i + 1 < text.size();
            fault.character = text.mid(i, pair ? 2 : 1);
            return fault;
        }
    }
    fault.tooLong = text.size() > kPasswordLength;
    return fault;
}

QString AccessPasswordRefusal(const QString& password)
{
    const PasswordFault fault = CheckPassword(password);
    if (!fault.character.isEmpty())
        return QStringLiteral("Символ «%1» нельзя передать счетчику в пароле для доступа.")
            .arg(fault.character);
    if (fault.tooLong)
        return QStringLiteral("Пароль для доступа длиннее 6 символов.");
    return {};
}

QByteArray PasswordBytes(const QString& text)
{
    // Cuts to six characters before encoding; resize then pads with zero bytes or cuts to exactly
    // six bytes.
    QByteArray bytes = Cp1251Bytes(text.left(kPasswordLength));
    bytes.resize(kPasswordLength, '\0');
    return bytes;
}

QByteArray ScramblePassword(QByteArray plain6, uint32_t factoryNumber, uint32_t runningTime)
{
    // Forces exactly six bytes so both loops below stay in range.
    plain6.resize(kPasswordLength, '\0');
    // Factory byte i goes into bytes i and i+3: number 0x0A0B0C puts 0x0C into bytes 0 and 3 and
    // 0x0A into bytes 2 and 5.
    for (int i = 0; i < 3; ++i) {
        const char n = char((factoryNumber >> (8 * i)) & 0xFF);
        plain6[i] = char(plain6[i] ^ n);
        plain6[i + 3] = char(plain6[i + 3] ^ n);
    }
    const char t0 = char(runningTime & 0xFF);
    const char t1 = char((runningTime >> 8) & 0xFF);
    // Even bytes then take the running time's low byte and odd bytes its second byte; XOR undoes
    // itself, so scrambling again with the same two numbers restores the plain bytes.
    for (int i = 0; i < kPasswordLength; i += 2) {
        plain6[i] = char(plain6[i] ^ t0);
        plain6[i + 1] = char(plain6[i + 1] ^ t1);
    }
    return plain6;
}

QString PasswordHint(const QString& text)
{
    return HexBytes(PasswordBytes(text));
}

} // namespace zr::link
