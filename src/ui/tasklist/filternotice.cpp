/*
 * Shows a notice with a text, a button that asks for the tasks it concerns, and a close button.
 * Announce fills and shows it, and Dismiss forgets the ids and hides it. The show button goes
 * through Dismiss too, so the bar is already gone when showRequested arrives.
 */
#include "ui/tasklist/filternotice.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace kelvra {

TFilterNotice::TFilterNotice(QWidget *parent)
    : QFrame(parent), m_text(new QLabel(this)), m_show(new QPushButton(this)),
      m_close(new QToolButton(this))
{
    setObjectName(QStringLiteral("FilterNotice"));
    setFrameShape(QFrame::StyledPanel);
    m_text->setObjectName(QStringLiteral("FilterNoticeText"));
    // Titles are the user's own texts, shown as they are.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_show->setObjectName(QStringLiteral("FilterNoticeShow"));
    m_show->setFocusPolicy(Qt::NoFocus);
    m_close->setObjectName(QStringLiteral("FilterNoticeClose"));
    m_close->setText(QStringLiteral("\u00D7"));
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setAutoRaise(true);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 2, 2);
    row->addWidget(m_text, 1);
    row->addWidget(m_show);
    row->addWidget(m_close);
    connect(m_show, &QPushButton::clicked, this, [this] {
        // A copy, because Dismiss clears m_ids before the signal is sent.
        const QList<qint64> ids = m_ids;
        Dismiss();
        emit showRequested(ids);
    });
    connect(m_close, &QToolButton::clicked, this, &TFilterNotice::Dismiss);
    // Hidden explicitly, so that showing the parent doesn't bring up an empty bar.
    hide();
}

void TFilterNotice::Announce(const QString &text, const QString &showCaption,
                             const QList<qint64> &ids)
{
    // A second call replaces the earlier ids and texts; notices are not added up.
    m_ids = ids;
    m_text->setText(text);
    m_show->setText(showCaption);
    m_show->setAccessibleName(showCaption);
    show();
}

void TFilterNotice::Dismiss()
{
    m_ids.clear();
    hide();
}

QString TFilterNotice::text() const
{
    return m_text->text();
}

} // namespace kelvra
