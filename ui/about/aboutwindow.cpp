#include "aboutwindow.h"

#include "modcommon.h"
#include "pictures.h"
#include "uilayout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QWindow>
#include <QtMath>

#include <array>

namespace sarkelo {
namespace {

constexpr char kLaidOutTitle[] = "About Orvenna Sarkelo";
constexpr char kProductName[] = "Orvenna Sarkelo";
constexpr int kAddressLabel = 0;
constexpr int kVisitUsLabel = 1;

// The description as laid out, one entry a line, each shown ending in CR LF. The first line is a
// run of spaces after the version heading; the trailing spaces and the double spaces after
// sentences belong to the text.
QString descriptionText()
{
    static constexpr std::array<const char *, 17> lines = {
        "",
        "In 1981, the US Department of Health and Human Services, ",
        "National Institute for Occupational Safety and Health (NIOSH) ",
        "developed an equation to evaluate lifting demands in the ",
        "sagittal plane (NIOSH 1981). Because the 1981 equation could ",
        "only be applied to a limited number of lifting tasks, the 1981 ",
        "equation was revised and expanded in 1991 to apply to a larger ",
        "percentage of lifting tasks. This revised NIOSH equation forms ",
        "the basis for the Orvenna Sarkelo.",
        "",
        "Three criteria (biomechanical, physiological and ",
        "psychophysical) were used to define the limiting components ",
        "for the revised lifting equation.  NIOSH developed the 1981 ",
        "equation on the basis that over 75% of women and over 99% of ",
        "men could lift loads described by the Action Limit.  NIOSH ",
        "believes that the revised 1991 lifting equation is more likely than ",
        "the 1981 equation to protect most workers. ",
    };
    QString text = QString(98, QLatin1Char(' '));
    for (const char *line : lines) {
        text += QLatin1String(line);
        text += QLatin1String("\r\n");
    }
    return text;
}

} // namespace

AboutWindow *AboutWindow::open(QWidget *mainWindow)
{
    if (mainWindow) {
        mainWindow->setEnabled(false);
    }
    auto *about = new AboutWindow(mainWindow);
    about->show();
    return about;
}

AboutWindow::AboutWindow(QWidget *mainWindow)
    : m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("frmAbout"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A dialog-type window with a title bar, the window menu and a close button only: no
    // minimise or maximise button. It stays non-modal, so a report window stays usable.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QLatin1String(kLaidOutTitle));
    setFont(msSansSerif());
    setFixedSize(twips(6870), twips(2655));

    // The logo is drawn at its own size from the corner; until it is built in, the box is empty.
    m_picOrvenna = new PictureBox(this, QStringLiteral(":/sarkelo/logo.png"));
    m_picOrvenna->setObjectName(QStringLiteral("picOrvenna"));
    m_picOrvenna->setAccessibleName(QStringLiteral("Orvenna logo"));
    m_picOrvenna->setGeometry(twipsRect(120, 120, 1575, 1935));
    m_picOrvenna->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_picOrvenna->setLineWidth(1);
    m_picOrvenna->setFocusPolicy(Qt::TabFocus);

    m_txtAbout = new QPlainTextEdit(this);
    m_txtAbout->setObjectName(QStringLiteral("txtAbout"));
    m_txtAbout->setAccessibleName(QStringLiteral("About Orvenna Sarkelo"));
    m_txtAbout->setGeometry(twipsRect(1920, 120, 4815, 1935));
    m_txtAbout->setReadOnly(true);
    // Read-only still lets the reader move through the text and select it from the keyboard.
    m_txtAbout->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_txtAbout->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_txtAbout->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_txtAbout->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette textPalette = m_txtAbout->palette();
    textPalette.setBrush(QPalette::Base, QApplication::palette("QMenu").window());
    m_txtAbout->setPalette(textPalette);

    // The two labels form one array with one click procedure: both are named "Label" and carry
    // their index as the property "index".
    const auto makeLabel = [this](int index, const QString &text, const QRect &geometry) {
        auto *label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("Label"));
        label->setProperty("index", index);
        label->setGeometry(geometry);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setCursor(Qt::PointingHandCursor);
        label->installEventFilter(this);
        return label;
    };
    makeLabel(kVisitUsLabel, QStringLiteral("Visit us at:"), twipsRect(60, 2340, 795, 195));
    QLabel *address
        = makeLabel(kAddressLabel, QLatin1String(kWebAddress), twipsRect(840, 2340, 1695, 195));
    QFont addressFont = msSansSerif();
    addressFont.setUnderline(true);
    address->setFont(addressFont);
    QPalette addressPalette = address->palette();
    addressPalette.setColor(QPalette::WindowText, QColor(0, 0, 255));
    address->setPalette(addressPalette);

    m_cmdOk = new QPushButton(QStringLiteral("OK"), this);
    m_cmdOk->setObjectName(QStringLiteral("cmdOk"));
    m_cmdOk->setGeometry(twipsRect(5280, 2220, 1455, 375));
    // Outside a dialog a push button ignores Enter unless it is an auto-default button.
    m_cmdOk->setAutoDefault(true);
    connect(m_cmdOk, &QPushButton::clicked, this, &AboutWindow::cmdOk_Click);

    setTabOrder(m_cmdOk, m_picOrvenna);
    setTabOrder(m_picOrvenna, m_txtAbout);
    m_cmdOk->setFocus();

    // Made transient for the main window, the dialog stays above it and out of the taskbar.
    winId();
    if (m_mainWindow && m_mainWindow->window()->windowHandle()) {
        windowHandle()->setTransientParent(m_mainWindow->window()->windowHandle());
    }
    centreOnScreen(this, m_mainWindow ? m_mainWindow->screen() : nullptr);

    Form_Load();
}

void AboutWindow::Form_Load()
{
    const QString heading = QLatin1String(kProductName) + QStringLiteral(" - ") + GetVersionText();
    m_aboutText = heading + descriptionText();
    // A CR LF pair would show as two line breaks.
    m_txtAbout->setPlainText(
        QString(m_aboutText).replace(QLatin1String("\r\n"), QLatin1String("\n")));
    fitDescription();
    setWindowTitle(QLatin1String(kLaidOutTitle) + QStringLiteral(" - ") + GetVersionText());
}

void AboutWindow::fitDescription()
{
    // The lines were laid out for a narrower face; a line that no longer fits would leave its
    // last word alone on the next line. Tighten the text a little instead, when that does it.
    QStringList lines = m_aboutText.split(QStringLiteral("\r\n"));
    for (QString &line : lines) {
        while (line.endsWith(QLatin1Char(' '))) {
            line.chop(1);
        }
    }
    constexpr int kCaretWidth = 2;
    const int room
        = m_txtAbout->width() - 2 * m_txtAbout->frameWidth()
          - m_txtAbout->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_txtAbout)
          - 2 * qCeil(m_txtAbout->document()->documentMargin()) - kCaretWidth;
    m_txtAbout->setFont(fittedFont(font(), lines, room));
}

void AboutWindow::cmdOk_Click()
{
    if (m_mainWindow) {
        m_mainWindow->setEnabled(true);
    }
    close();
    showMainWindow();
}

void AboutWindow::Label_Click(int index)
{
    Q_UNUSED(index);
    OpenWebSite();
}

void AboutWindow::Form_QueryUnload()
{
    if (m_mainWindow) {
        m_mainWindow->setEnabled(true);
    }
    showMainWindow();
}

void AboutWindow::showMainWindow()
{
    if (!m_mainWindow) {
        return;
    }
    // Also brings a minimised main window back, keeping it maximised or full-screen if it was.
    m_mainWindow->setWindowState((m_mainWindow->windowState() & ~Qt::WindowMinimized)
                                 | Qt::WindowActive);
    m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void AboutWindow::closeEvent(QCloseEvent *event)
{
    // Every way of closing comes through here: "OK", the title bar, the window menu, Escape.
    Form_QueryUnload();
    event->accept();
}

void AboutWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cmdOk_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool AboutWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        auto *label = qobject_cast<QLabel *>(watched);
        // A click ends on the label it began on: the label grabs the mouse on the press.
        if (label && mouse->button() == Qt::LeftButton
            && label->rect().contains(mouse->position().toPoint())) {
            Label_Click(label->property("index").toInt());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sarkelo
