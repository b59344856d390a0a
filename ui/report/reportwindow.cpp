#include "reportwindow.h"

#include "detailslabel.h"
#include "reportprinter.h"
#include "shorttext.h"
#include "uilayout.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QPushButton>

#include <array>

namespace sarkelo {

namespace {

// Twips throughout: the client area is 8475 wide and 6780 high as laid out, with one line of
// task details (195) in a box of 255.
constexpr int kClientWidth = 8475;
constexpr int kClientHeight = 6780;
constexpr int kDetailsLeft = 1080;
constexpr int kDetailsTop = 1320;
constexpr int kDetailsWidth = 6255;
constexpr int kDetailsBaseHeight = 255;
constexpr int kLineTwips = DetailsLabel::kLinePitch * kTwipsPerPixel;
constexpr int kRuleLeft = 1080;
constexpr int kRuleRight = 7320;
constexpr int kLabelHeight = 255;

enum class Kind {
    Caption,
    Value,
    Unit,
    Degree,
    Rule,
    Button,
};

struct Element
{
    const char *name;
    Kind kind;
    const char *text;
    int left;
    int top;
    int width;
};

// Never moved.
constexpr std::array kUpper{
    Element{"lblLabelWeightHandled", Kind::Caption, "Weight Handled:", 1080, 720, 1575},
    Element{"lblWeightHandled", Kind::Value, "", 2640, 720, 505},
    Element{"lblWHUnit", Kind::Unit, "kg", 3180, 720, 270},
    Element{"lblLabelDetails", Kind::Caption, "Task Details:", 1080, 1080, 1215},
};

// Placed at their base top plus the details shift; buttons in their tab order.
constexpr std::array kLower{
    Element{"Line1", Kind::Rule, "", kRuleLeft, 1680, kRuleRight - kRuleLeft},
    Element{"lblHLLabel", Kind::Caption, "Horizontal Location:", 1080, 1920, 2175},
    Element{"lblHL", Kind::Value, "", 3240, 1920, 505},
    Element{"lblUnitRow2", Kind::Unit, "cm", 3780, 1920, 270},
    Element{"lblHMLabel", Kind::Caption, "Horizontal Multiplier:", 4440, 1920, 1935},
    Element{"lblHM", Kind::Value, "", 6360, 1920, 505},
    Element{"lblVLLabel", Kind::Caption, "Vertical Location:", 1080, 2280, 2175},
    Element{"lblVL", Kind::Value, "", 3240, 2280, 505},
    Element{"lblUnitRow3", Kind::Unit, "cm", 3780, 2280, 270},
    Element{"lblVMLabel", Kind::Caption, "Vertical Multiplier:", 4440, 2280, 1935},
    Element{"lblVM", Kind::Value, "", 6360, 2280, 505},
    Element{"lblVTDLabel", Kind::Caption, "Vertical Travel Distance:", 1080, 2640, 2175},
    Element{"lblVTD", Kind::Value, "", 3240, 2640, 505},
    Element{"lblUnitRow4", Kind::Unit, "cm", 3780, 2640, 270},
    Element{"lblDMLabel", Kind::Caption, "Distance Multiplier:", 4440, 2640, 1935},
    Element{"lblDM", Kind::Value, "", 6360, 2640, 505},
    Element{"lblAALabel", Kind::Caption, "Asymmetric Angle:", 1080, 3000, 2175},
    Element{"lblAA", Kind::Value, "", 3240, 3000, 505},
    Element{"lblUnitRow5", Kind::Degree, "\u00b0", 3780, 3000, 270},
    Element{"lblAMLabel", Kind::Caption, "Asymmetric Multiplier:", 4440, 3000, 1935},
    Element{"lblAM", Kind::Value, "", 6360, 3000, 505},
    Element{"lblWDLabel", Kind::Caption, "Work Duration:", 1080, 3360, 1815},
    Element{"lblWorkDuration", Kind::Value, "", 3240, 3360, 1095},
    Element{"lblFLabel", Kind::Caption, "Frequency:", 1080, 3720, 1815},
    Element{"lblFrequency", Kind::Value, "", 3240, 3720, 1095},
    Element{"lblFMLabel", Kind::Caption, "Frequency Multiplier:", 4440, 3720, 1935},
    Element{"lblFM", Kind::Value, "", 6360, 3720, 505},
    Element{"lblCLabel", Kind::Caption, "Coupling:", 1080, 4080, 1815},
    Element{"lblCoupling", Kind::Value, "", 3240, 4080, 1095},
    Element{"lblCMLabel", Kind::Caption, "Coupling Multiplier:", 4440, 4080, 1935},
    Element{"lblCM", Kind::Value, "", 6360, 4080, 505},
    Element{"Line2", Kind::Rule, "", kRuleLeft, 4560, kRuleRight - kRuleLeft},
    Element{"lblRWLLabel", Kind::Caption, "Recommended Weight Limit:", 1080, 4800, 2535},
    Element{"lblRWL", Kind::Value, "", 3600, 4800, 505},
    Element{"lblUnitRow10", Kind::Unit, "kg", 4120, 4800, 270},
    Element{"lblLILabel", Kind::Caption, "Lifting Index:", 4920, 4800, 1215},
    Element{"lblLI", Kind::Value, "", 6240, 4800, 505},
    Element{"Line3", Kind::Rule, "", kRuleLeft, 5760, kRuleRight - kRuleLeft},
    Element{"cmdPrint", Kind::Button, "Print", 4560, 6000, 855},
    Element{"cmdRefresh", Kind::Button, "Refresh", 5520, 6000, 855},
    Element{"cmdClose", Kind::Button, "Close", 6480, 6000, 855},
};

// Value labels copied unchanged from the assessment.
struct CopiedField
{
    const char *label;
    Field field;
};
constexpr std::array kCopied{
    CopiedField{"lblWeightHandled", Field::txtWeightHandled},
    CopiedField{"lblHL", Field::txtFrame1HL},
    CopiedField{"lblVL", Field::txtFrame2VL},
    CopiedField{"lblVTD", Field::txtFrame3VTDV},
    CopiedField{"lblAA", Field::txtFrame4AA},
    CopiedField{"lblHM", Field::txtFrame1HM},
    CopiedField{"lblVM", Field::txtFrame2VM},
    CopiedField{"lblDM", Field::txtFrame3DM},
    CopiedField{"lblAM", Field::txtFrame4AM},
    CopiedField{"lblFM", Field::txtFrame5FM},
    CopiedField{"lblCM", Field::txtFrame6CM},
    CopiedField{"lblRWL", Field::lblRWLResult},
    CopiedField{"lblLI", Field::lblLIResult},
};

int elementHeight(Kind kind)
{
    switch (kind) {
    case Kind::Rule:
        return kTwipsPerPixel;
    case Kind::Button:
        return 375;
    default:
        return kLabelHeight;
    }
}

QWidget *createElement(const Element &element, QWidget *parent)
{
    QWidget *widget = nullptr;
    switch (element.kind) {
    case Kind::Rule: {
        auto *rule = new QFrame(parent);
        rule->setFrameShape(QFrame::NoFrame);
        rule->setAutoFillBackground(true);
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::WindowText));
        rule->setPalette(palette);
        widget = rule;
        break;
    }
    case Kind::Button:
        widget = new QPushButton(QString::fromUtf8(element.text), parent);
        widget->setFont(msSansSerif());
        break;
    default: {
        auto *label = new QLabel(QString::fromUtf8(element.text), parent);
        // Values are the user's own texts: never read as markup or mnemonics.
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setFont(element.kind == Kind::Caption  ? msSansSerif(kPx8_25pt, true)
                       : element.kind == Kind::Degree ? msSansSerif(kPx12pt)
                                                      : msSansSerif());
        widget = label;
        break;
    }
    }
    widget->setObjectName(QString::fromLatin1(element.name));
    widget->setGeometry(
        twipsRect(element.left, element.top, element.width, elementHeight(element.kind)));
    return widget;
}

} // namespace

ReportWindow::ReportWindow(Source source)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                  | Qt::WindowCloseButtonHint)
    , m_source(std::move(source))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("frmReport"));
    setWindowTitle(QStringLiteral("Print Preview"));
    build();
    Form_Load();
}

void ReportWindow::build()
{
    setFont(msSansSerif());
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    for (const Element &element : kUpper) {
        createElement(element, this);
    }
    m_details = new DetailsLabel(this);
    m_details->setObjectName(QStringLiteral("lblDetails"));
    m_details->setFont(msSansSerif());
    m_details->setGeometry(twipsRect(kDetailsLeft, kDetailsTop, kDetailsWidth, kDetailsBaseHeight));
    for (const Element &element : kLower) {
        m_movers.push_back({createElement(element, this), element.top});
    }

    for (const auto &[label, field] : kCopied) {
        m_copies.push_back({findChild<QLabel *>(QString::fromLatin1(label)), field});
    }
    m_workDuration = findChild<QLabel *>(QStringLiteral("lblWorkDuration"));
    m_frequency = findChild<QLabel *>(QStringLiteral("lblFrequency"));
    m_coupling = findChild<QLabel *>(QStringLiteral("lblCoupling"));
    m_line3 = findChild<QWidget *>(QStringLiteral("Line3"));
    m_cmdPrint = findChild<QPushButton *>(QStringLiteral("cmdPrint"));
    m_cmdRefresh = findChild<QPushButton *>(QStringLiteral("cmdRefresh"));
    m_cmdClose = findChild<QPushButton *>(QStringLiteral("cmdClose"));

    // Only the buttons take the focus, in their order of creation; "Print" has it at opening.
    setTabOrder(m_cmdPrint, m_cmdRefresh);
    setTabOrder(m_cmdRefresh, m_cmdClose);
    m_cmdPrint->setFocus();
    connect(m_cmdPrint, &QPushButton::clicked, this, [this] { cmdPrint_Click(); });
    connect(m_cmdRefresh, &QPushButton::clicked, this, [this] { cmdRefresh_Click(); });
    connect(m_cmdClose, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    layOut(0); // as laid out, until the first load
}

void ReportWindow::Form_Load()
{
    const Assessment *assessment = m_source ? m_source() : nullptr;
    // With the main window gone there is nothing to read: the report keeps what it shows.
    if (!assessment) {
        return;
    }
    // As the main window shows it: a text too long to lay out at once by its start.
    m_details->setText(
        shownForEditing(QString::fromStdString(assessment->text(Field::txtTaskDetails))));
    m_details->resize(twips(kDetailsWidth), m_details->height());
    const int detailsHeight = m_details->lineCount() * kLineTwips;
    m_details->resize(twips(kDetailsWidth), twips(detailsHeight));
    layOut(detailsHeight - kDetailsBaseHeight);
    copyTexts(*assessment);
}

void ReportWindow::layOut(int shift)
{
    // Always from the base tops, so that loading again gives the same layout.
    for (const Mover &mover : m_movers) {
        mover.widget->move(mover.widget->x(), twips(mover.baseTop + shift));
    }
    setFixedSize(twips(kClientWidth), twips(kClientHeight + shift));
}

void ReportWindow::copyTexts(const Assessment &assessment)
{
    for (const Copy &copy : m_copies) {
        copy.label->setText(QString::fromStdString(assessment.text(copy.field)));
    }
    m_frequency->setText(QString::fromStdString(assessment.text(Field::txtFrame5Frequency))
                         + QStringLiteral(" lifts/min"));

    // Nothing selected in a group leaves its word as it was.
    if (assessment.isSelected(Option::optFrame5Long)) {
        m_workDuration->setText(QStringLiteral("Long"));
    } else if (assessment.isSelected(Option::optFrame5Medium)) {
        m_workDuration->setText(QStringLiteral("Medium"));
    } else if (assessment.isSelected(Option::optFrame5Short)) {
        m_workDuration->setText(QStringLiteral("Short"));
    }
    if (assessment.isSelected(Option::optFrame6Good)) {
        m_coupling->setText(QStringLiteral("Good"));
    } else if (assessment.isSelected(Option::optFrame6Fair)) {
        m_coupling->setText(QStringLiteral("Fair"));
    } else if (assessment.isSelected(Option::optFrame6Poor)) {
        m_coupling->setText(QStringLiteral("Poor"));
    }
}

void ReportWindow::cmdRefresh_Click()
{
    Form_Load();
}

void ReportWindow::cmdClose_Click()
{
    close();
}

void ReportWindow::cmdPrint_Click()
{
    const std::array<QWidget *, 4> hidden{m_cmdPrint, m_cmdRefresh, m_cmdClose, m_line3};
    QWidget *focus = focusWidget();
    for (QWidget *widget : hidden) {
        widget->hide();
    }
    printClientArea();
    for (QWidget *widget : hidden) {
        widget->show();
    }
    if (focus) {
        focus->setFocus();
    }
}

void ReportWindow::printClientArea()
{
    std::unique_ptr<QPrinter> printer = reportPrinter();
    if (!printer) {
        return;
    }
    // Drawn through a picture, the page keeps its text and rules as vectors; rendered straight
    // onto the printer, the window would become one bitmap. The picture is drawn unscaled:
    // playing it on the printer already maps screen pixels to the printer's resolution.
    QPicture picture;
    {
        QPainter recorder(&picture);
        render(&recorder, QPoint(), QRegion(rect()), DrawWindowBackground | DrawChildren);
    }
    QPainter painter;
    if (!painter.begin(printer.get())) {
        return;
    }
    painter.drawPicture(0, 0, picture);
    painter.end();
}

void ReportWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_centred) {
        return;
    }
    m_centred = true;
    centreOnScreen(this);
}

ReportWindow *showPrintPreview(QPointer<ReportWindow> &open, ReportWindow::Source source)
{
    if (!open) {
        open = new ReportWindow(std::move(source));
    }
    open->show();
    open->raise();
    open->activateWindow();
    return open;
}

} // namespace sarkelo
