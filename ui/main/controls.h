#pragma once

// The few controls of the calculator window that Qt does not offer as they are needed here.

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTabBar>
#include <QWidget>

#include <functional>
#include <vector>

namespace sarkelo {

// An option button whose selection is set by the program only: a click is reported, and the
// assessment decides what becomes selected.
class OptionButton final : public QRadioButton
{
    Q_OBJECT

public:
    explicit OptionButton(QWidget *parent);

protected:
    void nextCheckState() override {}
    // The arrow keys move to the next or previous option of the group and choose it.
    void keyPressEvent(QKeyEvent *event) override;
};

// A single-line field the user types into. Its owner may refuse a typed character before the
// field sees it, and hears when the field has lost the focus to another control (not when the
// whole window is deactivated, for example by a message box).
class TextField final : public QLineEdit
{
    Q_OBJECT

public:
    // Returns false to discard the key press.
    using KeyFilter = std::function<bool(const QKeyEvent &)>;

    explicit TextField(QWidget *parent);

    void setKeyFilter(KeyFilter filter) { m_keyFilter = std::move(filter); }

Q_SIGNALS:
    void focusLost();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    KeyFilter m_keyFilter;
};

// A field of several lines whose owner may take a paste before the document does: a paste too
// long to lay out at once would hold the window in the layout before any signal is heard.
class TextArea final : public QPlainTextEdit
{
    Q_OBJECT

public:
    // Returns true when it has taken the pasted text itself.
    using PasteFilter = std::function<bool(const QString &)>;

    TextArea(const QString &text, QWidget *parent);

    void setPasteFilter(PasteFilter filter) { m_pasteFilter = std::move(filter); }

protected:
    void insertFromMimeData(const QMimeData *source) override;

private:
    PasteFilter m_pasteFilter;
};

// A group frame. Disabled, it takes no input and nothing inside it does; its outline keeps its
// look and only the caption turns grey, as the controls inside show their own state. Controls laid
// over the frame as its siblings keep their own enabled state (the multiplier fields stay usable
// in either mode), yet a click on them while the frame is disabled goes to the frame, as a click
// on anything inside it would.
class GroupFrame final : public QGroupBox
{
    Q_OBJECT

public:
    explicit GroupFrame(QWidget *parent);

    void addOverlay(QWidget *control);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void passClicksThroughOverlays();

    std::vector<QPointer<QWidget>> m_overlays;
};

// A straight line between two points of its parent; the widget spans the line's bounding box.
class LineWidget final : public QWidget
{
    Q_OBJECT

public:
    LineWidget(QWidget *parent, QPoint from, QPoint to, QPalette::ColorRole colour);

    QPoint from() const { return m_from; }
    QPoint to() const { return m_to; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPoint m_from;
    QPoint m_to;
    QPalette::ColorRole m_colour;
};

// Two stacked arrow buttons that report clicks; the value they step belongs to the assessment.
class UpDown final : public QWidget
{
    Q_OBJECT

public:
    explicit UpDown(QWidget *parent);

    QWidget *upButton() const { return m_up; }
    QWidget *downButton() const { return m_down; }

Q_SIGNALS:
    void upClicked();
    void downClicked();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // The arrows stand one pixel in, leaving room to show the keyboard focus around them.
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QWidget *m_up;
    QWidget *m_down;
};

// A tab strip drawn with its page area below the tabs; the pages themselves are separate
// frames laid over that area and shown one at a time. Tab widths are fixed so that the lines
// from the summary panel meet the tabs' left edges.
class TabStrip final : public QTabBar
{
    Q_OBJECT

public:
    TabStrip(QWidget *parent, std::vector<int> tabWidths, int tabHeight);

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override { return tabSizeHint(index); }
    void paintEvent(QPaintEvent *event) override;
    // The wheel does not turn pages: scrolling over the window must not switch factors.
    void wheelEvent(QWheelEvent *event) override;

private:
    std::vector<int> m_tabWidths;
    int m_tabHeight;
};

} // namespace sarkelo
