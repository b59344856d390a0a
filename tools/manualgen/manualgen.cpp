// sarkelo_manualgen MANUAL.html IMAGES_DIR OUTPUT.pdf
//
// Typesets the manual into an A4 PDF with Qt's rich-text engine: the HTML's pages are laid out
// at 96 dpi, the comment <!--contents--> is replaced by a table of contents with the page of
// every <h1> and <h2>, and each page but the first gets a footer with the document's <title>
// and the page number. <img src="NAME"> refers to a picture in IMAGES_DIR. The comment
// <!--conditions--> becomes the list of conditions under which the equation does not apply,
// from the engine's one table, so that the manual and the programs name the same ones; the
// comment <!--limits--> becomes the table of the limits the programs hold to, from the constants
// they are built with.

#include <QAbstractTextDocumentLayout>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

#include <conditions.h>
#include <cstdio>
#include <csvreader.h>
#include <job.h>
#include <jobfileread.h>
#include <photos.h>
#include <printable.h>
#include <utility>

namespace {

// A4 at 96 dpi, the resolution the layout works in; the painter scales it to the PDF.
constexpr qreal kPageWidth = 793.7;
constexpr qreal kPageHeight = 1122.5;
constexpr qreal kMargin = 68;       // 18 mm on every side
constexpr qreal kFooterBase = 1070; // baseline of the footer, inside the bottom margin

const char kStyle[] = R"(
    body { font-family: 'Liberation Sans'; font-size: 10.5pt; color: #1e1e1e; }
    h1 { font-size: 19pt; color: #1d5f86; margin-top: 0px; margin-bottom: 10px; }
    h2 { font-size: 13pt; color: #1d5f86; margin-top: 16px; margin-bottom: 6px; }
    h3 { font-size: 11pt; margin-top: 10px; margin-bottom: 4px; }
    p, li { margin-top: 0px; margin-bottom: 6px; line-height: 120%; }
    table.data { border-collapse: collapse; margin-bottom: 8px; }
    table.data td, table.data th { border: 1px solid #9aa6b2; padding: 3px; }
    table.data th { background-color: #e4ecf2; }
    .formula { font-family: 'Liberation Serif'; font-size: 12pt; }
    .screen { font-family: 'Liberation Mono'; }
    .note { background-color: #fff6e0; }
    .toc1 { font-weight: bold; }
    .ref { margin-left: 24px; text-indent: -24px; margin-bottom: 8px; }
)";

int fail(const QString &message)
{
    std::fprintf(stderr, "sarkelo_manualgen: %s\n", qPrintable(message));
    return 1;
}

struct Heading
{
    int level;
    QString text;
    int page; // 1 is the title page
};

QList<Heading> headings(QTextDocument &document)
{
    QList<Heading> found;
    document.pageCount(); // lays the whole document out; it is otherwise laid out on demand
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const int level = block.blockFormat().headingLevel();
        if ((level == 1 || level == 2) && block.layout()->lineCount() > 0) {
            // The first line, not the block: a heading pushed to the next page leaves its top
            // margin behind on the previous one.
            const qreal top = block.layout()->position().y() + block.layout()->lineAt(0).y();
            found.append({level, block.text().simplified(), int(top / kPageHeight) + 1});
        }
    }
    return found;
}

QString contentsTable(const QList<Heading> &entries)
{
    QString html = QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"2\">");
    for (const Heading &entry : entries) {
        const bool chapter = entry.level == 1;
        html += QStringLiteral("<tr><td%1>%2%3</td><td align=\"right\"%1>%4</td></tr>")
                    .arg(chapter ? QStringLiteral(" class=\"toc1\" style=\"padding-top: 6px\"")
                                 : QString(),
                         chapter ? QString() : QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;"),
                         entry.text.toHtmlEscaped())
                    .arg(entry.page);
    }
    return html + QStringLiteral("</table>");
}

void layOut(QTextDocument &document, const QString &html, const QString &imagesDir)
{
    document.clear();
    document.setDefaultStyleSheet(QString::fromLatin1(kStyle));
    document.setDefaultFont(QFont(QStringLiteral("Liberation Sans"), 10));
    document.setDocumentMargin(kMargin);
    document.setPageSize(QSizeF(kPageWidth, kPageHeight));
    const QDir images(imagesDir);
    for (const QString &name :
         images.entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")})) {
        document.addResource(
            QTextDocument::ImageResource, QUrl(name), QImage(images.filePath(name)));
    }
    document.setHtml(html);
}

// The engine's conditions as the manual's list: clauses ending in ";", the last in ".".
QString conditionsList()
{
    QString list = QStringLiteral("<ul>\n");
    const auto table = sarkelo::job::conditionTable();
    for (std::size_t i = 0; i < table.size(); ++i) {
        const std::string_view clause = table[i].manual;
        list += QStringLiteral("<li>")
                + QString::fromUtf8(clause.data(), static_cast<qsizetype>(clause.size()))
                      .toHtmlEscaped()
                + (i + 1 == table.size() ? QStringLiteral(".") : QStringLiteral(";"))
                + QStringLiteral("</li>\n");
    }
    return list + QStringLiteral("</ul>\n");
}

QString bytesText(std::size_t bytes)
{
    return QStringLiteral("%1 MiB").arg(bytes >> 20U);
}

// The limits that bad or hostile input meets, each with its reason.
QString limitsTable()
{
    using sarkelo::cli::CsvReader;
    namespace job = sarkelo::job;
    const std::pair<QString, QString> rows[] = {
        {QStringLiteral("job file"),
         bytesText(job::kMaxFileBytes)
             + QStringLiteral(
                 ", a regular file only: a wrong file (a disk image, a device, a log) is refused "
                 "by its size or kind before it is read, and whitespace and texts inside a job "
                 "are bounded with it")},
        {QStringLiteral("structure of a job file"),
         QStringLiteral("%1 levels deep, %2 values: a job nests four levels and holds a few "
                        "thousand; a file of nothing but brackets would build millions")
             .arg(job::kMaxJsonDepth)
             .arg(QLocale(QLocale::English).toString(qulonglong{job::kMaxJsonValues}))},
        {QStringLiteral("sub-tasks in a job"),
         QStringLiteral("%1: more is a task list for <code>batch</code>").arg(job::kMaxTasks)},
        {QStringLiteral("photos"),
         QStringLiteral("%1 px on the long side (larger pictures are scaled down), %2 each and "
                        "%3 for a job: a job of twenty photos stays quick to open and save")
             .arg(job::kMaxPhotoSide)
             .arg(bytesText(job::kMaxPhotoBytes), bytesText(job::kMaxJobPhotoBytes))},
        {QStringLiteral("a task list's cell"),
         bytesText(CsvReader::kMaxField)
             + QStringLiteral(": a stray quote cannot swallow the rest of the file")},
        {QStringLiteral("a task list's row"),
         QStringLiteral("%1 columns and %2, checked as the cells arrive: a row of a million "
                        "short cells is refused before it fills memory")
             .arg(CsvReader::kMaxColumns)
             .arg(bytesText(CsvReader::kMaxRecord))},
        {QStringLiteral("names and titles shown"),
         QStringLiteral("%1 characters, then an ellipsis (window and report); the file and the "
                        "JSON keep them whole")
             .arg(job::kShownNameChars)},
        {QStringLiteral("notes shown"),
         QStringLiteral("whole up to %1 characters with no run of more than %2 without a space; "
                        "longer notes show their first %3 characters and their length: laying "
                        "out a longer run would stall the window or the report")
             .arg(QLocale(QLocale::English).toString(qulonglong{job::kNotesShownWholeChars}))
             .arg(QLocale(QLocale::English).toString(qulonglong{job::kLongestRun}))
             .arg(QLocale(QLocale::English).toString(qulonglong{job::kShownNotesChars}))},
        {QStringLiteral("a spreadsheet cell"),
         QStringLiteral("%1 characters, the most a cell holds; a longer text ends in an ellipsis")
             .arg(QLocale(QLocale::English).toString(qulonglong{job::kCellChars}))},
    };
    QString table
        = QStringLiteral("<table class=\"data\" width=\"100%\"><tr><th align=\"left\">What</th>"
                         "<th align=\"left\">Limit, and why</th></tr>\n");
    for (const auto &[what, limit] : rows) {
        table += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>\n").arg(what, limit);
    }
    return table + QStringLiteral("</table>\n");
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 4) {
        return fail(QStringLiteral("usage: sarkelo_manualgen MANUAL.html IMAGES_DIR OUTPUT.pdf"));
    }

    QFile source(args.at(1));
    if (!source.open(QIODevice::ReadOnly)) {
        return fail(QStringLiteral("cannot read %1").arg(args.at(1)));
    }
    QString html = QString::fromUtf8(source.readAll());
    html.replace(QStringLiteral("<!--conditions-->"), conditionsList());
    html.replace(QStringLiteral("<!--limits-->"), limitsTable());
    const QString marker = QStringLiteral("<!--contents-->");
    if (!html.contains(marker)) {
        return fail(QStringLiteral("%1 has no %2").arg(args.at(1), marker));
    }

    // The contents take the same room whatever their page numbers: the first pass, without
    // them, finds the headings; the next places the table and its numbers; one more confirms.
    QTextDocument document;
    QList<Heading> entries;
    bool settled = false;
    for (int pass = 0; pass < 4 && !settled; ++pass) {
        QString withContents = html;
        withContents.replace(marker, contentsTable(entries));
        layOut(document, withContents, args.at(2));
        const QList<Heading> placed = headings(document);
        settled = pass > 0 && placed.size() == entries.size();
        for (qsizetype i = 0; settled && i < placed.size(); ++i) {
            settled = placed[i].page == entries[i].page;
        }
        entries = placed;
    }
    if (!settled) {
        return fail(QStringLiteral("the page numbers of the contents do not settle"));
    }
    if (entries.isEmpty()) {
        return fail(QStringLiteral("the manual has no headings"));
    }

    const QString footer = document.metaInformation(QTextDocument::DocumentTitle);
    const int pages = document.pageCount();

    QPdfWriter writer(args.at(3));
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setTitle(footer);
    writer.setCreator(QStringLiteral("Orvenna"));

    QPainter painter;
    if (!painter.begin(&writer)) {
        return fail(QStringLiteral("cannot write %1").arg(args.at(3)));
    }
    const qreal scale = writer.width() / kPageWidth;
    QFont footerFont(QStringLiteral("Liberation Sans"));
    footerFont.setPixelSize(11);

    for (int page = 0; page < pages; ++page) {
        if (page > 0) {
            writer.newPage();
        }
        painter.save();
        painter.scale(scale, scale);
        painter.save();
        painter.translate(0, -page * kPageHeight);
        document.drawContents(&painter, QRectF(0, page * kPageHeight, kPageWidth, kPageHeight));
        painter.restore();
        if (page > 0) {
            painter.setPen(QPen(QColor(0x9a, 0xa6, 0xb2), 0.75));
            painter.drawLine(QPointF(kMargin, kFooterBase - 16),
                             QPointF(kPageWidth - kMargin, kFooterBase - 16));
            painter.setFont(footerFont);
            painter.setPen(QColor(0x50, 0x5a, 0x64));
            const QRectF line(kMargin, kFooterBase - 12, kPageWidth - 2 * kMargin, 16);
            painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, footer);
            painter.drawText(line,
                             Qt::AlignRight | Qt::AlignVCenter,
                             QStringLiteral("Page %1 of %2").arg(page + 1).arg(pages));
        }
        painter.restore();
    }
    if (!painter.end()) {
        return fail(QStringLiteral("cannot finish %1").arg(args.at(3)));
    }
    return 0;
}
