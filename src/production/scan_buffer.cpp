#include "production/scan_buffer.h"

#include <limits>

namespace zr::production
{

namespace
{

// No label holds a code this long. A longer line is noise: it is rejected as a whole when its CR
// comes, however the port splits it, and only its beginning is kept meanwhile.
constexpr int kLongestCode = 256;

ScanCode Decode(const QByteArray& raw)
{
    ScanCode code;
    int begin = 0;
    int end = int(raw.size());
    while (begin < end && quint8(raw[begin]) <= 0x20)
        ++begin;
    while (end > begin && quint8(raw[end - 1]) <= 0x20)
        --end;
    code.text = raw.mid(begin, end - begin);
    qint64 value = 0;
    for (const char c : code.text) {
        if (c < '0' || c > '9')
            return code;
        value = value * 10 + (c - '0');
        if (value > std::numeric_limits<int>::max())
            return code;
    }
    code.valid = !code.text.isEmpty();
    code.number = code.valid ? int(value) : 0;
    return code;
}

} // namespace

QList<ScanCode> ScanBuffer::append(const QByteArray& bytes)
{
    QList<ScanCode> codes;
    for (qsizetype from = 0; from < bytes.size();) {
        const qsizetype cr = bytes.indexOf('\r', from);
        const qsizetype end = cr < 0 ? bytes.size() : cr;
        if (!overlong_) {
            buffer_ += bytes.mid(from, end - from);
            if (buffer_.size() > kLongestCode) {
                overlong_ = true;
                buffer_.truncate(kLongestCode);
            }
        }
        if (cr < 0)
            break;
        ScanCode code = Decode(buffer_);
        if (overlong_)
            code = {false, 0, code.text};
        if (!code.text.isEmpty())
            codes << code;
        buffer_.clear();
        overlong_ = false;
        from = cr + 1;
    }
    return codes;
}

} // namespace zr::production
