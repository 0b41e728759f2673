#pragma once

// For the tests of the main window (they link the window's library).
#include "controls.h"
#include "core/integration/urlhelper.h"
#include "testsupport.h"
#include "ui/tutorial/formtutorial.h"
#include "ui/window/mainwindow.h"

#include <QTest>
#include <memory>

namespace kelvra::test {

// A window that starts without reaching the network: no version check, and
// a wizard download that fails at once (the built-in templates are written).
inline TStartOptions QuietStartOptions()
{
    return {false, RefusedLocalUrl(QStringLiteral("wizard.csv"))};
}

// Creates the main window, shows it and returns once its start sequence has
// run; null when it did not. The tutorial stays closed and addresses are not
// handed to the desktop. Messages go to the installed prompt.
inline std::unique_ptr<TForm1> StartQuietForm()
{
    SetTutorialStore({[] { return true; }, [](bool) {}});
    SetUrlOpener([](const QUrl &) { return true; });
    auto form = std::make_unique<TForm1>(nullptr, QuietStartOptions());
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()) ||
        !QTest::qWaitFor([&form] { return form->IsStarted(); }, 20000))
        return nullptr;
    return form;
}

} // namespace kelvra::test
