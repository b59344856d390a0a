#include "xlsxoutput.h"

#include "bandcolours.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <figures.h>
#include <printable.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <xlsxwriter.h>

namespace sarkelo::output {

namespace {
constexpr std::uint32_t kMaxRows = 1'048'576;
// Column widths in characters: wide enough for the longest cell within reason, so that a long
// note wraps rather than pushing every other column off the page.
constexpr std::size_t kNarrowest = 6;
constexpr std::size_t kWidest = 48;
constexpr double kLineHeight = 15; // points, a line of the default font

void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
    }
}

const char *numberFormat(job::Figure figure)
{
    switch (figure) {
    case job::Figure::Multiplier:
        return "0.000";
    case job::Figure::Limit:
    case job::Figure::Index:
        return "0.00";
    case job::Figure::Count:
        return "0";
    case job::Figure::Date:
        return "yyyy-mm-dd";
    default:
        return nullptr; // General: a measurement shows as it was typed
    }
}

// What a spreadsheet cell holds for a figure: a weight limit rounded down and an index up, as
// every output shows them, so that the cell shows what a practitioner may act on, and a sum, a
// filter or a comparison in the sheet works on the same figure. A number format alone would
// round to the nearest, showing 1.004 as 1.00. CSV and JSON keep every digit.
double shown(double value, job::Figure figure)
{
    if (!std::isfinite(value)) {
        return value;
    }
    switch (figure) {
    case job::Figure::Limit:
        return figures::shownValue(value, figures::Kind::Limit);
    case job::Figure::Index:
        return figures::shownValue(value, figures::Kind::Index);
    default:
        return value;
    }
}

// The characters a number takes as the sheet shows it.
std::size_t shownWidth(double value, job::Figure figure)
{
    switch (figure) {
    case job::Figure::Multiplier:
        return figures::shownText(value, figures::Kind::Multiplier).size();
    case job::Figure::Limit:
        return figures::shownText(value, figures::Kind::Limit).size();
    case job::Figure::Index:
        return figures::shownText(value, figures::Kind::Index).size();
    default:
        return std::min<std::size_t>(numberText(value).size(), 11); // General's longest
    }
}

// "2026-12-13" as a date; nothing for any other text.
std::optional<lxw_datetime> dateOf(std::string_view text)
{
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
        return std::nullopt;
    }
    int parts[3] = {};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int i = 0; i < 3; ++i) {
        const char *first = text.data() + starts[i];
        const char *last = first + lengths[i];
        const auto [ptr, error] = std::from_chars(first, last, parts[i]);
        if (error != std::errc() || ptr != last) {
            return std::nullopt;
        }
    }
    if (parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) {
        return std::nullopt;
    }
    lxw_datetime date{};
    date.year = parts[0];
    date.month = parts[1];
    date.day = parts[2];
    return date;
}

// The band colour of a cell: a band's word, or an index by the five bands.
std::optional<std::uint32_t> textFill(job::Figure figure, std::string_view text)
{
    if (figure == job::Figure::Band5) {
        if (const auto band = job::wordOf<job::Band5>(text)) {
            return bandRgb(*band).hex();
        }
    } else if (figure == job::Figure::Band1994) {
        if (const auto band = job::wordOf<job::Band1994>(text)) {
            return bandRgb(*band).hex();
        }
    }
    return std::nullopt;
}

// The lines a text takes wrapped at `width` characters, words kept whole, its own line breaks
// kept.
std::size_t wrappedLines(std::string_view text, std::size_t width)
{
    std::size_t lines = 1;
    std::size_t used = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", at), text.size());
        const std::size_t word = end - at;
        if (used > 0 && used + 1 + word > width) {
            ++lines;
            used = word;
        } else {
            used += (used > 0 ? 1 : 0) + word;
        }
        if (end < text.size() && text[end] == '\n') {
            ++lines;
            used = 0;
        }
        at = end + 1;
    }
    return lines;
}

// A text that needs more than one line wraps in its cell.
bool wraps(std::string_view text)
{
    return text.size() > kWidest || text.find('\n') != std::string_view::npos;
}

// A header's width: its longest word, and at most three lines for most titles, so that a
// table of many narrow figures prints one page wide at a size that can still be read.
std::size_t headerWidth(std::string_view text)
{
    std::size_t longest = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t space = std::min(text.find(' ', at), text.size());
        longest = std::max(longest, space - at);
        at = space + 1;
    }
    return std::max(longest, (text.size() + 2) / 3);
}

// libxlsxwriter prints a failed write on stderr itself, naming its own temporary path; the
// failure is reported once, by its caller, naming the file the user gave. Standard error is
// shut for the call and given back whatever happens.
class QuietStandardError final
{
public:
    QuietStandardError()
        : m_saved(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0) {
            std::fflush(stderr);
            ::dup2(null, STDERR_FILENO);
        }
        if (null >= 0) {
            ::close(null);
        }
    }
    ~QuietStandardError()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    QuietStandardError(const QuietStandardError &) = delete;
    QuietStandardError &operator=(const QuietStandardError &) = delete;

private:
    int m_saved;
};

} // namespace

XlsxWorkbook::XlsxWorkbook(const std::string &path, Memory memory, const std::string &shownName)
    : m_shownName(shownName.empty() ? path : shownName)
{
    lxw_workbook_options options{};
    options.constant_memory = memory == Memory::Constant ? LXW_TRUE : LXW_FALSE;
    m_workbook = workbook_new_opt(path.c_str(), &options);
    if (m_workbook == nullptr) {
        throw std::runtime_error("cannot create the spreadsheet " + path);
    }
    m_header = workbook_add_format(m_workbook);
    format_set_bold(m_header);
    format_set_text_wrap(m_header);
    format_set_align(m_header, LXW_ALIGN_VERTICAL_TOP);
    format_set_bottom(m_header, LXW_BORDER_THIN);
}

XlsxWorkbook::~XlsxWorkbook()
{
    // A workbook never closed (an error came first) still owns its temporary files.
    if (m_workbook != nullptr) {
        lxw_workbook_free(m_workbook);
    }
}

lxw_worksheet *XlsxWorkbook::addSheet(const char *name)
{
    lxw_worksheet *sheet = workbook_add_worksheet(m_workbook, name);
    if (sheet == nullptr) {
        throw std::runtime_error(std::string("cannot add the sheet ") + name);
    }
    return sheet;
}

lxw_format *XlsxWorkbook::format(job::Figure figure,
                                 std::optional<std::uint32_t> fill,
                                 bool wrap,
                                 bool bold)
{
    const char *const number = numberFormat(figure);
    // A fill of 0 is black, never a band's tint: the key's "no fill".
    const auto key = std::make_tuple(
        number == nullptr ? job::Figure::Text : figure, fill.value_or(0), wrap, bold);
    lxw_format *&made = m_formats[key];
    if (made == nullptr) {
        made = workbook_add_format(m_workbook);
        // Every cell at the top of its row: beside a wrapped text, a label or a figure at the
        // row's foot stands lines away from what it belongs to.
        format_set_align(made, LXW_ALIGN_VERTICAL_TOP);
        if (number != nullptr) {
            format_set_num_format(made, number);
        }
        if (fill) {
            format_set_pattern(made, LXW_PATTERN_SOLID);
            format_set_bg_color(made, static_cast<lxw_color_t>(*fill));
        }
        if (wrap) {
            format_set_text_wrap(made);
        }
        if (bold) {
            format_set_bold(made);
        }
    }
    return made;
}

void XlsxWorkbook::close()
{
    lxw_workbook *workbook = m_workbook;
    m_workbook = nullptr;
    lxw_error error = LXW_NO_ERROR;
    int reason = 0;
    {
        const QuietStandardError quiet;
        errno = 0;
        error = workbook_close(workbook);
        reason = errno;
    }
    // The library's own text of a failed write names no reason; the system's does.
    if (error != LXW_NO_ERROR && reason != 0) {
        throw std::system_error(reason, std::generic_category(), "cannot write " + m_shownName);
    }
    check(error, ("cannot write " + m_shownName).c_str());
}

XlsxSheetWriter::XlsxSheetWriter(XlsxWorkbook &workbook, const char *sheet)
    : m_workbook(workbook)
    , m_sheet(workbook.addSheet(sheet))
{}

void XlsxSheetWriter::text(std::uint16_t column, std::string_view value, lxw_format *format)
{
    // The library wants a terminated string. A control character is shown escaped, as in every
    // other output; a line break or tab is the cell's own and stays.
    if (job::hasControls(value)) {
        m_buffer = job::printable(value, job::LineBreaks::Kept);
    } else {
        m_buffer.assign(value);
    }
    // A longer text is cut to what a cell holds, its end marked; the job keeps it whole.
    if (m_buffer.size() > job::kCellChars) {
        m_buffer = job::shortened(m_buffer, job::kCellChars);
    }
    check(worksheet_write_string(m_sheet, m_row, column, m_buffer.c_str(), format),
          "cannot write the spreadsheet");
}

void XlsxSheetWriter::number(std::uint16_t column, double value, job::Figure figure)
{
    std::optional<std::uint32_t> fill;
    if (figure == job::Figure::Index) {
        fill = bandRgb(job::interpret(value).fiveBands).hex();
    }
    check(worksheet_write_number(
              m_sheet, m_row, column, shown(value, figure), m_workbook.format(figure, fill)),
          "cannot write the spreadsheet");
    widen(column, std::isfinite(value) ? shownWidth(value, figure) : 4);
}

void XlsxSheetWriter::widen(std::size_t column, std::size_t characters)
{
    if (column >= m_widths.size()) {
        m_widths.resize(column + 1, 0);
    }
    m_widths[column] = std::max(m_widths[column], characters);
}

job::Figure XlsxSheetWriter::figure(std::size_t column) const
{
    return column < m_styles.size() ? m_styles[column].figure : job::Figure::Text;
}

void XlsxSheetWriter::setColumnStyles(std::span<const ColumnStyle> styles)
{
    m_styles.assign(styles.begin(), styles.end());
}

void XlsxSheetWriter::header(std::span<const std::string_view> columns)
{
    std::size_t lines = 1;
    std::vector<std::string_view> titles(columns.begin(), columns.end());
    for (std::size_t i = 0; i < titles.size() && i < m_styles.size(); ++i) {
        if (!m_styles[i].title.empty()) {
            titles[i] = m_styles[i].title;
        }
    }
    for (std::size_t i = 0; i < titles.size(); ++i) {
        const std::size_t width = headerWidth(titles[i]);
        widen(i, width);
        lines = std::max(lines, wrappedLines(titles[i], width));
    }
    // The header's height is set before its cells: the constant-memory mode writes a row once.
    check(worksheet_set_row(m_sheet, m_row, kLineHeight * static_cast<double>(lines), nullptr),
          "cannot write the spreadsheet");
    for (std::size_t i = 0; i < titles.size(); ++i) {
        text(static_cast<std::uint16_t>(i), titles[i], m_workbook.header());
    }
    m_inMain = columns.size() > m_main.columns;
    if (m_inMain) {
        m_main = {m_row, m_row, columns.size()};
    }
    ++m_row;
}

void XlsxSheetWriter::finish()
{
    finish({});
}

void XlsxSheetWriter::finish(std::string_view pageHeaderText)
{
    // A title's control characters shown escaped, as in the cells.
    const std::string pageHeader = job::printable(pageHeaderText);
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        const auto width = static_cast<double>(std::clamp(m_widths[i], kNarrowest, kWidest) + 2);
        const auto column = static_cast<lxw_col_t>(i);
        check(worksheet_set_column(m_sheet, column, column, width, nullptr),
              "cannot write the spreadsheet");
    }
    if (m_main.columns > 0) {
        worksheet_freeze_panes(m_sheet, m_main.headerRow + 1, 0);
        check(worksheet_autofilter(m_sheet,
                                   m_main.headerRow,
                                   0,
                                   m_main.lastRow,
                                   static_cast<lxw_col_t>(m_main.columns - 1)),
              "cannot write the spreadsheet");
        check(worksheet_repeat_rows(m_sheet, m_main.headerRow, m_main.headerRow),
              "cannot write the spreadsheet");
    }
    worksheet_set_landscape(m_sheet);
    worksheet_fit_to_pages(m_sheet, 1, 0);
    check(worksheet_set_footer(m_sheet, "&L&A&RPage &P of &N"), "cannot write the spreadsheet");
    if (!pageHeader.empty()) {
        // "&" starts a code in a page header: a title's own is doubled. Excel takes 255
        // characters at most, codes included.
        std::size_t length = std::min<std::size_t>(pageHeader.size(), 120);
        while (length < pageHeader.size()
               && (static_cast<unsigned char>(pageHeader[length]) & 0xC0U) == 0x80U) {
            --length; // not inside a character
        }
        std::string header = "&L";
        for (const char c : pageHeader.substr(0, length)) {
            header += c == '&' ? std::string("&&") : std::string(1, c);
        }
        check(worksheet_set_header(m_sheet, header.c_str()), "cannot write the spreadsheet");
    }
}

void XlsxSheetWriter::row(std::span<const Cell> cells)
{
    if (m_row >= kMaxRows) {
        throw std::runtime_error("a spreadsheet holds at most 1,048,575 rows below its header; "
                                 "write CSV for more");
    }
    // A text wider than its column wraps: the row is made as tall as its lines, as a
    // spreadsheet that reads a row's height from the file would otherwise cut it.
    std::size_t lines = 1;
    for (const Cell &cell : cells) {
        if (cell.kind == Cell::Kind::Text && wraps(cell.text)) {
            lines = std::max(lines, wrappedLines(cell.text, kWidest));
        }
    }
    if (lines > 1) {
        check(worksheet_set_row(m_sheet, m_row, kLineHeight * static_cast<double>(lines), nullptr),
              "cannot write the spreadsheet");
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto column = static_cast<std::uint16_t>(i);
        const Cell &cell = cells[i];
        const job::Figure shape = figure(i);
        if (cell.kind == Cell::Kind::Number) {
            number(column, cell.number, shape);
        } else if (cell.kind == Cell::Kind::Boolean) {
            check(worksheet_write_boolean(m_sheet,
                                          m_row,
                                          column,
                                          cell.number != 0 ? 1 : 0,
                                          m_workbook.format(job::Figure::Text, {})),
                  "cannot write the spreadsheet");
            widen(i, 5);
        } else if (cell.kind == Cell::Kind::Text) {
            if (shape == job::Figure::Date) {
                if (auto date = dateOf(cell.text)) {
                    check(worksheet_write_datetime(
                              m_sheet, m_row, column, &*date, m_workbook.format(shape, {})),
                          "cannot write the spreadsheet");
                    widen(i, cell.text.size());
                    continue;
                }
            }
            const bool wrap = wraps(cell.text);
            text(column,
                 cell.text,
                 m_workbook.format(job::Figure::Text, textFill(shape, cell.text), wrap));
            widen(i, cell.text.size());
        }
    }
    if (m_inMain && !cells.empty()) {
        m_main.lastRow = m_row;
    }
    ++m_row;
}

void XlsxSheetWriter::field(std::string_view label, const Cell &value, job::Figure figure)
{
    text(0, label, m_workbook.format(job::Figure::Text, {}, false, true));
    widen(0, label.size());
    const ColumnStyle styles[] = {{}, {std::string(), figure}};
    m_styles.assign(std::begin(styles), std::end(styles));
    const Cell cells[] = {Cell{}, value};
    row(cells);
}

void writeJobWorkbook(const std::string &path,
                      const job::Job &job,
                      const job::JobResult &result,
                      double cliTarget,
                      const std::string &shownName)
{
    const JobTable table = jobTable(job, result, cliTarget);
    // A job's sheets are small: kept whole, the library sets the filter and widths at the end.
    XlsxWorkbook workbook(path, XlsxWorkbook::Memory::Whole, shownName);
    // Every printed page says which job it belongs to.
    const std::string pageHeader = job.title + (job.date.empty() ? "" : "  " + job.date);
    const auto part = [](const auto &all, std::size_t first, std::size_t last) {
        return std::span(all).subspan(first, last - first);
    };
    const auto withName = [&](const auto &all) {
        using Item = typename std::decay_t<decltype(all)>::value_type;
        std::vector<Item> items{all[table.contextColumns]};
        items.insert(items.end(), all.begin() + static_cast<long>(table.inputColumns), all.end());
        return items;
    };

    // The job: what it is, whose and when, what it was evaluated with, its notes, and its index,
    // a page a manager reads first.
    {
        XlsxSheetWriter sheet(workbook, "job");
        const auto text = [](const std::string &value) {
            return value.empty() ? Cell{} : Cell::of(std::string_view(value));
        };
        const auto field = [&](job::Field which, const Cell &value) {
            const job::FieldInfo &info = job::info(which);
            sheet.field(info.spoken, value, job::figureOf(info));
        };
        const auto figure = [&](job::ResultColumn which, const Cell &value) {
            const job::ResultInfo &info = job::info(which);
            sheet.field(info.title, value, info.figure);
        };
        field(job::Field::Title, text(job.title));
        field(job::Field::Analyst, text(job.analyst));
        field(job::Field::Date, text(job.date));
        const std::string units = std::string(job::name(job.units)) + " ("
                                  + std::string(job::unitWeight(job.units)) + ", "
                                  + std::string(job::unitLength(job.units)) + ")";
        field(job::Field::Units, Cell::of(std::string_view(units)));
        field(job::Field::Duration, Cell::of(job::name(job.duration)));
        field(job::Field::FrequencyRule, Cell::of(job::name(job.frequencyRule)));
        field(job::Field::Notes, text(job.notes));
        sheet.row({});
        std::string order;
        for (const int index : result.order) {
            order += (order.empty() ? "" : ", ") + job.tasks[static_cast<std::size_t>(index)].name;
        }
        const std::string reason = result.reason ? job::describe(*result.reason, job) : "";
        const std::string index = indexName(job);
        sheet.field(index, Cell::of(result.cli), job::Figure::Index);
        if (!result.cli) {
            figure(job::ResultColumn::CliLowerBound, Cell::of(result.cliLowerBound));
            figure(job::ResultColumn::CliReason, text(reason));
        }
        figure(job::ResultColumn::Order, text(order));
        figure(job::ResultColumn::Band1994, Cell::of(job::name(result.interpretation.niosh1994)));
        figure(job::ResultColumn::Band5, Cell::of(job::name(result.interpretation.fiveBands)));
        sheet.row({});
        const Cell note[] = {Cell::of("Weight limits are rounded down and indices up to two "
                                      "decimals, multipliers to three, as Sarkelo shows them; "
                                      "CSV and JSON give every figure in full.")};
        sheet.setColumnStyles({});
        sheet.row(note);
        sheet.finish(pageHeader);
    }
    {
        XlsxSheetWriter inputs(workbook, "inputs");
        inputs.setColumnStyles(part(table.styles, table.contextColumns, table.inputColumns));
        inputs.header(part(table.columns, table.contextColumns, table.inputColumns));
        for (const std::vector<Cell> &row : table.rows) {
            inputs.row(part(row, table.contextColumns, table.inputColumns));
        }
        inputs.finish(pageHeader);
    }
    {
        XlsxSheetWriter results(workbook, "results");
        results.setColumnStyles(withName(table.styles));
        results.header(withName(table.columns));
        for (const std::vector<Cell> &row : table.rows) {
            results.row(withName(row));
        }
        results.finish(pageHeader);
    }
    workbook.close();
}

} // namespace sarkelo::output
