#include "core/app/inihelper.h"

#include "core/app/atomicfile.h"
#include "core/model/textencoding.h"

#include <QFile>
#include <QFileInfo>

namespace kelvra {

namespace {

const QByteArray Bom("\xEF\xBB\xBF");

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString stripQuotes(const QString &value)
{
    if (value.size() > 1) {
        const QChar first = value.front();
        if ((first == u'"' || first == u'\'') && value.back() == first)
            return value.mid(1, value.size() - 2);
    }
    return value;
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

bool ParseProfileInteger(const QString &text, int *value)
{
    QStringView s(text);
    bool negative = false;
    if (!s.isEmpty() && (s.front() == u'+' || s.front() == u'-')) {
        negative = s.front() == u'-';
        s = s.mid(1);
    }
    if (s.isEmpty())
        return false;

    if (s.size() > 2 && s[0] == u'0' && (s[1] == u'x' || s[1] == u'X')) {
        // Hexadecimal covers the full 32 bits: 0xFFFFFFFF is -1.
        const QStringView digits = s.mid(2);
        if (digits.size() > 8)
            return false;
        quint32 magnitude = 0;
        for (const QChar c : digits) {
            const int d = hexDigit(c);
            if (d < 0)
                return false;
            magnitude = magnitude * 16 + quint32(d);
        }
        *value = static_cast<int>(negative ? 0u - magnitude : magnitude);
        return true;
    }

    const qint64 limit = negative ? 2147483648LL : 2147483647LL;
    qint64 magnitude = 0;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
        magnitude = magnitude * 10 + (c.unicode() - u'0');
        if (magnitude > limit)
            return false;
    }
    *value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

IniFile::Line IniFile::parseLine(const QByteArray &raw)
{
    Line line;
    line.raw = raw;
    // Another program may have written a line in Windows-1252.
    const QString text = DecodeTextLine(raw).trimmed();
    if (text.isEmpty())
        return line;
    if (text.front() == u'[') {
        const qsizetype close = text.lastIndexOf(u']');
        if (close > 0) {
            line.kind = Line::Section;
            line.name = text.mid(1, close - 1).trimmed();
        }
        return line;
    }
    // As on Windows, a line without "=" is a key without a value.
    line.kind = Line::Key;
    const qsizetype eq = text.indexOf(u'=');
    line.name = (eq < 0 ? text : text.left(eq)).trimmed();
    if (eq >= 0)
        line.value = text.mid(eq + 1).trimmed();
    return line;
}

void IniFile::parse(const QByteArray &bytes)
{
    m_lines.clear();
    QByteArray data = bytes;
    m_bom = data.startsWith(Bom);
    if (m_bom)
        data.remove(0, Bom.size());
    QList<QByteArray> raws = data.split('\n');
    if (!raws.isEmpty() && raws.constLast().isEmpty())
        raws.removeLast();
    for (QByteArray &raw : raws) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        m_lines.append(parseLine(raw));
    }
}

bool IniFile::load(const QString &path, QString *error)
{
    m_lines.clear();
    m_bom = false;
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    QFile file(path);
    QString reason;
    QByteArray bytes;
    if (info.isDir())
        reason = QStringLiteral("is a folder");
    else if (!file.open(QIODevice::ReadOnly))
        reason = file.errorString();
    else if (bytes = file.readAll(); file.error() != QFileDevice::NoError)
        reason = file.errorString();
    if (!reason.isEmpty()) {
        if (error)
            *error = path + QStringLiteral(": ") + reason;
        return false;
    }
    parse(bytes);
    return true;
}

QByteArray IniFile::toBytes() const
{
    QByteArray out;
    if (m_bom)
        out += Bom;
    for (const Line &line : m_lines) {
        out += line.raw;
        out += "\r\n";
    }
    return out;
}

bool IniFile::save(const QString &path, QString *error) const
{
    return ReplaceFileAtomically(path, toBytes(), error);
}

qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section && sameName(m_lines[i].name, section))
            return i;
    }
    return -1;
}

qsizetype IniFile::findKey(qsizetype header, const QString &key) const
{
    for (qsizetype i = header + 1; i < m_lines.size(); ++i) {
        if (m_lines[i].kind == Line::Section)
            break;
        if (m_lines[i].kind == Line::Key && sameName(m_lines[i].name, key))
            return i;
    }
    return -1;
}

qsizetype IniFile::findKey(const QString &section, const QString &key) const
{
    const qsizetype header = findSection(section);
    return header < 0 ? -1 : findKey(header, key);
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const qsizetype i = findKey(section, key);
    if (i < 0)
        return defaultValue;
    return stripQuotes(m_lines[i].value).left(MaxValueLength);
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    int value = 0;
    return ParseProfileInteger(readString(section, key, QString()), &value) ? value : defaultValue;
}

bool IniFile::readBool(const QString &section, const QString &key, bool defaultValue) const
{
    return readInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    // A line break inside a value would end the line and let the rest of the
    // value be read as other keys, so it is stored as a blank.
    QString flat = value;
    flat.replace(u'\r', u' ').replace(u'\n', u' ');

    qsizetype header = findSection(section);
    if (header < 0) {
        Line head;
        head.raw = (u'[' + section + u']').toUtf8();
        head.kind = Line::Section;
        head.name = section;
        m_lines.append(head);
        header = m_lines.size() - 1;
    }

    qsizetype at = findKey(header, key);
    if (at < 0) {
        // New keys go after the section's last key, before any blank lines
        // that separate it from the next section.
        at = header + 1;
        for (qsizetype i = header + 1; i < m_lines.size() && m_lines[i].kind != Line::Section;
             ++i) {
            if (m_lines[i].kind == Line::Key)
                at = i + 1;
        }
        Line line;
        line.kind = Line::Key;
        line.name = key;
        m_lines.insert(at, line);
    }
    Line &line = m_lines[at];
    line.value = flat.trimmed();
    line.raw = (line.name + u'=' + flat).toUtf8();
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString &section, const QString &key, bool value)
{
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

} // namespace kelvra
