/*
 * Shows the photos of one sub-task of a JobDocument's draft and turns each user action into a
 * document edit. Every change copies the whole draft, alters the current row's photos and hands
 * the copy back through edit or editField. The document's changed signal then calls refresh, which
 * rebuilds the list only when the photos' shared data differ from m_shown and otherwise only
 * updates the item texts. m_shown is the snapshot that selection, caption and removal indices
 * refer to. Thumbnails are decoded once per shared data pointer and dropped once no row holds that
 * pointer.
 */
#include "photospanel.h"

#include "jobdocument.h"
#include "jobfile.h"
#include "photofile.h"
#include "prompts.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QUrl>

#include <algorithm>

namespace sarkelo::jobwin {
namespace {

constexpr int kThumbnailSide = 128;
// Typing a caption merges into one undo step per photo, apart from the notes' steps.
constexpr int kCaptionFieldBase = 1'000'000;
// A caption's field id is kCaptionFieldBase + row × kCaptionFieldsPerRow + photo index: row 2,
// photo 3 gives 1,000,000 + 20,000 + 3 = 1,020,003. Ids stay distinct between photos only while a
// row holds fewer than 10,000 of them.
constexpr int kCaptionFieldsPerRow = 10'000;

// Empty for a null mime or one without URLs; URLs that are not local files are skipped. The suffix
// test is case-sensitive.
QStringList localFiles(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls()) {
        return paths;
    }
    for (const QUrl &url : mime->urls()) {
        // A job file dropped here is the window's to open.
        if (url.isLocalFile() && !url.toLocalFile().endsWith(fromView(job::kFileSuffix))) {
            paths.append(url.toLocalFile());
        }
    }
    return paths;
}

// A photo whose data holds no picture is named, and said to be so.
QString itemText(const job::Photo &photo, bool shown)
{
    // Two lines (caption, then size), or three when the image cannot be shown; the list's grid
    // height leaves room for three.
    return QString::fromStdString(photo.caption) + u'\n' + photoSizeText(photo)
           + (shown ? QString() : QStringLiteral("\nits image cannot be shown"));
}

// Counts every sub-task's photos, not only the current row's, because the limit that addFiles
// checks it against covers the whole job.
std::size_t jobPhotoBytes(const Draft &draft)
{
    std::size_t total = 0;
    for (const TaskRow &row : draft.rows) {
        for (const job::Photo &photo : row.photos) {
            total += photo.bytes();
        }
    }
    return total;
}

} // namespace

// The child widgets are made without parents and are parented by the grid layout below. Connecting
// to changed makes any document change, undo included, refresh the panel; the last call shows the
// starting state.
PhotosPanel::PhotosPanel(JobDocument *document, QWidget *parent)
    : QFrame(parent)
    , m_document(document)
    , m_title(new QLabel)
    , m_list(new QListWidget)
    , m_caption(new QLineEdit)
    , m_add(new QPushButton(QStringLiteral("Add Photo\u2026")))
    , m_remove(new QPushButton(QStringLiteral("Remove Photo")))
{
    setObjectName(QStringLiteral("photosPanel"));
    setAccessibleName(QStringLiteral("Sub-task photos"));
    setAcceptDrops(true);
    m_title->setObjectName(QStringLiteral("photosTitle"));
    m_title->setWordWrap(true);
    m_list->setObjectName(QStringLiteral("photoList"));
    m_list->setAccessibleName(QStringLiteral("Photos"));
    m_list->setViewMode(QListView::IconMode);
    m_list->setMovement(QListView::Static);
    m_list->setResizeMode(QListView::Adjust);
    m_list->setWrapping(true);
    m_list->setWordWrap(true);
    m_list->setIconSize(QSize(kThumbnailSide, kThumbnailSide));
    // Each cell holds the thumbnail plus three text lines and a margin: with a 16 px font, 128 + 3
    // × 16 + 8 = 184 px high, and 188 px wide.
    m_list->setGridSize(
        QSize(kThumbnailSide + 60, kThumbnailSide + 3 * fontMetrics().height() + 8));
    // Tall enough for one full row of cells.
    m_list->setMinimumHeight(m_list->gridSize().height() + 8);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Files dropped on the list are the panel's to take.
    m_list->setAcceptDrops(false);
    m_list->setDragEnabled(false);
    m_caption->setObjectName(QStringLiteral("photoCaption"));
    m_caption->setAccessibleName(QStringLiteral("Photo caption"));
    m_add->setObjectName(QStringLiteral("btnAddPhoto"));
    m_remove->setObjectName(QStringLiteral("btnRemovePhoto"));

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_title, 0, 0, 1, 4);
    layout->addWidget(m_list, 1, 0, 1, 4);
    layout->addWidget(m_add, 2, 0);
    layout->addWidget(m_remove, 2, 1);
    auto *captionLabel = new QLabel(QStringLiteral("Caption:"));
    captionLabel->setBuddy(m_caption);
    layout->addWidget(captionLabel, 2, 2);
    layout->addWidget(m_caption, 2, 3);
    layout->setColumnStretch(3, 1);

    connect(m_add, &QPushButton::clicked, this, &PhotosPanel::addFromDialog);
    connect(m_remove, &QPushButton::clicked, this, &PhotosPanel::removeChosen);
    connect(m_list, &QListWidget::currentRowChanged, this, &PhotosPanel::showChosen);
    connect(m_caption, &QLineEdit::textEdited, this, &PhotosPanel::editCaption);
    connect(m_document, &JobDocument::changed, this, &PhotosPanel::refresh);
    refresh();
}

// False for -1, and also for an index past the draft's rows, so a row that has since been removed
// stops every edit instead of indexing out of range.
bool PhotosPanel::hasRow() const
{
    return m_row >= 0 && m_row < m_document->draft().rows.size();
}

void PhotosPanel::setRow(int row)
{
    // Not checked here; hasRow guards every later use of m_row.
    m_row = row;
    refresh();
}

// The cache is keyed by the shared_ptr itself, so it compares pointers, not bytes: copies of the
// draft that share a photo's data hit the cache, while two photos with equal bytes in separate
// strings are decoded separately. A failed decode is cached as a null icon, so it is not tried
// again.
QIcon PhotosPanel::thumbnail(const job::Photo &photo)
{
    const auto found = m_thumbnails.find(photo.data);
    if (found != m_thumbnails.end()) {
        return found->second;
    }
    const QImage image = output::photoImage(photo);
    QIcon icon
        = image.isNull()
              ? QIcon()
              : QIcon(QPixmap::fromImage(image.scaled(
                  kThumbnailSide, kThumbnailSide, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_thumbnails.emplace(photo.data, icon);
    return icon;
}

void PhotosPanel::refresh()
{
    // While set, editCaption ignores text changes, so updating the caption field during a refresh
    // is never taken for an edit.
    m_refreshing = true;
    const Draft &draft = m_document->draft();
    const bool row = hasRow();
    const std::vector<job::Photo> photos
        = row ? draft.rows.at(m_row).photos : std::vector<job::Photo>();
    m_title->setText(
        row ? QStringLiteral("Photos (%1): add them with Add Photo\u2026 or drop image files here.")
                  .arg(photos.size())
            : QStringLiteral("Photos: choose a sub-task in the table first."));
    // The list is made again only when its photos change: a caption typed keeps the choice.
    const bool samePhotos
        = photos.size() == m_shown.size()
          && std::equal(photos.begin(),
                        photos.end(),
                        m_shown.begin(),
                        [](const auto &a, const auto &b) { return a.data == b.data; });
    // The list's signals are blocked while it is rebuilt, so currentRowChanged does not reach
    // showChosen halfway through. The old choice is clamped to the new count: with 4 photos and
    // the last chosen (3), removing one gives clamp(3, 0, 2) = 2. With no earlier choice (-1), the
    // first photo is chosen.
    if (!samePhotos) {
        const int chosen = m_list->currentRow();
        const QSignalBlocker quiet(m_list);
        m_list->clear();
        for (const job::Photo &photo : photos) {
            const QIcon icon = thumbnail(photo);
            const QString text = itemText(photo, !icon.isNull());
            auto *item = new QListWidgetItem(
                icon.isNull() ? style()->standardIcon(QStyle::SP_MessageBoxWarning) : icon, text);
            item->setToolTip(text);
            m_list->addItem(item);
        }
        if (!photos.empty()) {
            m_list->setCurrentRow(std::clamp(chosen, 0, static_cast<int>(photos.size()) - 1));
        }
    } else {
        // The same photos in the same order: only the texts can differ, typically a changed
        // caption, so items and selection stay as they are.
        for (std::size_t i = 0; i < photos.size(); ++i) {
            QListWidgetItem *item = m_list->item(static_cast<int>(i));
            const QString text = itemText(photos[i], !thumbnail(photos[i]).isNull());
            item->setText(text);
            item->setToolTip(text);
        }
    }
    // Kept after the comparison above: showChosen and the next refresh read this copy, not the
    // draft.
    m_shown = photos;
    // Thumbnails of photos no longer in the job are let go.
    for (auto it = m_thumbnails.begin(); it != m_thumbnails.end();) {
        // Each row of the whole draft is searched, so the thumbnails of other sub-tasks survive
        // switching rows; only data held by no photo at all is let go.
        const bool used = std::any_of(draft.rows.begin(), draft.rows.end(), [&](const TaskRow &r) {
            return std::any_of(r.photos.begin(), r.photos.end(), [&](const job::Photo &p) {
                return p.data == it->first;
            });
        });
        it = used ? std::next(it) : m_thumbnails.erase(it);
    }
    m_add->setEnabled(row);
    // Called directly because the blocked list signals did not call it during the rebuild.
    showChosen();
    m_refreshing = false;
}

void PhotosPanel::showChosen()
{
    // Reads m_shown, which matches the list's items. Nothing is chosen when the list is empty or
    // has no current row.
    const int chosen = m_list->currentRow();
    const bool any = chosen >= 0 && static_cast<std::size_t>(chosen) < m_shown.size();
    m_remove->setEnabled(any);
    m_caption->setEnabled(any);
    const QString caption
        = any ? QString::fromStdString(m_shown[static_cast<std::size_t>(chosen)].caption)
              : QString();
    // While the user types, the refresh that follows each keystroke brings back the same text;
    // skipping setText then leaves the caret where it is.
    if (m_caption->text() != caption) {
        const QSignalBlocker quiet(m_caption);
        m_caption->setText(caption);
    }
}

void PhotosPanel::editCaption(const QString &text)
{
    const int chosen = m_list->currentRow();
    // The index is checked again against the draft's copy below, since the list can be out of step
    // with the draft.
    if (m_refreshing || !hasRow() || chosen < 0) {
        return;
    }
    Draft after = m_document->draft();
    auto &photos = after.rows[m_row].photos;
    if (static_cast<std::size_t>(chosen) >= photos.size()) {
        return;
    }
    photos[static_cast<std::size_t>(chosen)].caption = text.toStdString();
    // Passing the whole modified draft with a per-photo field id lets the document merge
    // successive keystrokes on one photo's caption.
    m_document->editField(kCaptionFieldBase + m_row * kCaptionFieldsPerRow + chosen,
                          after,
                          QStringLiteral("Edit photo caption"));
}

void PhotosPanel::addFiles(const QStringList &paths)
{
    if (!hasRow() || paths.isEmpty()) {
        return;
    }
    Draft after = m_document->draft();
    // The running total starts from the whole job and grows with each photo taken, so each file is
    // checked against what the earlier files already added. A file that would pass the limit is
    // refused, while a smaller one after it can still fit.
    std::size_t total = jobPhotoBytes(after);
    QStringList refused;
    int added = 0;
    for (const QString &path : paths) {
        const QString name = QDir::toNativeSeparators(path);
        auto made = photoFromFile(path);
        if (const auto *why = std::get_if<QString>(&made)) {
            refused.append(QStringLiteral("%1 %2.").arg(name, *why));
            continue;
        }
        auto &photo = std::get<job::Photo>(made);
        if (total + photo.bytes() > job::kMaxJobPhotoBytes) {
            refused.append(QStringLiteral("%1 would take the job's photos past the %2 MiB a job "
                                          "may hold.")
                               .arg(name)
                               .arg(job::kMaxJobPhotoBytes >> 20));
            continue;
        }
        total += photo.bytes();
        after.rows[m_row].photos.push_back(std::move(photo));
        ++added;
    }
    // All files taken go in one edit, so one undo removes them all; with none taken the document
    // is left untouched.
    if (added > 0) {
        m_document->edit(after,
                         added == 1 ? QStringLiteral("Add photo")
                                    : QStringLiteral("Add %1 photos").arg(added),
                         m_row);
        // The new photos were appended to the row, so the last item is the last photo added.
        m_list->setCurrentRow(m_list->count() - 1);
    }
    // Shown after the edit: refused files never hold back the ones that were added.
    if (!refused.isEmpty()) {
        prompts().showError(this,
                            QStringLiteral("Add Photo"),
                            (refused.size() == 1
                                 ? QStringLiteral("No photo was added from this file:\n")
                                 : QStringLiteral("No photo was added from these files:\n"))
                                + refused.join(u'\n'));
    }
}

void PhotosPanel::addFromDialog()
{
    if (!hasRow()) {
        return;
    }
    // The dialog opens in the job file's folder, or in the home folder for a job never saved. A
    // cancelled dialog gives an empty list, which addFiles ignores.
    const QString folder = m_document->path().isEmpty()
                               ? QDir::homePath()
                               : QFileInfo(m_document->path()).absolutePath();
    addFiles(prompts().imageFileNames(this, folder));
}

void PhotosPanel::removeChosen()
{
    const int chosen = m_list->currentRow();
    if (!hasRow() || chosen < 0) {
        return;
    }
    Draft after = m_document->draft();
    auto &photos = after.rows[m_row].photos;
    if (static_cast<std::size_t>(chosen) >= photos.size()) {
        return;
    }
    // The index was checked against the draft's copy just above, so the erase stays in range.
    photos.erase(photos.begin() + chosen);
    m_document->edit(after, QStringLiteral("Remove photo"), m_row);
}

void PhotosPanel::dragEnterEvent(QDragEnterEvent *event)
{
    // Accepted only when a sub-task is chosen and the drag carries at least one local file that is
    // not a job file; anything else is left unaccepted.
    if (hasRow() && !localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void PhotosPanel::dragMoveEvent(QDragMoveEvent *event)
{
    if (hasRow() && !localFiles(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    }
}

void PhotosPanel::dropEvent(QDropEvent *event)
{
    // Read again from the drop itself, since the drag can have changed since it entered.
    const QStringList paths = localFiles(event->mimeData());
    if (!hasRow() || paths.isEmpty()) {
        return;
    }
    event->acceptProposedAction();
    addFiles(paths);
}

} // namespace sarkelo::jobwin
