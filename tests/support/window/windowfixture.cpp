#include "windowfixture.h"

#include "core/app/clock.h"
#include "windowsupport.h"

#include <QAbstractItemModelTester>

namespace kelvra::test {

WindowFixture::WindowFixture() = default;

WindowFixture::~WindowFixture()
{
    stop();
}

bool WindowFixture::watch(std::unique_ptr<TForm1> form)
{
    m_form = std::move(form);
    if (!m_form)
        return false;
    using Mode = QAbstractItemModelTester::FailureReportingMode;
    m_rowsTester = std::make_unique<QAbstractItemModelTester>(TaskRows(*m_form), Mode::QtTest);
    m_searchTester =
        std::make_unique<QAbstractItemModelTester>(TaskRowFilter(*m_form), Mode::QtTest);
    return true;
}

void WindowFixture::closeWindow()
{
    // The testers first: they watch models the window owns.
    m_searchTester.reset();
    m_rowsTester.reset();
    m_form.reset();
}

bool WindowFixture::start(Start how)
{
    // Into the session the test function runs in, which begins with the
    // system clock.
    SetClockForTests([this] { return now; });
    m_home = std::make_unique<TempHome>();
    m_prompt = std::make_unique<PromptRecorder>();
    return watch(how == Start::EmptyTaskFile ? StartTaskWindow(*m_home) : StartQuietForm());
}

bool WindowFixture::restartWindow()
{
    closeWindow();
    return watch(StartQuietForm());
}

void WindowFixture::stop()
{
    closeWindow();
    m_prompt.reset();
    m_home.reset();
}

} // namespace kelvra::test
