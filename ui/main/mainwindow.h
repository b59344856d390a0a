#pragma once

#include "assessment.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <memory>

class QLineEdit;
class QPlainTextEdit;

namespace sarkelo {

class GroupFrame;
class OptionButton;
class ReportWindow;
class TabStrip;
class TextField;
class UpDown;

// The calculator window frmMain. It owns the assessment, shows its fields, selections, enabled
// flags and visible page, and forwards every user action to the assessment's entry point for
// that control and event. It computes nothing itself.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    MainWindow();
    ~MainWindow() override;

    const Assessment &assessment() const { return m_assessment; }

    void cmdPrintPreview_Click();
    void mnuOpenHelp_Click();
    void mnuAbout_Click();

private:
    class Host;
    friend class Host;

    void buildLayout();
    void buildMenu();
    void connectControls();
    void showAll();

    void showField(Field field);
    void showSelection(Option option);
    void showEnabled(Control control);
    void showPage(int page);
    bool filterKey(Field field, const QKeyEvent &event);
    // Takes a paste that would leave the field too long to lay out at once, as the field shows
    // it; returns false to let the field take any other.
    bool takeLongPaste(Field field, QPlainTextEdit &text, const QString &pasted);

    std::unique_ptr<Host> m_host;
    Assessment m_assessment;

    std::array<QWidget *, kFieldCount> m_fields{};
    std::array<OptionButton *, kOptionCount> m_options{};
    std::array<QWidget *, kControlCount> m_controls{};
    std::array<QWidget *, kPageCount> m_pages{};
    TabStrip *m_tabStrip = nullptr;
    UpDown *m_spinner = nullptr;
    bool m_showingField = false;
    bool m_centred = false;
    QPointer<ReportWindow> m_report;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace sarkelo
