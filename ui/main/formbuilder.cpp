#include "formbuilder.h"

#include "controls.h"
#include "pictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>

namespace sarkelo {
namespace {

const QColor kGrey(0xE0, 0xE0, 0xE0);
const QColor kBarGrey(0x40, 0x40, 0x40);

void fill(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QLabel *label(QWidget *parent, const QString &caption)
{
    auto *label = new QLabel(caption, parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    return label;
}

QLabel *greyLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setIndent(1);
    fill(label, kGrey);
    return label;
}

QLineEdit *greyTextField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setReadOnly(true);
    // Clicking may still select and copy a value; the Tab key passes it by.
    field->setFocusPolicy(Qt::ClickFocus);
    field->setStyleSheet(QStringLiteral(
        "QLineEdit { background: #E0E0E0; border: 1px solid #808080; padding: 0; }"));
    // The field's own inner margin would cut a short multiplier such as "0.793" in a 30-pixel
    // field; the text starts one pixel inside the border instead.
    field->setTextMargins(-1, 0, -2, 0);
    return field;
}

QWidget *picture(QWidget *parent, const QString &resource)
{
    return new PictureBox(parent, resource);
}

// Liberation Sans runs a little wider than the face this layout was drawn for: a caption that
// misses its label's width by a few pixels would wrap its last word out of sight. Such a
// caption is set a little tighter instead; longer ones wrap onto their lines as intended.
void fitCaption(QLabel *label)
{
    // A control standing over the label's right end cuts the caption there.
    int right = label->geometry().right();
    for (const QObject *object : label->parentWidget()->children()) {
        const auto *sibling = qobject_cast<const QWidget *>(object);
        if (sibling && sibling != label && sibling->x() > label->x()
            && sibling->geometry().intersects(label->geometry())) {
            right = std::min(right, sibling->x() - 2);
        }
    }
    label->setFont(fittedFont(label->font(), {label->text()}, right - label->x()));
}

} // namespace

QWidget *FormBuilder::create(QWidget *parent, const ControlSpec &spec)
{
    const QString caption = spec.caption ? QString::fromUtf8(spec.caption) : QString();
    switch (spec.kind) {
    case Kind::Label:
        return label(parent, caption);
    case Kind::GreyLabel: {
        QLabel *result = greyLabel(parent);
        result->setText(caption);
        return result;
    }
    case Kind::TextField: {
        auto *field = new TextField(parent);
        field->setText(caption);
        return field;
    }
    case Kind::GreyTextField: {
        QLineEdit *field = greyTextField(parent);
        field->setText(caption);
        return field;
    }
    case Kind::MultiLineText: {
        auto *text = new TextArea(caption, parent);
        text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        text->setTabChangesFocus(true);
        return text;
    }
    case Kind::Option: {
        auto *option = new OptionButton(parent);
        option->setText(caption);
        return option;
    }
    case Kind::GroupFrame: {
        auto *frame = new GroupFrame(parent);
        frame->setTitle(caption);
        frame->setFocusPolicy(Qt::NoFocus);
        return frame;
    }
    case Kind::Picture:
        return picture(parent, caption);
    case Kind::Button:
        return new QPushButton(caption, parent);
    case Kind::Spinner:
        return new UpDown(parent);
    case Kind::Bar: {
        auto *bar = new QWidget(parent);
        fill(bar, kBarGrey);
        return bar;
    }
    }
    return nullptr;
}

void FormBuilder::build(QWidget *container,
                        std::span<const ControlSpec> table,
                        std::span<const char *const> overlaid)
{
    std::vector<QWidget *> options;
    std::vector<QLabel *> captions;
    for (const ControlSpec &spec : table) {
        QWidget *parent = spec.in ? m_byName.value(QString::fromLatin1(spec.in)) : container;
        Q_ASSERT(parent);
        const QString name = QString::fromLatin1(spec.name);
        GroupFrame *under = nullptr;
        if (std::ranges::any_of(overlaid,
                                [&name](const char *n) { return name == QLatin1String(n); })) {
            under = qobject_cast<GroupFrame *>(parent);
        }
        QWidget *widget = create(under ? under->parentWidget() : parent, spec);
        Q_ASSERT(widget);
        widget->setObjectName(name);
        QRect geometry = twipsRect(spec.left, spec.top, spec.width, spec.height);
        if (under) {
            geometry.translate(under->pos());
            under->addOverlay(widget);
        }
        widget->setGeometry(geometry);
        widget->setFont(msSansSerif(spec.fontPx, spec.bold));
        if (spec.kind == Kind::Label) {
            captions.push_back(static_cast<QLabel *>(widget));
        }
        if (spec.toolTip) {
            widget->setToolTip(QString::fromUtf8(spec.toolTip));
        }
        m_byName.insert(name, widget);
        if (spec.kind == Kind::Option) {
            options.push_back(widget);
        }
        if (spec.tab != kNoTab && widget->focusPolicy() & Qt::TabFocus) {
            m_tabOrder.emplace_back(spec.tab, widget);
        }
    }
    for (QLabel *caption : captions) {
        fitCaption(caption);
    }
    // An option beside a group frame overlaps the frame's corner; keep it clickable.
    for (QWidget *option : options) {
        option->raise();
    }
}

namespace {

// A caption as a name: without the colon that leads to its field and without the run of blanks
// that only pushes part of it onto a second line.
QString captionAsName(const QString &caption)
{
    QString name = caption.simplified();
    if (name.endsWith(QLatin1Char(':'))) {
        name.chop(1);
    }
    return name.trimmed();
}

} // namespace

void FormBuilder::describe(std::span<const AccessibleSpec> table)
{
    for (const AccessibleSpec &spec : table) {
        QWidget *control = widget(QString::fromLatin1(spec.control));
        if (!control) {
            continue;
        }
        auto *label = spec.label ? qobject_cast<QLabel *>(widget(QString::fromLatin1(spec.label)))
                                 : nullptr;
        if (label) {
            control->setAccessibleName(captionAsName(label->text()));
            // The caption's own field is its buddy; a second control it names (the spinner
            // beside the frequency) only borrows the name.
            if (!label->buddy()) {
                label->setBuddy(control);
            }
        } else if (spec.name) {
            control->setAccessibleName(QString::fromUtf8(spec.name));
        }
        if (spec.description) {
            control->setAccessibleDescription(QString::fromUtf8(spec.description));
        }
    }
}

void FormBuilder::buildLines(QWidget *container, std::span<const LineSpec> lines)
{
    for (const LineSpec &spec : lines) {
        auto *line = new LineWidget(container,
                                    QPoint(twips(spec.x1), twips(spec.y1)),
                                    QPoint(twips(spec.x2), twips(spec.y2)),
                                    static_cast<QPalette::ColorRole>(spec.colourRole));
        const QString name = QString::fromLatin1(spec.name);
        line->setObjectName(name);
        line->lower();
        m_byName.insert(name, line);
    }
}

void FormBuilder::add(QWidget *widget, int tab)
{
    m_byName.insert(widget->objectName(), widget);
    if (tab != kNoTab) {
        m_tabOrder.emplace_back(tab, widget);
    }
}

void FormBuilder::applyTabOrder()
{
    std::stable_sort(m_tabOrder.begin(), m_tabOrder.end(), [](const auto &a, const auto &b) {
        return a.first < b.first;
    });
    for (std::size_t i = 1; i < m_tabOrder.size(); ++i) {
        QWidget::setTabOrder(m_tabOrder[i - 1].second, m_tabOrder[i].second);
    }
}

} // namespace sarkelo
