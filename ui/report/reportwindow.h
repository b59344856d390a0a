#pragma once

#include "assessment.h"

#include <QWidget>

#include <functional>

namespace sarkelo {

// The print preview of one assessment. It reads the assessment through `source` when it loads
// and on "Refresh"; `source` gives nullptr once the main window and its assessment are gone.
// It deletes itself when closed.
class ReportWindow final : public QWidget
{
    Q_OBJECT

public:
    using Source = std::function<const Assessment *()>;

    explicit ReportWindow(Source source);

    // The load procedure: texts from the assessment, layout around the task details.
    void Form_Load();

private:
    Source m_source;
};

} // namespace sarkelo
