// Turns the Markdown user manual into the A4 PDF that the program embeds.
// Runs at build time without a display (QT_QPA_PLATFORM=offscreen).

#include <QBrush>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <cstdio>

namespace {

int fail(const QString &text)
{
    std::fprintf(stderr, "makemanual: %s\n", text.toLocal8Bit().constData());
    return 1;
}

// Markdown tables come out cramped: give them padding, thin collapsed
// borders, the full width and a shaded header row.
void styleTables(QTextFrame *frame)
{
    const auto children = frame->childFrames();
    for (QTextFrame *child : children) {
        if (auto *table = qobject_cast<QTextTable *>(child)) {
            QTextTableFormat format = table->format();
            format.setCellPadding(4);
            format.setCellSpacing(0);
            format.setBorder(1);
            format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
            format.setBorderCollapse(true);
            format.setBorderBrush(QBrush(QColor(0x90, 0x90, 0x90)));
            format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
            format.setHeaderRowCount(1);
            table->setFormat(format);
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(0, column);
                QTextCharFormat header = cell.format();
                header.setBackground(QColor(0xe8, 0xee, 0xf4));
                header.setFontWeight(QFont::Bold);
                cell.setFormat(header);
            }
        }
        styleTables(child);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: makemanual <manual.md> <output.pdf>"));

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly))
        return fail(args.at(1) + QStringLiteral(": ") + source.errorString());
    const QString markdown = QString::fromUtf8(source.readAll());

    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    document.setDefaultFont(font);
    document.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    if (document.isEmpty())
        return fail(args.at(1) + QStringLiteral(": empty manual"));
    styleTables(document.rootFrame());

    // Written beside the target and renamed at the end, so an interrupted
    // build never leaves a half PDF that looks up to date.
    const QString target = args.at(2);
    const QString partial = target + QStringLiteral(".part");
    {
        QPdfWriter writer(partial);
        writer.setPageSize(QPageSize(QPageSize::A4));
        // The document adds its own 2 cm frame and the page numbers.
        writer.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        writer.setTitle(QStringLiteral("Kelvra - Manuale utente / User manual"));
        writer.setCreator(QStringLiteral("Kelvra"));
        document.print(&writer);
    }
    QFile::remove(target);
    if (!QFile::rename(partial, target))
        return fail(QStringLiteral("cannot write ") + target);
    return 0;
}
