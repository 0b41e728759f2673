/*
 * Works out readable colours from the desktop's palette and writes them into the style sheet.
 * Contrast is measured from relative luminance; ReadableOn uses it to shift a colour with Mix
 * until it stands out enough. KelvraPalette adjusts a few palette roles this way, and
 * KelvraStyleSheet then derives the remaining shades and puts them in place of the sheet's tokens.
 * The functions keep no state between calls apart from one compiled pattern.
 */
#include "ui/style/themepalette.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>

namespace kelvra {

namespace {

// Undoes the sRGB gamma of a channel from 0 to 1, because luminance has to be summed over linear
// light. Very dark values use the straight part of the curve.
qreal Linear(qreal channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// Ranges from 0 for black to 1 for white, with green weighing most. Alpha plays no part, so a
// translucent colour is measured as if it were opaque.
qreal Luminance(const QColor &c)
{
    const QColor rgb = c.toRgb();
    return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) +
           0.0722 * Linear(rgb.blueF());
}

QString Css(const QColor &c)
{
    if (c.alpha() == 255)
        return c.name(QColor::HexRgb);
    // The #rrggbb form has no room for alpha, so a translucent colour is written out in full:
    // black with alpha 128 gives rgba(0, 0, 0, 0.50).
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(c.red())
        .arg(c.green())
        .arg(c.blue())
        .arg(c.alphaF(), 0, 'f', 2);
}

} // namespace

qreal ContrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = Luminance(a);
    const qreal lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. White on black
    // gives 1.05 / 0.05 = 21.
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &ink, const QColor &background, qreal minRatio)
{
    if (ContrastRatio(ink, background) >= minRatio)
        return ink;
    // Near 0.18 black and white contrast about equally with the background: 0.23 / 0.05 = 4.6 for
    // black and 1.05 / 0.23 = 4.57 for white. Choosing the side here means that a ratio of 4.5,
    // the highest asked for in this code, can be reached on any background.
    const bool darken = Luminance(background) > 0.18;
    const QColor target = darken ? QColor(Qt::black) : QColor(Qt::white);
    // Small steps towards black or white: the first that reads is the one
    // nearest the asked colour.
    for (int step = 1; step <= 20; ++step) {
        const QColor candidate = Mix(ink, target, step / 20.0);
        if (ContrastRatio(candidate, background) >= minRatio)
            return candidate;
    }
    // The last step has already tried the pure target, so this is reached only when minRatio is
    // more than black or white can give here.
    return target;
}

QColor Mix(const QColor &from, const QColor &to, qreal amount)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    // Each channel, alpha included, moves in a straight line: from 1.0 to 0.0 by 0.25 gives 0.75.
    const auto blend = [amount](qreal x, qreal y) { return x + (y - x) * amount; };
    return QColor::fromRgbF(float(blend(a.redF(), b.redF())), float(blend(a.greenF(), b.greenF())),
                            float(blend(a.blueF(), b.blueF())),
                            float(blend(a.alphaF(), b.alphaF())));
}

bool IsDarkPalette(const QPalette &palette)
{
    // Comparing the two roles needs no fixed threshold for dark; equal luminance counts as light.
    return Luminance(palette.color(QPalette::Window)) <
           Luminance(palette.color(QPalette::WindowText));
}

QPalette KelvraPalette(const QPalette &system)
{
    QPalette palette = system;
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    // Tool tips on the other side of the page's brightness stand out from it.
    palette.setColor(QPalette::ToolTipBase, Mix(text, base, 0.12));
    // The tip's background is mostly the text colour, so the page's base colour is what reads on
    // it. Setting a role without naming a group changes it for active, inactive and disabled
    // widgets alike.
    palette.setColor(QPalette::ToolTipText, base);
    palette.setColor(QPalette::Link, ReadableOn(palette.color(QPalette::Link), base, 4.5));
    // Placeholder text is meant to look fainter than real text, so it starts 45 percent of the way
    // to the background and has to reach only 3.0, where links need 4.5.
    palette.setColor(QPalette::PlaceholderText, ReadableOn(Mix(text, base, 0.45), base, 3.0));
    return palette;
}

QString KelvraStyleSheet(const QString &sheet, const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    const QColor text = palette.color(QPalette::Text);
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor button = palette.color(QPalette::Button);
    const QColor accent = ReadableOn(highlight, base, 3.0);

    // The keys are the names between the @ signs in the sheet, and must be lower-case letters only
    // or the pattern below won't match them. Shades mixed from text towards base, or from base
    // towards highlight, suit light and dark palettes without separate tables.
    const QHash<QString, QColor> colors = {
        {QStringLiteral("window"), window},
        {QStringLiteral("base"), base},
        {QStringLiteral("altbase"), palette.color(QPalette::AlternateBase)},
        {QStringLiteral("text"), text},
        {QStringLiteral("windowtext"), palette.color(QPalette::WindowText)},
        {QStringLiteral("buttontext"), palette.color(QPalette::ButtonText)},
        {QStringLiteral("button"), button},
        {QStringLiteral("muted"), ReadableOn(Mix(text, base, 0.4), base, 4.5)},
        {QStringLiteral("disabled"), Mix(text, base, 0.55)},
        {QStringLiteral("disabledbase"), Mix(base, text, 0.08)},
        {QStringLiteral("border"), Mix(text, base, 0.72)},
        {QStringLiteral("softborder"), Mix(text, base, 0.82)},
        {QStringLiteral("panel"), Mix(window, highlight, 0.06)},
        {QStringLiteral("hover"), Mix(base, highlight, 0.12)},
        {QStringLiteral("pressed"), Mix(base, highlight, 0.24)},
        {QStringLiteral("tabselected"), Mix(base, highlight, 0.10)},
        {QStringLiteral("highlight"), highlight},
        {QStringLiteral("highlightedtext"), palette.color(QPalette::HighlightedText)},
        {QStringLiteral("accent"), accent},
        {QStringLiteral("focus"), accent},
        {QStringLiteral("focusbg"), Mix(base, highlight, 0.18)},
        {QStringLiteral("tooltipbase"), palette.color(QPalette::ToolTipBase)},
        {QStringLiteral("tooltiptext"), palette.color(QPalette::ToolTipText)},
        {QStringLiteral("link"), palette.color(QPalette::Link)},
        {QStringLiteral("error"), ReadableOn(QColor(0xC0, 0x39, 0x2B), window, 4.5)},
    };

    static const QRegularExpression token(QStringLiteral("@([a-z]+)@"));
    QString out;
    out.reserve(sheet.size());
    qsizetype last = 0;
    // Copies the text before each token, then its colour. For "color: @text@;" the first seven
    // characters are copied, the token is replaced, and last becomes 13, which leaves the
    // semicolon for the line after the loop.
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        out += QStringView(sheet).mid(last, match.capturedStart() - last);
        const auto color = colors.constFind(match.captured(1));
        // An unknown token stays as it is, which Qt reports as a bad sheet.
        out += color != colors.cend() ? Css(*color) : match.captured(0);
        last = match.capturedEnd();
    }
    // The rest after the last token; a sheet without tokens is copied whole here.
    out += QStringView(sheet).mid(last);
    return out;
}

} // namespace kelvra
