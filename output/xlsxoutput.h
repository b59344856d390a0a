#pragma once

// Spreadsheets through libxlsxwriter: numbers as numbers, one header row in bold. The workbook
// writes rows as they come (its constant-memory mode), so a batch stays in bounded memory.

#include "jobtable.h"
#include "table.h"

#include <string>
#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sarkelo::output {

class XlsxWorkbook final
{
public:
    // `shownName` is the file as the user knows it, named in an error: the target of a
    // temporary file, or "a temporary file in /tmp" for one bound for a stream.
    explicit XlsxWorkbook(const std::string &path,
                          std::string shownName = {}); // throws std::runtime_error
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    lxw_worksheet *addSheet(const char *name);
    lxw_format *bold() const { return m_bold; }
    void close(); // writes the file; throws std::runtime_error

private:
    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_bold = nullptr;
    std::string m_shownName;
};

// A worksheet as a table, filled row by row.
class XlsxSheetWriter final : public TableWriter
{
public:
    XlsxSheetWriter(XlsxWorkbook &workbook, const char *sheet);
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    // Sets the sheet up for reading and printing: each column as wide as its longest cell, the
    // widest table's header frozen, one page wide.
    void finish() override;

private:
    void text(std::uint16_t column, std::string_view value, lxw_format *format = nullptr);
    void widen(std::size_t column, std::size_t characters);
    XlsxWorkbook &m_workbook;
    lxw_worksheet *m_sheet;
    std::uint32_t m_row = 0;
    std::string m_buffer;
    std::vector<std::size_t> m_widths; // characters, by column
    // The header of the table with the most columns: a sheet may hold a small table beside
    // the main one, and the main one's header is the one to keep in view.
    std::uint32_t m_headerRow = 0;
    std::size_t m_headerColumns = 0;
};

// `assess --format xlsx`: an inputs sheet, a results sheet and the job's own figures.
void writeJobWorkbook(const std::string &path,
                      const job::Job &job,
                      const job::JobResult &result,
                      std::string shownName = {});

} // namespace sarkelo::output
