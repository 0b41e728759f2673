#pragma once

#include <QFrame>
#include <QList>

class QLabel;
class QPushButton;
class QToolButton;

namespace kelvra {

// A slim bar over the task list that says a task the user has just saved is
// hidden by the show filters, with one button that shows it. It never takes
// the focus and goes away by itself at the user's next command, so it tells
// once and never stands in the way.
class TFilterNotice : public QFrame
{
    Q_OBJECT
public:
    explicit TFilterNotice(QWidget *parent);

    // Shows `text` about the tasks `ids`.
    void Announce(const QString &text, const QString &showCaption, const QList<qint64> &ids);
    void Dismiss();

    const QList<qint64> &tasks() const { return m_ids; }
    QString text() const;
    QPushButton *showButton() const { return m_show; }

signals:
    // The user asked to see the tasks.
    void showRequested(const QList<qint64> &ids);

private:
    QLabel *m_text;
    QPushButton *m_show;
    QToolButton *m_close;
    QList<qint64> m_ids;
};

} // namespace kelvra
