#pragma once

#include "core/sync/netsync.h"

#include <QObject>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QWidget;

namespace kelvra {

class TTermRule;
struct TSettings;

// The options page: its controls, and the settings they show. Between the
// start's read of kelvra.ini and the exit's write the controls are the live
// settings, so everyone asks the page. What a choice does elsewhere (the
// list's filters, the language, the date pickers' marks) is announced by a
// signal and left to the window.
class TOptionsPage : public QObject
{
    Q_OBJECT
public:
    // Builds the controls on `page`, which owns them.
    explicit TOptionsPage(QWidget *page);

    // The eye shows while the password is masked, the lock while it is clear.
    static const QString EyeSymbol;  // U+1F441
    static const QString LockSymbol; // U+1F512

    // Before the file is read: every box clear, the legal rule. Each box
    // runs its change handler, so what follows them follows the page.
    void ShowDefaults();
    // What kelvra.ini holds, into the controls.
    void ShowSettings(const TSettings &settings);
    // The controls into `settings`; the fields the page has no control for
    // are left as they are.
    void StoreSettings(TSettings &settings) const;

    QString LanguageCode() const;
    void SetLanguageCode(const QString &code);

    bool ShowCompleted() const;
    bool ShowNotStarted() const;
    // `quietly`: the box changes without announcing it, for one who has
    // already put the list in step.
    void SetShowCompleted(bool on, bool quietly = false);
    void SetShowNotStarted(bool on, bool quietly = false);

    bool AutoNetLoadSave() const;
    TFtpFields FtpFields() const;
    TWebDavFields WebDavFields() const;
    TNetTransport NetTransport() const;
    const TTermRule &TermRuleInForce() const;

    // The captions set from the message table, after a language switch.
    void ApplyCodeCaptions();

    void btnShowPassClick();
    // Shows the fields of the chosen server only.
    void cmbNetTransportChange();
    void chkCalendarSyncChange();
    // Opens the CalDAV account dialog; an accepted account applies at once.
    void btnCalendarAccountClick();

signals:
    void languageChosen();
    void showCompletedToggled();
    void showNotStartedToggled();
    void termRuleChanged();

private:
    void Build(QWidget *page);
    void ConnectControls();

    QWidget *m_page;
    QLabel *Label7 = nullptr;
    QComboBox *cmbLang = nullptr;
    QCheckBox *chkShowNotStarted = nullptr;
    QCheckBox *chkShowCompleted = nullptr;
    QLabel *lblNetTransport = nullptr;
    QComboBox *cmbNetTransport = nullptr; // items in TNetTransport order
    QLabel *lblWebDavURL = nullptr;
    QLineEdit *edtWebDavURL = nullptr;
    QLineEdit *edtWebDavUser = nullptr;
    QLineEdit *edtWebDavPass = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtFTPServr = nullptr;
    QLabel *Label5 = nullptr;
    QLineEdit *edtFTPDir = nullptr;
    QLabel *Label1 = nullptr;
    QLineEdit *edtFTPUser = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtFTPPass = nullptr;
    QToolButton *btnShowPass = nullptr;
    QCheckBox *chkAutoNetLoadSave = nullptr;
    QLabel *Label13 = nullptr;
    QSpinBox *edtTimeout = nullptr;
    QCheckBox *chkCalendarSync = nullptr;
    QToolButton *btnCalendarAccount = nullptr;
    QLabel *lblTermRuleChoice = nullptr;
    QComboBox *cmbTermRule = nullptr; // items in TTermRuleKind order
};

} // namespace kelvra
