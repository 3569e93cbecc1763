#include "workbook/BiffCodePage.h"

#include "common/Windows1252.h"

#include <QStringDecoder>

namespace {

constexpr std::uint16_t kWindows1252 = 1252;

// Numbers that stand for another: ASCII (its high half read as Windows-1252, as Excel does),
// the Macintosh and Windows code pages of Excel's older versions.
struct Alias {
    std::uint16_t number;
    std::uint16_t meant;
};
constexpr Alias kAliases[] = {{367, kWindows1252}, {32768, 10000}, {32769, kWindows1252}};

} // namespace

BiffCodePage::BiffCodePage(std::uint16_t number)
{
    for (const Alias &alias : kAliases) {
        if (alias.number == number)
            number = alias.meant;
    }
    if (number == kWindows1252)
        return;
    // Windows' own tables first ("windows-932" is Microsoft's Shift JIS, "IBM932" is not);
    // a few DOS code pages are known only by their IBM names.
    for (const char *form : {"windows-%1", "IBM%1"}) {
        const QByteArray name = QString::fromLatin1(form).arg(number).toLatin1();
        if (QStringDecoder(name.constData()).isValid()) {
            m_converter = name;
            return;
        }
    }
}

QString BiffCodePage::decode(QByteArrayView bytes) const
{
    if (m_converter.isEmpty())
        return fromWindows1252(bytes);
    QStringDecoder decoder(m_converter.constData());
    return decoder.decode(bytes);
}
