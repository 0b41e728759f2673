#pragma once

#include <QComboBox>

namespace kelvra {

// A drop-down list that tells when its list closes, whether or not an entry
// was chosen. The choice itself is made just after the list closes, so a
// listener that reads the chosen entry connects with a queued connection.
class TChooserComboBox : public QComboBox
{
    Q_OBJECT
public:
    using QComboBox::QComboBox;

    void hidePopup() override;

signals:
    void popupClosed();
};

} // namespace kelvra
