#include "mainwindow.h"

#include "aboutwindow.h"
#include "controls.h"
#include "desktop.h"
#include "factorpage.h"
#include "formbuilder.h"
#include "formtables.h"
#include "messagebox.h"
#include "modcommon.h"
#include "pictures.h"
#include "reportwindow.h"
#include "shorttext.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include <algorithm>
#include <optional>
#include <string>

namespace sarkelo {
namespace {

QString toQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The character codes of a key press, as the entry rules see them: Enter 13, backspace 8 and
// the printable characters. Keys that type nothing (arrows, Delete, Tab) and shortcuts are not
// keystrokes in that sense.
std::u16string keystrokeCodes(const QKeyEvent &event)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        return u"\r";
    }
    if (event.key() == Qt::Key_Backspace) {
        return u"\b";
    }
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return {};
    }
    std::u16string codes;
    for (const QChar c : event.text()) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            codes.push_back(c.unicode());
        }
    }
    return codes;
}

// The tabs' left edges are where the lines from the summary labels end.
std::vector<int> tabWidths()
{
    std::vector<int> edges;
    for (const LineSpec &line : lineTable()) {
        if (line.y2 > line.y1) {
            edges.push_back(twips(line.x2));
        }
    }
    std::vector<int> widths;
    for (std::size_t i = 1; i < edges.size(); ++i) {
        widths.push_back(edges[i] - edges[i - 1]);
    }
    widths.push_back(widths.empty() ? 60 : widths[widths.size() - 1]);
    return widths;
}

constexpr int kTabHeight = 21;

} // namespace

class MainWindow::Host final : public AssessmentHost
{
public:
    explicit Host(MainWindow &window)
        : m_window(window)
    {}

    void showMessage(std::string_view text) override
    {
        messageBox().show(&m_window, toQString(text));
    }

    void setFocus(Field field) override
    {
        if (QWidget *widget = m_window.m_fields[static_cast<int>(field)]) {
            widget->setFocus(Qt::OtherFocusReason);
        }
    }

    std::optional<Field> activeField() const override
    {
        // The window's own focus control, as it stands even while another window is active.
        QWidget *focus = m_window.focusWidget();
        for (int i = 0; focus && i < kFieldCount; ++i) {
            if (m_window.m_fields[i] == focus) {
                return static_cast<Field>(i);
            }
        }
        return std::nullopt;
    }

    void setSelectionStart(Field field, int position) override
    {
        if (auto *edit = qobject_cast<QLineEdit *>(m_window.m_fields[static_cast<int>(field)])) {
            edit->setCursorPosition(position);
        }
    }

    void fieldChanged(Field field) override { m_window.showField(field); }
    void selectionChanged(Option option) override { m_window.showSelection(option); }
    void enabledChanged(Control control) override { m_window.showEnabled(control); }
    void pageVisibilityChanged(int page) override { m_window.showPage(page); }

private:
    MainWindow &m_window;
};

MainWindow::MainWindow()
    : m_host(std::make_unique<Host>(*this))
    , m_assessment(*m_host)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(toQString(kProgramTitle));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    setFont(msSansSerif());
    QIcon icon;
    for (const char *size : {"16", "32", "48"}) {
        const QPixmap image
            = loadPicture(QStringLiteral(":/sarkelo/icon%1.png").arg(QLatin1String(size)));
        if (!image.isNull()) {
            icon.addPixmap(image);
        }
    }
    setWindowIcon(icon);

    buildLayout();
    buildMenu();
    connectControls();

    // The load procedure: the title from the build's version, then the start-up defaults.
    setWindowTitle(windowTitle() + QStringLiteral(" - ") + GetVersionText());
    m_assessment.ApplyStartupDefaults();
    showAll();
    m_tabStrip->setFocus(Qt::OtherFocusReason);
}

MainWindow::~MainWindow()
{
    // The controls outlive the assessment by a moment: whatever they still report while they
    // are torn down (a focus change, for one) must not reach it.
    for (QObject *control : findChildren<QObject *>()) {
        control->disconnect(this);
    }
    for (TextField *field : findChildren<TextField *>()) {
        field->setKeyFilter({});
    }
}

void MainWindow::buildLayout()
{
    auto *client = new QWidget(this);
    client->setObjectName(QStringLiteral("clientArea"));
    client->setFixedSize(twips(kClientWidth), twips(kClientHeight));
    setCentralWidget(client);
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormBuilder builder;
    // Lines first: the controls drawn after them cover their ends, as on a painted form.
    builder.buildLines(client, lineTable());
    builder.build(client, summaryPanelTable());
    builder.widget(QStringLiteral("lblLC"))->hide();

    m_tabStrip = new TabStrip(client, tabWidths(), kTabHeight);
    m_tabStrip->setObjectName(QStringLiteral("TabStrip1"));
    m_tabStrip->setGeometry(
        twipsRect(kTabStripLeft, kTabStripTop, kTabStripWidth, kTabStripHeight));
    for (const char *caption : kTabCaptions) {
        m_tabStrip->addTab(QString::fromLatin1(caption));
    }
    builder.add(m_tabStrip, kTabStripTab);

    for (int page = 1; page <= kPageCount; ++page) {
        m_pages[page - 1] = new FactorPage(client, page, builder);
    }
    builder.applyTabOrder();
    builder.describe(accessibleTable());

    for (int i = 0; i < kFieldCount; ++i) {
        m_fields[i] = builder.widget(toQString(fieldName(static_cast<Field>(i))));
    }
    for (int i = 0; i < kOptionCount; ++i) {
        m_options[i] = qobject_cast<OptionButton *>(
            builder.widget(toQString(optionName(static_cast<Option>(i)))));
    }
    for (int i = 0; i < kControlCount; ++i) {
        m_controls[i] = builder.widget(toQString(controlName(static_cast<Control>(i))));
    }
    m_spinner = qobject_cast<UpDown *>(builder.widget(QStringLiteral("updownFrame5")));
}

void MainWindow::buildMenu()
{
    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    help->menuAction()->setObjectName(QStringLiteral("mnuHelp"));
    help->setFont(msSansSerif());

    QAction *openHelp = help->addAction(QStringLiteral("&Open Sarkelo Help file..."));
    openHelp->setObjectName(QStringLiteral("mnuOpenHelp"));
    help->addSeparator()->setObjectName(QStringLiteral("mnuSeparator"));
    QAction *about = help->addAction(QStringLiteral("&About Orvenna Sarkelo..."));
    about->setObjectName(QStringLiteral("mnuAbout"));

    connect(openHelp, &QAction::triggered, this, &MainWindow::mnuOpenHelp_Click);
    connect(about, &QAction::triggered, this, &MainWindow::mnuAbout_Click);
}

void MainWindow::connectControls()
{
    for (int i = 0; i < kFieldCount; ++i) {
        const auto field = static_cast<Field>(i);
        if (auto *typed = qobject_cast<TextField *>(m_fields[i])) {
            // textEdited, not textChanged: what the program writes must not come back.
            connect(typed, &QLineEdit::textEdited, this, [this, field](const QString &text) {
                m_assessment.setText(field, text.toStdString());
            });
            if (takesTypedNumbers(field)) {
                typed->setKeyFilter(
                    [this, field](const QKeyEvent &event) { return filterKey(field, event); });
                connect(typed, &TextField::focusLost, this, [this, field] {
                    m_assessment.lostFocus(field);
                });
            }
        } else if (auto *text = qobject_cast<TextArea *>(m_fields[i])) {
            text->setPasteFilter([this, field, text](const QString &pasted) {
                return takeLongPaste(field, *text, pasted);
            });
            connect(text, &QPlainTextEdit::textChanged, this, [this, field, text] {
                if (!m_showingField) {
                    // The field may show only the start of a very long text: the edit goes to
                    // the whole text through what was shown.
                    const QString whole = toQString(m_assessment.text(field));
                    m_assessment.setText(
                        field, editedThroughShown(whole, text->toPlainText()).toStdString());
                    // At once, before the field lays out a paste too long to show.
                    showField(field);
                }
            });
        }
    }
    for (int i = 0; i < kOptionCount; ++i) {
        const auto option = static_cast<Option>(i);
        if (m_options[i]) {
            connect(m_options[i], &QAbstractButton::clicked, this, [this, option] {
                m_assessment.click(option);
            });
        }
    }
    connect(m_tabStrip, &QTabBar::currentChanged, this, [this](int index) {
        m_assessment.selectTab(index + 1);
    });
    connect(m_spinner, &UpDown::upClicked, this, [this] { m_assessment.updownFrame5_UpClick(); });
    connect(
        m_spinner, &UpDown::downClicked, this, [this] { m_assessment.updownFrame5_DownClick(); });
    auto *preview = findChild<QPushButton *>(QStringLiteral("cmdPrintPreview"));
    connect(preview, &QPushButton::clicked, this, &MainWindow::cmdPrintPreview_Click);
}

bool MainWindow::takeLongPaste(Field field, QPlainTextEdit &text, const QString &pasted)
{
    QString after = text.toPlainText();
    const QTextCursor cursor = text.textCursor();
    const int start = cursor.selectionStart();
    after.replace(start, cursor.selectionEnd() - start, pasted);
    const QString whole = editedThroughShown(toQString(m_assessment.text(field)), after);
    if (shownForEditing(whole).size() == whole.size()) {
        return false; // it lays out at once: the field takes it as any paste
    }
    m_assessment.setText(field, whole.toStdString());
    showField(field);
    // After what was pasted, or at the end where the ellipsis hides it.
    QTextCursor caret = text.textCursor();
    caret.setPosition(static_cast<int>(
        std::min<qsizetype>(start + pasted.size(), text.document()->characterCount() - 1)));
    text.setTextCursor(caret);
    return true;
}

bool MainWindow::filterKey(Field field, const QKeyEvent &event)
{
    bool accepted = true;
    for (const char16_t code : keystrokeCodes(event)) {
        // Each code meets the rules as if typed alone, even after one was refused.
        accepted = m_assessment.acceptKey(field, code) && accepted;
    }
    return accepted;
}

void MainWindow::showAll()
{
    for (int i = 0; i < kFieldCount; ++i) {
        showField(static_cast<Field>(i));
    }
    for (int i = 0; i < kOptionCount; ++i) {
        showSelection(static_cast<Option>(i));
    }
    for (int i = 0; i < kControlCount; ++i) {
        showEnabled(static_cast<Control>(i));
    }
    for (int page = 1; page <= kPageCount; ++page) {
        showPage(page);
    }
}

void MainWindow::showField(Field field)
{
    QWidget *widget = m_fields[static_cast<int>(field)];
    const QString text = toQString(m_assessment.text(field));
    if (auto *edit = qobject_cast<QLineEdit *>(widget)) {
        // Only a change is written, so that the caret of a field being typed in stays put.
        if (edit->text() != text) {
            edit->setText(text);
            // A read-only value longer than its field shows from its first character.
            if (edit->isReadOnly()) {
                edit->setCursorPosition(0);
            }
        }
    } else if (auto *label = qobject_cast<QLabel *>(widget)) {
        if (label->text() != text) {
            label->setText(text);
        }
    } else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget)) {
        // A paragraph or a run without a break point too long to lay out at once (a 10 MB
        // paste) is shown by its start: the layout would hold the window for minutes.
        const QString shown = shownForEditing(text);
        const bool shortened = shown.size() != text.size();
        if (plain->toPlainText() != shown) {
            const int caret = plain->textCursor().position();
            m_showingField = true;
            plain->setPlainText(shown);
            if (shortened) {
                // Typing on in the shortened text keeps the caret where it was.
                QTextCursor cursor = plain->textCursor();
                cursor.setPosition(std::min(caret, static_cast<int>(shown.size())));
                plain->setTextCursor(cursor);
            }
            m_showingField = false;
        }
        plain->setToolTip(
            shortened ? QStringLiteral("The task details are %1 characters long: only their "
                                       "start is shown, and the \u2026 stands for the rest.")
                            .arg(QLocale().toString(text.size()))
                      : QString());
    }
}

void MainWindow::showSelection(Option option)
{
    if (OptionButton *button = m_options[static_cast<int>(option)]) {
        button->setChecked(m_assessment.isSelected(option));
    }
}

void MainWindow::showEnabled(Control control)
{
    QWidget *widget = m_controls[static_cast<int>(control)];
    const bool enabled = m_assessment.isEnabled(control);
    if (widget) {
        widget->setEnabled(enabled);
    }
}

void MainWindow::showPage(int page)
{
    if (QWidget *frame = m_pages[page - 1]) {
        frame->setVisible(m_assessment.isPageVisible(page));
    }
}

void MainWindow::showEvent(QShowEvent *event)
{
    if (!m_centred) {
        m_centred = true;
        centreOnScreen(this);
    }
    QMainWindow::showEvent(event);
}

void MainWindow::cmdPrintPreview_Click()
{
    QPointer<MainWindow> self(this);
    showPrintPreview(
        m_report, [self]() -> const Assessment * { return self ? &self->m_assessment : nullptr; });
}

void MainWindow::mnuOpenHelp_Click()
{
    desktop().openDocument(
        ProgramDirectory() + QStringLiteral("/Sarkelo.pdf"), this, [this](bool opened) {
            if (!opened) {
                messageBox().show(this, QStringLiteral("Could not find Sarkelo.pdf"));
            }
        });
}

void MainWindow::mnuAbout_Click()
{
    AboutWindow::open(this);
}

} // namespace sarkelo
