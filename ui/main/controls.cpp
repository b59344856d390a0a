/*
 * Hand-drawn and keyboard-tuned variants of the toolkit's radio button, line edit, text edit,
 * group box, tab bar and spin arrows, with an accessibility factory that announces the option
 * buttons as radio buttons and the arrow pair as one spin box. The factory is installed once, by
 * the first OptionButton or UpDown built, and returns null for every other class. Text fields and
 * areas consult optional caller-set filters before their default key and paste handling; a group
 * frame makes its overlaid controls ignore the mouse while it is disabled.
 */
#include "controls.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QToolButton>
#include <QWheelEvent>

#include <algorithm>

namespace sarkelo {

namespace {

// The arrows take no focus, so the keyboard stays on the UpDown, which handles Up and Down itself.
QToolButton *arrowButton(QWidget *parent, Qt::ArrowType arrow, const QString &name)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setArrowType(arrow);
    button->setFocusPolicy(Qt::NoFocus);
    button->setAutoRaise(false);
    return button;
}

// Assistive technology sees the spinner as one control, a spin box whose increase and decrease
// actions press its arrows as a click would.
class UpDownAccessible final : public QAccessibleWidget
{
public:
    explicit UpDownAccessible(UpDown *spinner)
        : QAccessibleWidget(spinner, QAccessible::SpinBox)
    {}

    QStringList actionNames() const override
    {
        return QAccessibleWidget::actionNames() << increaseAction() << decreaseAction();
    }

    // Increase and decrease click the matching arrow, so they emit the same signals as the mouse;
    // any other action goes to the base.
    void doAction(const QString &action) override
    {
        const auto *spinner = static_cast<const UpDown *>(widget());
        QWidget *arrow = action == increaseAction()   ? spinner->upButton()
                         : action == decreaseAction() ? spinner->downButton()
                                                      : nullptr;
        if (auto *button = qobject_cast<QAbstractButton *>(arrow)) {
            button->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }
};

// The toolkit tells a radio button from a check box by its automatic exclusivity, which these
// options leave to the assessment: without this they would be announced as check boxes.
class OptionAccessible final : public QAccessibleWidget
{
public:
    explicit OptionAccessible(OptionButton *option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {}

    QString text(QAccessible::Text kind) const override
    {
        // Only the Name, when no accessible name is set and the caption is not empty, is worked
        // out here.
        if (kind != QAccessible::Name || !option()->accessibleName().isEmpty()
            || option()->text().isEmpty()) {
            return QAccessibleWidget::text(kind);
        }
        // The caption as shown: "&&" is one "&", and a single "&" only marks the access key.
        const QString caption = option()->text();
        QString text;
        // For "Save && &Quit" each & is dropped and the character after it kept, giving "Save &
        // Quit"; a lone & at the end is dropped too.
        for (qsizetype i = 0; i < caption.size(); ++i) {
            if (caption[i] == QLatin1Char('&') && ++i == caption.size()) {
                break;
            }
            text += caption[i];
        }
        return text;
    }

    QAccessible::State state() const override
    {
        // Checkable is set here and checked is read from the button, whatever the base reports.
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} << QAccessibleWidget::actionNames();
    }

    void doAction(const QString &action) override
    {
        if (action == pressAction()) {
            option()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

private:
    OptionButton *option() const { return static_cast<OptionButton *>(widget()); }
};

QAccessibleInterface *accessibleControl(const QString &className, QObject *object)
{
    // The class name picks the interface and the cast confirms it; anything else gets null, which
    // leaves the toolkit's own interfaces in place.
    if (className == QLatin1String(UpDown::staticMetaObject.className())) {
        if (auto *spinner = qobject_cast<UpDown *>(object)) {
            return new UpDownAccessible(spinner);
        }
    }
    if (className == QLatin1String(OptionButton::staticMetaObject.className())) {
        if (auto *option = qobject_cast<OptionButton *>(object)) {
            return new OptionAccessible(option);
        }
    }
    return nullptr;
}

void installAccessibleControls()
{
    // The static's initialiser runs once, so the factory is installed by whichever control is
    // built first and never again.
    [[maybe_unused]] static const bool installed
        = (QAccessible::installFactory(&accessibleControl), true);
}

} // namespace

OptionButton::OptionButton(QWidget *parent)
    : QRadioButton(parent)
{
    installAccessibleControls();
    // Exclusivity is left to the code that owns the options; arrow keys still move among them
    // below.
    setAutoExclusive(false);
}

void OptionButton::keyPressEvent(QKeyEvent *event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        QRadioButton::keyPressEvent(event);
        return;
    }
    // The options that share a container form one group; they run top to bottom, left to right.
    QList<OptionButton *> group
        = parentWidget()->findChildren<OptionButton *>(QString(), Qt::FindDirectChildrenOnly);
    std::sort(group.begin(), group.end(), [](const QWidget *a, const QWidget *b) {
        return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
    });
    const auto count = group.size();
    const qsizetype here = group.indexOf(this);
    for (qsizetype n = 1; n < count; ++n) {
        // The index wraps both ways: with three options and this one first, Up gives ((0 - 1) % 3
        // + 3) % 3 = 2, the last. Disabled or hidden options are skipped, and the first usable one
        // gets the focus and is clicked; with none, nothing changes.
        OptionButton *next = group.at(((here + step * n) % count + count) % count);
        if (next->isEnabled() && next->isVisibleTo(parentWidget())) {
            next->setFocus(Qt::TabFocusReason);
            next->click();
            break;
        }
    }
    // The arrow key is consumed even when no other option could take it.
    event->accept();
}

TextField::TextField(QWidget *parent)
    : QLineEdit(parent)
{}

void TextField::keyPressEvent(QKeyEvent *event)
{
    // A filter that returns false swallows the key; with no filter, or true, normal handling
    // follows.
    if (m_keyFilter && !m_keyFilter(*event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TextField::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // Focus lost because the window deactivates or a popup opens does not count, so focusLost
    // fires only when focus moves within the window.
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
        Q_EMIT focusLost();
    }
}

TextArea::TextArea(const QString &text, QWidget *parent)
    : QPlainTextEdit(text, parent)
{}

void TextArea::insertFromMimeData(const QMimeData *source)
{
    // A paste filter that returns true has handled the text and nothing is inserted; non-text data
    // goes straight to the default.
    if (m_pasteFilter && source->hasText() && m_pasteFilter(source->text())) {
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

GroupFrame::GroupFrame(QWidget *parent)
    : QGroupBox(parent)
{}

void GroupFrame::addOverlay(QWidget *control)
{
    m_overlays.emplace_back(control);
    passClicksThroughOverlays();
}

void GroupFrame::changeEvent(QEvent *event)
{
    // Re-applied on each change of the enabled state, including one that comes from a parent.
    if (event->type() == QEvent::EnabledChange) {
        passClicksThroughOverlays();
    }
    QGroupBox::changeEvent(event);
}

void GroupFrame::passClicksThroughOverlays()
{
    for (QWidget *control : m_overlays) {
        // Entries that test null are skipped.
        if (control) {
            // Overlays ignore the mouse while the frame is disabled, so clicks reach what lies
            // beneath them.
            control->setAttribute(Qt::WA_TransparentForMouseEvents, !isEnabled());
        }
    }
}

void GroupFrame::paintEvent(QPaintEvent *)
{
    // An etched rectangle with the caption standing on its top edge, set in from the left. The
    // frame's own flag shows on its caption only: the outline and the caption's ground follow
    // the window, greyed only while the window as a whole is disabled.
    QPainter painter(this);
    const QWidget *holder = parentWidget();
    const QPalette::ColorGroup outlineGroup = holder && !holder->isEnabled() ? QPalette::Disabled
                                              : isActiveWindow()             ? QPalette::Active
                                                                             : QPalette::Inactive;
    const QFontMetrics metrics(font());
    // The top line sits at half the font height so the caption straddles it; the light copy, a
    // pixel right and down, gives the etched look, and the -2 insets leave room for it.
    const int top = metrics.height() / 2;
    const QRect box = rect().adjusted(0, top, -2, -2);
    painter.setPen(palette().color(outlineGroup, QPalette::Dark));
    painter.drawRect(box);
    painter.setPen(palette().color(outlineGroup, QPalette::Light));
    painter.drawRect(box.translated(1, 1));

    if (title().isEmpty()) {
        return;
    }
    constexpr int kCaptionIndent = 8;
    const QRect caption(
        kCaptionIndent, 0, metrics.horizontalAdvance(title()) + 4, metrics.height());
    // The window colour blanks the outline behind the caption.
    painter.fillRect(caption, palette().color(outlineGroup, QPalette::Window));
    // WA_ForceDisabled is set only when the frame itself was disabled, not when it inherits that
    // from a parent.
    const bool ownFlag = !testAttribute(Qt::WA_ForceDisabled);
    const QPalette::ColorGroup group = ownFlag ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, QPalette::WindowText));
    painter.drawText(caption, Qt::AlignCenter | Qt::TextShowMnemonic, title());
}

LineWidget::LineWidget(QWidget *parent, QPoint from, QPoint to, QPalette::ColorRole colour)
    : QWidget(parent)
    , m_from(from)
    , m_to(to)
    , m_colour(colour)
{
    // From and to are in parent coordinates and may come in any order; the box is kept at least a
    // pixel each way.
    const QRect box = QRect(from, to).normalized();
    setGeometry(box.x(), box.y(), std::max(box.width(), 1), std::max(box.height(), 1));
    // The line never takes clicks from the controls under it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LineWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Pen width 0 is a cosmetic line, one pixel wide at any scale.
    painter.setPen(QPen(palette().color(m_colour), 0));
    const QPoint origin = geometry().topLeft();
    painter.drawLine(m_from - origin, m_to - origin);
}

UpDown::UpDown(QWidget *parent)
    : QWidget(parent)
{
    installAccessibleControls();
    // Reached by Tab only; clicks on the arrows are passed on as this control's signals.
    setFocusPolicy(Qt::TabFocus);
    auto *up = arrowButton(this, Qt::UpArrow, QStringLiteral("updownFrame5Up"));
    auto *down = arrowButton(this, Qt::DownArrow, QStringLiteral("updownFrame5Down"));
    up->setAccessibleName(QStringLiteral("Up"));
    down->setAccessibleName(QStringLiteral("Down"));
    connect(up, &QToolButton::clicked, this, &UpDown::upClicked);
    connect(down, &QToolButton::clicked, this, &UpDown::downClicked);
    m_up = up;
    m_down = down;
}

void UpDown::resizeEvent(QResizeEvent *)
{
    // The one-pixel inset leaves room for the focus frame; the lower arrow takes the odd pixel, so
    // a height of 21 gives an inside of 19 split 9 and 10.
    const QRect inside = rect().adjusted(1, 1, -1, -1);
    const int half = inside.height() / 2;
    m_up->setGeometry(inside.x(), inside.y(), inside.width(), half);
    m_down->setGeometry(inside.x(), inside.y() + half, inside.width(), inside.height() - half);
}

void UpDown::paintEvent(QPaintEvent *)
{
    // Paints nothing but the focus frame; the arrows draw themselves.
    if (hasFocus()) {
        QPainter painter(this);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

void UpDown::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Repaints so the focus frame appears; focusOutEvent does the same to remove it.
    update();
}

void UpDown::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void UpDown::keyPressEvent(QKeyEvent *event)
{
    // Up and Down emit the same signals as the arrows; other keys go to the base.
    if (event->key() == Qt::Key_Up) {
        Q_EMIT upClicked();
    } else if (event->key() == Qt::Key_Down) {
        Q_EMIT downClicked();
    } else {
        QWidget::keyPressEvent(event);
    }
}

TabStrip::TabStrip(QWidget *parent, std::vector<int> tabWidths, int tabHeight)
    : QTabBar(parent)
    , m_tabWidths(std::move(tabWidths))
    , m_tabHeight(tabHeight)
{
    setDrawBase(false);
    setExpanding(false);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setFocusPolicy(Qt::StrongFocus);
}

QSize TabStrip::tabSizeHint(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    // Tabs beyond the given widths fall back to the bar's own width; the height is always
    // m_tabHeight.
    const int width = i < m_tabWidths.size() ? m_tabWidths[i] : QTabBar::tabSizeHint(index).width();
    return {width, m_tabHeight};
}

void TabStrip::wheelEvent(QWheelEvent *event)
{
    // Ignoring the wheel keeps it from switching tabs and lets the event go on to the parent.
    event->ignore();
}

void TabStrip::paintEvent(QPaintEvent *)
{
    // Outlined tabs over an outlined page area; the selected tab stands taller and opens into it.
    QPainter painter(this);
    const QPalette &colours = palette();
    const QColor outline = colours.color(QPalette::Dark);
    const QColor highlight = colours.color(QPalette::Light);

    // The page area starts under the tabs, with light lines inside its top and left edges.
    const QRect pane = rect().adjusted(0, m_tabHeight, -1, -1);
    painter.setPen(outline);
    painter.drawRect(pane);
    painter.setPen(highlight);
    painter.drawLine(pane.topLeft() + QPoint(1, 1), pane.topRight() + QPoint(-1, 1));
    painter.drawLine(pane.topLeft() + QPoint(1, 1), pane.bottomLeft() + QPoint(1, -1));

    for (int i = 0; i < count(); ++i) {
        const bool selected = i == currentIndex();
        QRect tab = tabRect(i);
        // The selected tab starts 2 pixels higher and is 2 pixels wider on each side, except on
        // the left of the first tab, which stays at the bar's edge.
        tab.setTop(selected ? 0 : 2);
        tab.setBottom(m_tabHeight);
        if (selected) {
            tab.adjust(i == 0 ? 0 : -2, 0, 2, 0);
        }
        QPainterPath shape;
        shape.moveTo(tab.left(), tab.bottom());
        shape.lineTo(tab.left(), tab.top() + 2);
        shape.lineTo(tab.left() + 2, tab.top());
        shape.lineTo(tab.right() - 2, tab.top());
        shape.lineTo(tab.right(), tab.top() + 2);
        shape.lineTo(tab.right(), tab.bottom());
        painter.fillPath(shape, colours.color(QPalette::Window));
        painter.setPen(outline);
        painter.drawPath(shape);
        if (selected) {
            // Open into the page area.
            painter.setPen(colours.color(QPalette::Window));
            painter.drawLine(tab.left() + 1, tab.bottom(), tab.right() - 1, tab.bottom());
            painter.setPen(highlight);
            painter.drawLine(tab.left() + 1, tab.bottom(), tab.left() + 1, tab.top() + 2);
        }

        const QRect text = tab.adjusted(0, 1, 0, selected ? -1 : 0);
        painter.setPen(colours.color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                     QPalette::WindowText));
        painter.drawText(text, Qt::AlignCenter | Qt::TextShowMnemonic, tabText(i));
        if (selected && hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            const int width = fontMetrics().horizontalAdvance(tabText(i)) + 4;
            // The focus frame hugs the caption, its width plus 4 and one pixel taller, centred on
            // the text.
            focus.rect = QRect(0, 0, width, fontMetrics().height() + 1);
            focus.rect.moveCenter(text.center());
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
        }
    }
}

} // namespace sarkelo
