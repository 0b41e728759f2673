// A settings file of any bytes, then one value written into it: the value
// reads back by the profile rules, the other keys read as before, and the
// file text is stable through a parse.
#include "core/app/inihelper.h"
#include "fuzzsupport.h"

using namespace kelvra;
using namespace kelvra::fuzz;

namespace {

const QString Section = QStringLiteral("Settings");
const QStringList Probes = {QStringLiteral("FTPServer"), QStringLiteral("Timeout"),
                            QStringLiteral("ShowNotStarted")};

// What a value written reads back as: line breaks stored as blanks, blanks
// around it and one pair of matching quotes dropped, cut to the longest value.
QString readsBackAs(const QString &value)
{
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');
    flat = flat.trimmed();
    if (flat.size() > 1 && (flat.front() == u'"' || flat.front() == u'\'') &&
        flat.back() == flat.front())
        flat = flat.mid(1, flat.size() - 2);
    return flat.left(IniFile::MaxValueLength);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    // The first line is the value to write, the rest the file.
    const qsizetype cut = bytes.indexOf('\n');
    const QString value = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    IniFile ini;
    ini.parse(cut < 0 ? QByteArray() : bytes.mid(cut + 1));

    const QByteArray text = ini.toBytes();
    IniFile again;
    again.parse(text);
    Check(again.toBytes() == text, "a file parsed and written is stable");

    QStringList before;
    for (const QString &key : Probes)
        before << ini.readString(Section, key, QStringLiteral("-"));
    ini.writeString(Section, QStringLiteral("FTPDir"), value);
    IniFile reread;
    reread.parse(ini.toBytes());
    Check(reread.readString(Section, QStringLiteral("FTPDir"), QString()) == readsBackAs(value),
          "a written value reads back");
    for (qsizetype i = 0; i < Probes.size(); ++i)
        Check(reread.readString(Section, Probes[i], QStringLiteral("-")) == before[i],
              "the other keys are untouched");
    return 0;
}
