#include "reportwindow.h"

namespace sarkelo {

ReportWindow::ReportWindow(Source source)
    : m_source(std::move(source))
{
    setAttribute(Qt::WA_DeleteOnClose);
}

void ReportWindow::Form_Load() {}

} // namespace sarkelo
