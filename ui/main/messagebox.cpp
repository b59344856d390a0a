#include "messagebox.h"

#include "assessment.h"
#include "uilayout.h"

#include <QMessageBox>
#include <QPushButton>

namespace sarkelo {
namespace {

class ModalMessageBox final : public MessageBox
{
public:
    void show(QWidget *parent, const QString &text) override
    {
        const auto title
            = QString::fromUtf8(kProgramTitle.data(), static_cast<qsizetype>(kProgramTitle.size()));
        QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
        box.setObjectName(QStringLiteral("messageBox"));
        box.setFont(msSansSerif());
        // Some styles put a glyph on dialog buttons; this box shows none at all.
        box.button(QMessageBox::Ok)->setIcon(QIcon());
        box.exec();
    }
};

MessageBox *g_replacement = nullptr;

} // namespace

MessageBox &messageBox()
{
    static ModalMessageBox real;
    return g_replacement ? *g_replacement : real;
}

void setMessageBox(MessageBox *replacement)
{
    g_replacement = replacement;
}

} // namespace sarkelo
