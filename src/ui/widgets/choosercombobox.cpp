#include "ui/widgets/choosercombobox.h"

#include <QAbstractItemView>

namespace kelvra {

void TChooserComboBox::hidePopup()
{
    // The list is also hidden when it was never shown (a model change, the
    // control going away): only a list the user saw closes.
    const bool shown = view() && view()->isVisible();
    QComboBox::hidePopup();
    if (shown)
        emit popupClosed();
}

} // namespace kelvra
