#pragma once

// Spreadsheets through libxlsxwriter: numbers as numbers, one header row in bold. The workbook
// writes rows as they come (its constant-memory mode), so a batch stays in bounded memory.

#include "jobtable.h"
#include "table.h"

#include <string>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace sarkelo::output {

class XlsxWorkbook final
{
public:
    explicit XlsxWorkbook(const std::string &path); // throws std::runtime_error
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook &) = delete;
    XlsxWorkbook &operator=(const XlsxWorkbook &) = delete;

    lxw_worksheet *addSheet(const char *name);
    lxw_format *bold() const { return m_bold; }
    void close(); // writes the file; throws std::runtime_error

private:
    lxw_workbook *m_workbook = nullptr;
    lxw_format *m_bold = nullptr;
};

// A worksheet as a table, filled row by row.
class XlsxSheetWriter final : public TableWriter
{
public:
    XlsxSheetWriter(XlsxWorkbook &workbook, const char *sheet);
    void header(std::span<const std::string_view> columns) override;
    void row(std::span<const Cell> cells) override;
    void finish() override {}

private:
    void text(std::uint16_t column, std::string_view value, lxw_format *format = nullptr);
    XlsxWorkbook &m_workbook;
    lxw_worksheet *m_sheet;
    std::uint32_t m_row = 0;
    std::string m_buffer;
};

// `assess --format xlsx`: an inputs sheet, a results sheet and the job's own figures.
void writeJobWorkbook(const std::string &path, const job::Job &job, const job::JobResult &result);

} // namespace sarkelo::output
