#pragma once

// For the window tests that go through the wizard: its preview of the steps
// is a modal dialog, so the test acts on it from inside its event loop.
#include "ui/dialogs/wizardpreviewdialog.h"

#include <QApplication>
#include <QTimer>
#include <functional>

namespace kelvra::test {

// Calls `act` with the wizard's preview as soon as it shows (once).
inline void OnWizardPreview(std::function<void(TWizardPreviewDialog &)> act)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *dialog = qobject_cast<TWizardPreviewDialog *>(widget);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                act(*dialog);
                return;
            }
        }
    });
    timer->start();
}

} // namespace kelvra::test
