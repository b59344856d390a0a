#include "xlsxoutput.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <printable.h>
#include <stdexcept>
#include <system_error>
#include <unistd.h>
#include <xlsxwriter.h>

namespace sarkelo::output {

namespace {
constexpr std::uint32_t kMaxRows = 1'048'576;

void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR) {
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
    }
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

XlsxWorkbook::XlsxWorkbook(const std::string &path, std::string shownName)
    : m_shownName(shownName.empty() ? path : std::move(shownName))
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    m_workbook = workbook_new_opt(path.c_str(), &options);
    if (m_workbook == nullptr) {
        throw std::runtime_error("cannot create the spreadsheet " + path);
    }
    m_bold = workbook_add_format(m_workbook);
    format_set_bold(m_bold);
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
    check(worksheet_write_string(m_sheet, m_row, column, m_buffer.c_str(), format),
          "cannot write the spreadsheet");
}

void XlsxSheetWriter::widen(std::size_t column, std::size_t characters)
{
    if (column >= m_widths.size()) {
        m_widths.resize(column + 1, 0);
    }
    m_widths[column] = std::max(m_widths[column], characters);
}

void XlsxSheetWriter::header(std::span<const std::string_view> columns)
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        text(static_cast<std::uint16_t>(i), columns[i], m_workbook.bold());
        widen(i, columns[i].size());
    }
    if (columns.size() > m_headerColumns) {
        m_headerRow = m_row;
        m_headerColumns = columns.size();
    }
    ++m_row;
}

void XlsxSheetWriter::finish()
{
    // Wide enough for the longest cell, within reason: a long note wraps no column off the page.
    constexpr double kNarrowest = 8;
    constexpr double kWidest = 60;
    for (std::size_t i = 0; i < m_widths.size(); ++i) {
        const double width = std::clamp(static_cast<double>(m_widths[i]) + 2, kNarrowest, kWidest);
        const auto column = static_cast<lxw_col_t>(i);
        check(worksheet_set_column(m_sheet, column, column, width, nullptr),
              "cannot write the spreadsheet");
    }
    if (m_headerColumns > 0) {
        worksheet_freeze_panes(m_sheet, m_headerRow + 1, 0);
    }
    worksheet_set_landscape(m_sheet);
    worksheet_fit_to_pages(m_sheet, 1, 0);
}

void XlsxSheetWriter::row(std::span<const Cell> cells)
{
    if (m_row >= kMaxRows) {
        throw std::runtime_error("a spreadsheet holds at most 1,048,575 rows below its header; "
                                 "write CSV for more");
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const auto column = static_cast<std::uint16_t>(i);
        if (cells[i].kind == Cell::Kind::Number) {
            check(worksheet_write_number(m_sheet, m_row, column, cells[i].number, nullptr),
                  "cannot write the spreadsheet");
        } else if (cells[i].kind == Cell::Kind::Text) {
            text(column, cells[i].text);
            widen(i, cells[i].text.size());
        }
    }
    ++m_row;
}

void writeJobWorkbook(const std::string &path,
                      const job::Job &job,
                      const job::JobResult &result,
                      std::string shownName)
{
    const JobTable table = jobTable(job, result);
    XlsxWorkbook workbook(path, std::move(shownName));

    // Inputs: the job's own fields, then one row per sub-task.
    {
        XlsxSheetWriter inputs(workbook, "inputs");
        const std::string_view jobColumns[]
            = {"title", "analyst", "date", "units", "duration", "frequency_rule"};
        inputs.header(jobColumns);
        const Cell jobCells[] = {Cell::of(std::string_view(job.title)),
                                 Cell::of(std::string_view(job.analyst)),
                                 Cell::of(std::string_view(job.date)),
                                 Cell::of(job::name(job.units)),
                                 Cell::of(job::name(job.duration)),
                                 Cell::of(job::name(job.frequencyRule))};
        inputs.row(jobCells);
        inputs.row({});
        inputs.header(std::span(table.columns).first(table.inputColumns));
        for (const std::vector<Cell> &row : table.rows) {
            inputs.row(std::span(row).first(table.inputColumns));
        }
        inputs.finish();
    }
    // Results: the sub-task's name, then every result column; then the job's figures.
    {
        XlsxSheetWriter results(workbook, "results");
        std::vector<std::string_view> columns{table.columns.front()};
        columns.insert(columns.end(),
                       table.columns.begin() + static_cast<long>(table.inputColumns),
                       table.columns.end());
        results.header(columns);
        for (const std::vector<Cell> &row : table.rows) {
            std::vector<Cell> cells{row.front()};
            cells.insert(
                cells.end(), row.begin() + static_cast<long>(table.inputColumns), row.end());
            results.row(cells);
        }
        results.row({});
        std::string order;
        for (const int index : result.order) {
            order += (order.empty() ? "" : ", ") + job.tasks[static_cast<std::size_t>(index)].name;
        }
        const std::string reason = result.reason ? job::describe(*result.reason, job) : "";
        const std::string_view jobColumns[]
            = {"cli", "cli_lower_bound", "order", "band_1994", "band_5", "reason"};
        results.header(jobColumns);
        const Cell jobCells[] = {Cell::of(result.cli),
                                 Cell::of(result.cliLowerBound),
                                 Cell::of(std::string_view(order)),
                                 Cell::of(job::name(result.interpretation.niosh1994)),
                                 Cell::of(job::name(result.interpretation.fiveBands)),
                                 Cell::of(std::string_view(reason))};
        results.row(jobCells);
        results.finish();
    }
    workbook.close();
}

} // namespace sarkelo::output
