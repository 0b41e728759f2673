#include "core/app/servertext.h"

#include <algorithm>

namespace kelvra {

QString ServerTextExcerpt(QStringView text, qsizetype maxChars)
{
    const bool cut = text.size() > maxChars;
    QString excerpt = text.left(maxChars).toString();
    // A pair of surrogates split by the cut is no character any more.
    if (cut && !excerpt.isEmpty() && excerpt.back().isHighSurrogate())
        excerpt.chop(1);
    for (QChar &c : excerpt) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Other_Format ||
            category == QChar::Separator_Line || category == QChar::Separator_Paragraph)
            c = u'?';
    }
    if (cut)
        excerpt += QStringLiteral("...");
    return excerpt;
}

QString ServerTextExcerpt(QByteArrayView utf8, qsizetype maxChars)
{
    // Only the start is decoded: a huge body costs no more than a short one.
    const qsizetype enough = maxChars * 4; // the most bytes maxChars characters take
    QString excerpt =
        ServerTextExcerpt(QString::fromUtf8(utf8.first(std::min(enough, utf8.size()))), maxChars);
    if (utf8.size() > enough && !excerpt.endsWith(QStringLiteral("...")))
        excerpt += QStringLiteral("...");
    return excerpt;
}

} // namespace kelvra
