// A calendar file of any bytes: when it opens, an appointment added to it is
// either saved, and the file opens again with the appointment in it, or
// refused with the file left exactly as it was.
#include "core/app/filehelper.h"
#include "core/integration/calendarstore.h"
#include "core/integration/icsfilestore.h"
#include "fuzzsupport.h"

#include <QFile>

using namespace kelvra;
using namespace kelvra::fuzz;

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    UsePrivateHome();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = StorageFilePath(QStringLiteral("fuzz.ics"));
    const QByteArray bytes = Bytes(data, size);
    QFile file(path);
    Check(file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
              file.write(bytes) == bytes.size(),
          "the scratch file is written");
    file.close();

    const QString subject = QStringLiteral("Udienza Rossi");
    const QDate day(2026, 10, 15);
    IcsFileStore store(path);
    try {
        store.open();
    } catch (const CalendarError &) {
        return 0; // refused as it is: nothing written
    }
    try {
        store.add(subject, day);
    } catch (const CalendarError &) {
        QFile kept(path);
        Check(kept.open(QIODevice::ReadOnly) && kept.readAll() == bytes, "a refused file is kept");
        return 0;
    }
    IcsFileStore reopened(path);
    try {
        reopened.open();
    } catch (const CalendarError &error) {
        std::fprintf(stderr, "%s\n", error.what());
        Check(false, "a file we wrote opens again");
    }
    Check(reopened.find(subject, day).has_value(), "the appointment added is found again");
    return 0;
}
