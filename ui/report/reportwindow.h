#pragma once

#include "assessment.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace sarkelo {

class DetailsLabel;

// The print preview of one assessment. It reads the assessment through `source` when it loads
// and on "Refresh"; `source` gives nullptr once the main window and its assessment are gone,
// and the report then keeps what it shows and can still be printed. It deletes itself when
// closed. Printing draws the window itself, less its buttons, onto one page.
class ReportWindow final : public QWidget
{
    Q_OBJECT

public:
    using Source = std::function<const Assessment *()>;

    explicit ReportWindow(Source source);

    // The load procedure: texts from the assessment, layout around the task details.
    void Form_Load();

    void cmdPrint_Click();
    void cmdRefresh_Click();
    void cmdClose_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // An element of the lower part, placed at its base top plus the details shift.
    struct Mover
    {
        QWidget *widget;
        int baseTop; // twips
    };
    struct Copy
    {
        QLabel *label;
        Field field;
    };

    void build();
    void layOut(int shift);
    void copyTexts(const Assessment &assessment);
    void printClientArea();

    Source m_source;
    DetailsLabel *m_details = nullptr;
    QLabel *m_workDuration = nullptr;
    QLabel *m_frequency = nullptr;
    QLabel *m_coupling = nullptr;
    QPushButton *m_cmdPrint = nullptr;
    QPushButton *m_cmdRefresh = nullptr;
    QPushButton *m_cmdClose = nullptr;
    QWidget *m_line3 = nullptr;
    std::vector<Mover> m_movers;
    std::vector<Copy> m_copies;
    bool m_centred = false;
};

// "Print Preview": loads a new report into `open` when none is open; an open one only comes to
// the front, keeping the texts of its last load.
ReportWindow *showPrintPreview(QPointer<ReportWindow> &open, ReportWindow::Source source);

} // namespace sarkelo
