#pragma once

#include <QFrame>

namespace sarkelo {

class FormBuilder;

// One of the six factor pages: a frame without caption over the tab strip's page area, holding
// the controls of its layout table. Hidden until the assessment shows it.
class FactorPage final : public QFrame
{
    Q_OBJECT

public:
    FactorPage(QWidget *clientArea, int page, FormBuilder &builder);

    int page() const { return m_page; }

private:
    int m_page;
};

} // namespace sarkelo
