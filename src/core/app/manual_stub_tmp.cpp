// TEMPORARY: lets this branch link until the real ExtractManual is merged.
// Remove this file at merge.
#include "app/filehelper.h"

namespace kelvra {

void ExtractManual() {}

} // namespace kelvra
