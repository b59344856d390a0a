#include "factorpage.h"

#include "formbuilder.h"
#include "formtables.h"

namespace sarkelo {

FactorPage::FactorPage(QWidget *clientArea, int page, FormBuilder &builder)
    : QFrame(clientArea)
    , m_page(page)
{
    setObjectName(QStringLiteral("Frame%1").arg(page));
    setFrameShape(QFrame::NoFrame);
    setGeometry(twipsRect(kPageLeft, kPageTop, kPageWidth, kPageHeight));
    setFont(msSansSerif());
    hide();
    builder.add(this, kNoTab);
    builder.build(this, pageTable(page), overlaidControls());
}

} // namespace sarkelo
