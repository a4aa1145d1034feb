// SPDX-License-Identifier: MIT
#include "runtime/qt/label.hpp"

#include "runtime/qt/fonts.hpp"
#include "runtime/qt/text.hpp"

#include <QFontMetricsF>
#include <QList>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace rt::qt {

TextLabel::TextLabel(QWidget* parent, Role role, const FontPlan& font)
    : QLabel(parent), RoledWidget(role), m_font(font)
{
    setTextFormat(Qt::PlainText);
}

void TextLabel::setCaption(const Caption& caption)
{
    m_runs = caption.runs;
    setText(fromUtf8(caption.shown));
    update();  // runs of the same text may differ
}

void TextLabel::paintEvent(QPaintEvent* event)
{
    if (m_runs.empty()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    painter.setPen(palette().color(foregroundRole()));
    drawRuns(painter, textRect());
}

// Where QLabel puts its text: the contents, less half an 'x' on the aligned
// sides when the label has a frame and no indent of its own.
QRect TextLabel::textRect() const
{
    QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    int in = indent();
    if (in < 0 && frameWidth() > 0)
        in = fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 - margin();
    if (in > 0) {
        const Qt::Alignment a = alignment();
        if (a & Qt::AlignLeft)
            r.setLeft(r.left() + in);
        if (a & Qt::AlignRight)
            r.setRight(r.right() - in);
        if (a & Qt::AlignTop)
            r.setTop(r.top() + in);
        if (a & Qt::AlignBottom)
            r.setBottom(r.bottom() - in);
    }
    return r;
}

// Lines laid out as QPainter lays out a text in a rectangle: a whole pixel
// apart by the font's leading, each aligned by its own advance. The small
// runs are items of their own font, as Qt's small capitals are.
void TextLabel::drawRuns(QPainter& painter, const QRect& r) const
{
    const QFont small = smallCapsFont(m_font);
    QString text;
    QList<QTextLayout::FormatRange> formats;
    for (const SmallCapsRun& run : m_runs) {
        const QString part = fromUtf8(run.text);
        if (run.small) {
            QTextLayout::FormatRange range;
            range.start = static_cast<int>(text.size());
            range.length = static_cast<int>(part.size());
            range.format.setFont(small);
            formats.append(range);
        }
        text += part;
    }
    QTextLayout layout(text, font(), painter.device());
    layout.setFormats(formats);
    QTextOption option;
    const bool wrap = wordWrap();
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::ManualWrap);
    if (!wrap)
        option.setFlags(QTextOption::IncludeTrailingSpaces);
    layout.setTextOption(option);
    const qreal leading = QFontMetricsF(font()).leading();
    qreal height = -leading;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(wrap ? std::max(0, r.width()) : 0x01000000);
        height = std::ceil(height + leading);
        line.setPosition(QPointF(0, height));
        height += line.ascent() + line.descent();
        if (height >= r.height())
            break;
    }
    layout.endLayout();
    const Qt::Alignment a = alignment();
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        const qreal x = a & Qt::AlignRight ? r.width() - advance : a & Qt::AlignHCenter ? (r.width() - advance) / 2 : 0;
        line.draw(&painter, QPointF(r.x() + x, r.y()));
    }
}

}  // namespace rt::qt
