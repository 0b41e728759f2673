// Date text of any form: what parses is a date of years 1 to 9999, and its
// own text parses back to the same day.
#include "core/dates/datehelper.h"
#include "fuzzsupport.h"

using namespace kelvra;
using namespace kelvra::fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(Bytes(data, size));
    QDate day;
    if (TryParseDate(text, day)) {
        Check(day.isValid() && day.year() >= 1 && day.year() <= 9999, "a parsed date is in range");
        QDate again;
        Check(TryParseDate(DateText(day), again) && again == day, "a date's text reads back");
    }
    qint64 days = 0;
    ParseDateDays(text, days);
    IsValidDate(text);
    return 0;
}
