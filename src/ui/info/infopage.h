#pragma once

#include <QObject>
#include <QString>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QToolButton;
class QWidget;

namespace kelvra {

// The Info page: the picture, the version, the help text and the log, which
// share one place ("mostra Log" picks which shows), and the buttons of the
// version check and the program's site, which the window acts on.
class TInfoPage : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `page`, which owns them.
    explicit TInfoPage(QWidget *page);

    void SetVersionText(const QString &text);
    // The help text shown now; the design language's until a switch.
    QString HelpText() const;
    void ShowHelpText(const QString &text);
    void AppendLogLine(const QString &line);
    // Puts the log in place of the help, as the version check reports there.
    void ShowLog();

    // The captions set from the message table, after a language switch.
    void ApplyCodeCaptions();

    void chkShowLogChange();

signals:
    void checkUpdateClicked();
    void siteLinkClicked();

private:
    void Build(QWidget *page);

    QLabel *ImageControl1 = nullptr;
    QLabel *Label4 = nullptr;
    QLabel *lblVersionInfo = nullptr;
    QWidget *FlowLayout1 = nullptr;
    QCheckBox *chkShowLog = nullptr;
    QToolButton *btnCheckUpdate = nullptr;
    QToolButton *btnSiteLink = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    QPlainTextEdit *MemoLog = nullptr;
};

} // namespace kelvra
