#include "detailslabel.h"

#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

namespace sarkelo {

DetailsLabel::DetailsLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(true);
}

template<typename Visit>
int DetailsLabel::layOut(Visit visit) const
{
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QTextOption option(Qt::AlignLeft);
    // A word wider than the label is broken where it meets the edge, as a user would expect.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    int lines = 0;
    for (const QString &paragraph : text().split(lineBreak)) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        int paragraphLines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width());
            line.setPosition(QPointF(0, (lines + paragraphLines) * kLinePitch));
            ++paragraphLines;
        }
        layout.endLayout();
        visit(layout);
        lines += std::max(paragraphLines, 1);
    }
    return lines;
}

int DetailsLabel::lineCount() const
{
    return layOut([](const QTextLayout &) {});
}

void DetailsLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    layOut([&painter](const QTextLayout &layout) { layout.draw(&painter, QPointF(0, 0)); });
}

} // namespace sarkelo
