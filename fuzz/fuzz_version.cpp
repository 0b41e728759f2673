// A version text as a server might send it: comparing never fails, a version
// is never newer than itself, and what the log or a question quotes of it is
// short and free of control characters.
#include "core/app/servertext.h"
#include "core/update/updatehelper.h"
#include "fuzzsupport.h"

using namespace kelvra;
using namespace kelvra::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    CompareWithReceivedVersion(QStringLiteral("1.2.3"), text);
    const QString normal = NormalizeVersionText(text);
    Check(normal.split(u'.').size() >= 3, "a normalised version has three parts");
    Check(!CompareWithReceivedVersion(text, text).NewVersion, "a version is not newer than itself");

    for (const QString &excerpt : {ServerTextExcerpt(text, 40), ServerTextExcerpt(bytes, 40)}) {
        Check(excerpt.size() <= 43, "an excerpt is short");
        for (const QChar c : excerpt)
            Check(c.category() != QChar::Other_Control && c.category() != QChar::Other_Format,
                  "an excerpt has no control characters");
    }
    return 0;
}
