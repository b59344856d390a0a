#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace sarkelo {

// The About window. It does not own the main window, but it owns the protocol between them:
// opening it disables the main window, and whenever it closes, however the close was asked for,
// it enables the main window again and brings it to the front. It deletes itself when closed.
//
// It is a top-level window of its own, never a child of the main window: a child would be
// disabled with the main window.
class AboutWindow final : public QWidget
{
    Q_OBJECT

public:
    // Disables the main window and shows a new About window over it.
    static AboutWindow *open(QWidget *mainWindow);

    // The load procedure: the description headed by the version, and the title.
    void Form_Load();

    void cmdOk_Click();

    // Both labels of the "Visit us at:" line share this; either opens the web site.
    void Label_Click(int index);

    // The description exactly as the window was given it, with its CR LF line ends; the text box
    // shows it with plain line breaks.
    QString aboutText() const { return m_aboutText; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit AboutWindow(QWidget *mainWindow);

    void Form_QueryUnload();
    void showMainWindow();
    void fitDescription();

    QPointer<QWidget> m_mainWindow;
    QLabel *m_picOrvenna = nullptr;
    QPlainTextEdit *m_txtAbout = nullptr;
    QPushButton *m_cmdOk = nullptr;
    QString m_aboutText;
};

} // namespace sarkelo
