#pragma once

// Spreadsheets through libxlsxwriter, to open and print as they are: headers in words with their
// units, numbers as numbers in the decimals every output shows, flags as flags, the date as a
// date, bands in their colours, the header frozen and filtered. A batch's workbook writes rows as
// they come (the library's constant-memory mode), so that it stays in bounded memory.

#include "jobtable.h"
#include "table.h"

#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sarkelo::output {

class XlsxWorkbook final
{
public:
    enum class Memory : unsigned char {
        Constant, // rows are written as they come: a batch of any length
        Whole     // the workbook is kept until it is closed: a job of a few rows
    };
    // Throws std::runtime_error.
    // `shownName` is the file as the user knows it, named in an error: the target of a
    // temporary file, or "a temporary file in /tmp" for one bound for a stream.
    explicit XlsxWorkbook(const std::string &path,
                          Memory memory = Memory::Constant,
                          const std::string &shownName = {});
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    lxw_worksheet *addSheet(const char *name);
    lxw_format *header() const { return m_header; }
    // The format of a cell holding `figure`: its number format, wrapped when `wrap`, in bold
    // when `bold`, on the band colour `fill` (0xRRGGBB) when given. Made once and kept.
    lxw_format *format(job::Figure figure,
                       std::optional<std::uint32_t> fill,
                       bool wrap = false,
                       bool bold = false);
    void close(); // writes the file; throws std::runtime_error

private:
    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_header = nullptr;
    std::map<std::tuple<job::Figure, std::uint32_t, bool, bool>, lxw_format *> m_formats;
    std::string m_shownName;
};

// A worksheet as a table, filled row by row.
class XlsxSheetWriter final : public TableWriter
{
public:
    XlsxSheetWriter(XlsxWorkbook &workbook, const char *sheet);
    // A sheet may hold more than one table: the styles hold until the next header.
    void setColumnStyles(std::span<const ColumnStyle> styles) override;
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    // A row of a form: the label in bold, then the value shown as `figure`.
    void field(std::string_view label, const Cell &value, job::Figure figure);
    // Sets the sheet up for reading and printing: each column as wide as its longest cell, the
    // widest table's header frozen, filtered and repeated on every printed page, one page wide.
    void finish() override;
    // The same, with `pageHeader` at the top of every printed page.
    void finish(std::string_view pageHeader);

private:
    void text(std::uint16_t column, std::string_view value, lxw_format *format = nullptr);
    void number(std::uint16_t column, double value, job::Figure figure);
    void widen(std::size_t column, std::size_t characters);
    job::Figure figure(std::size_t column) const;
    XlsxWorkbook &m_workbook;
    lxw_worksheet *m_sheet;
    std::uint32_t m_row = 0;
    std::string m_buffer;
    std::vector<std::size_t> m_widths; // characters, by column
    std::vector<ColumnStyle> m_styles; // of the current table
    // The header of the table with the most columns: a sheet may hold a small table beside
    // the main one, and the main one's header is the one to keep in view and to filter.
    struct Table
    {
        std::uint32_t headerRow = 0;
        std::uint32_t lastRow = 0;
        std::size_t columns = 0;
    };
    Table m_main;
    bool m_inMain = false; // the rows being written are the main table's
};

// `assess --format xlsx`: the job's sheet (its fields, notes and index), then the sub-tasks'
// inputs and their results, each sheet a table of one row per sub-task. `cliTarget`: the CLI
// that the job's changes aim at.
void writeJobWorkbook(const std::string &path,
                      const job::Job &job,
                      const job::JobResult &result,
                      double cliTarget = 1.0,
                      const std::string &shownName = {});

} // namespace sarkelo::output
