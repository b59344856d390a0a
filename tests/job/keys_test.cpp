// The job window's keys: the manual's key table against the real actions, whatever the platform
// theme's key scheme, and Alt keys that never collide in the window or its questions.

#include "jobwindow.h"
#include "prompts.h"
#include "qtgtest.h"
#include "recordingprompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSettings>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace sarkelo::jobwin {
namespace {

// Every key of the manual's table, split at its commas.
QStringList documentedKeys()
{
    // The manual's path comes from the SARKELO_MANUAL_HTML macro. A failed open is only reported
    // and the function carries on, so an unreadable manual gives an empty list, and the count
    // check in the test then fails.
    QFile file(QStringLiteral(SARKELO_MANUAL_HTML));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << SARKELO_MANUAL_HTML;
    const QString html = QString::fromUtf8(file.readAll());
    const qsizetype start = html.indexOf(QStringLiteral("<b>Keys.</b>"));
    EXPECT_GE(start, 0) << "the job chapter has no key table";
    // The slice runs from the "Keys." heading to the first closing table tag after it, so rows of
    // any other table in the chapter are not read.
    const QString table = html.mid(start, html.indexOf(QStringLiteral("</table>"), start) - start);
    QStringList keys;
    // Only the first cell of each row is captured, and it must be plain text with no tags. The
    // split is at ", " exactly, so a cell reading "Alt+Up, Alt+Down" adds two keys.
    static const QRegularExpression row(QStringLiteral("<tr><td>([^<]*)</td>"));
    for (const QRegularExpressionMatch &match : row.globalMatch(table)) {
        keys += match.captured(1).split(QStringLiteral(", "));
    }
    return keys;
}

// Which action each documented key belongs to.
const std::map<QString, QString> kActionOfKey{
    {QStringLiteral("Ctrl+N"), QStringLiteral("actNew")},
    {QStringLiteral("Ctrl+O"), QStringLiteral("actOpen")},
    {QStringLiteral("Ctrl+S"), QStringLiteral("actSave")},
    {QStringLiteral("Ctrl+Shift+S"), QStringLiteral("actSaveAs")},
    {QStringLiteral("Ctrl+Z"), QStringLiteral("actUndo")},
    {QStringLiteral("Ctrl+Shift+Z"), QStringLiteral("actRedo")},
    {QStringLiteral("Ctrl+C"), QStringLiteral("actCopy")},
    {QStringLiteral("Ctrl+X"), QStringLiteral("actCut")},
    {QStringLiteral("Ctrl+V"), QStringLiteral("actPaste")},
    {QStringLiteral("Ctrl+Insert"), QStringLiteral("actAddRow")},
    {QStringLiteral("Ctrl+D"), QStringLiteral("actDuplicateRows")},
    {QStringLiteral("Ctrl+Delete"), QStringLiteral("actDeleteRows")},
    {QStringLiteral("Alt+Up"), QStringLiteral("actMoveUp")},
    {QStringLiteral("Alt+Down"), QStringLiteral("actMoveDown")},
    {QStringLiteral("Ctrl+P"), QStringLiteral("actPrint")},
    {QStringLiteral("F1"), QStringLiteral("actManual")},
    {QStringLiteral("Ctrl+Q"), QStringLiteral("actQuit")},
};

// Each test gets a fresh window whose settings and recovery copies live in a temporary folder, and
// whose questions go to the recording prompts.
class KeysTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Pointing user-scope native settings at the scratch folder keeps the window away from the
        // real user's settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.path());
        // The recorder is installed before the window exists, so it is in place for anything the
        // window asks from construction on.
        setPrompts(&recorded);
        JobWindow::Options options;
        options.recoveryDirectory = dir.filePath(QStringLiteral("recovery"));
        window = std::make_unique<JobWindow>(options);
        window->show();
        // An X server without a window manager activates nothing of its own accord.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void TearDown() override
    {
        // The window goes first, while the recorder is still installed, and only then are the
        // prompts cleared.
        window.reset();
        setPrompts(nullptr);
    }

    QTemporaryDir dir;
    RecordingPrompts recorded;
    std::unique_ptr<JobWindow> window;
};

// The test runs under more than one key scheme (see the CMake file); this shows which one. The
// offscreen platform's has no Quit key at all.
TEST_F(KeysTest, RunsUnderTheKeySchemeItWasGiven)
{
    // An unset variable reads as an empty string, which matches only a scheme whose Quit bindings
    // list to nothing, as on the offscreen platform.
    EXPECT_EQ(QKeySequence::listToString(QKeySequence::keyBindings(QKeySequence::Quit)),
              qEnvironmentVariable("SARKELO_TEST_QUIT_KEYS"));
}

TEST_F(KeysTest, EveryDocumentedKeyTriggersItsActionAndTheMenuShowsIt)
{
    const QStringList keys = documentedKeys();
    ASSERT_EQ(keys.size(), static_cast<qsizetype>(kActionOfKey.size()))
        << keys.join(u' ').toStdString();
    // Only the key is under test: the actions' own work (dialogs, quitting) is cut off.
    std::map<QString, std::unique_ptr<QSignalSpy>> spies;
    for (const auto &[key, name] : kActionOfKey) {
        auto *action = window->findChild<QAction *>(name);
        ASSERT_NE(action, nullptr) << name.toStdString();
        // Cutting every connection from triggered stops the actions' real work. Enabling each
        // action matters because a disabled action does not fire on its shortcut.
        QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
        action->setEnabled(true);
        // With one spy per action, each key press is checked against all actions at once, so a key
        // that also fires some other action is caught.
        spies[name] = std::make_unique<QSignalSpy>(action, &QAction::triggered);
    }
    auto *table = window->findChild<QTableView *>(QStringLiteral("taskTable"));
    ASSERT_NE(table, nullptr);
    // Keys are sent to the task table, so the window's shortcuts are reached from the widget a
    // user types in.
    table->setFocus();
    for (const QString &key : keys) {
        SCOPED_TRACE(key.toStdString());
        const auto owner = kActionOfKey.find(key);
        ASSERT_NE(owner, kActionOfKey.end()) << "the manual documents a key no action has";
        auto *action = window->findChild<QAction *>(owner->second);
        // PortableText parses the manual's spelling the same way on every platform, so "Ctrl"
        // always means the Control modifier here.
        const QKeySequence sequence = QKeySequence::fromString(key, QKeySequence::PortableText);
        // Comparing against the action's shortcut checks what the menu displays, not only that the
        // key happens to work.
        EXPECT_EQ(action->shortcut(), sequence)
            << "the menu shows " << action->shortcut().toString().toStdString();
        QTest::keySequence(table, sequence);
        for (const auto &[name, spy] : spies) {
            // After each key, the owning action has exactly one trigger and every other action
            // none. Clearing the counts lets the next key start from zero.
            EXPECT_EQ(spy->count(), name == owner->second ? 1 : 0) << name.toStdString();
            spy->clear();
        }
    }
}

// A sub-task added from the keyboard is where typing goes on, alone: the cell left behind is
// neither current nor highlighted.
TEST_F(KeysTest, CtrlInsertLeavesOnlyTheNewRowsCellSelected)
{
    auto *table = window->findChild<QTableView *>(QStringLiteral("taskTable"));
    ASSERT_NE(table, nullptr);
    table->setFocus();
    // On the new window's job, the first press makes row 0. The current cell is then moved to
    // column 3 of that row, so the second press starts away from column 0.
    QTest::keyClick(table, Qt::Key_Insert, Qt::ControlModifier);
    table->setCurrentIndex(table->model()->index(0, 3));
    QTest::keyClick(table, Qt::Key_Insert, Qt::ControlModifier);
    const QModelIndex current = table->currentIndex();
    // The second sub-task lands at row 1, and the current cell returns to column 0 even though it
    // was at column 3.
    EXPECT_EQ(current.row(), 1);
    EXPECT_EQ(current.column(), 0) << "typing starts at the new sub-task's name";
    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    // A single selected index equal to the current one shows that the cell left at row 0, column 3
    // was deselected.
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), current);
}

// The Alt key of a text, or nothing.
QString altKey(const QString &text)
{
    // For example, "Fre&quency rule:" gives "Alt+Q". A text with no ampersand mnemonic gives an
    // empty string.
    return QKeySequence::mnemonic(text).toString(QKeySequence::PortableText);
}

// Reports each Alt key carried by two texts within one scope. Texts without an Alt key are
// skipped, so they never clash.
void expectUnique(const QStringList &texts, const QString &where)
{
    std::map<QString, QString> owners;
    for (const QString &text : texts) {
        const QString key = altKey(text);
        if (key.isEmpty()) {
            continue;
        }
        // emplace keeps the first owner, so the message can name both the earlier text and the new
        // one.
        const auto [at, added] = owners.emplace(key, text);
        EXPECT_TRUE(added) << where.toStdString() << ": " << key.toStdString() << " is both \""
                           << at->second.toStdString() << "\" and \"" << text.toStdString() << '"';
    }
}

// Each menu is its own scope, and submenus are checked recursively as scopes of their own. A
// submenu's entry text still counts in its parent's list.
void expectUniqueInMenu(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        texts.append(action->text());
        if (action->menu()) {
            expectUniqueInMenu(action->menu());
        }
    }
    expectUnique(texts, menu->title());
}

TEST_F(KeysTest, AltKeysAreUniqueInTheWindowAndInEachMenu)
{
    // The menu titles and every labelled control share the window's Alt keys.
    QStringList texts;
    // Menu bar titles join the window's scope, while each menu's entries are checked separately.
    for (const QAction *action : window->menuBar()->actions()) {
        texts.append(action->text());
        expectUniqueInMenu(action->menu());
    }
    for (const QLabel *label : window->findChildren<QLabel *>()) {
        // A label counts only when it has a buddy, since a label's Alt key moves focus only to its
        // buddy.
        if (label->buddy()) {
            texts.append(label->text());
        }
    }
    for (const QAbstractButton *button : window->findChildren<QAbstractButton *>()) {
        texts.append(button->text());
    }
    for (const QGroupBox *box : window->findChildren<QGroupBox *>()) {
        texts.append(box->title());
    }
    for (const QTabBar *tabs : window->findChildren<QTabBar *>()) {
        for (int index = 0; index < tabs->count(); ++index) {
            texts.append(tabs->tabText(index));
        }
    }
    // These presence checks make sure menus and form labels were actually collected, so the
    // uniqueness check cannot pass on a list that misses them.
    EXPECT_TRUE(texts.contains(QStringLiteral("&File")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Fre&quency rule:")))
        << "the frequency rule has Alt+Q";
    expectUnique(texts, QStringLiteral("the job window"));
}

// Opens one of the real questions, reads its buttons and answers it with Escape.
QStringList buttonsOf(const std::function<void()> &ask)
{
    QStringList texts;
    // ask() runs the question's own modal loop and does not return until it closes. The timer,
    // ticking every 10 ms, fires inside that loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&poll, &texts] {
        // Until a message box is the active modal widget, a tick does nothing. Once one is found,
        // polling stops so the buttons are read only once.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            return;
        }
        poll.stop();
        for (const QAbstractButton *button : box->buttons()) {
            texts.append(button->text());
        }
        // reject answers as Escape would, which ends the modal loop so ask() returns.
        box->reject();
    });
    poll.start(10);
    ask();
    return texts;
}

TEST_F(KeysTest, EveryButtonOfEveryQuestionHasItsOwnAltKey)
{
    // With no recorder installed, prompts() gives the real dialogs, as the call below relies on.
    setPrompts(nullptr); // the real questions
    Prompts &real = prompts();
    // The two askOverwrite entries differ only in their last flag, so the buttons of both variants
    // are checked.
    const std::map<QString, std::function<void()>> questions{
        {QStringLiteral("save"), [&] { real.askSave(window.get(), QStringLiteral("Job")); }},
        {QStringLiteral("units"),
         [&] { real.askUnits(window.get(), QStringLiteral("metric"), QStringLiteral("US")); }},
        {QStringLiteral("overwrite"),
         [&] { real.askOverwrite(window.get(), QStringLiteral("Job"), false); }},
        {QStringLiteral("save again"),
         [&] { real.askOverwrite(window.get(), QStringLiteral("Job"), true); }},
        {QStringLiteral("restore"), [&] { real.askRestore(window.get(), QStringLiteral("Job")); }},
        {QStringLiteral("draft"),
         [&] { real.askDraftOverJob(window.get(), QStringLiteral("Job"), 2); }},
        {QStringLiteral("about"),
         [&] { real.showAbout(window.get(), QStringLiteral("About"), QStringLiteral("Text")); }},
        {QStringLiteral("error"),
         [&] { real.showError(window.get(), QStringLiteral("Error"), QStringLiteral("Text")); }},
    };
    for (const auto &[name, ask] : questions) {
        SCOPED_TRACE(name.toStdString());
        const QStringList texts = buttonsOf(ask);
        // An empty list means no message box became the active modal widget, so the poll never
        // read or answered one.
        ASSERT_FALSE(texts.isEmpty()) << "the question did not show";
        for (const QString &text : texts) {
            EXPECT_FALSE(altKey(text).isEmpty()) << text.toStdString() << " has no Alt key";
        }
        expectUnique(texts, name);
    }
    // Beyond being distinct, the save question's buttons must carry exactly these labels: Alt+S,
    // Alt+D and Alt+C.
    const QStringList save = buttonsOf([&] { real.askSave(window.get(), QStringLiteral("Job")); });
    EXPECT_TRUE(save.contains(QStringLiteral("&Save")) && save.contains(QStringLiteral("&Discard"))
                && save.contains(QStringLiteral("&Cancel")))
        << save.join(u' ').toStdString();
    // The recorder is put back for the rest of the fixture, matching the state SetUp left.
    setPrompts(&recorded);
}

} // namespace
} // namespace sarkelo::jobwin
