#pragma once

// The current sub-task's photos in its record: thumbnails with their captions and sizes, added
// from files (Add Photo… or dropped on the panel), removed, captioned. Every change is one
// undoable step of the document; a file that is not an image changes nothing and is named.

#include "photos.h"

#include <QFrame>
#include <QIcon>

#include <map>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace sarkelo::jobwin {

class JobDocument;

class PhotosPanel final : public QFrame
{
    Q_OBJECT

public:
    explicit PhotosPanel(JobDocument *document, QWidget *parent = nullptr);

    // The sub-task whose photos are shown; -1 for none (nothing can be added then).
    void setRow(int row);
    // Shows the draft as it stands; not an edit of it.
    void refresh();

    // Adds a photo from each file to the sub-task, all in one undoable step. The files that give
    // none are named in one message; the others are added all the same.
    void addFiles(const QStringList &paths);
    // Asks for image files and adds them.
    void addFromDialog();
    // Removes the chosen photo.
    void removeChosen();

    QListWidget *list() const { return m_list; }
    QLineEdit *caption() const { return m_caption; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *removeButton() const { return m_remove; }

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool hasRow() const;
    // Null for a photo whose data holds no picture.
    QIcon thumbnail(const job::Photo &photo);
    void showChosen();
    void editCaption(const QString &text);

    JobDocument *m_document;
    int m_row = -1;
    QLabel *m_title;
    QListWidget *m_list;
    QLineEdit *m_caption;
    QPushButton *m_add;
    QPushButton *m_remove;
    std::vector<job::Photo> m_shown;
    // Decoding a photo takes milliseconds and the panel is refreshed on every keystroke: each
    // image's thumbnail is made once, kept by its shared data.
    std::map<std::shared_ptr<const std::string>, QIcon> m_thumbnails;
    bool m_refreshing = false;
};

} // namespace sarkelo::jobwin
