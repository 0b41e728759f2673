#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kelvra {

// An INI file read and written by the Windows profile rules, so that a
// kelvra.ini behaves the same whichever program last touched it:
// - "[Name]" starts a section, "Key=Value" lines belong to it; section and key
//   names compare without regard to case and the first match wins;
// - a value read loses its surrounding blanks and one pair of matching single
//   or double quotes around it, and is cut to 2047 characters;
// - integers are decimal or "0x" hexadecimal; anything else gives the default;
//   a Boolean is true when its integer is not 0, and is written "1" or "0";
// - every line is written with CR LF; lines the program does not write
//   (unknown keys, other sections, comments) keep their text and order.
// The object is a snapshot: changes stay in memory until save().
class IniFile
{
public:
    static constexpr int MaxValueLength = 2047;

    // Reads `path`. A missing file is an empty document and not an error;
    // false with a reason when the file exists but cannot be read.
    bool load(const QString &path, QString *error);
    // Parses the bytes of a file (UTF-8, CR LF or LF line ends).
    void parse(const QByteArray &bytes);
    // The whole file as save() writes it.
    QByteArray toBytes() const;
    // Replaces `path` with the whole document: a temporary file in the same
    // folder is written, flushed and renamed over it, so on failure the old
    // file stays whole. False with a reason when that fails.
    bool save(const QString &path, QString *error) const;

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue) const;
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool readBool(const QString &section, const QString &key, bool defaultValue) const;

    // Sets the value of the first matching key in place, or adds the key at
    // the end of its section, or adds the section at the end of the file.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void writeBool(const QString &section, const QString &key, bool value);

private:
    struct Line
    {
        enum Kind { Other, Section, Key };
        QByteArray raw; // the text as in the file, without its line end
        Kind kind = Other;
        QString name;  // section or key name, blanks dropped
        QString value; // a key's value, blanks dropped, quotes still on
    };

    static Line parseLine(const QByteArray &raw);
    // Index of the section's header line, or -1.
    qsizetype findSection(const QString &section) const;
    // Index of the key's line within the section starting at `header`, or -1.
    qsizetype findKey(qsizetype header, const QString &key) const;
    qsizetype findKey(const QString &section, const QString &key) const;

    QList<Line> m_lines;
    bool m_bom = false;
};

// Parses an integer by the profile rules: an optional sign, then decimal
// digits or "0x" and up to eight hexadecimal digits, and nothing else.
// Returns false when the text is not such a number or is out of range.
bool ParseProfileInteger(const QString &text, int *value);

} // namespace kelvra
